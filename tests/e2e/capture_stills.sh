# PNG stills: each at exactly its demo time (on or off the frame-rate grid),
# 1024 x 768, two captures of the same show give the same files, and the
# pictures are the show's at those times.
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
# brightest channel value (0 to 1) in a WxH+X+Y region of a still
brightest() { convert "first/still-$1.png" -crop "$2" +repage -format '%[fx:maxima]' info:; }
region_checks=(
    "0 1024x768+0+0 lit"        # the title picture
    "15301 1024x768+0+0 lit"    # the kelvo picture, full screen
    "25000 530x768+0+0 lit"     # the still left part of kelvo...
    "25000 485x768+539+0 black" # ...and nothing right of x = 0.05 while the wipe ends
    "30500 1024x768+0+0 lit"    # hexagon and spectrum bars
    "55001 800x600+0+168 lit"   # the model scene in its 800 x 600 viewport
    "55001 224x768+800+0 black" # the 224 right-hand columns
    "55001 1024x168+0+0 black"  # the 168 top rows
    "62000 800x600+0+168 lit"
)
for check in "${region_checks[@]}"; do
    read -r ms region want <<<"$check"
    value=$(brightest "$ms" "$region")
    case $want in
    black) [ "$value" = 0 ] || fail "still-$ms.png is not black in $region" ;;
    lit) [ "$value" != 0 ] || fail "still-$ms.png is black in $region" ;;
    esac
done
echo PASS
