# The show's command line answered before any window: --help and --version
# print and end with status 0, an unknown option and a display that does not
# exist give one line and the usage on stderr and status 2; none of them opens
# a window or loads the GL driver.
source "$(dirname "$0")/lib/common.bash"

# Runs the show with options $2..; checks status $1, that no GL driver was
# loaded and that no window came.
check_answer() {
    local want=$1 status=0
    shift
    (cd "$scratch" && LD_DEBUG=libs "$build_dir/moravelle7" "$@" >"$scratch/out.txt" 2>"$scratch/err.txt") || status=$?
    [ "$status" -eq "$want" ] || fail "$*: status $status, expected $want: $(head -3 "$scratch/err.txt")"
    ! grep -E "calling init: .*(libEGL|libGLX|_dri|libLLVM)" "$scratch/err.txt" ||
        fail "$*: the GL driver was loaded"
    [ -z "$(windows_titled "Moravelle VII")" ] || fail "$*: a window came"
    grep -v -E '^ *[0-9]+:' "$scratch/err.txt" >"$scratch/said.txt" || true
}

check_answer 0 --help
grep -q -- '--display N' "$scratch/out.txt" || fail "--help does not name --display"
[ ! -s "$scratch/said.txt" ] || fail "--help wrote to stderr: $(cat "$scratch/said.txt")"
check_answer 0 --version
grep -qx 'moravelle7 [0-9.]*' "$scratch/out.txt" || fail "--version printed: $(cat "$scratch/out.txt")"

check_answer 2 --bogus
[ "$(head -1 "$scratch/said.txt")" = "moravelle7: unknown option --bogus" ] ||
    fail "--bogus: first line $(head -1 "$scratch/said.txt")"
grep -q '^usage: moravelle7' "$scratch/said.txt" || fail "--bogus: no usage"

# The X server has one screen: display 1 does not exist.
check_answer 2 --window --display 1
[ "$(head -1 "$scratch/said.txt")" = "moravelle7: --display 1: no such display (this desktop has 1, 0 to 0)" ] ||
    fail "--display 1: first line $(head -1 "$scratch/said.txt")"
[ ! -s "$scratch/out.txt" ] || fail "--display 1 wrote to stdout"
echo PASS
