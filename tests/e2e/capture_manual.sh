# The manual page moravelle7-capture(1) describes every option that --help
# lists, so the two cannot drift apart unnoticed.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
page="$(dirname "$0")/../../packaging/moravelle7-capture.1.in"
options=$("$build_dir/moravelle7-capture" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || { echo "FAIL: --help lists no options" >&2; exit 1; }
for option in $options; do
    # roff writes each hyphen of an option as \-
    grep -qF -- "${option//-/\\-}" "$page" || { echo "FAIL: the manual page lacks $option" >&2; exit 1; }
done
echo PASS
