# The sound server going away mid-show: the show plays on in silence to its end
# at 62 s, with no message, status 0, and frames still coming (the smear wipe's
# per-frame debug lines at 23 to 25 s, written with --debug).
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/sound_server.bash"

start_sound_server
started=$SECONDS
start_show --debug
wait_for_window "Moravelle VII" 30 >/dev/null
# The music starts when loading ends, seconds later on a loaded machine.
deadline=$((SECONDS + 60))
until pactl list short sink-inputs | grep -q .; do
    [ $SECONDS -lt $deadline ] || fail "the show did not play through the sound server"
    sleep 0.2
done
sleep 3
stop_sound_server
wait_for_exit 80
elapsed=$((SECONDS - started))
[ "$elapsed" -ge 62 ] || fail "the show ended after $elapsed s, before the end of its 62 s"
[ -z "$(box_lines)" ] || fail "unexpected message boxes: $(box_lines)"
frames=$(grep -c -E '^-?[0-9.]+ - [0-9.]+$' "$scratch/stderr.txt" || true)
[ "$frames" -ge 5 ] || fail "only $frames frames of the smear wipe (23 to 25 s) after the server went"
echo PASS
