# PNG stills: each at exactly its demo time (on or off the frame-rate grid),
# 1024 x 768, and two captures of the same show give the same files.
source "$(dirname "$0")/lib/capture.bash"

times=(0 15301 25000 30500 55001 62000)
run_capture --fps 10 --stills first "${times[@]}"
run_capture --fps 10 --stills second "${times[@]}"
for ms in "${times[@]}"; do
    still="first/still-$ms.png"
    [ -s "$still" ] || fail "$still was not written"
    [ "$(identify -format '%w %h %m' "$still")" = "1024 768 PNG" ] || fail "$still: $(identify "$still")"
    cmp -s "$still" "second/still-$ms.png" || fail "the two captures differ at $ms ms"
done
[ "$(ls first | wc -l)" -eq ${#times[@]} ] || fail "unexpected files: $(ls first)"
echo PASS
