# The X server going away under the show, at each moment of its run: during
# loading, while a message box is open, mid-show and during shutdown. Each time
# the show is gone promptly with status 1, its last stderr line (and the only
# one of its kind) names the lost display, and no process of it is left.
source "$(dirname "$0")/lib/common.bash"

export SDL_AUDIODRIVER=dummy

# Kills the X server and checks how the show ends. $1 names the moment; a
# stopped show is let go on once the server is gone. The show must be gone
# within $2 s: 2 s where it only waits for the next frame or event, 10 s where
# it first finishes the loading step or the teardown it is in, work that takes
# a loaded machine seconds (up to 4.9 s measured with 18 busy processes on 2
# cores); a show that played on would take the rest of its 62 s.
kill_display_and_check() {
    local display=$DISPLAY
    stop_display
    local killed=$EPOCHREALTIME
    kill -CONT "$show_pid" 2>/dev/null || true
    wait_for_end 15
    local took
    took=$(awk -v a="$killed" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
    awk -v t="$took" -v limit="$2" 'BEGIN { exit !(t <= limit) }' || fail "$1: the show took $took s to end"
    [ "$exit_status" -eq 1 ] || fail "$1: exit status $exit_status, expected 1"
    local line="window: lost the connection to the X display $display"
    [ "$(tail -1 "$scratch/stderr.txt")" = "$line" ] || fail "$1: last stderr line is not \"$line\""
    [ "$(grep -c '^window: ' "$scratch/stderr.txt")" -eq 1 ] || fail "$1: more than one window line"
    [ -z "$(processes_in_scratch)" ] || fail "$1: processes left: $(processes_in_scratch)"
    echo "$1: ended in $took s with status 1"
    start_display 1024x768x24
}

# During loading: the show is held as soon as its window is up, so the whole
# loading screen is still to be drawn when it goes on.
start_show
wait_for_window "Moravelle VII" 20 >/dev/null
kill -STOP "$show_pid"
kill_display_and_check "during loading" 10

# With a message box open (the model file is missing).
mv "$scratch/slimy.ebr" "$scratch/slimy.ebr.away"
start_show
wait_for_window "slimy.ebr" 20 >/dev/null
kill_display_and_check "with a message box open" 2
mv "$scratch/slimy.ebr.away" "$scratch/slimy.ebr"

# Mid-show: once SDL's disk driver has written 1 s of music (in real time),
# however long a loaded machine took to load.
start_show_with_clock
wait_for_window "Moravelle VII" 20 >/dev/null
wait_for_music 1
kill_display_and_check "mid-show" 2

# During shutdown: Escape ends the show, which stops itself as its teardown
# begins; the server goes while it is stopped there.
LD_PRELOAD="$build_dir/tests/stop_at_teardown.so" start_show
id=$(wait_for_window "Moravelle VII" 20)
sleep 1
xdotool key --window "$id" Escape
wait_until_stopped "$show_pid"
kill_display_and_check "during shutdown" 10
echo PASS
