# Bad data files, through the capture program: each of the nine files missing,
# empty, cut in half and replaced by random bytes of its size (fixed seed);
# then paths that are no regular file, and valid files of other kinds that
# people put in place of the show's own (CMYK and phone pictures, joined Ogg
# files, other Ogg codecs), each made here with ImageMagick, oggenc and ffmpeg.
# In every case the show runs to its end and exits 0, stderr holds exactly the
# message boxes listed for that file, and every scene that does not read the
# file is byte for byte the same still as in a clean run. Cases run two at a
# time. Last, videos at 1 fps check the sound track of a joined Ogg file and
# the warning of a video without one, music that ends before the video, and
# music the show converts (1, 6 or 8 channels, 48 kHz).
source "$(dirname "$0")/lib/capture.bash"
source "$(dirname "$0")/lib/scene_stills.bash"

# One frame a second before each still: every loader and every scene runs, in
# a fifth of the time of 5 frames a second.
fps=1
jobs=2
# A quarter of the pixels: what is compared is each case against the clean
# run at the same size, and the frames' drawing and the stills' PNG
# compression took most of the test's time at 1024x768.
frame_size=512x384
stills=("${scene_stills[@]}")
# The stills whose scenes read each file (the font is read by the loading
# screen only; the music feeds the spectrum bars).
declare -A readBy=(
    [mrv7-title.jpg]="2000 45600"
    [star.jpg]="4600 6600 10000 14000 50000"
    [kelvo.jpg]="20000 24000"
    [vubar.jpg]="30600"
    [final.jpg]="42000"
    [envmap.jpg]="58000 62000"
    [slimy.ebr]="58000 62000"
    [demofont.glf]=""
    [vorn.ogg]="30600"
)
cases=(missing empty cut random)
# Further cases as "FILES:CASE": the paths that are no regular file replace the
# files of all four loaders at once.
loaders="kelvo.jpg demofont.glf slimy.ebr vorn.ogg"
more_cases=("$loaders:directory" "$loaders:fifo" "$loaders:device"
    kelvo.jpg:cmyk kelvo.jpg:exif6 kelvo.jpg:over-limit
    vorn.ogg:joined vorn.ogg:opus vorn.ogg:flac)
# Cases whose picture must show as in the clean run (PSNR of the stills that
# read the file at least 30 dB), where a failure would show white.
shows_picture=" cmyk exif6 "

# The message boxes ("caption: text" on stderr) a damaged file must give.
expected_messages() { # FILE CASE
    case "$1:$2" in
    slimy.ebr:missing) echo "slimy.ebr: Error: .ebr file not found" ;;
    vorn.ogg:missing | vorn.ogg:empty | vorn.ogg:random | vorn.ogg:directory | vorn.ogg:fifo | \
        vorn.ogg:device | vorn.ogg:opus | vorn.ogg:flac)
        printf '%s\n' "BASS: BASS error, file not found?" "BASS: BASS error, can not play stream?" ;;
    esac
}

# The JPEG on stdin with an EXIF block (IFD0 holding Orientation = $1) after
# its SOI marker.
with_exif_orientation() {
    perl -0777 -e '$_ = <STDIN>;
        my $exif = "Exif\0\0" . pack("a2 v V v v v V v v V", "II", 42, 8, 1, 0x0112, 3, 1, $ARGV[0], 0, 0);
        substr($_, 2, 0) = "\xFF\xE1" . pack("n", 2 + length $exif) . $exif; print' "$1"
}

# The JPEG on stdin with the frame header saying 16384 x 16384 pixels.
with_size_16384() {
    perl -0777 -e '$_ = <STDIN>; my $at = 2;
        while (1) { my ($m, $l) = unpack("x$at x C n", $_);
            if ($m >= 0xC0 && $m <= 0xC2) { substr($_, $at + 5, 4) = pack("nn", 16384, 16384); last }
            $at += 2 + $l }
        print'
}

damage() { # FILE CASE: in the current directory
    local size
    size=$(stat -c %s "$1")
    case $2 in
    missing) rm "$1" ;;
    empty) : >"$1" ;;
    cut) head -c $((size / 2)) "$1" >"$1.part" && mv "$1.part" "$1" ;;
    random) perl -e 'srand(8); print map { chr int rand 256 } 1 .. $ARGV[0]' "$size" >"$1" ;;
    directory) rm "$1" && mkdir "$1" && (cd "$1" && touch $(seq -f 'file%g' 300)) ;;
    fifo) rm "$1" && mkfifo "$1" ;;
    device) rm "$1" && ln -s /dev/zero "$1" ;;
    # ImageMagick writes CMYK as Adobe does: YCCK, the inks inverted.
    cmyk) convert "$1" -colorspace CMYK -quality 95 "cmyk-$1" && mv "cmyk-$1" "$1" ;;
    # A phone photo: stored turned a quarter anticlockwise, tagged to be
    # shown turned a quarter clockwise (EXIF orientation 6).
    exif6) convert "$1" -rotate -90 -quality 95 "turned-$1" && with_exif_orientation 6 <"turned-$1" >"$1" && rm "turned-$1" ;;
    over-limit) with_size_16384 <"$1" >"$1.big" && mv "$1.big" "$1" ;;
    # Two files joined: 20 s at 44.1 kHz stereo, then the rest at 22.05 kHz mono.
    # Each link has its own stream serial number, as files made apart do;
    # oggenc's random ones may coincide, which makes no chain but one broken
    # stream.
    joined)
        ffmpeg -nostdin -loglevel error -i "$1" -t 20 -ar 44100 -ac 2 first.wav &&
            ffmpeg -nostdin -loglevel error -i "$1" -ss 20 -ar 22050 -ac 1 second.wav &&
            oggenc -Q --serial 1 first.wav -o first.ogg && oggenc -Q --serial 2 second.wav -o second.ogg &&
            cat first.ogg second.ogg >"$1" && rm first.* second.* ;;
    # A valid Ogg Vorbis file of the music's first second.
    short) ffmpeg -nostdin -loglevel error -i "$1" -t 1 -fflags +bitexact first.wav &&
        oggenc -Q first.wav -o "$1" && rm first.wav ;;
    # The music's first 5 s in another format the show converts: N channels
    # at R Hz (channels-N-R).
    channels-*-*)
        local format=${2#channels-}
        ffmpeg -nostdin -loglevel error -i "$1" -t 5 -ac "${format%-*}" -ar "${format#*-}" \
            -fflags +bitexact other.wav && oggenc -Q other.wav -o "$1" && rm other.wav ;;
    opus) ffmpeg -nostdin -loglevel error -i "$1" -c:a libopus -f ogg "other-$1" && mv "other-$1" "$1" ;;
    flac) ffmpeg -nostdin -loglevel error -i "$1" -c:a flac -f ogg "other-$1" && mv "other-$1" "$1" ;;
    esac
}

# Runs one case in its own directory and writes its verdict there: "PASS ..."
# or the reasons it failed, one per line.
run_case() { # FILES CASE
    local dir="$scratch/cases/${1// /+}.$2" status=0 ms file read="" messages="" problems=()
    mkdir -p "$dir/stills"
    cp "$scratch"/*.jpg "$scratch"/*.glf "$scratch"/*.ebr "$scratch"/*.ogg "$dir/"
    for file in $1; do
        (cd "$dir" && damage "$file" "$2") || problems+=("could not make $file $2")
        read+=" ${readBy[$file]}"
        messages+=$(expected_messages "$file" "$2")
    done
    # --data: a directory short of a file is read as it is, not passed over
    # for the installed data.
    (cd "$dir" && exec "$capture" --data . --size $frame_size --fps $fps --stills stills "${stills[@]}") 2>"$dir/stderr.txt" || status=$?
    [ "$status" -eq 0 ] || problems+=("exit status $status")
    # Everything but the progress lines is a message.
    messages_in "$dir/stderr.txt" >"$dir/messages.txt"
    [ "$(cat "$dir/messages.txt")" = "$messages" ] ||
        problems+=("messages: $(tr '\n' '|' <"$dir/messages.txt")")
    local changed=()
    for ms in "${stills[@]}"; do
        if ! cmp -s "$dir/stills/still-$ms.png" "$scratch/clean/still-$ms.png"; then
            changed+=("$ms")
            [[ " $read " == *" $ms "* ]] || problems+=("still $ms differs from the clean run")
        fi
        if [[ "$shows_picture" == *" $2 "* && " $read " == *" $ms "* ]]; then
            local psnr
            psnr=$(compare -metric PSNR "$dir/stills/still-$ms.png" "$scratch/clean/still-$ms.png" null: 2>&1 || true)
            [[ "$psnr" == inf || "$psnr" =~ ^[0-9.]+$ && ${psnr%.*} -ge 30 ]] ||
                problems+=("still $ms is not the clean picture (PSNR $psnr dB)")
        fi
    done
    if [ ${#problems[@]} -eq 0 ]; then
        echo "PASS changed stills: ${changed[*]:-none}" >"$dir/verdict"
    else
        printf '%s\n' "${problems[@]}" >"$dir/verdict"
    fi
}

all_cases=()
for file in "${!readBy[@]}"; do
    for c in "${cases[@]}"; do
        all_cases+=("$file:$c")
    done
done
all_cases+=("${more_cases[@]}")

run_capture --size $frame_size --fps $fps --stills clean "${stills[@]}"
running=0
for one in "${all_cases[@]}"; do
    run_case "${one%:*}" "${one##*:}" &
    if ((++running >= jobs)); then
        wait -n || true
        ((running--)) || true
    fi
done
wait

failures=0
for one in "${all_cases[@]}"; do
    files=${one%:*} c=${one##*:}
    dir="$scratch/cases/${files// /+}.$c"
    if [ -f "$dir/verdict" ] && head -1 "$dir/verdict" | grep -q '^PASS'; then
        echo "$files $c: $(cut -d' ' -f2- "$dir/verdict"); messages: $(tr '\n' '|' <"$dir/messages.txt")"
    else
        echo "FAIL $files $c: $(tr '\n' ';' <"$dir/verdict" 2>/dev/null || echo 'no verdict')" >&2
        failures=$((failures + 1))
    fi
done
[ $failures -eq 0 ] || fail "$failures of ${#all_cases[@]} cases failed"

# Videos at 1 fps. A joined Ogg file: the sound of the .mkv and of the .mp4
# lasts as long as the video: 63 frames (0 to 62 s) of a second each.
video_case() { # NAME CASE OUTPUT [OPTION...]: the capture of a damaged vorn.ogg to OUTPUT
    mkdir -p "$scratch/video-$1"
    cp "$scratch"/*.jpg "$scratch"/*.glf "$scratch"/*.ebr "$scratch"/*.ogg "$scratch/video-$1/"
    cd "$scratch/video-$1"
    damage vorn.ogg "$2" || fail "could not make vorn.ogg $2"
    "$capture" --data . --size $frame_size --fps 1 "${@:4}" "$3" 2>stderr.txt || fail "capture of $1 failed: $(tail -3 stderr.txt)"
}
seconds() { # DURATION SECONDS: succeeds when DURATION is SECONDS within 0.1 s
    awk -v d="$1" -v s="$2" 'BEGIN { exit !(d > s - 0.1 && d < s + 0.1) }'
}
# The video $1's sound track as the show's output format: 44.1 kHz stereo s16le.
sound_of() {
    ffmpeg -nostdin -v error -i "$1" -map 0:a:0 -ac 2 -ar 44100 -f s16le -
}
# Checks that video $1 and its sound last $2 s ($3 names the case).
expect_length() {
    local duration sound
    duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$1")
    sound=$(sound_of "$1" | wc -c | awk '{ printf "%.3f", $1 / 176400 }')
    echo "$3, $1: container $duration s, sound $sound s"
    seconds "$duration" "$2" || fail "$1 of $3 lasts $duration s, not $2 s"
    seconds "$sound" "$2" || fail "the sound of $1 of $3 lasts $sound s, not $2 s"
}
# The loudest sample of video $1's sound from $2 to $3 s, in dB (-91 is silence).
loudest() {
    ffmpeg -nostdin -i "$1" -map 0:a:0 -af "atrim=$2:$3,volumedetect" -f null - 2>&1 |
        sed -n 's/.*max_volume: \(-*[0-9.]*\) dB/\1/p'
}
for out in show.mkv show.mp4; do
    video_case "joined-$out" joined "$out"
    expect_length "$out" 63 "a joined vorn.ogg"
done
# Music that ends before the video: the whole show of the cut file (about
# 32 s), a clip of a valid file of 1 s. Every frame, with the music's sound
# as far as it goes and silence after it to the end. Cases: vorn.ogg, the
# output, the video's length, a second of music, a stretch of silence (s).
for c in "cut show.mp4 63 0-1 33-63" "short show.mkv 5 0-1 2-5 --to 4000"; do
    read -r damaged out length loud silent options <<<"$c"
    # shellcheck disable=SC2086 # the options' words
    video_case "$damaged-$out" "$damaged" "$out" $options
    expect_length "$out" "$length" "a $damaged vorn.ogg"
    music=$(loudest "$out" "${loud%-*}" "${loud#*-}") quiet=$(loudest "$out" "${silent%-*}" "${silent#*-}")
    echo "  loudest $music dB in $loud s, $quiet dB in $silent s"
    awk -v m="$music" -v q="$quiet" 'BEGIN { exit !(m > -30 && q < -80) }' ||
        fail "$out of a $damaged vorn.ogg: not the music ($music dB) and then silence ($quiet dB)"
done
# Music the show converts to stereo at 44.1 kHz: the video carries that; for
# 5.1 at 48 kHz, the same samples as --frames' audio.wav (FLAC in a .mkv clip
# keeps them exact).
for c in channels-1-44100 channels-8-44100 channels-6-48000; do
    video_case "$c" "$c" show.mkv --fps 2 --from 1000 --to 3000
    format=$(ffprobe -v error -select_streams a -show_entries stream=channels,sample_rate -of csv=p=0 show.mkv)
    echo "$c vorn.ogg: the video's sound is $format (rate, channels)"
    [ "$format" = "44100,2" ] || fail "the video of a $c vorn.ogg has its sound as $format"
done
"$capture" --data . --size $frame_size --fps 2 --from 1000 --to 3000 --frames frames 2>/dev/null ||
    fail "--frames of a 5.1 vorn.ogg failed"
cmp -s <(sound_of show.mkv) <(ffmpeg -nostdin -v error -i frames/audio.wav -f s16le -) ||
    fail "the video of a 5.1 vorn.ogg holds other sound than --frames' audio.wav"
# Ogg Opus: the video has no sound track, and the capture says so.
video_case opus opus show.mp4
grep -qx "moravelle7-capture: warning: vorn.ogg did not play; the video has no sound track" stderr.txt ||
    fail "no warning of the missing sound track: $(cat stderr.txt)"
[ -z "$(ffprobe -v error -select_streams a -show_entries stream=index -of csv=p=0 show.mp4)" ] ||
    fail "the video of an Ogg Opus vorn.ogg has a sound track"
echo "Ogg Opus vorn.ogg: a video without sound, and the warning"
echo PASS
