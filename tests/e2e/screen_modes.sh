# The show and the X screen's mode, on a 1280x1024 screen that offers a
# 1024x768 mode: --desktop leaves the mode alone and letterboxes the picture;
# a show killed with kill -9, or its connection killed with xkill, has the
# screen back at 1280x1024 within 3 s; two overlapping shows, the second
# started once the first has switched the mode, leave it at 1280x1024 when
# both end on Escape. Then a 1920x1080 screen with no 1024x768 mode: no box,
# one line, the picture letterboxed at the screen's size, status 0.
E2E_SCREEN=1280x1024x24
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/pictures.bash"
export SDL_AUDIODRIVER=dummy

# The second of two overlapping shows, ended before the shared cleanup.
second_pid=""
trap 'status=$?; [ -z "$second_pid" ] || end_process "$second_pid"; cleanup "$status"' EXIT

make_still_18_s &
still_maker=$!

xrandr --newmode 1024x768_60 63.50 1024 1072 1176 1328 768 771 775 798 -hsync +vsync
xrandr --addmode screen 1024x768_60
screen_size() { xrandr | sed -n 's/.* current \([0-9]*\) x \([0-9]*\),.*/\1x\2/p'; }
[ "$(screen_size)" = 1280x1024 ] || fail "the screen starts at $(screen_size)"

# Waits up to $1 s for the screen to be at size $2; prints the seconds taken.
wait_for_screen() {
    local from=$EPOCHREALTIME deadline=$((SECONDS + $1))
    until [ "$(screen_size)" = "$2" ]; do
        [ $SECONDS -le $deadline ] || fail "the screen is at $(screen_size), not $2, after $1 s"
        sleep 0.02
    done
    awk -v a="$from" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }'
}

# The show's processes in the scratch directory (the capture program making
# the still runs there too).
show_processes() {
    local pid
    for pid in $(processes_in_scratch); do
        [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != moravelle7 ] || echo "$pid"
    done
}

# Nothing of a show is left within 5 s (its mode keeper goes once it is done).
# $1 names the case.
check_nothing_left() {
    local deadline=$((SECONDS + 5))
    while [ -n "$(show_processes)" ]; do
        [ $SECONDS -lt $deadline ] || fail "$1: processes left: $(show_processes)"
        sleep 0.05
    done
}

# --desktop: full screen at 1280x1024, the picture 1280x960 between bars of 32.
start_show_with_clock --desktop
id=$(wait_for_window "Moravelle VII" 20)
wait_for_music 1
sleep 0.5
import -window root "$scratch/desktop.png"
[ "$(screen_size)" = 1280x1024 ] || fail "--desktop: the screen switched to $(screen_size)"
for bar in 1280x32+0+0 1280x32+0+992; do
    [ "$(brightest "$scratch/desktop.png" "$bar")" -eq 0 ] || fail "--desktop: the bar $bar is not black"
done
[ "$(brightest "$scratch/desktop.png" 1280x960+0+32)" -gt 100 ] || fail "--desktop: no picture between the bars"
xdotool key --window "$id" Escape
wait_for_exit 5
echo "--desktop: screen kept at 1280x1024, picture between black bars, status 0"

# kill -9 and xkill mid-show, with the mode switched.
for how in "kill -9" xkill; do
    start_show_with_clock
    id=$(wait_for_window "Moravelle VII" 20)
    wait_for_music 1
    wait_for_screen 10 1024x768 >/dev/null
    if [ "$how" = xkill ]; then xkill -id "$id" >/dev/null; else kill -KILL "$show_pid"; fi
    # Back within 0.15 s on a quiet machine; a loaded one slows the X server
    # and xrandr themselves.
    took=$(wait_for_screen 5 1280x1024)
    awk -v t="$took" 'BEGIN { exit !(t <= 3) }' || fail "$how: the screen came back after $took s"
    wait_for_end 5 "$how"
    check_nothing_left "$how"
    echo "$how: screen back at 1280x1024 after $took s"
done

# Two overlapping shows, the first ended first.
# Waits up to 20 s for the shown window of the show with process id $1 and
# prints its id (a show remakes its window once, for OpenGL).
window_of() {
    local deadline=$((SECONDS + 20)) id=""
    while [ -z "$id" ]; do
        [ $SECONDS -lt $deadline ] || fail "overlapping shows: no window of process $1"
        sleep 0.1
        id=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1 || true)
    done
    echo "$id"
}
start_show
first_pid=$show_pid
first_id=$(window_of "$first_pid")
wait_for_screen 10 1024x768 >/dev/null
(cd "$scratch" && exec "$build_dir/moravelle7" 2>"$scratch/second.txt") &
second_pid=$!
second_id=$(window_of "$second_pid")
sleep 1
xdotool key --window "$first_id" Escape
wait_for_exit 30
xdotool key --window "$second_id" Escape
show_pid=$second_pid
second_pid=""
wait_for_exit 30
[ "$(screen_size)" = 1280x1024 ] || fail "overlapping shows: the screen stayed at $(screen_size)"
check_nothing_left "overlapping shows"
echo "overlapping shows: both ended with status 0, screen back at 1280x1024"

# A 1920x1080 screen with no 1024x768 mode.
stop_display
start_display 1920x1080x24
wait "$still_maker" || fail "the capture program made no still"
still="$scratch/stills/still-18000.png"
start_show_with_clock
id=$(wait_for_window "Moravelle VII" 20)
wait_for_music 18
import -window root "$scratch/wide.png"
xdotool key --window "$id" Escape
wait_for_exit 5
[ -z "$(box_lines)" ] || fail "no 1024x768 mode: message boxes: $(box_lines)"
[ "$(grep -v '^CRITICAL: ' "$scratch/stderr.txt")" = "window: no 1024x768 display mode; the show covers the screen at 1920x1080" ] ||
    fail "no 1024x768 mode: not the one line saying so"
check_letterboxed "$scratch/wide.png" 1440x1080+240+0 "no 1024x768 mode" 240x1080+0+0 240x1080+1680+0
echo PASS
