# The picture scaled to the screen the viewer has, under sway 1.7 (headless):
# - through Xwayland on a 1920x1080 output (SDL's X11 driver, as on most
#   Wayland desktops): the capture's picture at 1440x1080 in the middle
#   between black bars, from the first frame on (no frame in a corner);
# - on a HiDPI output (1920x1080 at scale 2) with SDL's Wayland driver: the
#   same, drawn at the output's own pixels (as sharp as the still scaled
#   straight to 1440x1080); through Xwayland the aspect is kept too;
# - --window, resized to 800x800: the picture 800x600, centred, bars above and
#   below;
# - --display 1 with a second output (800x600): the show full screen there,
#   started as SDL starts it beside Xwayland (on X11), and as a window there
#   with SDL's Wayland driver and --window.
# Each show ends on the compositor's close request with status 0.
E2E_SCREEN=none
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/pictures.bash"
source "$(dirname "$0")/lib/sway.bash"
export SDL_AUDIODRIVER=dummy

# Both cases that compare pictures draw the picture at 1440x1080.
make_still_18_s 1440x1080 &
still_maker=$!

# From the moment the window is full screen, takes screenshots until the music
# has played 1 s and checks that the left bar of each 1920x1080 screenshot
# (where a frame in the lower left corner would show) stays black. $1 names
# the case.
check_no_frame_in_a_corner() {
    local shots=0 deadline=$((SECONDS + 60))
    while [ "$(stat -c %s "$scratch/heard.raw" 2>/dev/null || echo 0)" -lt 176400 ]; do
        kill -0 "$show_pid" 2>/dev/null || fail "$1: the show ended during loading"
        [ $SECONDS -lt $deadline ] || fail "$1: the music did not start"
        as_sway_user grim -t ppm "$runtime/early.ppm"
        [ "$(brightest "$runtime/early.ppm" 240x1080+0+0)" -eq 0 ] ||
            fail "$1: a frame with something left of the picture (screenshot $shots)"
        shots=$((shots + 1))
    done
    echo "$1: $shots screenshots up to the music's first second, the bars black in each"
}

# Ends the show with the compositor's close request; $1 names the case.
close_and_check() {
    close_show_window "$1"
    wait_for_exit 5
    [ -z "$(box_lines)" ] || fail "$1: message boxes: $(box_lines)"
}

# Through Xwayland on a 1920x1080 output.
start_sway 1920x1080 xwayland
wait "$still_maker" || fail "the capture program made no still"
still="$scratch/stills-1440x1080/still-18000.png"
SDL_VIDEODRIVER=x11 start_show_with_clock
wait_for_full_screen 1920x1080
check_no_frame_in_a_corner "Xwayland 1920x1080"
shoot_at_18_s "$runtime/xwayland.png"
close_and_check "Xwayland 1920x1080"
check_letterboxed "$runtime/xwayland.png" 1440x1080+240+0 "Xwayland 1920x1080" 240x1080+0+0 240x1080+1680+0
stop_display

# A HiDPI output: 1920x1080 pixels at scale 2 (960x540 for the clients).
start_sway "1920x1080 scale 2" xwayland
SDL_VIDEODRIVER=wayland start_show_with_clock --debug
wait_for_full_screen 960x540
shoot_at_18_s "$runtime/hidpi.png"
close_and_check "HiDPI, Wayland"
grep -qx "window: the show draws at the window's own 1920x1080 pixels" "$scratch/stderr.txt" ||
    fail "HiDPI, Wayland: not drawn at the output's 1920x1080 device pixels"
check_letterboxed "$runtime/hidpi.png" 1440x1080+240+0 "HiDPI, Wayland" 240x1080+0+0 240x1080+1680+0
# Sharp: nearer the still drawn at 1440x1080 than that still drawn at the
# clients' 720x540 and scaled up by the compositor.
convert "$still" -filter Triangle -resize '720x540!' -resize '1440x1080!' "$scratch/still-blurred.png"
rmse_to() { { compare -metric RMSE "$scratch/shot-middle.png" "$1" null: 2>&1 || true; } | sed 's/.*(\(.*\))$/\1/'; }
sharp=$(rmse_to "$scratch/still-scaled.png")
blurred=$(rmse_to "$scratch/still-blurred.png")
awk -v s="$sharp" -v b="$blurred" 'BEGIN { exit !(s < b / 2) }' ||
    fail "HiDPI, Wayland: not drawn at the output's pixels (RMSE $sharp to the still, $blurred to the blurred one)"
echo "HiDPI, Wayland: at the output's pixels (RMSE $sharp to the still, $blurred to the blurred one)"

# Through Xwayland, which offers its clients 960x540: the picture keeps its
# shape between black bars (sway scales it up).
SDL_VIDEODRIVER=x11 start_show_with_clock
wait_for_full_screen 960x540
wait_for_music 1
as_sway_user grim "$runtime/hidpi-x.png"
close_and_check "HiDPI, Xwayland"
for bar in 240x1080+0+0 240x1080+1680+0; do
    [ "$(brightest "$runtime/hidpi-x.png" "$bar")" -eq 0 ] || fail "HiDPI, Xwayland: the bar $bar is not black"
done
[ "$(brightest "$runtime/hidpi-x.png" 1440x1080+240+0)" -gt 100 ] || fail "HiDPI, Xwayland: no picture"
echo "HiDPI, Xwayland: the picture between black bars"
stop_display

# --window, floated and resized to 800x800 by the compositor (without its
# border and title, which sway counts in the size). Beside the first output a
# second one, for --display 1 below.
start_sway "1920x1080,800x600" xwayland
SDL_VIDEODRIVER=wayland start_show_with_clock --window
wait_for_music 1
as_sway_user swaymsg '[title="Moravelle VII"] floating enable, border none, resize set 800 800, move position 100 100' >/dev/null ||
    fail "--window: sway did not resize the window"
asked=$EPOCHREALTIME
# The window's content on the output as sway reports it: WxH+X+Y.
window_content() {
    as_sway_user swaymsg -t get_tree -r | perl -MJSON::PP -e '
        local $/; my @todo = (decode_json(<STDIN>));
        while (my $n = shift @todo) {
            if (($n->{name} // "") eq "Moravelle VII") {
                my ($r, $w) = ($n->{rect}, $n->{window_rect});
                print "$w->{width}x$w->{height}+", $r->{x} + $w->{x}, "+", $r->{y} + $w->{y}, "\n"; last;
            }
            push @todo, @{$n->{nodes}}, @{$n->{floating_nodes}};
        }'
}
# sway's tree has the asked size and place at once, but the old border (with
# its title bar) until it has carried the change out: once the window has
# drawn a frame at the new size, or after its 200 ms wait for one. Until then
# it puts the content 25 pixels too low.
deadline=$((SECONDS + 20))
until [ "$(window_content)" = 800x800+100+100 ]; do
    [ $SECONDS -lt $deadline ] || fail "--window: sway puts the window's content at $(window_content), not 800x800+100+100"
    sleep 0.2
done
# The compositor shows the window's last picture until the show has drawn one
# at the new size, which a loaded machine may take a while to do.
placed=$EPOCHREALTIME shots=0 above="" below=""
bars_black() {
    as_sway_user grim -o HEADLESS-1 "$runtime/window.png" || return 1
    shots=$((shots + 1))
    above=$(brightest "$runtime/window.png" 800x100+100+100)
    below=$(brightest "$runtime/window.png" 800x100+100+800)
    [ "$above" -eq 0 ] && [ "$below" -eq 0 ]
}
deadline=$((SECONDS + 20))
until bars_black; do
    [ $SECONDS -lt $deadline ] ||
        fail "--window: the bars above and below the picture are not black (brightest $above above, $below below, in $shots screenshots)"
    sleep 0.2
done
black=$EPOCHREALTIME
close_and_check "--window"
[ "$(brightest "$runtime/window.png" 800x600+100+200)" -gt 100 ] || fail "--window: no picture"
perl -e 'printf "--window at 800x800: the picture 800x600 between bars of 100 (placed by sway in %.1f s, the bars black %.1f s later, in screenshot %d)\n", $ARGV[1] - $ARGV[0], $ARGV[2] - $ARGV[1], $ARGV[3]' \
    "$asked" "$placed" "$black" "$shots"

# --display 1: on the second output. $1 is the state awaited there (full
# screen, size; a regular expression), $2 names the case.
wait_for_window_on_second_output() {
    local deadline=$((SECONDS + 20)) state="" awaited="^HEADLESS-2 $1\$"
    until [[ "$state" =~ $awaited ]]; do
        [ $SECONDS -lt $deadline ] || fail "$2: the show's window is ${state:-not there}, not on HEADLESS-2 as $1"
        sleep 0.2
        state=$(show_window_output)
    done
    close_and_check "$2"
    echo "$2: $state"
}
start_show --display 1
wait_for_window_on_second_output "1 800x600" "--display 1, SDL started on X11"
SDL_VIDEODRIVER=wayland start_show --display 1 --window
wait_for_window_on_second_output "0 [0-9]+x[0-9]+" "--display 1 --window, SDL's Wayland driver"
echo PASS
