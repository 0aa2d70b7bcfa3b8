# The show under a Wayland compositor: sway 1.7's headless backend, started by
# the test as an unprivileged user (sway refuses root), with no X display, so
# SDL picks its Wayland driver. On a 1024x768 output the window is full screen,
# frames come, the picture is the capture program's, edge to edge, and the show
# ends by itself at 62 s with status 0. On a 1920x1080 output the window is
# full screen over the whole output and the picture is letterboxed: the
# capture's picture scaled to 1440x1080 in the middle, black bars beside it.
# There the show swaps in step with the output, and the compositor's close
# request ends it with status 0; the original pixels, with no framebuffer
# objects, are scaled by the compositor between black bars; --no-vsync sets
# a swap interval of 0; the compositor going away, mid-show or during the
# show's teardown, ends it within 2 s with status 1 and one line naming the
# compositor.
E2E_SCREEN=none
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/pictures.bash"
source "$(dirname "$0")/lib/sway.bash"
export SDL_AUDIODRIVER=dummy

make_still_18_s

# Ends the compositor under the show and checks the show's end: gone within
# 2 s, status 1, its last stderr line (and its only window line) naming the
# compositor. A stopped show is let go on once the compositor is gone. $1
# names the case.
stop_compositor_and_check() {
    stop_display
    local gone=$EPOCHREALTIME
    kill -CONT "$show_pid" 2>/dev/null || true
    wait_for_end 5 "$1"
    local took
    took=$(awk -v a="$gone" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
    [ "$exit_status" -eq 1 ] || fail "$1: exit status $exit_status, expected 1"
    awk -v t="$took" 'BEGIN { exit !(t <= 2) }' || fail "$1: the show took $took s to end"
    [ "$(tail -1 "$scratch/stderr.txt")" = "window: lost the connection to the Wayland compositor $WAYLAND_DISPLAY" ] ||
        fail "$1: no line naming the lost compositor"
    [ "$(grep -c '^window: ' "$scratch/stderr.txt")" -eq 1 ] || fail "$1: more than one window line"
    echo "$1: ended in $took s with status 1"
}

# A 1024x768 output: the whole show, drawn straight to the window.
start_sway 1024x768
started=$SECONDS
start_show_with_clock
wait_for_full_screen 1024x768
wait_for_music 2
check_frames_come 1024x768
shoot_at_18_s "$runtime/own_size.png"
check_same_picture "$runtime/own_size.png" "$still" "1024x768"
wait_for_exit 80
elapsed=$((SECONDS - started))
[ "$elapsed" -ge 62 ] || fail "the show ended after $elapsed s"
grep -q '^window: ' "$scratch/stderr.txt" && fail "the window backend reported a problem"
stop_display
echo "1024x768: full screen, frames, ended by itself after $elapsed s with status 0"

# A 1920x1080 output: full screen over the whole of it, the picture
# letterboxed; then the compositor's close request. The screenshot is looked
# at once the show has ended: a loaded machine takes long enough over the
# pictures for the show to reach its end first.
start_sway 1920x1080
start_show_with_clock --debug
wait_for_full_screen 1920x1080
wait_for_music 2
check_frames_come 1920x1080
shoot_at_18_s "$runtime/wide.png"
close_show_window 1920x1080
wait_for_exit 5
[ "$(grep '^window: ' "$scratch/stderr.txt")" = $'window: swap interval -1 (in step with the display)\nwindow: the show draws at the window\'s own 1920x1080 pixels' ] ||
    fail "1920x1080: the window's lines were $(grep '^window: ' "$scratch/stderr.txt")"
check_letterboxed "$runtime/wide.png" 1440x1080+240+0 "1920x1080, letterboxed" 240x1080+0+0 240x1080+1680+0
echo "1920x1080: full screen, swaps in step, frames, black bars, the close request ended it with status 0"

# The original 1024x768 pixels, scaled by the compositor: the show draws its
# picture between bars of its own in a buffer of the output's shape, with
# no framebuffer object (Mesa told to hide them) nor copy.
MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object start_show_with_clock --resolution original --debug
wait_for_full_screen 1920x1080
wait_for_music 2
check_frames_come 1920x1080
shoot_at_18_s "$runtime/original.png"
close_show_window "original pixels"
wait_for_exit 5
grep -qx "window: the show draws at 1366x768 (1024x768 and bars), scaled by the compositor to the 1920x1080 window" "$scratch/stderr.txt" ||
    fail "original pixels: not scaled by the compositor: $(grep '^window: ' "$scratch/stderr.txt")"
# Scaled by sway's own filter; the picture's edge within a pixel of 240.
picture_rmse_limit=0.05 check_letterboxed "$runtime/original.png" 1440x1080+240+0 \
    "original pixels, scaled by the compositor" 240x1080+0+0 239x1080+1681+0

# Unpaced frames asked for: swap interval 0, said as the window opens; the
# show is closed during its loading screen.
start_show_with_clock --no-vsync --debug
wait_for_full_screen 1920x1080
close_show_window "no vsync"
wait_for_exit 5
grep -qx "window: swap interval 0 (--no-vsync)" "$scratch/stderr.txt" || fail "--no-vsync: swap interval not 0"
echo "--no-vsync: swap interval 0, status 0"

# The compositor goes away mid-show.
start_show_with_clock
wait_for_full_screen 1920x1080
wait_for_music 2
stop_compositor_and_check "compositor gone mid-show"

# The compositor goes away during the show's teardown: SIGTERM ends the show
# like a close, and the show stops itself as its teardown begins.
start_sway 1920x1080
LD_PRELOAD="$build_dir/tests/stop_at_teardown.so" start_show
wait_for_full_screen 1920x1080
sleep 2
kill -TERM "$show_pid"
wait_until_stopped "$show_pid"
stop_compositor_and_check "compositor gone during teardown"
echo PASS
