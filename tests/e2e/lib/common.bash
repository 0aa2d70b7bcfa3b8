# Shared steps of the end-to-end tests: run the real show under Xvfb from a
# scratch copy of build/data, find windows and message boxes by their caption,
# and act on them as a user would. Source it with the build directory as $1.
set -euo pipefail

build_dir=$(cd "$1" && pwd)
# -noreset: by default Xvfb resets whenever its last client leaves, and a show
# connecting during such a reset (while the tests' xwininfo polls come and go)
# is refused and finds no display.
if [ -z "${E2E_UNDER_XVFB:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" env E2E_UNDER_XVFB=1 bash "$0" "$@"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/moravelle7-e2e.XXXXXX")
show_pid=""
cleanup() {
    if [ -n "$show_pid" ] && kill -0 "$show_pid" 2>/dev/null; then
        kill "$show_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
cp -r "$build_dir/data/." "$scratch/"

fail() {
    echo "FAIL: $*" >&2
    [ -f "$scratch/stderr.txt" ] && sed 's/^/  show stderr: /' "$scratch/stderr.txt" >&2
    exit 1
}

# Starts the show in the scratch directory; its stderr goes to $scratch/stderr.txt.
start_show() {
    (cd "$scratch" && exec "$build_dir/moravelle7" 2>"$scratch/stderr.txt") &
    show_pid=$!
}

# Prints the ids of the top-level windows titled exactly $1.
windows_titled() {
    xwininfo -root -tree 2>/dev/null | awk -v t="\"$1\":" '$2 == t || index($0, " " substr(t, 1, length(t) - 1) ":") { print $1 }'
}

# Waits up to $2 seconds for a shown window titled $1 and prints its id.
wait_for_window() {
    local deadline=$((SECONDS + $2)) id
    while [ $SECONDS -lt $deadline ]; do
        for id in $(windows_titled "$1"); do
            if xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.2
    done
    fail "no window titled \"$1\" within $2 s"
}

# Waits for a message box with caption $1 and presses its OK button (Return).
dismiss_box() {
    local id
    id=$(wait_for_window "$1" 20)
    sleep 0.3
    local boxes_before
    boxes_before=$(box_lines | wc -l)
    xdotool key --window "$id" Return
    # The box is gone, or the next one is up (X may give it the same id).
    local deadline=$((SECONDS + 5))
    while windows_titled "$1" | grep -qx "$id" && [ "$(box_lines | wc -l)" -eq "$boxes_before" ]; do
        [ $SECONDS -lt $deadline ] || fail "box \"$1\" stayed open after Return"
        sleep 0.1
    done
}

# Waits up to $1 seconds for the show to end and checks it returned 0.
wait_for_exit() {
    local deadline=$((SECONDS + $1))
    while kill -0 "$show_pid" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "the show still runs after $1 s"
        sleep 0.1
    done
    local status=0
    wait "$show_pid" || status=$?
    show_pid=""
    [ "$status" -eq 0 ] || fail "the show exited with status $status"
}

# Lines of the show's stderr that report message boxes ("caption: text").
box_lines() {
    grep -E '^(BASS|Error|GLWindow::GLWindow|[^:]+\.ebr): ' "$scratch/stderr.txt" || true
}
