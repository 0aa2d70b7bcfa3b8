# A close request from the window manager ends the show.
source "$(dirname "$0")/lib/common.bash"

cc -o "$scratch/send_close_request" "$(dirname "$0")/lib/send_close_request.c" -lX11 ||
    fail "cannot build the close-request helper"
start_show_with_clock
id=$(wait_for_window "Moravelle VII" 20)
wait_for_music 1
kill -0 "$show_pid" || fail "the show ended before the close request"
"$scratch/send_close_request" "$id"
wait_for_exit 3
echo PASS
