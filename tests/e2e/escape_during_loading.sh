# Escape pressed and released while the loading screen runs is not lost: a
# loading frame or the first frame of the loop takes its key event, and the show
# ends at its first frame instead of playing for 62 s.
source "$(dirname "$0")/lib/common.bash"

SDL_AUDIODRIVER=dummy start_show
id=$(wait_for_window "Moravelle VII" 20)
xdotool key --window "$id" Escape
wait_for_exit 8
echo PASS
