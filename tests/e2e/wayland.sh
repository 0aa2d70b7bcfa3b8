# The show under a Wayland compositor: sway 1.7's headless backend, started by
# the test as an unprivileged user (sway refuses root), with no X display, so
# SDL picks its Wayland driver. On a 1024x768 output the window is full screen,
# frames come, the picture is the capture program's, edge to edge, and the show
# ends by itself at 62 s with status 0. On a 1920x1080 output the window is
# full screen over the whole output and the picture is letterboxed: the
# capture's picture scaled to 1440x1080 in the middle, black bars beside it.
# There the compositor's close request ends the show with status 0; without
# framebuffer objects the show says so once and plays on, stretched; the
# compositor going away, mid-show or during the show's teardown, ends it
# within 2 s with status 1 and one line naming the compositor.
E2E_SCREEN=none
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/pictures.bash"
unset DISPLAY
export SDL_AUDIODRIVER=dummy
cc -shared -fPIC -o "$scratch/stop_at_teardown.so" "$(dirname "$0")/lib/stop_at_teardown.c" -ldl ||
    fail "cannot build the teardown stopper"

# The compositor's user: nobody when the test runs as root, else the test's own.
runtime="$scratch/runtime"
mkdir -m 700 "$runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chmod 711 "$scratch"
    chown nobody "$runtime"
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
export XDG_RUNTIME_DIR="$runtime"
sway_pid=""

# Starts sway with one headless output of mode $1 and sets WAYLAND_DISPLAY.
start_sway() {
    echo "output HEADLESS-1 mode $1" >"$runtime/config"
    rm -f "$runtime"/wayland-* "$runtime"/sway-ipc.*
    (cd "$scratch" && exec "${as_user[@]}" env -i HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
        PATH=/usr/bin:/bin WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$runtime/config" >"$runtime/sway.log" 2>&1) &
    sway_pid=$!
    xvfb_pid=$sway_pid # ended after the show by the shared cleanup
    local deadline=$((SECONDS + 20)) socket="" path
    while [ -z "$socket" ]; do
        kill -0 "$sway_pid" 2>/dev/null || fail "sway did not start: $(tail -3 "$runtime/sway.log")"
        [ $SECONDS -lt $deadline ] || fail "sway made no socket within 20 s"
        sleep 0.1
        for path in "$runtime"/wayland-?; do [ -S "$path" ] && socket=${path##*/}; done
    done
    export WAYLAND_DISPLAY="$socket" SWAYSOCK=""
    while [ -z "$SWAYSOCK" ]; do
        [ $SECONDS -lt $deadline ] || fail "sway made no IPC socket within 20 s"
        for path in "$runtime"/sway-ipc.*; do [ -S "$path" ] && SWAYSOCK=$path; done
        sleep 0.1
    done
}

# Runs a client of the compositor as its user.
as_sway_user() { "${as_user[@]}" env XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" SWAYSOCK="$SWAYSOCK" "$@"; }

# The show's window as "FULLSCREEN WxH" (sway's view), or nothing.
show_window_state() {
    as_sway_user swaymsg -t get_tree -r | perl -MJSON::PP -e '
        local $/; my @todo = (decode_json(<STDIN>));
        while (my $n = shift @todo) {
            if (($n->{name} // "") eq "Moravelle VII") {
                print "$n->{fullscreen_mode} $n->{rect}{width}x$n->{rect}{height}\n"; last;
            }
            push @todo, @{$n->{nodes}}, @{$n->{floating_nodes}};
        }'
}

# Waits up to 20 s for the show's window to be full screen over the whole
# output of size $1.
wait_for_full_screen() {
    local deadline=$((SECONDS + 20)) state=""
    while [ "$state" != "1 $1" ]; do
        [ $SECONDS -lt $deadline ] || fail "the window is not full screen over the $1 output: ${state:-no window}"
        sleep 0.2
        state=$(show_window_state)
    done
}

# Two screenshots half a second apart differ: frames come.
check_frames_come() {
    as_sway_user grim "$runtime/one.png"
    sleep 0.5
    as_sway_user grim "$runtime/two.png"
    [ "$(identify -format '%wx%h' "$runtime/one.png")" = "$1" ] || fail "the screenshot is not $1"
    cmp -s "$runtime/one.png" "$runtime/two.png" && fail "the picture stood still on the $1 output"
    return 0
}

make_still_18_s

# Starts the show with its music written to $scratch/heard.raw as it is heard
# (SDL's disk driver: 44100 Hz, 2 channels, 16 bits), the test's demo clock.
start_show_with_clock() {
    rm -f "$scratch/heard.raw"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/heard.raw" start_show
}

# Waits until the music has played $1 s: loading is over and the show runs,
# however long a loaded machine took to load.
wait_for_music() {
    local deadline=$((SECONDS + 60 + $1))
    while [ "$(stat -c %s "$scratch/heard.raw" 2>/dev/null || echo 0)" -lt $(($1 * 176400)) ]; do
        kill -0 "$show_pid" 2>/dev/null || fail "the show ended before its music reached $1 s"
        [ $SECONDS -lt $deadline ] || fail "the music did not reach $1 s"
        sleep 0.05
    done
}

# Waits until the music has played 18 s, then takes a screenshot as $1.
shoot_at_18_s() {
    wait_for_music 18
    as_sway_user grim "$1"
}

# Sends the compositor's close request to the show's window; $1 names the case.
close_show_window() {
    local said
    said=$(as_sway_user swaymsg '[title="Moravelle VII"] kill' 2>&1) ||
        fail "$1: sway did not close the show's window: $said (the show $(kill -0 "$show_pid" 2>/dev/null && echo runs || echo "has ended"))"
}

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
start_show_with_clock
wait_for_full_screen 1920x1080
wait_for_music 2
check_frames_come 1920x1080
shoot_at_18_s "$runtime/wide.png"
close_show_window 1920x1080
wait_for_exit 5
grep -q '^window: ' "$scratch/stderr.txt" && fail "the window backend reported a problem"
check_letterboxed "$runtime/wide.png" 1440x1080+240+0 "1920x1080, letterboxed" 240x1080+0+0 240x1080+1680+0
echo "1920x1080: full screen, frames, black bars, the close request ended it with status 0"

# No framebuffer objects (Mesa told to hide them): one line, and the show
# plays on in the mode SDL emulates, stretched over the output.
MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object start_show_with_clock
wait_for_full_screen 1920x1080
wait_for_music 2
check_frames_come 1920x1080
close_show_window "no framebuffer objects"
wait_for_exit 5
[ "$(grep '^window: ' "$scratch/stderr.txt")" = "window: no 1024x768 stage: OpenGL has no framebuffer objects" ] ||
    fail "no framebuffer objects: not the one line saying so"
echo "no framebuffer objects: one line, full screen, frames, status 0"

# The compositor goes away mid-show.
start_show_with_clock
wait_for_full_screen 1920x1080
wait_for_music 2
stop_compositor_and_check "compositor gone mid-show"

# The compositor goes away during the show's teardown: SIGTERM ends the show
# like a close, and the show stops itself as its teardown begins.
start_sway 1920x1080
LD_PRELOAD="$scratch/stop_at_teardown.so" start_show
wait_for_full_screen 1920x1080
sleep 2
kill -TERM "$show_pid"
wait_until_stopped "$show_pid"
stop_compositor_and_check "compositor gone during teardown"
echo PASS
