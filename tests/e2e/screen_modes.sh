# The show and the X screen's mode, on a 1280x1024 screen that offers a
# 1024x768 mode: --desktop leaves the mode alone, letterboxes the picture and
# refits to the screen when xrandr changes its size mid-show; a show killed
# with kill -9, or its connection killed with xkill, has the screen back at
# 1280x1024 within 3 s; two overlapping shows, the second started once the
# first has switched the mode, both play full screen, the later on top, and
# the screen stays switched while either plays, then is back at 1280x1024.
# Under openbox, a real window manager, a show with two message boxes (one
# owned by its window, one not) plays full screen in the mode once they are
# dismissed from the keyboard, and a second show over it leaves it full
# screen and seen when it ends first. Then a 1920x1080 screen with no
# 1024x768 mode: no box, one line, the picture letterboxed at the screen's
# size, status 0; there the original pixels are scaled on the CPU between
# black bars, and without framebuffer objects one line says they cannot be
# staged; and an 8-bit screen, where OpenGL finds no pixel format:
# its box reads "OK" on its button and Return dismisses it.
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

# The window's place and size, WxH+X+Y, and whether it is shown: "1024x768+0+0
# IsViewable".
window_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } /Map State:/ { m = $3 } END { print w "x" h "+" x "+" y " " m }'
}

# --desktop: full screen at 1280x1024, the picture 1280x960 between bars of 32;
# the screen set to 1024x768 mid-show, the window refits and the show draws at
# its new size.
start_show_with_clock --desktop --debug
id=$(wait_for_window "Moravelle VII" 20)
wait_for_music 1
sleep 0.5
import -window root "$scratch/desktop.png"
[ "$(screen_size)" = 1280x1024 ] || fail "--desktop: the screen switched to $(screen_size)"
for bar in 1280x32+0+0 1280x32+0+992; do
    [ "$(brightest "$scratch/desktop.png" "$bar")" -eq 0 ] || fail "--desktop: the bar $bar is not black"
done
[ "$(brightest "$scratch/desktop.png" 1280x960+0+32)" -gt 100 ] || fail "--desktop: no picture between the bars"
xrandr -s 1024x768
deadline=$((SECONDS + 10))
until [ "$(window_geometry "$id")" = "1024x768+0+0 IsViewable" ] &&
    grep -qx "window: the show draws at the window's own 1024x768 pixels" "$scratch/stderr.txt"; do
    [ $SECONDS -lt $deadline ] ||
        fail "--desktop: the window is $(window_geometry "$id") on the 1024x768 screen, the show $(grep "^window: the show draws" "$scratch/stderr.txt" | tail -1)"
    sleep 0.1
done
xdotool key --window "$id" Escape
wait_for_exit 5
xrandr -s 1280x1024
echo "--desktop: screen kept at 1280x1024, picture between black bars; refitted to the screen set to 1024x768; status 0"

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
# The show's window at the top of the screen's stack, as a decimal id: the
# window manager's stacking list where one runs, else the server's.
top_window() {
    if [ -n "$wm_pid" ]; then
        xprop -root _NET_CLIENT_LIST_STACKING | awk '{ print $NF }'
    else
        xwininfo -root -children | awk '/^ +0x/ { print $1; exit }'
    fi | xargs printf '%d\n'
}

# Waits up to 10 s until the window $1 is full screen in the mode, shown (not
# minimised), with the show's picture on the screen; $2 names the case.
wait_for_full_screen_in_mode() {
    local deadline=$((SECONDS + 10)) state
    while :; do
        state="$(window_geometry "$1")$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: / /p')"
        if [ "$(screen_size)" = 1024x768 ] && [[ "$state" =~ ^"1024x768+0+0 IsViewable"( Normal)?$ ]]; then
            import -window root "$scratch/seen.png"
            [ "$(brightest "$scratch/seen.png" 1024x768+0+0)" -gt 100 ] && return 0
        fi
        [ $SECONDS -lt $deadline ] || fail "$2: the window is $state, the screen $(screen_size)"
        sleep 0.1
    done
}

# Two shows at once, each full screen in the mode while it plays, the later
# on top. $1 = first or second: the one ended first; $2 names the case. The
# screen is back at 1280x1024 once both are gone.
overlapping_shows() {
    start_show
    first_pid=$show_pid
    first_id=$(window_of "$first_pid")
    wait_for_full_screen_in_mode "$first_id" "$2, the first alone"
    (cd "$scratch" && exec "$build_dir/moravelle7" 2>"$scratch/second.txt") &
    second_pid=$!
    second_id=$(window_of "$second_pid")
    wait_for_full_screen_in_mode "$second_id" "$2, the second"
    [ "$(window_geometry "$first_id")" = "1024x768+0+0 IsViewable" ] ||
        fail "$2: with the second on top, the first is $(window_geometry "$first_id")"
    [ "$(top_window)" = "$second_id" ] || fail "$2: the second show is not on top"
    local left
    if [ "$1" = first ]; then
        xdotool key --window "$first_id" Escape
        wait_for_exit 30
        show_pid=$second_pid left=$second_id
    else
        xdotool key --window "$second_id" Escape
        show_pid=$second_pid
        wait_for_exit 30
        show_pid=$first_pid left=$first_id
    fi
    second_pid=""
    wait_for_full_screen_in_mode "$left" "$2, once the $1 has ended"
    xdotool key --window "$left" Escape
    wait_for_exit 30
    [ "$(screen_size)" = 1280x1024 ] || fail "$2: the screen stayed at $(screen_size)"
    check_nothing_left "$2"
    echo "$2: both full screen in the mode, the later on top, the $1 ended first; both status 0, screen back at 1280x1024"
}
# With no window manager, the first ended first.
overlapping_shows first "overlapping shows"

# Under openbox: a show whose model file is missing (a box with no owner,
# while loading) and which finds no sound server nor sound card (a box owned
# by its full-screen window), each box dismissed from the keyboard, Return and
# Escape; then two overlapping shows, the second ended first.
start_window_manager
no_server_dir="$scratch/no-sound-server"
mkdir "$no_server_dir"
mv "$scratch/slimy.ebr" "$scratch/slimy.ebr.away"
SDL_AUDIODRIVER= XDG_RUNTIME_DIR=$no_server_dir start_show
press_in_box slimy.ebr Return "openbox, message boxes"
press_in_box BASS Escape "openbox, message boxes"
id=$(wait_for_window "Moravelle VII" 10)
wait_for_full_screen_in_mode "$id" "openbox, after the message boxes"
[ "$(box_lines)" = $'slimy.ebr: Error: .ebr file not found\nBASS: BASS error' ] ||
    fail "openbox, message boxes: the boxes were $(box_lines)"
xdotool key Escape
wait_for_exit 10
mv "$scratch/slimy.ebr.away" "$scratch/slimy.ebr"
echo "openbox, message boxes: each took its key; then full screen in the mode, seen; Escape ended it"
overlapping_shows second "openbox, overlapping shows"
stop_window_manager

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

# The original pixels there: read back, scaled on the CPU and put on the
# window between black bars, the picture the right way up.
start_show_with_clock --resolution original --debug
id=$(wait_for_window "Moravelle VII" 20)
wait_for_music 18
import -window root "$scratch/original.png"
xdotool key --window "$id" Escape
wait_for_exit 5
grep -qx "window: the show draws at 1024x768, scaled on the CPU (bilinear) to the 1920x1080 window" "$scratch/stderr.txt" ||
    fail "original pixels: not scaled on the CPU: $(grep '^window: the show draws' "$scratch/stderr.txt")"
grep -q "^window: swap interval " "$scratch/stderr.txt" || fail "original pixels: no line on the swap interval"
check_letterboxed "$scratch/original.png" 1440x1080+240+0 "original pixels, CPU-scaled" 240x1080+0+0 240x1080+1680+0

# The original pixels asked for where OpenGL has no framebuffer objects (Mesa
# told to hide them) to stage them on: one line, and the show draws at the
# screen's own pixels instead.
MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object start_show_with_clock --resolution original
id=$(wait_for_window "Moravelle VII" 20)
wait_for_music 1
xdotool key --window "$id" Escape
wait_for_exit 5
[ "$(grep '^window: ' "$scratch/stderr.txt" | grep -v 'display mode')" = "window: no 1024x768 stage: OpenGL has no framebuffer objects" ] ||
    fail "no framebuffer objects: not the one line saying so"
echo "no framebuffer objects: one line, status 0"

# An 8-bit screen: no OpenGL pixel format. The box's button is the box's
# background colour around its border; inside the border, its label shows
# in another colour.
stop_display
start_display 1024x768x8
start_show
box=$(wait_for_window GLWindow::GLWindow 20)
sleep 0.3
import -window root "$scratch/8-bit.png"
box_area=$(xwininfo -id "$box" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h / 2 "+" x "+" y + h / 2 }')
convert "$scratch/8-bit.png" -crop "$box_area" +repage "$scratch/8-bit-buttons.png"
background=$(convert "$scratch/8-bit-buttons.png" -format '%[pixel:p{0,0}]' info:)
inside=$(convert "$scratch/8-bit-buttons.png" -bordercolor "$background" -border 1 -trim +repage \
    -shave 3x3 -format %k info:)
[ "$inside" -ge 2 ] || fail "8-bit screen: the box's button holds one colour, no label"
press_in_box GLWindow::GLWindow Return "8-bit screen"
# With no window the show plays its music alone to its end; SIGTERM ends it.
kill -TERM "$show_pid"
wait_for_exit 10
[ "$(box_lines)" = "GLWindow::GLWindow: Unable to find a suitable pixelformat" ] ||
    fail "8-bit screen: the boxes were $(box_lines)"
echo "8-bit screen: the box's button labelled, Return dismissed it"
echo PASS
