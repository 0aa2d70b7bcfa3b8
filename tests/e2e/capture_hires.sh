# The high-resolution set (hires/ beside the data files): --size above
# 1024x768 reads it; a damaged or missing file of it gives one line and the
# original file; at 1024x768 and with --scale the show reads none of it, and a
# data directory without the folder draws as it always did. One frame each.
source "$(dirname "$0")/lib/capture.bash"

# The nine files without the folder.
mkdir plain
for file in *.*; do ln -s "$scratch/$file" "plain/$file"; done
[ -d hires ] && [ "$(ls plain | wc -l)" -eq 9 ] || fail "the data directory is not the nine files and hires/"

run_capture --fps 1 --size 1280x960 --stills sharp 0
[ -z "$(messages_in stderr.txt)" ] || fail "the set gave messages: $(messages_in stderr.txt)"
run_capture --fps 1 --size 1280x960 --data plain --stills original 0
cmp -s sharp/still-0.png original/still-0.png && fail "--size 1280x960 did not draw the title from hires/"

# A damaged folder: the title cut short, the font random bytes, kelvo missing.
mkdir damaged
for file in *.*; do ln -s "$scratch/$file" "damaged/$file"; done
cp -r hires damaged/
head -c 20000 hires/mrv7-title.jpg >damaged/hires/mrv7-title.jpg
head -c "$(stat -c %s hires/demofont.glf)" /dev/urandom >damaged/hires/demofont.glf
rm damaged/hires/kelvo.jpg
run_capture --fps 1 --size 1280x960 --data damaged --stills fallback 0 16000
messages_in stderr.txt | sort >messages.txt
cat >expected.txt <<'LINES'
data: hires/demofont.glf is missing or damaged; the original demofont.glf is read instead
data: hires/kelvo.jpg is missing or damaged; the original kelvo.jpg is read instead
data: hires/mrv7-title.jpg is missing or damaged; the original mrv7-title.jpg is read instead
LINES
diff expected.txt messages.txt >&2 || fail "the damaged set did not give one line for each bad file"
cmp -s fallback/still-0.png original/still-0.png ||
    fail "with its hires file cut short the title is not the original file's"

# At the design's size and with --scale the folder is never read, even damaged.
run_capture --fps 1 --data damaged --stills design 0
! grep '^data: ' stderr.txt || fail "1024x768 read hires/"
run_capture --fps 1 --data plain --stills design-plain 0
cmp -s design/still-0.png design-plain/still-0.png || fail "1024x768 with hires/ differs from without"
run_capture --fps 1 --to 0 --scale 2 --data damaged scaled.mkv
! grep '^data: ' stderr.txt || fail "--scale 2 read hires/"
echo PASS
