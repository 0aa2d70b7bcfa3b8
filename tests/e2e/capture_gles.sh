# The show drawn over the fixed-function layer on Mesa's OpenGL ES 2
# (moravelle7-capture-gles: the capture program with the show's core and the
# capture backend built over the layer) against the capture program on
# desktop OpenGL: one still in each scene, at the same demo times, each within
# RMSE 0.01 of the desktop's (ImageMagick's RMSE over the colour channels,
# 0 to 1). Prints the table of scene, time and RMSE.
source "$(dirname "$0")/lib/capture.bash"
source "$(dirname "$0")/lib/scene_stills.bash"

# Both programs draw every frame of the same grid up to each still: the star
# fields move in fixed steps whatever the frame rate, but their respawns and
# the scan strips draw from the shared random generator once per frame, and
# the spectrum bars' peaks fall once per frame, so a still depends on the
# frames before it. One frame a second runs every scene in a few seconds.
run_capture --fps 1 --stills desktop "${scene_stills[@]}"
capture="$build_dir/moravelle7-capture-gles" run_capture --fps 1 --stills gles "${scene_stills[@]}"

printf '%-24s %8s  %s\n' scene "time ms" RMSE
failures=()
for i in "${!scene_stills[@]}"; do
    ms=${scene_stills[$i]}
    for dir in desktop gles; do
        [ -s "$dir/still-$ms.png" ] || fail "$dir/still-$ms.png was not written"
    done
    # "ABSOLUTE (NORMALISED)"; compare exits 1 when the pictures differ.
    rmse=$(compare -metric RMSE "desktop/still-$ms.png" "gles/still-$ms.png" null: 2>&1 || true)
    rmse=${rmse#*(}
    rmse=${rmse%)}
    printf '%-24s %8s  %.6f\n' "${scene_names[$i]}" "$ms" "$rmse"
    awk -v r="$rmse" 'BEGIN { exit !(r <= 0.01) }' || failures+=("$ms ms: RMSE $rmse")
done
[ ${#failures[@]} -eq 0 ] || fail "stills over OpenGL ES further than 0.01 from the desktop's: ${failures[*]}"
echo PASS
