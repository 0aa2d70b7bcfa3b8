# Bad data files, through the capture program: each of the nine files missing,
# empty, cut in half and replaced by random bytes of its size (fixed seed). In
# every case the show runs to its end and exits 0, stderr holds exactly the
# message boxes listed for that file, and every scene that does not read the
# file is byte for byte the same still as in a clean run. Cases run two at a time.
source "$(dirname "$0")/lib/capture.bash"

fps=5
jobs=2
# One still per schedule window, the last one at the show's end.
stills=(2000 4600 6600 10000 14000 20000 24000 30600 42000 45600 50000 58000 62000)
# The stills whose scenes read each file (the font is read by the loading
# screen only; the music feeds the spectrum bars).
declare -A readBy=(
    [mrv7-title.jpg]="2000 45600"
    [star.jpg]="4600 6600 10000 14000 50000"
    [kelvo.jpg]="20000 24000"
    [vubar.jpg]="30600"
    [final.jpg]="42000"
    [envmap.jpg]="58000 62000"
    [slimy.ebr]="58000 62000"
    [demofont.glf]=""
    [vorn.ogg]="30600"
)
cases=(missing empty cut random)

# The message boxes ("caption: text" on stderr) a damaged file must give.
expected_messages() { # FILE CASE
    case "$1:$2" in
    slimy.ebr:missing) echo "slimy.ebr: Error: .ebr file not found" ;;
    vorn.ogg:missing | vorn.ogg:empty | vorn.ogg:random)
        printf '%s\n' "BASS: BASS error, file not found?" "BASS: BASS error, can not play stream?" ;;
    esac
}

damage() { # FILE CASE: in the current directory
    local size
    size=$(stat -c %s "$1")
    case $2 in
    missing) rm "$1" ;;
    empty) : >"$1" ;;
    cut) head -c $((size / 2)) "$1" >"$1.part" && mv "$1.part" "$1" ;;
    random) perl -e 'srand(8); print map { chr int rand 256 } 1 .. $ARGV[0]' "$size" >"$1" ;;
    esac
}

# Runs one case in its own directory and writes its verdict there: "PASS ..."
# or the reasons it failed, one per line.
run_case() { # FILE CASE
    local dir="$scratch/cases/$1.$2" status=0 ms problems=()
    mkdir -p "$dir/stills"
    cp "$scratch"/*.jpg "$scratch"/*.glf "$scratch"/*.ebr "$scratch"/*.ogg "$dir/"
    (cd "$dir" && damage "$1" "$2")
    (cd "$dir" && exec "$capture" --fps $fps --stills stills "${stills[@]}") 2>"$dir/stderr.txt" || status=$?
    [ "$status" -eq 0 ] || problems+=("exit status $status")
    # Everything but the progress lines is a message.
    grep -v '^frames [0-9]*/[0-9]*,' "$dir/stderr.txt" >"$dir/messages.txt" || true
    [ "$(cat "$dir/messages.txt")" = "$(expected_messages "$1" "$2")" ] ||
        problems+=("messages: $(tr '\n' '|' <"$dir/messages.txt")")
    local changed=()
    for ms in "${stills[@]}"; do
        if ! cmp -s "$dir/stills/still-$ms.png" "$scratch/clean/still-$ms.png"; then
            changed+=("$ms")
            [[ " ${readBy[$1]} " == *" $ms "* ]] || problems+=("still $ms differs from the clean run")
        fi
    done
    if [ ${#problems[@]} -eq 0 ]; then
        echo "PASS changed stills: ${changed[*]:-none}" >"$dir/verdict"
    else
        printf '%s\n' "${problems[@]}" >"$dir/verdict"
    fi
}

run_capture --fps $fps --stills clean "${stills[@]}"
running=0
for file in "${!readBy[@]}"; do
    for c in "${cases[@]}"; do
        run_case "$file" "$c" &
        if ((++running >= jobs)); then
            wait -n || true
            ((running--)) || true
        fi
    done
done
wait

failures=0
for file in "${!readBy[@]}"; do
    for c in "${cases[@]}"; do
        verdict="$scratch/cases/$file.$c/verdict"
        if [ -f "$verdict" ] && head -1 "$verdict" | grep -q '^PASS'; then
            echo "$file $c: $(cut -d' ' -f2- "$verdict"); messages: $(tr '\n' '|' <"$scratch/cases/$file.$c/messages.txt")"
        else
            echo "FAIL $file $c: $(tr '\n' ';' <"$verdict" 2>/dev/null || echo 'no verdict')" >&2
            failures=$((failures + 1))
        fi
    done
done
[ $failures -eq 0 ] || fail "$failures of $((${#readBy[@]} * ${#cases[@]})) cases failed"
echo PASS
