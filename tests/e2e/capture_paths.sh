# Outputs that are not a plain new file, checked before the first frame or
# written as they are; music that ffmpeg cannot take as it is; stops that
# never wait on an ffmpeg that stopped reading; and the line that names the
# data directory read.
source "$(dirname "$0")/lib/capture.bash"

# Refused before the first frame: exit 1, one line holding $1, no progress.
expect_refused() {
    local want=$1
    shift
    expect_status 1 "$@"
    [ "$(wc -l <messages.txt)" -eq 1 ] && grep -qF -- "$want" messages.txt ||
        fail "'$*': expected one line with \"$want\", got: $(cat messages.txt)"
    ! grep -q '^frames ' stderr.txt || fail "'$*' rendered frames before refusing"
}
# frames FILE: the number of frames of the video's picture stream.
frames() {
    ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$1"
}

# The data directory: this copy of build/data holds all nine files.
run_capture --fps 2 --to 0 first.mkv
grep -qx "moravelle7-capture: data files from $scratch (the working directory)" stderr.txt ||
    fail "the data directory's line: $(grep 'data files' stderr.txt)"

# Refused before the first frame, leaving what was there as it was: among
# them symbolic links that lead nowhere a file can be made (a loop, a loop
# of two, a loop as a directory, a missing directory, a file as a directory).
mkdir dir.mp4
long=$(printf 'n%.0s' {1..252})
mkdir -p earlier/frames earlier/sound earlier/stills earlier/linked
touch earlier/frames/frame-000000.png earlier/sound/audio.wav afile
echo mine >earlier/stills/still-100.png
ln -s nowhere earlier/linked/still-0.png
ln -s loop.mp4 loop.mp4
ln -s other.mkv pair.mkv
ln -s pair.mkv other.mkv
ln -s loopdir loopdir
ln -s missing/x.mp4 dangling.mp4
ln -s afile/x.mp4 in-file.mp4
links="loop.mp4 pair.mkv other.mkv loopdir dangling.mp4 in-file.mp4"
links_before=$(for link in $links; do echo "$link -> $(readlink "$link")"; done)
refusals=(
    "Is a directory|--fps 2 dir.mp4"
    "File name too long|--fps 2 $long.mp4"
    "earlier/frames already holds frame-000000.png|--fps 2 --frames earlier/frames"
    "earlier/sound already holds audio.wav|--fps 2 --frames earlier/sound"
    "earlier/stills already holds still-100.png; give an empty or new directory|--fps 2 --stills earlier/stills 0 100"
    "earlier/linked already holds still-0.png|--fps 2 --stills earlier/linked 0"
    "cannot write loop.mp4: Too many levels of symbolic links|--fps 2 loop.mp4"
    "cannot write pair.mkv: Too many levels of symbolic links|--fps 2 pair.mkv"
    "cannot write loopdir/x.mp4: Too many levels of symbolic links|--fps 2 loopdir/x.mp4"
    "cannot write dangling.mp4: No such file or directory|--fps 2 dangling.mp4"
    "cannot write in-file.mp4: Not a directory|--fps 2 in-file.mp4"
    "loopdir: Too many levels of symbolic links|--fps 2 --stills loopdir 100"
    "loopdir: Too many levels of symbolic links|--fps 2 --frames loopdir"
)
for refusal in "${refusals[@]}"; do
    # shellcheck disable=SC2086 # the words are the arguments
    expect_refused "${refusal%%|*}" ${refusal#*|}
done
links_after=$(for link in $links; do [ -L "$link" ] && echo "$link -> $(readlink "$link")"; done)
[ "$links_after" = "$links_before" ] || fail "the links were changed: $links_after"
[ -z "$(compgen -G '*.tmp-*')" ] && [ ! -e missing ] || fail "left behind: $(ls)"
[ -d dir.mp4 ] && [ -z "$(ls dir.mp4)" ] || fail "dir.mp4 was changed"
[ "$(ls earlier/* | tr '\n' ' ')" = "earlier/frames: frame-000000.png  earlier/linked: still-0.png  earlier/sound: audio.wav  earlier/stills: still-100.png " ] &&
    [ "$(cat earlier/stills/still-100.png)" = mine ] && [ "$(readlink earlier/linked/still-0.png)" = nowhere ] ||
    fail "an earlier capture's files were changed: $(ls earlier/*)"
# Stills of other times stay beside the new ones.
run_capture --fps 2 --stills earlier/stills 0
[ "$(identify -format '%w %h' earlier/stills/still-0.png)" = "1024 768" ] && [ "$(cat earlier/stills/still-100.png)" = mine ] ||
    fail "--stills beside another time's still: $(ls -l earlier/stills)"
[ -z "$(compgen -G "$long*")" ] || fail "left behind: $(compgen -G "$long*")"

# A name of 250 characters, the longest the suffix of a temporary name would
# have pushed past the file system's 255.
valid=$(printf 'v%.0s' {1..246}).mp4
run_capture --fps 2 --to 0 "$valid"
[ "$(frames "$valid")" = 1 ] && [ "$(compgen -G "$valid*")" = "$valid" ] || fail "the 250-character name: $(ls)"

# A name that starts with '-', after "--": a plain file in the working
# directory, read by neither this program nor ffmpeg as an option.
run_capture --fps 2 --to 0 -- -x.mp4
[ "$(frames ./-x.mp4)" = 1 ] && [ "$(compgen -G '*x.mp4*')" = -x.mp4 ] || fail "-- -x.mp4: $(ls)"

# A symbolic link: the file it names is written and the link stays.
mkdir target
ln -s target/real.mkv link.mkv
run_capture --fps 2 --to 0 link.mkv
[ -L link.mkv ] && [ "$(frames target/real.mkv)" = 1 ] || fail "link.mkv: $(ls -l link.mkv target)"
[ "$(ls target)" = real.mkv ] || fail "left beside the link's target: $(ls target)"

# A FIFO is written through, in a form that needs no seeking, and stays a
# FIFO. As in a file, the picture starts at 0 s and the sound ends with the
# last frame (3 frames at 2 fps: 1.5 s; AAC's last packet runs 9 ms over).
for name in pipe.mkv pipe.mp4; do
    mkfifo "$name"
    cat "$name" >"got-$name" &
    reader=$!
    run_capture --fps 2 --to 1000 "$name"
    wait "$reader"
    [ -p "$name" ] || fail "$name is no longer a FIFO"
    [ "$(frames "got-$name")" = 3 ] || fail "what came through $name does not hold 3 frames"
    picture=$(ffprobe -v error -select_streams v:0 -show_entries stream=start_time -of csv=p=0 "got-$name")
    sound=$(ffprobe -v error -select_streams a:0 -show_entries packet=pts_time,duration_time -of csv=p=0 "got-$name" |
        awk -F, '{ end = $1 + $2 } END { print end }')
    echo "through $name: the picture from $picture s, the sound to $sound s"
    awk -v p="$picture" -v s="$sound" 'BEGIN { exit !(p == 0 && s >= 1.5 && s < 1.52) }' ||
        fail "through $name the picture starts at $picture s and the sound ends at $sound s"
done

# A character device is written through too: a null device of the test's own
# (made as root; skipped otherwise), reached through a symbolic link.
if mknod null-device c 1 3 2>/dev/null; then
    ln -s null-device device.mp4
    run_capture --fps 2 --to 1000 device.mp4
    [ -c null-device ] && [ -L device.mp4 ] || fail "the null device was replaced: $(ls -l null-device device.mp4)"
    [ -z "$(compgen -G 'null-device?*')" ] || fail "left beside the device: $(compgen -G 'null-device?*')"
else
    echo "character device skipped: mknod needs root"
fi

# Music of 10 channels (more than AAC and FLAC hold, with no named layout to
# mix down from): the video carries the stereo the show plays, also with
# TMPDIR unusable for the decoded sound (it is made beside the output).
mkdir ten
cp ./*.jpg ./*.glf ./*.ebr ten/
ffmpeg -nostdin -v error -i vorn.ogg -t 5 -filter_complex \
    "[0:a]pan=mono|c0=c0,asplit=10[a0][a1][a2][a3][a4][a5][a6][a7][a8][a9];[a0][a1][a2][a3][a4][a5][a6][a7][a8][a9]join=inputs=10:channel_layout=0x3FF" \
    -c:a libvorbis ten/vorn.ogg
(cd ten && run_capture --fps 2 --to 1000 ten.mp4)
[ "$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,channels -of csv=p=0 ten/ten.mp4)" = aac,2 ] ||
    fail "ten.mp4's sound: $(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,channels -of csv=p=0 ten/ten.mp4)"
(cd ten && TMPDIR=/nonexistent run_capture --fps 2 --to 0 no-tmp.mp4)
[ "$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,channels -of csv=p=0 ten/no-tmp.mp4)" = aac,2 ] ||
    fail "without TMPDIR no-tmp.mp4 has no stereo sound: $(messages_in stderr.txt)"

# An ffmpeg that never reads its input (nor exits when it ends): Ctrl+C or
# SIGTERM ends the capture at once, with its process group and without a
# file; with --keep-partial a line says that it is finishing, and a second
# Ctrl+C ends it at once.
mkdir stuck
cat >stuck/ffmpeg <<STUB
#!/bin/sh
# A child that holds the frame pipe too.
sleep 600 <&0 &
echo \$! >"$scratch/stuck.pid"
wait
STUB
chmod +x stuck/ffmpeg
# STOPS SIGNALS STATUS [OPTIONS]: SIGNALS are sent a second apart.
stops=(
    "INT|130|"
    "TERM|143|"
    "INT INT|130|--keep-partial"
)
for stop in "${stops[@]}"; do
    IFS='|' read -r signals status options <<<"$stop"
    rm -f stuck.pid
    # shellcheck disable=SC2086 # the words are the arguments
    PATH="$scratch/stuck:$PATH" perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die "exec: $!"' \
        "$capture" --fps 10 $options stuck.mp4 >stdout.txt 2>stderr.txt &
    pid=$!
    deadline=$((SECONDS + 60))
    until [ -s stuck.pid ]; do
        kill -0 "$pid" 2>/dev/null || fail "the capture ended early: $(cat stderr.txt)"
        [ $SECONDS -lt $deadline ] || fail "ffmpeg was not started"
        sleep 0.1
    done
    sleep 2 # the frame queue and the pipe fill up
    first=1
    for signal in $signals; do
        [ $first = 1 ] || sleep 1
        first=0
        kill "-$signal" "$pid"
        signalled=$(date +%s%N)
    done
    deadline=$((SECONDS + 10))
    while kill -0 "$pid" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "'$stop': the capture still runs 10 s after the last signal"
        sleep 0.05
    done
    ms=$((($(date +%s%N) - signalled) / 1000000))
    result=0
    wait "$pid" || result=$?
    messages_in stderr.txt >messages.txt
    echo "'$stop': status $result, ended $ms ms after the last signal: $(tr '\n' '|' <messages.txt)"
    [ "$result" -eq "$status" ] || fail "'$stop': exit status $result, expected $status"
    [ -z "$(compgen -G 'stuck.mp4*')" ] || fail "'$stop' left $(compgen -G 'stuck.mp4*')"
    # Gone, or a zombie that its new parent has yet to reap.
    child_state=$(awk '{ print $3 }' "/proc/$(cat stuck.pid)/stat" 2>/dev/null || true)
    [ -z "$child_state" ] || [ "$child_state" = Z ] || fail "'$stop' left ffmpeg's child running"
    if [ -n "$options" ]; then
        grep -q "^moravelle7-capture: finishing stuck.mp4.partial" messages.txt || fail "'$stop': no line saying it is finishing"
    fi
done
echo PASS
