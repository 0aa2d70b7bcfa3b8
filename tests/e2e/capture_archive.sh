# Videos as archives and players take them: BT.709 colour tagged in the H.264
# stream and in the container, so that a player decoding as the tags say shows
# the show's colours (8-bit and 10-bit, enlarged too); the schedule's scenes
# as chapters, the title, the program's version and the title picture as the
# cover; and the same bytes from the same command, whatever the number of
# processors. Clips at 2 fps keep it short.
lib=$(cd "$(dirname "$0")/lib" && pwd)
source "$lib/capture.bash"

# raw_rgb INPUT [FFMPEG OPTIONS]: the picture as 8-bit RGB, decoded as its
# tags say (ffmpeg's scaler reads them).
raw_rgb() {
    local input=$1
    shift
    ffmpeg -nostdin -v error -i "$input" "$@" -frames:v 1 -f rawvideo -pix_fmt rgb24 -
}

# The clip's first frame is the still at 20000 ms (the kelvo picture) and its
# last the one at 30500 ms (hexagon and spectrum bars), on the same 2 fps grid.
run_capture --fps 2 --stills s 20000 30500
raw_rgb s/still-20000.png >ref-20000.rgb
raw_rgb s/still-30500.png >ref-30500.rgb
clip=(--fps 2 --from 20000 --to 30500)
last_frame=21

# NAME ARGUMENTS PROFILE PIXELS: each video, its H.264 profile and pixel format.
videos=(
    "plain.mp4||High|yuv420p"
    "plain.mkv||High|yuv420p"
    "deep.mp4|--10bit|High 10|yuv420p10le"
    "deep.mkv|--10bit|High 10|yuv420p10le"
    "big.mp4|--scale 2|High|yuv420p"
)
for video in "${videos[@]}"; do
    IFS='|' read -r name args profile pixels <<<"$video"
    # shellcheck disable=SC2086 # the words are the arguments
    run_capture "${clip[@]}" $args "$name"

    # The tags of the H.264 stream itself (x264's VUI), read from the bare
    # stream, and those of the container.
    ffmpeg -nostdin -v error -i "$name" -map 0:v:0 -c copy -f h264 -y bare.h264
    stream_tags=$(ffprobe -v error -show_entries stream=profile,pix_fmt,color_range,color_space,color_transfer,color_primaries -of csv=p=0 bare.h264)
    [ "$stream_tags" = "$profile,$pixels,tv,bt709,bt709,bt709" ] || fail "$name: H.264 stream tags $stream_tags"
    container_tags=$(perl "$lib/container_colour.pl" <"$name")
    [ "$container_tags" = "primaries=1 transfer=1 matrix=1 range=tv" ] || fail "$name: container tags $container_tags"

    # Decoded as tagged, each frame is the still within 8 levels per channel
    # on average over the lit pixels (chroma subsampling costs 3 to 7).
    for frame_ms in 0:20000 "$last_frame:30500"; do
        frame=${frame_ms%:*} ms=${frame_ms#*:}
        filter="select=eq(n\,$frame)"
        [ "$name" != big.mp4 ] || filter+=",scale=1024:768:flags=area"
        raw_rgb "$name" -map 0:v:0 -vf "$filter" >decoded.rgb
        read -r r g b lit < <(perl "$lib/colour_difference.pl" "ref-$ms.rgb" decoded.rgb)
        echo "$name at $ms ms: mean difference R $r G $g B $b over $lit lit pixels"
        [ "$lit" -gt 10000 ] || fail "$name at $ms ms: only $lit lit pixels"
        awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(r <= 8 && g <= 8 && b <= 8) }' ||
            fail "$name at $ms ms differs from the still by R $r G $g B $b"
    done

    # The clip's scenes as chapters, each from its first frame (23500 and
    # 25500 ms), timed from the clip's start; the title, the
    # program's version, and the title picture as the cover.
    chapters=$(ffprobe -v error -show_entries chapter=start_time:chapter_tags=title -of csv=p=0 "$name" | tr '\n' '|')
    [ "$chapters" = "0.000000,kelvo picture|3.500000,kelvo smear wipe|5.500000,\"hexagon, spectrum bars\"|" ] ||
        fail "$name: chapters $chapters"
    # (Matroska's tag names are upper case.)
    tags=$(ffprobe -v error -show_entries format_tags=title,comment -of default=noprint_wrappers=1 "$name" |
        sed 's/^TAG:COMMENT=/TAG:comment=/' | sort | tr '\n' '|')
    [[ "$tags" =~ ^TAG:comment=moravelle7-capture\ [0-9]+\.[0-9]+\.[0-9]+\|TAG:title=Moravelle\ VII\|$ ]] || fail "$name: tags $tags"
    ffmpeg -nostdin -v error -i "$name" -map 0:v:1 -c copy -f mjpeg - >cover.jpg
    cmp -s cover.jpg mrv7-title.jpg || fail "$name: the cover is not the title picture"
    [ "$(ffprobe -v error -select_streams v:1 -show_entries stream_disposition=attached_pic -of csv=p=0 "$name")" = 1 ] ||
        fail "$name: the cover is not marked as the attached picture"
done

# Lossless video stays RGB and says so.
run_capture --fps 2 --to 0 --lossless exact.mkv
[ "$(perl "$lib/container_colour.pl" <exact.mkv)" = "primaries=1 transfer=13 matrix=0 range=pc" ] ||
    fail "exact.mkv: container tags $(perl "$lib/container_colour.pl" <exact.mkv)"

# The same command gives the same bytes, on one processor as on all of them.
# The one processor is the first this test may use: a test run held to some
# of a shared machine's cores (taskset) keeps to them.
one_cpu=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
one_cpu=${one_cpu%%[,-]*}
for name in same.mp4 same.mkv; do
    run_capture --fps 10 --to 2000 "$name"
    mv "$name" "first-$name"
    taskset -c "$one_cpu" "$capture" --fps 10 --to 2000 "$name" 2>stderr.txt || fail "the rerun failed: $(tail -3 stderr.txt)"
    first=$(sha256sum <"first-$name") second=$(sha256sum <"$name")
    echo "$name twice: ${first%% *} ${second%% *}"
    [ "$first" = "$second" ] || fail "two captures to $name differ"
done
# SOURCE_DATE_EPOCH becomes the creation time.
SOURCE_DATE_EPOCH=1700000000 run_capture --fps 2 --to 0 dated.mp4
[ "$(ffprobe -v error -show_entries format_tags=creation_time -of csv=p=0 dated.mp4)" = 2023-11-14T22:13:20.000000Z ] ||
    fail "dated.mp4: creation time $(ffprobe -v error -show_entries format_tags=creation_time -of csv=p=0 dated.mp4)"
echo PASS
