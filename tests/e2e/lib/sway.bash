# Steps of the end-to-end tests under sway 1.7's headless backend, with
# Xwayland where asked: the compositor started as an unprivileged user (sway
# refuses root), its view of the show's window, screenshots, the show's clock
# from its music, the compositor's close request. Source it after common.bash
# with E2E_SCREEN=none.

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
unset DISPLAY

# Starts sway with headless outputs of the modes in $1, separated by commas
# ("1920x1080", with the output's scale "1920x1080 scale 2", or
# "1280x1024,800x600": HEADLESS-1, HEADLESS-2, ... side by side from the left,
# top-aligned) and sets WAYLAND_DISPLAY. With $2 = xwayland it runs Xwayland
# too, lets the test's user in and sets DISPLAY.
start_sway() {
    local modes output=0 x=0 mode
    IFS=, read -ra modes <<<"$1"
    : >"$runtime/config"
    for mode in "${modes[@]}"; do
        output=$((output + 1))
        echo "output HEADLESS-$output mode $mode position $x 0" >>"$runtime/config"
        x=$((x + ${mode%%x*}))
    done
    rm -f "$runtime"/wayland-* "$runtime"/sway-ipc.* "$runtime/x-display"
    if [ "${2:-}" = xwayland ]; then
        cat >>"$runtime/config" <<CONFIG
xwayland enable
exec sh -c 'xhost +si:localuser:$(id -un) >/dev/null && echo \$DISPLAY >$runtime/x-display'
CONFIG
    fi
    (cd "$scratch" && exec "${as_user[@]}" env -i HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
        PATH=/usr/bin:/bin WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=$output WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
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
    unset DISPLAY
    [ "${2:-}" = xwayland ] || return 0
    while [ ! -s "$runtime/x-display" ]; do
        [ $SECONDS -lt $deadline ] || fail "Xwayland did not answer within 20 s: $(tail -3 "$runtime/sway.log")"
        sleep 0.1
    done
    export DISPLAY=$(cat "$runtime/x-display")
}

# Runs a client of the compositor as its user.
as_sway_user() { "${as_user[@]}" env XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" SWAYSOCK="$SWAYSOCK" "$@"; }

# The compositor's tree of windows as JSON, or nothing when it did not answer
# within swaymsg's 3 s (seen on a loaded machine as the compositor started):
# the waits below ask again until their deadline.
sway_tree() { as_sway_user swaymsg -t get_tree -r || true; }

# The show's window as "FULLSCREEN WxH" (sway's view), or nothing.
show_window_state() {
    sway_tree | perl -MJSON::PP -e '
        local $/; my $tree = <STDIN>; exit unless length($tree // "");
        my @todo = (decode_json($tree));
        while (my $n = shift @todo) {
            if (($n->{name} // "") eq "Moravelle VII") {
                print "$n->{fullscreen_mode} $n->{rect}{width}x$n->{rect}{height}\n"; last;
            }
            push @todo, @{$n->{nodes}}, @{$n->{floating_nodes}};
        }'
}

# The output the show's window is on, its full-screen mode (0 or 1) and
# size: "HEADLESS-2 1 800x600", or nothing.
show_window_output() {
    sway_tree | perl -MJSON::PP -e '
        local $/; my $tree = <STDIN>; exit unless length($tree // "");
        sub walk {
            my ($n, $output) = @_;
            $output = $n->{name} if ($n->{type} // "") eq "output";
            if (($n->{name} // "") eq "Moravelle VII") {
                print "$output $n->{fullscreen_mode} $n->{rect}{width}x$n->{rect}{height}\n";
                return;
            }
            walk($_, $output) for @{$n->{nodes}}, @{$n->{floating_nodes}};
        }
        walk(decode_json($tree), "");'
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

