# The music through a desktop's sound server (PipeWire's PulseAudio service)
# while two busy processes compete for the cores: every second of the recorded
# sink matches the track, the sound drifts no more than the eye can tell, has
# no dropout, and is heard on time.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/sound_server.bash"

# What the build wrote reaches the disk before the measure starts.
sync
start_sound_server
start_recording
for i in 1 2; do
    sha256sum /dev/zero &
    helper_pids+=($!)
done
start_show_timed
wait_for_window "Moravelle VII" 30 >/dev/null
sleep 20
# The show's stream as the server set it up, mid-show.
pactl list sink-inputs >"$sound_dir/sink-inputs.txt"
wait_for_exit 90
stop_helpers
[ -z "$(box_lines)" ] || fail "unexpected message boxes: $(box_lines)"

# The show's output latency: the device buffer that SDL fills while the server
# plays (4096 frames, as the live backend asks), the stream's target buffer in
# the server (pulse.attr.tlength, bytes at 176400 per second) and the graph's
# share (node.latency, "frames/rate").
latency_ms=$(awk -F'"' '
    BEGIN { ms = 4096 / 44.1 }
    /pulse.attr.tlength/ { ms += $2 / 176.4 }
    /node.latency/ { split($2, f, "/"); ms += f[1] * 1000 / f[2] }
    END { printf "%.1f", ms }' "$sound_dir/sink-inputs.txt")
oggdec -Q -R -b 16 -e 0 -s 1 -o "$sound_dir/track.raw" "$scratch/vorn.ogg"
"$build_dir/tests/sound_match" "$sound_dir/track.raw" "$sound_dir/recording.raw" \
    "$sound_dir/recording.timing" "$scratch/stderr.log" >"$sound_dir/match.txt" ||
    fail "no match: $(cat "$sound_dir/match.txt")"
echo "output_latency_ms $latency_ms" >>"$sound_dir/match.txt"
sed 's/^/  /' "$sound_dir/match.txt"
# The figures a listener would notice come as "fault" lines. The show's own
# latency: the music is at the head of the output, so the first second is
# heard within the output latency after its demo time, and at most 200 ms
# after the first frame. Later seconds add the server's clock drift, which
# the drift limit bounds; max_late_ms is reported, not judged.
awk '
    $1 == "fault" { sub(/^fault /, ""); bad = bad " " $0 ";" }
    { v[$1] = $2 }
    END {
        if (v["start_late_ms"] > v["output_latency_ms"]) bad = bad " the music was heard later than the output latency;"
        if (v["start_late_ms"] > 200 || v["start_late_ms"] < -200) bad = bad " the music did not start within 200 ms of the first frame;"
        if (bad != "") { print bad; exit 1 }
    }' "$sound_dir/match.txt" >"$sound_dir/verdict.txt" || fail "$(cat "$sound_dir/verdict.txt")"
echo PASS
