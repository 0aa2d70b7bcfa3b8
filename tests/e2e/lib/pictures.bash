# Pictures of the live show held against the capture program's: the still of
# demo time 18 s, picture comparison and the brightness of an area. Source it
# after common.bash.

# The capture program's still of demo time 18 s: the full-screen picture, which
# stands still from 15.3 s to 23 s, so a live frame near 18 s shows the same.
# Rendered at 5 fps: the same pixels as at 60 fps, from a twelfth of the frames.
# With WxH ($1) the frame is that size, as the show draws a frame of that size
# (from the high-resolution set above 1024x768), in $scratch/stills-WxH.
# Sets `still` to its path.
make_still_18_s() {
    local stills=$scratch/stills${1:+-$1}
    (cd "$scratch" && "$build_dir/moravelle7-capture" --fps 5 ${1:+--size "$1"} --stills "$stills" 18000 >/dev/null 2>&1) ||
        fail "the capture program made no still"
    still="$stills/still-18000.png"
}

# Picture $1 is picture $2: a normalised RMSE under 0.03, or under
# $picture_rmse_limit where set. Scaling filters differ by about 0.003, sway's
# from ImageMagick's triangle filter by 0.041; the still 2 pixels off is 0.053
# off, stretched to 1920x1080 0.15. $3 names the case.
check_same_picture() {
    local rmse limit=${picture_rmse_limit:-0.03}
    # compare's status is 1 for pictures that differ at all.
    rmse=$({ compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed 's/.*(\(.*\))$/\1/')
    awk -v e="$rmse" -v l="$limit" 'BEGIN { exit !(e < l) }' || fail "$3: not the capture's picture (RMSE $rmse)"
    echo "$3: the capture's picture (RMSE $rmse)"
}

# The brightest channel, 0 to 255, in the area WxH+X+Y ($2) of picture $1.
brightest() {
    convert "$1" -crop "$2" +repage -format '%[fx:round(255 * max(maxima.r, max(maxima.g, maxima.b)))]' info:
}

# Screenshot $1 holds $still letterboxed: scaled into the area WxH+X+Y ($2),
# black in the bars, the areas $4... $3 names the case. The area and the still
# scaled to it are left in $scratch/shot-middle.png and still-scaled.png.
check_letterboxed() {
    local shot=$1 area=$2 name=$3 bar
    shift 3
    for bar in "$@"; do
        [ "$(brightest "$shot" "$bar")" -eq 0 ] || fail "$name: the bar $bar is not black"
    done
    convert "$still" -filter Triangle -resize "${area%%+*}!" "$scratch/still-scaled.png"
    convert "$shot" -crop "$area" +repage "$scratch/shot-middle.png"
    check_same_picture "$scratch/shot-middle.png" "$scratch/still-scaled.png" "$name"
}
