# A desktop's sound server for the end-to-end tests: PipeWire with its
# PulseAudio service and WirePlumber, on a private D-Bus session and runtime
# directory, with one null sink whose monitor can be recorded. Source it after
# common.bash; the show started then finds the server as SDL does on a desktop
# (SDL_AUDIODRIVER unset, the server's socket in $XDG_RUNTIME_DIR).

# In memory (/dev/shm) where there is one: the recorder and the server write
# their files there, and a disk still busy writing back what earlier programs
# wrote has held the recorder up for seconds.
shm_dir=/dev/shm
[ -d "$shm_dir" ] && [ -w "$shm_dir" ] || shm_dir=${TMPDIR:-/tmp}
sound_dir=$(mktemp -d "$shm_dir/moravelle7-sound.XXXXXX")
sound_pids=()  # the server's processes, in start order
helper_pids=() # recorder and busy processes
unset SDL_AUDIODRIVER PULSE_SERVER PIPEWIRE_REMOTE
export XDG_RUNTIME_DIR=$sound_dir
# The server's own settings and remembered state (WirePlumber keeps the default
# sink and each application's stream there) start empty in every test, rather
# than coming from the user's home or an earlier run.
export XDG_CONFIG_HOME=$sound_dir/config XDG_STATE_HOME=$sound_dir/state
export DBUS_SESSION_BUS_ADDRESS=unix:path=$sound_dir/bus

# Ends what the test started, the show first, then its helpers, then the server.
sound_cleanup() {
    local status=$?
    if [ -n "$show_pid" ] && kill -0 "$show_pid" 2>/dev/null; then
        kill "$show_pid" 2>/dev/null || true
        wait "$show_pid" 2>/dev/null || true
    fi
    stop_helpers
    stop_sound_server
    rm -rf "$sound_dir"
    cleanup "$status"
}
trap sound_cleanup EXIT

stop_helpers() {
    local pid
    for pid in "${helper_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    helper_pids=()
}

# Starts D-Bus, PipeWire, WirePlumber and the PulseAudio service, then makes a
# null sink named "show" at 44100 Hz the default sink. Fails the test if the
# server is not ready within 30 s: on a loaded machine the null sink has
# taken over 10 s to become the default.
start_sound_server() {
    dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$sound_dir/dbus.log" 2>&1 &
    sound_pids+=($!)
    pipewire >"$sound_dir/pipewire.log" 2>&1 &
    sound_pids+=($!)
    wireplumber >"$sound_dir/wireplumber.log" 2>&1 &
    sound_pids+=($!)
    pipewire-pulse >"$sound_dir/pipewire-pulse.log" 2>&1 &
    sound_pids+=($!)
    local deadline=$((SECONDS + 30))
    until pactl info >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || fail "the sound server did not start within 30 s: $(tail -n 3 "$sound_dir"/*.log)"
        sleep 0.1
    done
    pactl load-module module-null-sink sink_name=show rate=44100 >/dev/null ||
        fail "no null sink"
    # The sink appears, and WirePlumber picks up the new default, a moment
    # later: until then, a loaded machine's server may refuse the default.
    until pactl set-default-sink show 2>/dev/null && pactl info | grep -q '^Default Sink: show$'; do
        [ $SECONDS -lt $deadline ] || fail "the null sink did not become the default within 30 s"
        sleep 0.1
    done
}

# Ends the sound server's processes, newest first.
stop_sound_server() {
    local i
    for ((i = ${#sound_pids[@]} - 1; i >= 0; i--)); do
        kill "${sound_pids[i]}" 2>/dev/null || true
        wait "${sound_pids[i]}" 2>/dev/null || true
    done
    sound_pids=()
}

# Records the null sink's monitor into $sound_dir/recording.raw (44100 Hz stereo
# s16le) with its timing in $sound_dir/recording.timing, until stop_helpers.
start_recording() {
    "$build_dir/tests/sound_recorder" show.monitor "$sound_dir/recording.raw" \
        "$sound_dir/recording.timing" 2>"$sound_dir/recorder.log" &
    helper_pids+=($!)
    local deadline=$((SECONDS + 5))
    until grep -q recording "$sound_dir/recorder.log"; do
        [ $SECONDS -lt $deadline ] || fail "the recorder did not start: $(cat "$sound_dir/recorder.log")"
        sleep 0.1
    done
}

# Starts the show with its debug lines on, its stderr in $scratch/stderr.txt
# and, each line prefixed with the wall time at which it came ($EPOCHREALTIME),
# in $scratch/stderr.log.
start_show_timed() {
    (cd "$scratch" && exec "$build_dir/moravelle7" --debug 2> >(
        while IFS= read -r line; do
            printf '%s %s\n' "$EPOCHREALTIME" "$line" >>"$scratch/stderr.log"
            printf '%s\n' "$line" >>"$scratch/stderr.txt"
        done
    )) &
    show_pid=$!
}
