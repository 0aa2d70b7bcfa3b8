# The scratch directory of an end-to-end test: a copy of build/data that the
# programs under test run in, and the check on exit that none of them still
# runs there. Source it with the build directory as $1 and a name for the
# directory as $2.

build_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/$2.XXXXXX")
cp -r "$build_dir/data/." "$scratch/"

# Processes other than this shell whose working directory is the scratch
# directory or below it: every program under test runs there.
processes_in_scratch() {
    local dir pid
    for dir in /proc/[0-9]*; do
        pid=${dir#/proc/}
        [ "$pid" != $$ ] || continue
        case "$(readlink "$dir/cwd" 2>/dev/null)" in
        "$scratch" | "$scratch"/*) echo "$pid" ;;
        esac
    done
}

# Ends whatever still runs in the scratch directory, which fails the test,
# removes the directory and exits with status $1 (1 when something was left
# behind).
remove_scratch() {
    local status=$1 left
    # Out of the directory first, so that this shell's own subshells are not
    # found there.
    cd /
    left=$(processes_in_scratch)
    if [ -n "$left" ]; then
        echo "FAIL: processes left behind: $(ps -o pid=,args= -p "${left//$'\n'/,}" | tr '\n' ';')" >&2
        # shellcheck disable=SC2086 # one pid per word
        kill -KILL $left 2>/dev/null || true
        status=1
    fi
    rm -rf "$scratch"
    exit "$status"
}
