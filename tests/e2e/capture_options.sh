# The capture program's command line: --help, and a one-line error with exit
# status 2 for every unknown option, bad value and missing or extra argument.
source "$(dirname "$0")/lib/capture.bash"

"$capture" --help >help.txt 2>help.err || fail "--help exited with $?"
grep -q -- "--stills DIR MS" help.txt || fail "--help does not describe --stills"
[ ! -s help.err ] || fail "--help wrote to stderr"

bad_command_lines=(
    ""
    "--bogus out.mp4"
    "-x"
    "out.avi"
    "out.mp4 other.mp4"
    "--fps"
    "--fps 0 out.mp4"
    "--fps 1001 out.mp4"
    "--fps 12x out.mp4"
    "--fps -5 out.mp4"
    "--stills"
    "--stills dir"
    "--stills dir 62001"
    "--stills dir 100 abc"
    "--stills dir 100 --stills dir 200"
    "--bench out.mp4"
    "--bench --stills dir 100"
)
for line in "${bad_command_lines[@]}"; do
    status=0
    # shellcheck disable=SC2086 # the table's words are the arguments
    "$capture" $line >out.txt 2>err.txt || status=$?
    [ "$status" -eq 2 ] || fail "'$line' exited with $status, expected 2"
    [ "$(wc -l <err.txt)" -eq 1 ] || fail "'$line' wrote $(wc -l <err.txt) error lines: $(cat err.txt)"
    [ ! -s out.txt ] || fail "'$line' wrote to stdout"
done
[ ! -e out.mp4 ] && [ ! -e dir ] || fail "a rejected command line left files behind"
echo PASS
