# Without vorn.ogg the show reports the missing file, then the failed start, and
# runs on in silence.
source "$(dirname "$0")/lib/common.bash"

rm -f "$scratch/vorn.ogg"
SDL_AUDIODRIVER=dummy start_show
dismiss_box "BASS"
dismiss_box "BASS"
id=$(wait_for_window "Moravelle VII" 10)
sleep 2
[ -z "$(windows_titled BASS)" ] || fail "a third BASS box appeared"
kill -0 "$show_pid" || fail "the show ended after the boxes"
expected=$'BASS: BASS error, file not found?\nBASS: BASS error, can not play stream?'
[ "$(box_lines)" = "$expected" ] || fail "boxes were: $(box_lines)"
xdotool key --window "$id" Escape
wait_for_exit 3
echo PASS
