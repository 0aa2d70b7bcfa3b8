# The show under a Wayland compositor: sway 1.7's headless backend, started by
# the test as an unprivileged user (sway refuses root), with no X display, so
# SDL picks its Wayland driver. On a 1024x768 output the window is full screen,
# frames come and the show ends by itself at 62 s with status 0. On a 1920x1080
# output it is full screen over the whole output, the compositor's close
# request ends it with status 0, and the compositor going away ends it within
# 2 s with status 1 and one line naming the compositor.
E2E_SCREEN=none
source "$(dirname "$0")/lib/common.bash"
unset DISPLAY
export SDL_AUDIODRIVER=dummy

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

# A 1024x768 output: the whole show.
start_sway 1024x768
started=$SECONDS
start_show
wait_for_full_screen 1024x768
sleep 6
check_frames_come 1024x768
wait_for_exit 80
elapsed=$((SECONDS - started))
[ "$elapsed" -ge 62 ] || fail "the show ended after $elapsed s"
grep -q '^window: ' "$scratch/stderr.txt" && fail "the window backend reported a problem"
stop_display
echo "1024x768: full screen, frames, ended by itself after $elapsed s with status 0"

# A 1920x1080 output: full screen over the whole of it; then the compositor's
# close request.
start_sway 1920x1080
start_show
wait_for_full_screen 1920x1080
sleep 6
check_frames_come 1920x1080
as_sway_user swaymsg '[title="Moravelle VII"] kill' >/dev/null
wait_for_exit 5
echo "1920x1080: full screen, frames, the close request ended it with status 0"

# The compositor goes away mid-show.
start_show
wait_for_full_screen 1920x1080
sleep 6
stop_display
gone=$EPOCHREALTIME
wait_for_end 5 "compositor gone"
took=$(awk -v a="$gone" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
[ "$exit_status" -eq 1 ] || fail "compositor gone: exit status $exit_status, expected 1"
awk -v t="$took" 'BEGIN { exit !(t <= 2) }' || fail "compositor gone: the show took $took s to end"
[ "$(tail -1 "$scratch/stderr.txt")" = "window: lost the connection to the Wayland compositor $WAYLAND_DISPLAY" ] ||
    fail "compositor gone: no line naming the lost compositor"
echo "compositor gone: ended in $took s with status 1"
echo PASS
