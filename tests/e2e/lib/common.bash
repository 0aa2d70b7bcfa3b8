# Shared steps of the end-to-end tests: run the real show on an X server of the
# test's own from a scratch copy of build/data, find windows and message boxes
# by their caption, and act on them as a user would. Source it with the build
# directory as $1. Set E2E_SCREEN (default 1024x768x24) before sourcing for
# another screen, or to "none" for no X server.
#
# No test leaves a show behind: on exit the show is ended before its X server
# (a show whose server goes first must not be the one left), both are waited
# for, and any process still running in the scratch directory fails the test.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/scratch.bash" "$1" moravelle7-e2e
show_pid=""
wm_pid=""
xvfb_pid=""

fail() {
    echo "FAIL: $*" >&2
    [ -f "$scratch/stderr.txt" ] && sed 's/^/  show stderr: /' "$scratch/stderr.txt" >&2
    exit 1
}

# Ends process $1 (SIGTERM, then SIGKILL after 5 s) and waits for it.
end_process() {
    kill -0 "$1" 2>/dev/null || return 0
    kill "$1" 2>/dev/null || true
    local deadline=$((SECONDS + 5))
    while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# Ends the show, then the window manager and the X server, checks for
# processes left behind and removes the scratch directory; exits with the
# test's status ($1, or the status the test exited with), or 1 when something
# was left behind.
cleanup() {
    local status=${1:-$?}
    [ -z "$show_pid" ] || end_process "$show_pid"
    [ -z "$wm_pid" ] || end_process "$wm_pid"
    [ -z "$xvfb_pid" ] || end_process "$xvfb_pid"
    remove_scratch "$status"
}
trap cleanup EXIT

# Starts an X server on a free display, screen $1 (WxHxD), and points DISPLAY
# at it. -noreset: by default Xvfb resets whenever its last client leaves, and a
# show connecting during such a reset (while the tests' xwininfo polls come and
# go) is refused and finds no display.
start_display() {
    local fd_file="$scratch/.display"
    : >"$fd_file"
    Xvfb -displayfd 3 -screen 0 "$1" -noreset -nolisten tcp 3>"$fd_file" 2>"$scratch/.xvfb.log" &
    xvfb_pid=$!
    local deadline=$((SECONDS + 10))
    while [ ! -s "$fd_file" ]; do
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$scratch/.xvfb.log")"
        [ $SECONDS -lt $deadline ] || fail "Xvfb gave no display number within 10 s"
        sleep 0.05
    done
    export DISPLAY=":$(head -1 "$fd_file")"
}

# Ends the X server the test started (the show must be gone first).
stop_display() {
    end_process "$xvfb_pid"
    xvfb_pid=""
}

# Starts openbox, a real window manager, on the test's X server, its files in
# the scratch directory, and waits up to 10 s until it manages the screen.
start_window_manager() {
    mkdir -p "$scratch/.openbox"
    (cd "$scratch" && HOME="$scratch/.openbox" XDG_CACHE_HOME="$scratch/.openbox" \
        XDG_CONFIG_HOME="$scratch/.openbox" exec openbox --sm-disable >"$scratch/.openbox/log" 2>&1) &
    wm_pid=$!
    local deadline=$((SECONDS + 10))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        kill -0 "$wm_pid" 2>/dev/null || fail "openbox did not start: $(cat "$scratch/.openbox/log")"
        [ $SECONDS -lt $deadline ] || fail "openbox did not manage the screen within 10 s"
        sleep 0.05
    done
}

# Ends the window manager the test started (the show must be gone first).
stop_window_manager() {
    end_process "$wm_pid"
    wm_pid=""
}

# Starts the show in the scratch directory with options $@; its stderr goes to
# $scratch/stderr.txt. SIGINT is set back to its default, as for a show started
# from a terminal: a background job of a non-interactive shell starts with it
# ignored. On the test's own X server the screen refreshes at 60 Hz
# (tests/e2e/lib/screen_refresh.c), as a viewer's screen does.
start_show() {
    local preload=${LD_PRELOAD:-}
    [ -z "$xvfb_pid" ] || preload="${preload:+$preload }$build_dir/tests/screen_refresh.so"
    (cd "$scratch" && LD_PRELOAD=$preload exec env --default-signal=INT "$build_dir/moravelle7" "$@" \
        2>"$scratch/stderr.txt") &
    show_pid=$!
}

# Waits up to 10 s until process $1 has stopped itself (SIGSTOP).
wait_until_stopped() {
    local deadline=$((SECONDS + 10))
    until [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = T ]; do
        [ $SECONDS -lt $deadline ] || fail "process $1 did not stop"
        sleep 0.05
    done
}

# Prints the ids of the top-level windows titled exactly $1.
windows_titled() {
    xwininfo -root -tree 2>/dev/null | awk -v t="\"$1\":" '$2 == t || index($0, " " substr(t, 1, length(t) - 1) ":") { print $1 }'
}

# Waits up to $2 seconds for a shown window titled $1 and prints its id.
wait_for_window() {
    local deadline=$((SECONDS + $2)) id
    while [ $SECONDS -lt $deadline ]; do
        for id in $(windows_titled "$1"); do
            if xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.2
    done
    fail "no window titled \"$1\" within $2 s"
}

# Waits for a message box with caption $1 and presses its OK button (Return).
dismiss_box() {
    local id
    id=$(wait_for_window "$1" 20)
    sleep 0.3
    local boxes_before
    boxes_before=$(box_lines | wc -l)
    xdotool key --window "$id" Return
    # The box is gone, or the next one is up (X may give it the same id).
    local deadline=$((SECONDS + 5))
    while windows_titled "$1" | grep -qx "$id" && [ "$(box_lines | wc -l)" -eq "$boxes_before" ]; do
        [ $SECONDS -lt $deadline ] || fail "box \"$1\" stayed open after Return"
        sleep 0.1
    done
}

# Waits for the message box captioned $1 and for it to have the keyboard
# focus, then presses key $2 on the keyboard, as a viewer would: to the window
# that has the focus. Fails unless the box is gone within 5 s; $3 names the
# case.
press_in_box() {
    local id deadline
    id=$(wait_for_window "$1" 20)
    deadline=$((SECONDS + 5))
    until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((id))" ]; do
        [ $SECONDS -lt $deadline ] ||
            fail "$3: the box \"$1\" has not the keyboard focus (window $(xdotool getwindowfocus) has)"
        sleep 0.05
    done
    xdotool key "$2"
    deadline=$((SECONDS + 5))
    while windows_titled "$1" | grep -qx "$id"; do
        [ $SECONDS -lt $deadline ] || fail "$3: the box \"$1\" stayed open after $2"
        sleep 0.05
    done
}

# Waits up to $1 seconds for the show to end; sets exit_status and show_pid="".
# $2, if given, names the case in the failure.
wait_for_end() {
    local deadline=$((SECONDS + $1))
    while kill -0 "$show_pid" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "${2:+$2: }the show still runs after $1 s"
        sleep 0.05
    done
    exit_status=0
    wait "$show_pid" || exit_status=$?
    show_pid=""
}

# Waits up to $1 seconds for the show to end and checks it returned 0.
wait_for_exit() {
    wait_for_end "$1"
    [ "$exit_status" -eq 0 ] || fail "the show exited with status $exit_status"
}

# Starts the show with options $@ and its music written to $scratch/heard.raw
# as it is heard (SDL's disk driver: 44100 Hz, 2 channels, 16 bits), the
# test's demo clock.
start_show_with_clock() {
    rm -f "$scratch/heard.raw"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/heard.raw" start_show "$@"
}

# Waits until the music has played $1 s (at least 1): loading is over and the
# show runs, however long a loaded machine took to load.
wait_for_music() {
    local deadline=$((SECONDS + 60 + $1))
    while [ "$(stat -c %s "$scratch/heard.raw" 2>/dev/null || echo 0)" -lt $(($1 * 176400)) ]; do
        kill -0 "$show_pid" 2>/dev/null || fail "the show ended before its music reached $1 s"
        [ $SECONDS -lt $deadline ] || fail "the music did not reach $1 s"
        sleep 0.05
    done
}

# Lines of the show's stderr that report message boxes ("caption: text").
box_lines() {
    grep -E '^(BASS|Error|GLWindow::GLWindow|[^:]+\.ebr): ' "$scratch/stderr.txt" || true
}

# E2E_SCREEN=none: the test brings its own display (a Wayland compositor).
[ "${E2E_SCREEN:-}" = none ] || start_display "${E2E_SCREEN:-1024x768x24}"
