# SIGINT, SIGTERM and SIGHUP end the show like a close request, with status 0:
# during loading (loading goes on, the music starts, the show ends at its first
# frame), mid-show, and with a message box open (the box closes and no further
# box holds the show). A window destroyed by another program ends it too, and a
# closed stderr pipe does not. Each time the screen, switched to 1024x768 for
# the show, is given back at 1280x1024, and no process of the show is left.
E2E_SCREEN=1280x1024x24
source "$(dirname "$0")/lib/common.bash"

# The screen offers a 1024x768 mode beside its own 1280x1024, so the show's
# switch and its undoing can be seen.
xrandr --newmode 1024x768_60 63.50 1024 1072 1176 1328 768 771 775 798 -hsync +vsync
xrandr --addmode screen 1024x768_60
screen_size() { xrandr | sed -n 's/.* current \([0-9]*\) x \([0-9]*\),.*/\1x\2/p'; }
[ "$(screen_size)" = 1280x1024 ] || fail "the screen starts at $(screen_size)"

# The disk driver's file appears when the music starts, and grows in real
# time (176400 bytes a second).
audio="$scratch/output.raw"
export SDL_AUDIODRIVER=dummy

# Starts the show with its music going to $audio.
start_show_with_music() {
    rm -f "$audio"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" start_show
}

# Waits until the music has played $1 s: loading is over and the show runs,
# however long a loaded machine took to load.
wait_for_music() {
    local deadline=$((SECONDS + 60 + $1))
    while [ "$(stat -c %s "$audio" 2>/dev/null || echo 0)" -lt $(($1 * 176400)) ]; do
        kill -0 "$show_pid" 2>/dev/null || fail "the show ended before its music reached $1 s"
        [ $SECONDS -lt $deadline ] || fail "the music did not reach $1 s"
        sleep 0.05
    done
}

# Checks how a show ended: $1 names the case, $2 the longest time (s) it may
# have taken after the cue, which was just given. A show that must first load
# takes seconds on a loaded machine (9.5 s measured with two helper processes
# per core); one that ignored the cue would play its 62 s.
check_end() {
    local cued=$EPOCHREALTIME took
    wait_for_end "$2" "$1"
    took=$(awk -v a="$cued" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
    [ "$exit_status" -eq 0 ] || fail "$1: exit status $exit_status"
    [ "$(screen_size)" = 1280x1024 ] || fail "$1: the screen stayed at $(screen_size)"
    [ -z "$(processes_in_scratch)" ] || fail "$1: processes left: $(processes_in_scratch)"
    echo "$1: ended in $took s with status 0, screen back at 1280x1024"
}

for signal in INT TERM HUP; do
    # During loading: the signal is waiting when the loading screen starts.
    start_show_with_music
    wait_for_window "Moravelle VII" 20 >/dev/null
    kill -STOP "$show_pid"
    kill -"$signal" "$show_pid"
    kill -CONT "$show_pid"
    check_end "SIG$signal during loading" 30
    [ -e "$audio" ] || fail "SIG$signal during loading: loading did not go on to start the music"

    # Mid-show, in full screen.
    start_show_with_music
    wait_for_window "Moravelle VII" 20 >/dev/null
    wait_for_music 1
    [ "$(screen_size)" = 1024x768 ] || fail "SIG$signal mid-show: the show did not switch the screen"
    kill -"$signal" "$show_pid"
    check_end "SIG$signal mid-show" 3

    # With a box open: without the model and the music there would be three
    # boxes to click through; the signal closes the first and shows no other.
    mv "$scratch/slimy.ebr" "$scratch/slimy.ebr.away"
    mv "$scratch/vorn.ogg" "$scratch/vorn.ogg.away"
    start_show
    wait_for_window "slimy.ebr" 20 >/dev/null
    kill -"$signal" "$show_pid"
    check_end "SIG$signal with a box open" 30
    mv "$scratch/slimy.ebr.away" "$scratch/slimy.ebr"
    mv "$scratch/vorn.ogg.away" "$scratch/vorn.ogg"
done

# The show's window destroyed by another program.
start_show_with_music
id=$(wait_for_window "Moravelle VII" 20)
wait_for_music 1
kill -0 "$show_pid" 2>/dev/null || fail "window destroyed: the show ended before its window was destroyed"
xdotool windowclose "$id"
# Its end goes through X's error path and gives the screen back, which a
# loaded X server slows: 3 s were once not enough in the whole suite.
check_end "window destroyed" 10
# The disk driver's own notice aside, stderr stays empty.
grep -v -e '^CRITICAL: You are using the SDL disk i/o audio driver!$' -e '^CRITICAL:  Writing to file \[' \
    "$scratch/stderr.txt" && fail "window destroyed: the show wrote to stderr"

# stderr into a pipe whose reader is gone: the smear wipe's debug lines
# (23 to 25 s, written with --debug) must not kill the show.
rm -f "$audio"
(cd "$scratch" && exec env --default-signal=INT SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" \
    "$build_dir/moravelle7" --debug 2> >(exit 0)) &
show_pid=$!
wait_for_window "Moravelle VII" 20 >/dev/null
wait_for_music 26
kill -0 "$show_pid" 2>/dev/null || fail "closed stderr pipe: the show ended before 26 s"
kill -TERM "$show_pid"
check_end "closed stderr pipe" 3
echo PASS
