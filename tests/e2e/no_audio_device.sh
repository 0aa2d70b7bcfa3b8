# With no audio device the show reports exactly one "BASS error" and then runs on
# in silence on its clock.
source "$(dirname "$0")/lib/common.bash"

SDL_AUDIODRIVER=no-such-device start_show
dismiss_box "BASS"
id=$(wait_for_window "Moravelle VII" 10)
sleep 3
[ -z "$(windows_titled BASS)" ] || fail "a second BASS box appeared"
kill -0 "$show_pid" || fail "the show ended after the box"
[ "$(box_lines)" = "BASS: BASS error" ] || fail "boxes were: $(box_lines)"
xdotool key --window "$id" Escape
wait_for_exit 3
echo PASS
