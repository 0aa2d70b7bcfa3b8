#!/usr/bin/env python3
"""The page on its virtual clock against the native capture: one still for
every scene, each from index.html?at=MS in headless Chromium (SwiftShader)
and from moravelle7-capture --stills (llvmpipe) at the same demo time on the
same 60 fps grid, within RMSE 0.02 (ImageMagick's, 0 to 1) of each other.
One page load draws the show once and stops at every time in turn.

Usage: stills.py SITE CAPTURE DATA [OUT]: the built page's folder, the native
capture program, its data folder; OUT keeps the stills and the table.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from chromium import Failure, Page, run_test

# One time inside each scene window of the schedule, all on the 60 fps grid.
SCENES = [
    (1500, "title split"), (4500, "star field A"), (6500, "colour bars, stars"),
    (10000, "scan strips, stars"), (14000, "strips, bars, stars"), (20000, "kelvo picture"),
    (24000, "kelvo smear wipe"), (30500, "hexagon, spectrum bars"), (42000, "final picture"),
    (45500, "title picture"), (50000, "star field B, rays"), (58000, "model with glow"),
]
LIMIT = 0.02


def rmse(a, b):
    # compare prints "ABSOLUTE (NORMALISED)" on stderr, exit status 1 when they differ.
    done = subprocess.run(["compare", "-metric", "RMSE", a, b, "null:"],
                          capture_output=True, text=True)
    if done.returncode > 1:
        raise Failure(f"compare {a} {b}: {done.stderr.strip()}")
    return float(done.stderr.split("(")[1].split(")")[0])


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    site, capture, data = (os.path.abspath(a) for a in sys.argv[1:4])
    out = sys.argv[4] if len(sys.argv) == 5 else tempfile.mkdtemp(prefix="moravelle7-stills-")
    os.makedirs(out, exist_ok=True)
    # The capture program writes into a folder of its own making.
    shutil.rmtree(os.path.join(out, "native"), ignore_errors=True)
    times = [ms for ms, _ in SCENES]
    native = subprocess.Popen([capture, "--stills", os.path.join(out, "native")] +
                              [str(ms) for ms in times], cwd=data,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started = time.monotonic()
    with Page(site) as page:
        page.open("index.html?at=" + ",".join(map(str, times)))
        for ms in times:
            page.wait_for(f"document.title == 'ready {ms}'", 300, f"the still at {ms} ms")
            page.screenshot(os.path.join(out, f"web-{ms}.png"))
            page.evaluate("moravelle7.resume()")
        messages = page.evaluate("document.getElementById('messages').innerText")
    web_seconds = time.monotonic() - started
    if native.wait() != 0:
        raise Failure(f"moravelle7-capture --stills ended with status {native.returncode}")
    if messages:
        raise Failure("the page said: " + messages)
    failed = []
    print(f"{'ms':>6}  {'scene':<24} RMSE")
    for ms, scene in SCENES:
        value = rmse(os.path.join(out, f"web-{ms}.png"),
                     os.path.join(out, "native", f"still-{ms}.png"))
        print(f"{ms:>6}  {scene:<24} {value:.4f}")
        if value > LIMIT:
            failed.append(f"{ms} ms ({scene}): {value:.4f}")
    print(f"page: {web_seconds:.1f} s for {len(times)} stills; stills in {out}")
    if failed:
        raise Failure(f"stills over RMSE {LIMIT}: " + "; ".join(failed))
    print("PASS")


if __name__ == "__main__":
    run_test(main)
