# Window faults with the real show: a close request during the loading screen
# (loading goes on, the music starts, the show then ends at its first frame),
# Escape held down from the start, and a burst of 500 key presses and 500
# mouse motions during the show (frames keep coming, Escape still ends it).
source "$(dirname "$0")/lib/common.bash"

cc -o "$scratch/send_close_request" "$(dirname "$0")/lib/send_close_request.c" -lX11 ||
    fail "cannot build the close-request helper"
audio="$scratch/output.raw"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio"

# Close during loading: the show is stopped as soon as its window is up, so the
# request lands while the loading screen is still to be drawn (the sound file,
# opened when the music starts, is not there yet).
rm -f "$audio"
start_show
id=$(wait_for_window "Moravelle VII" 20)
kill -STOP "$show_pid"
[ ! -e "$audio" ] || fail "the music had started before the close request"
"$scratch/send_close_request" "$id"
kill -CONT "$show_pid"
started=$SECONDS
wait_for_exit 20
[ -e "$audio" ] || fail "loading did not go on to start the music"
[ $((SECONDS - started)) -le 10 ] || fail "the show ran $((SECONDS - started)) s after the close request"
[ -z "$(box_lines)" ] || fail "unexpected message boxes: $(box_lines)"

# Escape held down from the start: the first frame's Escape query ends the show.
rm -f "$audio"
start_show
id=$(wait_for_window "Moravelle VII" 20)
xdotool keydown --window "$id" Escape
started=$SECONDS
wait_for_exit 20
# Let go of the key as a user would. The press went through the X server's key
# state (the window had the focus), and Xvfb keeps that state between shows.
xdotool keyup Escape
[ -e "$audio" ] || fail "the show ended before starting the music"
[ $((SECONDS - started)) -le 10 ] || fail "with Escape held the show ran $((SECONDS - started)) s"

# A burst of events during the show: the show takes one event per frame and
# must neither stall nor end.
SDL_AUDIODRIVER=dummy start_show
id=$(wait_for_window "Moravelle VII" 20)
sleep 6 # into the star fields, where every frame differs
xdotool key --window "$id" --delay 0 --repeat 500 a
xdotool mousemove --window "$id" --sync 10 10 2>/dev/null || true
for i in $(seq 500); do echo "mousemove $((i % 1000)) $((i % 700))"; done | xdotool - >/dev/null
kill -0 "$show_pid" || fail "the show ended during the burst"
import -window root "$scratch/after1.png"
sleep 0.5
import -window root "$scratch/after2.png"
cmp -s "$scratch/after1.png" "$scratch/after2.png" && fail "the picture stood still after the burst"
kill -0 "$show_pid" || fail "the show ended after the burst"
# The key query sees Escape at once, however many events still wait.
xdotool key --window "$id" Escape
wait_for_exit 5
[ -z "$(box_lines)" ] || fail "unexpected message boxes: $(box_lines)"
echo PASS
