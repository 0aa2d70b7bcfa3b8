# The show drawn over the fixed-function layer on Mesa's OpenGL ES 2
# (moravelle7-capture-gles: the capture program with the show's core and the
# capture backend built over the layer) against the capture program on
# desktop OpenGL: one still in each scene, at the same demo times, each within
# RMSE 0.01 of the desktop's (ImageMagick's RMSE over the colour channels,
# 0 to 1), at the show's own 1024 x 768; and at 1440 x 1080, where the
# design's pixels are scaled, the three scenes that draw otherwise there: the
# high-resolution pictures, the outline as quads, the render targets of the
# scaled screen. Prints the table of size, scene, time and RMSE.
source "$(dirname "$0")/lib/capture.bash"
source "$(dirname "$0")/lib/scene_stills.bash"

# Both programs draw every frame of the same grid up to each still: the star
# fields move in fixed steps whatever the frame rate, but their respawns and
# the scan strips draw from the shared random generator once per frame, and
# the spectrum bars' peaks fall once per frame, so a still depends on the
# frames before it. One frame a second runs every scene in a few seconds.

# The stills' indices in scene_stills, per size.
declare -A stills=([1024x768]="${!scene_stills[*]}" [1440x1080]="0 7 11")
printf '%-9s %-24s %8s  %s\n' size scene "time ms" RMSE
failures=()
for size in 1024x768 1440x1080; do
    times=()
    for i in ${stills[$size]}; do
        times+=("${scene_stills[$i]}")
    done
    run_capture --fps 1 --size "$size" --stills "desktop-$size" "${times[@]}"
    capture="$build_dir/moravelle7-capture-gles" run_capture --fps 1 --size "$size" \
        --stills "gles-$size" "${times[@]}"
    for i in ${stills[$size]}; do
        ms=${scene_stills[$i]}
        desktop="desktop-$size/still-$ms.png" gles="gles-$size/still-$ms.png"
        [ -s "$desktop" ] && [ -s "$gles" ] || fail "the stills of $ms ms at $size were not written"
        # "ABSOLUTE (NORMALISED)"; compare exits 1 when the pictures differ.
        rmse=$(compare -metric RMSE "$desktop" "$gles" null: 2>&1 || true)
        rmse=${rmse#*(}
        rmse=${rmse%)}
        printf '%-9s %-24s %8s  %.6f\n' "$size" "${scene_names[$i]}" "$ms" "$rmse"
        awk -v r="$rmse" 'BEGIN { exit !(r <= 0.01) }' || failures+=("$size $ms ms: RMSE $rmse")
    done
done
[ ${#failures[@]} -eq 0 ] || fail "stills over OpenGL ES further than 0.01 from the desktop's: ${failures[*]}"
echo PASS
