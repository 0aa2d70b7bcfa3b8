# Shared steps of the capture program's end-to-end tests: a scratch copy of
# build/data as the working directory, no display and no sound card. Source it
# with the build directory as $1.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/scratch.bash" "$1" moravelle7-capture
capture="$build_dir/moravelle7-capture"
# No test leaves a capture behind: on exit, whatever still runs in the scratch
# directory (a case started in the background) fails the test and is ended.
# Exits with the test's status ($1, or the status the test exited with), or 1
# when something was left behind.
cleanup() {
    remove_scratch "${1:-$?}"
}
trap cleanup EXIT
cd "$scratch"
unset DISPLAY WAYLAND_DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The messages in the capture's stderr file $1: every line but the progress
# lines and the line naming the data directory.
messages_in() {
    grep -v -e '^frames [0-9]*/[0-9]*,' -e '^moravelle7-capture: data files from ' "$1" || true
}

# Runs the capture program with the given arguments in the scratch directory;
# its stderr goes to $scratch/stderr.txt. Fails the test unless it exits 0.
run_capture() {
    "$capture" "$@" 2>"$scratch/stderr.txt" || fail "moravelle7-capture $* failed: $(tail -3 "$scratch/stderr.txt")"
}

# Runs the capture program in the current directory with the arguments after
# $1 and fails the test unless it exits with status $1; its messages go to
# messages.txt, its stdout to stdout.txt.
expect_status() {
    local want=$1 status=0
    shift
    "$capture" "$@" >stdout.txt 2>stderr.txt || status=$?
    messages_in stderr.txt >messages.txt
    [ "$status" -eq "$want" ] || fail "'$*' exited with $status, expected $want: $(cat messages.txt)"
}

# Runs the capture program once for each argument line given (its words split
# as a shell would) and fails the test unless each exits 2 with exactly one
# line on stderr and nothing on stdout.
expect_usage_errors() {
    local line status
    for line in "$@"; do
        status=0
        # shellcheck disable=SC2086 # the line's words are the arguments
        "$capture" $line >out.txt 2>err.txt || status=$?
        [ "$status" -eq 2 ] || fail "'$line' exited with $status, expected 2"
        [ "$(wc -l <err.txt)" -eq 1 ] || fail "'$line' wrote $(wc -l <err.txt) error lines: $(cat err.txt)"
        [ ! -s out.txt ] || fail "'$line' wrote to stdout"
    done
}
