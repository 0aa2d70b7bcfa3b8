# Output that is never half right: a capture that fails, is interrupted or
# races another leaves nothing at the output name (or the whole video), says
# so in one line and exits 1, or 128 + N for a signal N (130/143 for
# SIGINT/SIGTERM). Full and
# read-only file systems are small tmpfs mounts in a mount namespace of the
# test's own (as root; skipped otherwise).
if [ -z "${CAPTURE_UNSHARED:-}" ] && [ "$(id -u)" = 0 ] && command -v unshare >/dev/null; then
    exec env CAPTURE_UNSHARED=1 unshare --mount --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/lib/capture.bash"
# The test's file systems go before the shared cleanup removes the scratch directory.
trap 'status=$?; umount -q "$scratch"/full "$scratch"/small "$scratch"/tiny "$scratch"/ro 2>/dev/null || true; cleanup "$status"' EXIT

# The one message line must hold $1.
expect_message() {
    [ "$(wc -l <messages.txt)" -eq 1 ] ||
        fail "expected one message line holding \"$1\", got: $(cat messages.txt) (stderr: $(tr '\r\n' '||' <stderr.txt | tail -c 600))"
    grep -qF -- "$1" messages.txt || fail "expected \"$1\" in: $(cat messages.txt)"
}
# No file named $1 or $1.tmp-* is left.
expect_nothing_at() {
    local left
    left=$(compgen -G "$1*" || true)
    [ -z "$left" ] || fail "left behind: $left"
}
# Starts the capture in the background with SIGINT and SIGQUIT at their
# default, as from a terminal (a background job of a script starts with them
# ignored), and waits until the program has taken over SIGINT and SIGTERM;
# its pid goes to $pid. The handlers are read only once the process is the
# capture program: until the background subshell has exec'd, it still holds
# this script's own handlers for both signals.
start_capture() {
    perl -e '$SIG{INT} = $SIG{QUIT} = "DEFAULT"; exec @ARGV or die "exec: $!"' "$capture" "$@" >stdout.txt 2>stderr.txt &
    pid=$!
    local deadline=$((SECONDS + 60))
    local caught program
    program=$(readlink -f "$capture")
    # SigCgt: the caught signals' bit mask in hex; bits 1 (SIGINT) and 14 (SIGTERM).
    until [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$program" ] &&
        caught=$(awk '/^SigCgt/ { print $2 }' "/proc/$pid/status" 2>/dev/null) &&
        [ -n "$caught" ] && (((16#$caught & 0x4002) == 0x4002)); do
        kill -0 "$pid" 2>/dev/null || fail "the capture ended early: $(cat stderr.txt)"
        [ $SECONDS -lt $deadline ] || fail "the capture did not catch SIGINT and SIGTERM"
        sleep 0.1
    done
}
# Waits until file $1 exists and is not empty (ffmpeg is writing).
wait_for_output() {
    local deadline=$((SECONDS + 120))
    until [ -s "$(compgen -G "$1" | head -1)" ]; do
        kill -0 "$pid" 2>/dev/null || fail "the capture ended early: $(cat stderr.txt)"
        [ $SECONDS -lt $deadline ] || fail "nothing written to $1"
        sleep 0.2
    done
}
# The capture must end within 20 s with status $1.
wait_capture() {
    local status=0 deadline=$((SECONDS + 20))
    while kill -0 "$pid" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "the capture still runs after 20 s"
        sleep 0.1
    done
    wait "$pid" || status=$?
    messages_in stderr.txt >messages.txt
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1: $(cat messages.txt)"
}
# Sends signal $1 to the capture; it must stop with status $2.
stop_capture() {
    kill "-$1" "$pid"
    wait_capture "$2"
}

# Failures found before rendering.
expect_status 1 --fps 2 --to 0 nodir/x.mp4
expect_message "nodir/x.mp4: No such file or directory"
status=0
PATH=/nonexistent "$capture" --fps 2 --to 0 x.mp4 2>stderr.txt || status=$?
messages_in stderr.txt >messages.txt
[ "$status" -eq 1 ] || fail "without ffmpeg the capture exited with $status"
expect_message "ffmpeg was not found"
expect_nothing_at x.mp4
touch afile
expect_status 1 --stills afile 100
expect_message "afile: Not a directory"
expect_status 1 --frames afile/f
expect_message "afile/f: Not a directory"

# Sound that goes through a temporary file (a mono vorn.ogg of 3 s) with
# TMPDIR unusable: the file is made beside the output instead, and the video
# has its sound; a FIFO output has no such place and fails in one line.
mkdir mono
cp ./*.jpg ./*.glf ./*.ebr mono/
ffmpeg -nostdin -loglevel error -i vorn.ogg -t 3 -ac 1 -fflags +bitexact mono.wav
oggenc -Q mono.wav -o mono/vorn.ogg
# A 2.5 s video with its sound, made with TMPDIR=$1; no decoded sound left.
expect_sound_beside() {
    TMPDIR=$1 expect_status 0 --data mono --fps 2 --to 2000 sound.mkv
    [ "$(ffprobe -v error -select_streams a -show_entries stream=channels -of csv=p=0 sound.mkv)" = 2 ] ||
        fail "with TMPDIR=$1 the video has no stereo sound: $(cat messages.txt)"
    [ -z "$(compgen -G "moravelle7-capture-*" "$1"/moravelle7-capture-*)" ] ||
        fail "with TMPDIR=$1 left behind: $(compgen -G "moravelle7-capture-*" "$1"/moravelle7-capture-*)"
    rm sound.mkv
}
for tmp in /nonexistent afile; do
    expect_sound_beside "$tmp"
done
mkfifo sound-fifo.mkv
TMPDIR=/nonexistent expect_status 1 --data mono --fps 2 --to 2000 sound-fifo.mkv
expect_message "no place for the video's decoded sound: /nonexistent: No such file or directory (TMPDIR)"

# A FIFO whose reader goes away (here at once, having read nothing): one
# line says so, with status 1, whatever ffmpeg made of it (it finishes an
# MP4 with status 0, and fails a Matroska file in its own words).
for name in gone.mkv gone.mp4; do
    mkfifo "$name"
    perl -e 'open my $f, "<", $ARGV[0] or die "$ARGV[0]: $!"' "$name" &
    reader=$!
    expect_status 1 --fps 10 --to 2000 "$name"
    wait "$reader"
    expect_message "the reader of the FIFO $name went away before the video's end"
done

# Names that ffmpeg would read as protocols are plain files; the extension's
# case does not matter.
for name in take:1.MP4 pipe:1.mkv; do
    expect_status 0 --fps 2 --to 0 "$name"
    [ -s "$name" ] && [ ! -s stdout.txt ] || fail "$name was not written as a file"
    [ "$(ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 -select_streams v:0 "file:$name")" = 1 ] ||
        fail "$name does not hold its one frame"
done

# ffmpeg killed mid-capture: status 1, the reason, and the file that was at
# the output name before stays as it was.
mkdir wrapped
cat >wrapped/ffmpeg <<EOF
#!/usr/bin/env bash
echo \$\$ >"$scratch/ffmpeg.pid"
exec "$(command -v ffmpeg)" "\$@"
EOF
chmod +x wrapped/ffmpeg
echo old >keep.mp4
PATH="$scratch/wrapped:$PATH" start_capture --fps 10 keep.mp4
wait_for_output "keep.mp4.tmp-*"
kill -9 "$(cat ffmpeg.pid)"
wait_capture 1
expect_message "ffmpeg failed making keep.mp4: ffmpeg was killed by signal 9"
[ "$(cat keep.mp4)" = old ] || fail "keep.mp4 was changed"
[ -z "$(compgen -G 'keep.mp4.*')" ] || fail "left behind: $(compgen -G 'keep.mp4.*')"

# Interrupted video: nothing at the output name; with --keep-partial a
# playable video of the frames made, its sound as long as its pictures.
start_capture --fps 10 ctrlc.mp4
wait_for_output "ctrlc.mp4.tmp-*"
stop_capture INT 130
expect_message "interrupted by SIGINT; made "
grep -q "; ctrlc.mp4 not written" messages.txt || fail "not said what was left: $(cat messages.txt)"
expect_nothing_at ctrlc.mp4
# The partial's length is its own, its last chapter ends with it and it
# holds only the chapters of its frames.
for name in term.mkv term.mp4; do
    start_capture --fps 10 --keep-partial "$name"
    wait_for_output "$name.tmp-*"
    stop_capture TERM 143
    # A line says that ffmpeg is finishing the file, then what was left.
    [ "$(head -1 messages.txt)" = "moravelle7-capture: finishing $name.partial (up to 5 s; Ctrl+C again stops at once)" ] ||
        fail "no line saying that the file is being finished: $(cat messages.txt)"
    sed -i 1d messages.txt
    expect_message "left $name.partial"
    [ ! -e "$name" ] && [ -z "$(compgen -G "$name.tmp-*")" ] || fail "left behind: $(ls "$name"*)"
    [ -z "$(ffmpeg -v error -i "$name.partial" -f null - 2>&1)" ] || fail "$name.partial does not decode cleanly"
    frames=$(ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$name.partial")
    length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$name.partial")
    sound=$(ffmpeg -nostdin -v error -i "$name.partial" -map 0:a:0 -f s16le -ac 2 -ar 44100 - | wc -c)
    chapters=$(ffprobe -v error -show_entries chapter=start_time,end_time -of csv=p=0 "$name.partial" | tr '\n' ' ')
    echo "$name.partial: $frames frames, $length s, sound $((sound / 176400)) s, chapters $chapters"
    # The scenes at 10 fps (frames 0-35 the title split, 36-50 the star field,
    # ...): a chapter for each scene the frames reach.
    awk -v f="$frames" -v l="$length" -v s="$sound" -v c="$chapters" 'BEGIN {
        n = split(c, ch, " "); split(ch[n], last, ",")
        want = 1 + (f > 36) + (f > 51) + (f > 81) + (f > 121) + (f > 154) + (f > 231)
        exit !(f > 0 && f < 231 && l - f / 10 < 0.1 && f / 10 - l < 0.1 && s / 176400 - l < 0.1 &&
            l - s / 176400 < 0.1 && n == want && last[2] - l < 0.05 && l - last[2] < 0.05) }' ||
        fail "$name.partial: $frames frames, $length s, sound $sound bytes, chapters $chapters"
done

# Every other signal whose default action would end the program from outside
# stops it as SIGTERM does: the hang-up of a closed terminal, the user
# signals, the timers and limits, the real-time signals: once frames come,
# each has a handler (SigCgt holds bit N-1 for signal N), and a few of them
# are sent mid-capture.
stop_signals="HUP INT QUIT USR1 USR2 ALRM TERM STKFLT XCPU XFSZ VTALRM PROF IO PWR"
for ((n = $(kill -l RTMIN); n <= $(kill -l RTMAX); n++)); do stop_signals+=" $(kill -l $n)"; done
sent=(HUP USR1 XFSZ RTMIN+1)
for signal in "${sent[@]}"; do
    start_capture --fps 10 sig.mp4
    wait_for_output "sig.mp4.tmp-*"
    if [ "$signal" = "${sent[0]}" ]; then
        caught=$((16#$(awk '/^SigCgt/ { print $2 }' "/proc/$pid/status")))
        for name in $stop_signals; do
            n=$(kill -l "$name")
            (((caught >> (n - 1)) & 1)) || fail "SIG$name ($n) is not caught"
        done
    fi
    number=$(kill -l "$signal")
    stop_capture "$signal" $((128 + number))
    expect_message "interrupted by SIG$signal; made "
    grep -q "; sig.mp4 not written\$" messages.txt || fail "SIG$signal: not said what was left: $(cat messages.txt)"
    expect_nothing_at sig.mp4
done

# Stills and the bench stop too.
start_capture --fps 10 --stills st 62000
stop_capture INT 130
expect_message "interrupted by SIGINT; wrote 0 of 1 stills in st"
start_capture --bench
stop_capture TERM 143
expect_message "interrupted by SIGTERM; no table"
[ ! -s stdout.txt ] || fail "an interrupted bench printed: $(cat stdout.txt)"

# Two captures on one name at once: one whole video, no temporary file left.
"$capture" --fps 5 --to 3000 same.mp4 2>same1.txt &
first=$!
"$capture" --fps 5 --to 3000 same.mp4 2>same2.txt || fail "the second capture failed: $(cat same2.txt)"
wait "$first" || fail "the first capture failed: $(cat same1.txt)"
[ -z "$(ffmpeg -v error -i same.mp4 -f null - 2>&1)" ] || fail "same.mp4 does not decode cleanly"
[ "$(ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 -select_streams v:0 same.mp4)" = 16 ] ||
    fail "same.mp4 does not hold 16 frames"
[ "$(compgen -G 'same.mp4*')" = same.mp4 ] || fail "left behind: $(compgen -G 'same.mp4*')"

if [ -z "${CAPTURE_UNSHARED:-}" ]; then
    echo "full and read-only file systems skipped: they need root"
    echo PASS
    exit 0
fi
mkdir full small tiny ro
mount -t tmpfs -o size=2m tmpfs full
mount -t tmpfs -o size=1m tmpfs small
mount -t tmpfs -o size=64k tmpfs tiny
mount -t tmpfs -o ro,size=1m tmpfs ro

# A disk that fills up mid-capture (lossless frames fill 2 MB in a few).
expect_status 1 --fps 10 --crf 0 --preset ultrafast full/show.mp4
expect_message "ffmpeg failed making full/show.mp4: "
grep -q "No space left on device" messages.txt || fail "no reason given: $(cat messages.txt)"
[ -z "$(ls full)" ] || fail "left in the full file system: $(ls full)"

# Stills on a full disk: the system's reason, and no half PNG.
expect_status 1 --fps 5 --stills small 0 200 400 600 800 1000 1200 1400
expect_message "No space left on device"
for still in small/*.png; do
    [ -e "$still" ] || continue
    identify "$still" >/dev/null 2>&1 || fail "half a still left: $still"
done

# Read-only: before rendering, with the system's reason.
for args in "--stills ro/s 100" "--frames ro/f" "ro/x.mp4"; do
    # shellcheck disable=SC2086 # the words are the arguments
    expect_status 1 $args
    expect_message "Read-only file system"
done
# A read-only or full TMPDIR (2.5 s of decoded sound take 441 kB).
for tmp in ro tiny; do
    expect_sound_beside "$tmp"
done
echo PASS
