# --size WxH: the show drawn at a frame size of the user's. A bad size and a
# size that cannot be drawn answer in one line with exit status 2 before the
# first frame; a 16:9 still holds the 4:3 picture between black bars; a
# 2048x1536 still is the 1024x768 picture drawn sharper, not enlarged; a video
# clip has the size asked for. Low frame rates: a few dozen frames each.
source "$(dirname "$0")/lib/capture.bash"

bad_sizes=(
    "--size 1025x768 out.mp4" # H.264's 4:2:0 chroma needs even sizes
    "--size 1024x767 out.mkv"
    "--size 2048x1536 --scale 2 out.mp4"
    "--scale 2 --size 2048x1536 out.mp4"
    "--size"
    "--size 1024 out.mp4"
    "--size 1024x out.mp4"
    "--size x768 out.mp4"
    "--size 0x768 out.mp4"
    "--size 1024x65536 out.mp4"
    "--size 1024X768 out.mp4"
    "--size 1024x768x2 out.mp4"
    "--size -1024x768 out.mp4"
    "--size 1024x+768 out.mp4"
)
expect_usage_errors "${bad_sizes[@]}"
"$capture" --size 1025x768 out.mp4 2>err.txt || true
grep -q "give even ones, or add --lossless" err.txt || fail "an odd size does not say what to do: $(cat err.txt)"

# Sizes that parse but cannot be drawn: SDL makes no window above 16384 pixels
# either way, which is also the largest viewport of llvmpipe (the tests'
# driver). Refused as the window is made, before any output is started.
for line in "--size 20000x15000 --stills dir 0" "--size 16385x768 --stills dir 0" \
    "--size 768x16386 out.mp4" "--size 16385x2 --bench"; do
    expect_usage_errors "$line"
    grep -q "^moravelle7-capture: --size [0-9x]*: more than can be drawn here (.*); ask for " err.txt ||
        fail "'$line': $(cat err.txt)"
done
[ ! -e out.mp4 ] && [ ! -e out.mkv ] && [ ! -e dir ] && ! compgen -G "*.tmp-*" >/dev/null ||
    fail "a refused size left files behind: $(ls)"
# The largest size either way is drawn. ImageMagick takes no picture that wide.
for size in 16384x4 4x16384; do
    run_capture --fps 1 --size "$size" --stills "edge-$size" 0
    [ "$(ffprobe -v error -show_entries stream=width,height -of csv=s=x:p=0 "edge-$size/still-0.png")" = "$size" ] ||
        fail "--size $size: the still is not $size"
done

run_capture --fps 1 --stills design 15301 30500
run_capture --fps 1 --size 3840x2160 --stills uhd 15301
run_capture --fps 1 --size 2048x1536 --stills double 30500

# brightest channel value (0 to 1) in a WxH+X+Y region of picture $1
brightest() { convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:; }
# Fails unless picture $1 is picture $2 within a normalised RMSE of 0.035
# (measured: 0.017 for 3840x2160 at 15.3 s, its picture from the
# high-resolution set, 0.019 from the original file; 0.025 for 2048x1536 at
# 30.5 s; both box-filtered to 1024x768; one pixel's shift is 0.042 or more).
check_same_picture() {
    local rmse
    # compare's status is 1 for pictures that differ at all.
    rmse=$({ compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed 's/.*(\(.*\))$/\1/')
    awk -v e="$rmse" 'BEGIN { exit !(e < 0.035) }' || fail "$3: not the 1024x768 picture (RMSE $rmse)"
}

# 3840x2160 at 15.3 s, the kelvo picture over the whole 4:3 picture: 2880
# columns from x = 480, black bars of 480 columns on each side.
still=uhd/still-15301.png
[ "$(identify -format '%w %h %m' "$still")" = "3840 2160 PNG" ] || fail "$still: $(identify "$still")"
for bar in 480x2160+0+0 480x2160+3360+0; do
    [ "$(brightest "$still" "$bar")" = 0 ] || fail "$still: the bar $bar is not black"
done
for column in 1x2160+480+0 1x2160+3359+0; do
    [ "$(brightest "$still" "$column")" != 0 ] || fail "$still: the picture's edge $column is black"
done
convert "$still" -crop 2880x2160+480+0 +repage -filter box -resize 1024x768 uhd-picture.png
check_same_picture uhd-picture.png design/still-15301.png "3840x2160's picture"

# 2048x1536 at 30.5 s, the hexagon's outline and the spectrum bars: the same
# picture, and drawn at that size, where --scale 2 would double each pixel
# (its 2x2 blocks each one colour: 0 off those blocks, measured 0.028 here).
still=double/still-30500.png
[ "$(identify -format '%w %h' "$still")" = "2048 1536" ] || fail "$still: $(identify "$still")"
convert "$still" -filter box -resize 1024x768 double-down.png
check_same_picture double-down.png design/still-30500.png "2048x1536"
convert "$still" -sample 1024x768 -sample 2048x1536 double-blocks.png
blockiness=$({ compare -metric RMSE "$still" double-blocks.png null: 2>&1 || true; } | sed 's/.*(\(.*\))$/\1/')
awk -v e="$blockiness" 'BEGIN { exit !(e > 0.01) }' ||
    fail "2048x1536 is the 1024x768 frame enlarged, not drawn at that size (RMSE $blockiness off 2x2 blocks)"

# Video clips at other sizes: H.264 16:9, and an odd size, which --lossless
# (FFV1, RGB) takes.
for clip in "1280x720 clip.mp4" "641x481 clip.mkv --lossless"; do
    read -r size name extra <<<"$clip"
    # shellcheck disable=SC2086 # $extra: no word or one option
    run_capture --fps 1 --from 30000 --to 31000 --size "$size" $extra "$name"
    got=$(ffprobe -v error -select_streams V -show_entries stream=width,height -of csv=s=x:p=0 "$name")
    [ "$got" = "$size" ] || fail "$name: frames of $got, not $size"
done
echo PASS
