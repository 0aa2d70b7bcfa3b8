# Videos made by the capture program: 1024 x 768 at the asked frame rate, the
# whole show (demo time 0 to 62000 ms) with the music trimmed to it and the
# schedule's twelve scenes as chapters; .mp4 holds H.264 yuv420p and AAC,
# .mkv H.264 and the Vorbis track as it is. Low frame
# rates keep the test short; the 60 fps capture is measured in bench/capture.
source "$(dirname "$0")/lib/capture.bash"

# probe FILE STREAM ENTRIES: the stream's entries as key=value lines.
probe() {
    ffprobe -v error -select_streams "$2" -show_entries "stream=$3" -of default=noprint_wrappers=1 "$1"
}

check_video() { # FILE FPS FRAMES AUDIO_CODEC
    local file=$1 fps=$2 frames=$3 codec=$4
    [ -s "$file" ] || fail "$file was not written"
    local video
    video=$(probe "$file" v:0 codec_name,width,height,pix_fmt,r_frame_rate)
    [ "$video" = "$(printf 'codec_name=h264\nwidth=1024\nheight=768\npix_fmt=yuv420p\nr_frame_rate=%s/1' "$fps")" ] ||
        fail "$file video stream: $video"
    local counted
    counted=$(ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$file")
    [ "$counted" -eq "$frames" ] || fail "$file has $counted frames, expected $frames"
    [ "$(probe "$file" a:0 codec_name)" = "codec_name=$codec" ] || fail "$file has no $codec audio"
    # The music lasts as long as the pictures, within one frame.
    local audio_end
    audio_end=$(ffprobe -v error -select_streams a:0 -show_entries packet=pts_time,duration_time -of csv=p=0 "$file" |
        awk -F, '{ end = $1 + $2 } END { print end }')
    awk -v a="$audio_end" -v f="$frames" -v r="$fps" 'BEGIN { d = a - f / r; exit !(d < 1 / r && d > -1 / r) }' ||
        fail "$file: audio ends at $audio_end s, the pictures at $frames / $fps s"
}

# The whole show's chapters: one per scene of the schedule, named as it
# names them, from the scene's first frame, the first past the end of the
# scene before (3.5 s, then 5 s, ...): at 10 fps the star field from 3.6 s.
scene_names=("title split" "star field A" "colour bars, stars" "scan strips, stars"
    "strips, bars, stars" "kelvo picture" "kelvo smear wipe" "hexagon, spectrum bars"
    "final picture" "title picture" "star field B, rays" "model with glow")
declare -A scene_starts=(
    [10]="0 3.6 5.1 8.1 12.1 15.4 23.1 25.1 39.1 45.1 46.1 55.1"
    [2]="0 4 5.5 8.5 12.5 15.5 23.5 25.5 39.5 45.5 46.5 55.5"
)
check_chapters() { # FILE FPS
    local chapters expected="" starts i
    chapters=$(ffprobe -v error -show_entries chapter=start_time:chapter_tags=title -of default=noprint_wrappers=1:nokey=1 "$1" |
        paste -d, - - | tr '\n' '|')
    read -ra starts <<<"${scene_starts[$2]}"
    for i in "${!scene_names[@]}"; do
        expected+=$(printf '%.6f,%s|' "${starts[i]}" "${scene_names[i]}")
    done
    [ "$chapters" = "$expected" ] || fail "$1: chapters $chapters, expected $expected"
}

run_capture --fps 10 show.mp4
check_video show.mp4 10 621 aac
check_chapters show.mp4 10
grep -q "wrote show.mp4" stderr.txt || fail "no closing line: $(tail -2 stderr.txt)"

run_capture --fps 2 show.mkv
check_video show.mkv 2 125 vorbis
check_chapters show.mkv 2

# Without its music the show plays in silence, and so does its video.
rm vorn.ogg
run_capture --data . --fps 2 silent.mp4
[ -z "$(probe silent.mp4 a 'codec_name')" ] || fail "silent.mp4 has an audio stream"
grep -q "BASS: BASS error, file not found?" stderr.txt || fail "the missing music was not reported"
echo PASS
