# The show opens one full-screen 1024x768 window titled "Moravelle VII" and
# Escape ends it after the current frame.
source "$(dirname "$0")/lib/common.bash"

start_show_with_clock
id=$(wait_for_window "Moravelle VII" 20)
wait_for_music 1
[ "$(windows_titled "Moravelle VII" | wc -l)" -eq 1 ] || fail "more than one show window"
geometry=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}')
[ "$geometry" = "1024x768+0+0" ] || fail "window geometry $geometry, expected 1024x768+0+0"
xwininfo -id "$id" | grep -q "Map State: IsViewable" || fail "window not shown"
kill -0 "$show_pid" || fail "the show ended before Escape"
xdotool key --window "$id" Escape
wait_for_exit 3
[ -z "$(box_lines)" ] || fail "unexpected message boxes: $(box_lines)"
echo PASS
