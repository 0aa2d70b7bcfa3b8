# --data DIR: the capture program reads the data files from DIR while relative
# output paths still name files in the working directory; a DIR that is not a
# directory is a bad command line (exit 2, one line).
source "$(dirname "$0")/lib/capture.bash"

# The reference: a still taken in a copy of the data directory.
run_capture --fps 5 --stills here 1000

elsewhere=$(mktemp -d "$scratch/elsewhere.XXXXXX")
cd "$elsewhere"
run_capture --fps 5 --data "$scratch" --stills stills 1000
cmp -s stills/still-1000.png "$scratch/here/still-1000.png" ||
    fail "the still taken with --data differs from the one taken in the data directory"
[ ! -e "$scratch/stills" ] || fail "--stills wrote into the data directory"
# A relative DIR, and a video output.
run_capture --fps 1 --data .. show.mkv
[ -s show.mkv ] && [ ! -e "$scratch/show.mkv" ] || fail "the video was not written to the working directory"

: >plain-file
bad_data=(
    "--data"
    "--data $scratch/missing --bench"
    "--data plain-file --bench"
)
expect_usage_errors "${bad_data[@]}"
echo PASS
