# The whole show: it ends by itself about 62 s after the music starts, and the
# sound device receives the decoded track from its start.
source "$(dirname "$0")/lib/common.bash"

started=$SECONDS
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/output.raw" start_show
wait_for_window "Moravelle VII" 20 >/dev/null
wait_for_exit 75
elapsed=$((SECONDS - started))
[ "$elapsed" -ge 62 ] && [ "$elapsed" -le 70 ] || fail "the show ran $elapsed s, expected 62 to 70"
[ -z "$(box_lines)" ] || fail "unexpected message boxes: $(box_lines)"

# The device output holds silence until the music starts, then the track as
# libvorbisfile decodes it (oggdec): compare the first second, byte for byte.
oggdec -Q -R -b 16 -e 0 -s 1 -o "$scratch/track.raw" "$scratch/vorn.ogg"
first_sound() { # byte offset of the first frame with a nonzero sample
    # awk stops reading early; od's broken pipe is expected.
    od -An -v -w4 -tx4 "$1" | awk '$1 != "00000000" { print (NR - 1) * 4; exit }' || true
}
out_start=$(first_sound "$scratch/output.raw")
track_start=$(first_sound "$scratch/track.raw")
[ -n "$out_start" ] || fail "the device received only silence"
cmp -n 176400 <(tail -c +$((out_start + 1)) "$scratch/output.raw") <(tail -c +$((track_start + 1)) "$scratch/track.raw") ||
    fail "the device output is not the decoded track"
echo PASS
