# With no audio device the show reports exactly one "BASS error" and then runs on
# in silence on its clock: when SDL is sent to a driver that does not exist, and
# when SDL looks for a device itself, as on a desktop, and finds no sound server
# (an empty runtime directory) and no sound card; then the box's line and one
# line saying so are all of stderr (none of ALSA's own lines), and SDL no
# longer watches for sound cards. With no window manager the box has the
# keyboard focus: Return and Escape pressed on the keyboard dismiss it, and
# Escape then reaches the show.
source "$(dirname "$0")/lib/common.bash"

unset SDL_AUDIODRIVER PULSE_SERVER PIPEWIRE_REMOTE
no_server_dir=$(mktemp -d "${TMPDIR:-/tmp}/moravelle7-no-server.XXXXXX")
for case in "no such driver" "no sound server"; do
    : >"$scratch/stderr.txt"
    if [ "$case" = "no such driver" ]; then
        SDL_AUDIODRIVER=no-such-device start_show
        press_in_box BASS Return "$case"
    else
        XDG_RUNTIME_DIR=$no_server_dir start_show
        press_in_box BASS Escape "$case"
    fi
    wait_for_window "Moravelle VII" 10 >/dev/null
    sleep 3
    [ -z "$(windows_titled BASS)" ] || fail "$case: a second BASS box appeared"
    kill -0 "$show_pid" || fail "$case: the show ended after the box"
    [ "$(box_lines)" = "BASS: BASS error" ] || fail "$case: boxes were: $(box_lines)"
    if [ "$case" = "no sound server" ]; then
        [ "$(wc -l <"$scratch/stderr.txt")" -eq 2 ] &&
            grep -q '^audio: no sound server or sound device was found (.*)$' "$scratch/stderr.txt" ||
            fail "$case: not the box's line and one saying that none was found"
        # SDL's ALSA driver watches for sound cards on a thread of the lowest
        # priority; left running, it made the show's exit take seconds on a
        # busy machine.
        ! grep -qx SDLHotplugALSA /proc/"$show_pid"/task/*/comm ||
            fail "$case: SDL still watches for sound cards"
    fi
    xdotool key Escape
    wait_for_exit 3
done
rm -rf "$no_server_dir"
echo PASS
