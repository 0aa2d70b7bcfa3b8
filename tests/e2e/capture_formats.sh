# Capture outputs beyond the plain video: fraction frame rates, x264's crf and
# preset, lossless video (FFV1 .mkv, x264 RGB .mp4) whose decoded frames equal
# the stills at the same times, clips from the middle of the show, every frame
# as PNG with audio.wav, and nearest-neighbour upscaling. Short clips at 5 fps
# keep it quick; the frames before a clip are rendered all the same.
source "$(dirname "$0")/lib/capture.bash"

# frame_hashes FILE: the MD5 of each decoded frame as 8-bit RGB, one a line.
frame_hashes() {
    ffmpeg -v error -i "$1" -map 0:v:0 -pix_fmt rgb24 -f framemd5 - | awk -F, '!/^#/ { gsub(/ /, "", $6); print $6 }'
}
# stream FILE STREAM ENTRIES: the entries' values, comma-separated.
stream() {
    ffprobe -v error -select_streams "$2" -show_entries "stream=$3" -of csv=p=0 "$1"
}

# The reference: stills at the clip's times, on the same 5 fps grid.
run_capture --fps 5 --stills s 0 4000 4200 4400 4600
run_capture --fps 5 --stills t 4050
for ms in 4000 4200 4400 4600; do frame_hashes "s/still-$ms.png"; done >stills.md5
[ "$(wc -l <stills.md5)" -eq 4 ] || fail "stills.md5: $(cat stills.md5)"

# Lossless FFV1: the clip 4000..4600 ms is four frames, each the still at its time.
run_capture --fps 5 --from 4000 --to 4600 --lossless clip.mkv
[ "$(stream clip.mkv v:0 codec_name,width,height)" = "ffv1,1024,768" ] || fail "clip.mkv: $(stream clip.mkv v:0 codec_name,width,height)"
frame_hashes clip.mkv >clip.md5
cmp -s clip.md5 stills.md5 || fail "clip.mkv's frames differ from the stills: $(diff clip.md5 stills.md5 | head -4)"
# The clip's sound is FLAC, cut to the clip's 0.8 s.
[ "$(stream clip.mkv a:0 codec_name)" = flac ] || fail "clip.mkv has no FLAC sound"

# Lossless x264 RGB in .mp4; a clip off the frame-rate grid starts at exactly
# its --from time.
run_capture --fps 5 --from 4050 --to 4050 --lossless first.mp4
[ "$(stream first.mp4 v:0 codec_name,pix_fmt)" = "h264,gbrp" ] || fail "first.mp4: $(stream first.mp4 v:0 codec_name,pix_fmt)"
[ "$(frame_hashes first.mp4)" = "$(frame_hashes t/still-4050.png)" ] || fail "first.mp4's frame is not the still at 4050 ms"

# Every frame as a PNG: the same four frames, byte for byte as the stills
# (one PNG writer), and the music of those 0.8 s beside them.
run_capture --fps 5 --from 4000 --to 4600 --frames f
for i in 0 1 2 3; do
    cmp -s "f/frame-00000$i.png" "s/still-$((4000 + 200 * i)).png" || fail "f/frame-00000$i.png is not the still at $((4000 + 200 * i)) ms"
done
[ "$(ls f | tr '\n' ' ')" = "audio.wav frame-000000.png frame-000001.png frame-000002.png frame-000003.png " ] || fail "f holds: $(ls f)"
[ "$(stream f/audio.wav a:0 codec_name,sample_rate,channels,duration)" = "pcm_s16le,44100,2,0.800000" ] ||
    fail "audio.wav: $(stream f/audio.wav a:0 codec_name,sample_rate,channels,duration)"
ffmpeg -v error -i f/audio.wav -af volumedetect -f null - 2>&1 | grep -q "max_volume: -inf" && fail "audio.wav is silent"

# Upscaling by nearest neighbour keeps the picture exact: point-sampled back
# down, the 2048x1536 frame is the still.
run_capture --fps 5 --to 0 --scale 2 --lossless big.mkv
[ "$(stream big.mkv v:0 width,height)" = "2048,1536" ] || fail "big.mkv is $(stream big.mkv v:0 width,height)"
ffmpeg -v error -i big.mkv -frames:v 1 big.png
convert big.png -sample 1024x768 small.png
[ "$(compare -metric AE small.png s/still-0.png null: 2>&1)" = 0 ] || fail "big.mkv is not the still at 0 ms enlarged"

# A fraction frame rate: 30000/1001 fps for the first second is 30 frames
# (frame 29 at 967 ms, frame 30 would be at 1001 ms), the sound as long as
# they; --crf and --preset reach x264 (its settings are stored in the stream).
run_capture --fps 30000/1001 --to 1000 --crf 30 --preset ultrafast rate.mp4
[ "$(stream rate.mp4 v:0 r_frame_rate,nb_frames)" = "30000/1001,30" ] || fail "rate.mp4: $(stream rate.mp4 v:0 r_frame_rate,nb_frames)"
audio_end=$(ffprobe -v error -select_streams a:0 -show_entries packet=pts_time,duration_time -of csv=p=0 rate.mp4 |
    awk -F, '{ end = $1 + $2 } END { print end }')
awk -v a="$audio_end" 'BEGIN { d = a - 30 * 1001 / 30000; exit !(d < 1001 / 30000 && d > -1001 / 30000) }' ||
    fail "rate.mp4: the sound ends at $audio_end s, the pictures at 1.001 s"
grep -aq "crf=30.0" rate.mp4 || fail "rate.mp4 was not made with --crf 30"
grep -aq "cabac=0" rate.mp4 || fail "rate.mp4 was not made with the ultrafast preset"
grep -q "wrote rate.mp4 (30 frames at 30000/1001 fps)" stderr.txt || fail "closing line: $(tail -1 stderr.txt)"
echo PASS
