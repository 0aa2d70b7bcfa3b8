# The capture program's command line: --help, and a one-line error with exit
# status 2 for every unknown option, bad value and missing or extra argument.
source "$(dirname "$0")/lib/capture.bash"

"$capture" --help >help.txt 2>help.err || fail "--help exited with $?"
grep -q -- "--stills DIR MS" help.txt || fail "--help does not describe --stills"
[ ! -s help.err ] || fail "--help wrote to stderr"
# Options are read in order: --help (or -h) ends the reading where it stands,
# whatever follows it, as the show's --help does.
for line in "--help --bogus" "-h out.avi" "--fps 5 --help --fps 0" "--bench out.mp4 --help" "out.mp4 --help -x"; do
    # shellcheck disable=SC2086 # the line's words are the arguments
    "$capture" $line >out.txt 2>err.txt || fail "'$line' exited with $?: $(cat err.txt)"
    cmp -s out.txt help.txt && [ ! -s err.txt ] || fail "'$line' did not print the help alone"
done
grep -q "130 interrupted by SIGINT" help.txt || fail "--help does not give the exit statuses"
# The command line is read before the show's window loads the GL driver.
loaded=$(LD_DEBUG=libs "$capture" --help 2>&1 >/dev/null | grep -E "calling init: .*(libEGL|_dri|libLLVM)" || true)
[ -z "$loaded" ] || fail "--help loaded the GL driver: $loaded"
# --version: the program's name and the show's own version, nothing else.
"$capture" --version >version.txt 2>version.err || fail "--version exited with $?"
show_version=$("$build_dir/moravelle7" --version)
[ "$(cat version.txt)" = "moravelle7-capture ${show_version#moravelle7 }" ] && [ ! -s version.err ] ||
    fail "--version printed '$(cat version.txt)' and '$(cat version.err)' (the show: '$show_version')"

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
    "--fps 1/2 out.mp4"
    "--fps 1001/1 out.mp4"
    "--fps 60000/0 out.mp4"
    "--fps 30/ out.mp4"
    "--fps /2 out.mp4"
    "--crf 52 out.mp4"
    "--crf 10 --lossless out.mkv"
    "--preset bogus out.mp4"
    "--scale 5 out.mp4"
    "--scale 1 out.mp4"
    "--10bit --lossless out.mkv"
    "--10bit --stills dir 100"
    "--scale 2 --stills dir 100"
    "--keep-partial --bench"
    "--lossless --frames dir"
    "--from 500 --to 400 out.mp4"
    "--from 62001 out.mp4"
    "--from 100 --bench"
    "--to 100 --stills dir 200"
    "--frames"
    "--frames dir --frames dir2"
    "--frames dir out.mp4"
    "--stills"
    "--stills dir"
    "--stills dir 62001"
    "--stills dir 100 abc"
    "--stills dir 100 --stills dir 200"
    "--bench out.mp4"
    "--bench --stills dir 100"
    "--"
    "-- out.mp4 other.mp4"
    "-- --bogus"
    "-- --bench"
    "--stills -- 100"
    "--bogus --help"
    "--fps 0 --help"
    "out.mp4 other.mp4 --help"
    "-- out.mp4 --help"
)
expect_usage_errors "${bad_command_lines[@]}"
[ ! -e out.mp4 ] && [ ! -e out.mkv ] && [ ! -e dir ] || fail "a rejected command line left files behind"

# Messages that say what is wrong with the value.
"$capture" --stills dir 5 -5 2>err.txt && fail "a negative still time was taken"
grep -q "still time '-5' is not a whole number of ms" err.txt || fail "--stills dir 5 -5: $(cat err.txt)"
echo PASS
