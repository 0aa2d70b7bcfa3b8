"""Headless Chromium and a local server for the page's tests, driven over the
DevTools protocol on a pipe (--remote-debugging-pipe: JSON messages ended by
a NUL byte on file descriptors 3 and 4), so nothing beyond Python's standard
library and Debian's chromium is needed.

Page(site) serves the folder `site` on 127.0.0.1 (a free port) and opens one
browser tab on it (`flags`: more of Chromium's switches); leaving the `with`
block ends the browser and the server.
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(HERE, "..", "..", "tools", "web", "serve.py")


class Failure(Exception):
    pass


def run_test(main):
    """Runs a test's main(): a Failure is printed as "FAIL: ..." and exits 1."""
    try:
        main()
    except Failure as error:
        print(f"FAIL: {error}")
        sys.exit(1)


class Page:
    def __init__(self, site, width=1024, height=768, flags=()):
        self.site, self.width, self.height, self.flags = site, width, height, list(flags)

    def __enter__(self):
        self.server = subprocess.Popen([sys.executable, SERVE, self.site, "0"],
                                       stdout=subprocess.PIPE, text=True)
        line = self.server.stdout.readline()
        if "http://" not in line:
            self.close()
            raise Failure("the server did not start: " + line)
        self.origin = line.split("http://", 1)[1].split("/", 1)[0]
        self.profile = tempfile.mkdtemp(prefix="moravelle7-chromium-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # fds 3 and 4 of the browser: what it reads, what it writes (kept open
        # through the closing of the others, which follows child_fds).
        def child_fds():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)
        self.browser = subprocess.Popen(
            ["chromium", "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--remote-debugging-pipe", "--no-sandbox", "--no-first-run",
             "--no-default-browser-check",
             f"--window-size={self.width},{self.height}", "--force-device-scale-factor=1",
             f"--user-data-dir={self.profile}", *self.flags, "about:blank"],
            preexec_fn=child_fds, pass_fds=(3, 4, to_browser_r, from_browser_w),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"],
                                 flatten=True)["sessionId"]
        self.call("Page.enable", session=True)
        self.call("Runtime.enable", session=True)
        self.call("Emulation.setDeviceMetricsOverride", session=True, width=self.width,
                  height=self.height, deviceScaleFactor=1, mobile=False)
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if getattr(self, "browser", None):
            try:
                self.call("Browser.close", timeout=5)
            except Exception:
                pass
            try:
                self.browser.wait(10)
            except subprocess.TimeoutExpired:
                self.browser.kill()
                self.browser.wait()
            os.close(self.to_browser)
            os.close(self.from_browser)
            shutil.rmtree(self.profile, ignore_errors=True)
            self.browser = None
        if getattr(self, "server", None):
            self.server.terminate()
            self.server.wait()
            self.server = None

    # The protocol: one command, its answer; events are kept for wait_event.
    def call(self, method, session=False, timeout=60, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise Failure(f"{method}: {reply['error']}")
                return reply["result"]
            self.events.append(reply)

    def _read(self, deadline):
        import select
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.from_browser], [], [], left)[0]:
                raise Failure("the browser did not answer in time")
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise Failure("the browser ended")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def open(self, path):
        self.call("Page.navigate", session=True, url=f"http://{self.origin}/{path}")

    def evaluate(self, expression, timeout=60):
        result = self.call("Runtime.evaluate", session=True, expression=expression,
                           awaitPromise=True, returnByValue=True, timeout=timeout)
        if "exceptionDetails" in result:
            raise Failure(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout, what):
        """Polls `expression` until it is truthy (one that throws, as before
        the page has made its names, counts as false); its value."""
        guarded = f"(() => {{ try {{ return ({expression}); }} catch (e) {{ return false; }} }})()"
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.evaluate(guarded)
            if value:
                return value
            time.sleep(0.05)
        raise Failure(f"timed out after {timeout} s waiting for {what}")

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", session=True, format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def click(self, x, y, count=1):
        """A click, or with count 2 a double click (two clicks, the second counted 2)."""
        for n in range(1, count + 1):
            for kind in ("mousePressed", "mouseReleased"):
                self.call("Input.dispatchMouseEvent", session=True, type=kind, x=x, y=y,
                          button="left", clickCount=n)

    def press(self, key, code, key_code):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", session=True, type=kind, key=key, code=code,
                      windowsVirtualKeyCode=key_code)
