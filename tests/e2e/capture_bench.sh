# --bench renders the whole show on the virtual clock: at 7 fps (1000 / 7 ms is
# no whole number) every scene window gets exactly the frames whose demo time
# floor(k * 1000 / 7) falls in it, so the clock neither drifts nor skips.
source "$(dirname "$0")/lib/capture.bash"

"$capture" --fps 7 --bench >bench.txt 2>"$scratch/stderr.txt" || fail "--bench failed: $(tail -3 stderr.txt)"
rows=$(grep -cE '^[0-9]+-[0-9]+ ' bench.txt || true)
[ "$rows" -eq 12 ] || fail "expected 12 window rows, got $rows: $(cat bench.txt)"
grep -q '^load sequence: ' bench.txt || fail "no load sequence line"

awk '
    /^[0-9]+-[0-9]+ / {
        split($1, range, "-")
        expected = 0
        for (k = 0; int(k * 1000 / 7) <= 62000; ++k) {
            t = int(k * 1000 / 7)
            if (t >= range[1] && t <= range[2]) ++expected
        }
        # the frames column comes right after the scene name
        for (i = 2; i <= NF; ++i) if ($i ~ /^[0-9]+$/) { frames = $i; break }
        if (frames != expected) { print "window " $1 ": " frames " frames, expected " expected; bad = 1 }
        total += frames
    }
    END { if (total != 435) { print "total " total " frames, expected 435"; bad = 1 } exit bad }
' bench.txt || fail "frame counts per window are off"
echo PASS
