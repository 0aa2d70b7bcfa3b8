#!/usr/bin/env python3
"""The real page in headless Chromium, played in real time on a local server:
the loading screen, the prompt, full screen (its button, a double click),
the click that starts the sound (the AudioContext running, its clock and the
show's advancing with the wall clock), Escape ending the show, "Play again",
the end at 62 s; then a missing picture (kelvo.jpg not served): the page says
so and the show draws its documented fallback, a white screen from 15.3 to
25 s (seen at 15.5 s on a small page); and a browser with no WebGL, which the
page names in words. Prints the load time to the first frame and the frame
times of the second play.

Usage: live_page.py SITE [OUT]: the built page's folder; OUT keeps the
screenshots (loading, prompt, three scenes, the end).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

from chromium import Failure, Page, run_test


# The page's size: its frames are drawn by SwiftShader on the CPU at the
# canvas's pixels, in real time for a whole show, and at 1024x768 they took
# about 60 % more CPU time (169 against 105 s on two cores). The stills test
# checks the frames at 1024x768.
WIDTH, HEIGHT = 512, 384


def check(condition, what):
    if not condition:
        raise Failure(what)


def mean_brightness(png, region=f"{WIDTH}x{HEIGHT}+0+0"):
    done = subprocess.run(["convert", png, "-crop", region, "+repage", "-colorspace", "gray",
                           "-format", "%[fx:mean]", "info:"],
                          capture_output=True, text=True, check=True)
    return float(done.stdout)


def clocks(page):
    return page.evaluate("[performance.now(), moravelle7.audioContext.currentTime,"
                         " moravelle7.heardMusicMs()]")


def start_show(page, out, name):
    """Waits for the prompt after the loading screen and clicks; the wall time of the click."""
    page.wait_for("moravelle7.phase == 'prompt'", 120, "the prompt after the loading screen")
    check("Click or press a key" in page.evaluate("document.getElementById('notice').innerText"),
          "the prompt does not ask for a click or key")
    page.screenshot(os.path.join(out, f"{name}-prompt.png"))
    page.click(WIDTH // 2, HEIGHT // 2)
    page.wait_for("moravelle7.phase == 'playing'", 10, "the show to start after the click")
    return time.monotonic()


def played_show(page, out):
    page.open("index.html")
    page.wait_for("moravelle7.firstFrameMs !== null", 60, "the first loading-screen frame")
    page.screenshot(os.path.join(out, "loading.png"))
    load_ms = page.evaluate("moravelle7.firstFrameMs")
    # Full screen from its button at the prompt, which does not start the show.
    page.wait_for("moravelle7.phase == 'prompt'", 120, "the prompt after the loading screen")
    box = page.evaluate("(r => [r.x + r.width / 2, r.y + r.height / 2])"
                        "(document.getElementById('fullscreen').getBoundingClientRect())")
    page.click(*box)
    page.wait_for("document.fullscreenElement !== null", 5, "full screen from its button")
    check(page.evaluate("moravelle7.phase") == "prompt", "the full-screen button started the show")
    start_show(page, out, "first")
    check(page.evaluate("moravelle7.audioContext.state") == "running",
          "the AudioContext does not run after the click")
    # The audio clock and the show's clock (taken from it) against the wall's.
    before = clocks(page)
    time.sleep(2)
    after = clocks(page)
    wall = after[0] - before[0]
    audio = (after[1] - before[1]) * 1000
    heard = after[2] - before[2]
    check(abs(audio - wall) < 0.1 * wall, f"audio clock moved {audio:.0f} ms in {wall:.0f} ms")
    check(abs(heard - wall) < 0.1 * wall, f"the show's clock moved {heard:.0f} ms in {wall:.0f} ms")
    page.screenshot(os.path.join(out, "scene-title-split.png"))
    page.press("Escape", "Escape", 27)
    page.wait_for("moravelle7.phase == 'over'", 5, "Escape to end the show")
    check(page.evaluate("document.getElementById('notice').innerText").startswith("The show is over."),
          "the page does not say that the show is over")
    page.screenshot(os.path.join(out, "escape-over.png"))
    # A double click on the picture leaves full screen.
    page.click(100, 100, count=2)
    page.wait_for("document.fullscreenElement === null", 5, "a double click to leave full screen")
    # Play again: a new show in the same page, this time to its end.
    page.evaluate("document.querySelector('#notice button').click()")
    started = start_show(page, out, "second")
    shots = [(20000, "scene-kelvo.png"), (30500, "scene-hexagon.png")]
    for ms, name in shots:
        page.wait_for(f"moravelle7.heardMusicMs() >= {ms}", 60, f"the music to reach {ms} ms")
        page.screenshot(os.path.join(out, name))
    page.wait_for("moravelle7.phase == 'over'", 90, "the end of the show")
    ended = time.monotonic() - started
    check(60 < ended < 66, f"the show ended {ended:.1f} s after the click, not at 62 s")
    page.screenshot(os.path.join(out, "end-over.png"))
    # The kelvo picture (mean grey about 0.16), not black and not white.
    kelvo = mean_brightness(os.path.join(out, "scene-kelvo.png"))
    check(0.1 < kelvo < 0.5, f"no kelvo picture at 20 s (mean grey {kelvo:.3f})")
    messages = page.evaluate("document.getElementById('messages').innerText")
    check(messages == "", "the page said: " + messages)
    work = page.evaluate("moravelle7.frameWork")
    intervals = page.evaluate("moravelle7.frameIntervals")
    return load_ms, ended, work, intervals


def missing_picture(site, out):
    """A copy of the site without kelvo.jpg, in the still mode at 15.5 s, early in
    the picture's scene: the still mode draws every frame before it."""
    with tempfile.TemporaryDirectory(prefix="moravelle7-site-") as copy:
        for name in os.listdir(site):
            if name != "data":
                os.symlink(os.path.join(site, name), os.path.join(copy, name))
        os.mkdir(os.path.join(copy, "data"))
        for name in os.listdir(os.path.join(site, "data")):
            if name != "kelvo.jpg":
                os.symlink(os.path.join(site, "data", name), os.path.join(copy, "data", name))
        with Page(copy, 320, 240) as page:
            page.open("index.html?at=15500")
            page.wait_for("document.title == 'ready 15500'", 120, "the still at 15.5 s")
            still = os.path.join(out, "missing-kelvo-15500.png")
            page.screenshot(still)
            messages = page.evaluate("document.getElementById('messages').innerText")
    check("data/kelvo.jpg did not load (HTTP 404)" in messages,
          "the page does not say that kelvo.jpg did not load: " + messages)
    # Above the page's lines that name the file.
    check(mean_brightness(still, "320x160+0+0") > 0.99,
          "the missing kelvo.jpg does not give a white screen")


def no_webgl(site):
    with Page(site, WIDTH, HEIGHT, flags=["--disable-webgl"]) as page:
        page.open("index.html")
        page.wait_for("moravelle7.phase == 'failed'", 30, "the page to give up without WebGL")
        said = page.evaluate("document.getElementById('notice').innerText")
    check(said == "This browser cannot draw the show: it gives the page no WebGL.",
          "without WebGL the page says: " + said)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    site = os.path.abspath(sys.argv[1])
    out = sys.argv[2] if len(sys.argv) == 3 else tempfile.mkdtemp(prefix="moravelle7-page-")
    os.makedirs(out, exist_ok=True)
    with Page(site, WIDTH, HEIGHT) as page:
        load_ms, ended, work, intervals = played_show(page, out)
    missing_picture(site, out)
    no_webgl(site)

    def spread(values):
        values = sorted(values)
        return (f"median {statistics.median(values):.1f}, 95th "
                f"{values[int(0.95 * (len(values) - 1))]:.1f}, max {values[-1]:.1f} ms")
    print(f"load time to the first frame: {load_ms:.0f} ms; the show ended {ended:.1f} s after the click")
    print(f"frames of the second play: {len(intervals)}; the show's code per frame: {spread(work)}")
    print(f"between frames: {spread(intervals)}; screenshots in {out}")
    print("PASS")


if __name__ == "__main__":
    run_test(main)
