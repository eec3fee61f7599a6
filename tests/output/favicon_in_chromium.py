#!/usr/bin/env python3
"""pexor-ico's favicon set as a browser takes it: headless Chromium, driven
over its DevTools protocol (on a pipe), loads a page served from the
written folder on http://127.0.0.1 whose head holds the printed <link>
lines, and the check is that:
  - the manifest has no errors and the site no installability error;
  - every file of the set is fetched with status 200 and its type;
  - Chromium's parsed manifest has the maskable icons of 192 and 512;
  - each PNG drawn at 1:1 over a known colour is its own pixels over that
    colour, within 1 level a channel.
    favicon_in_chromium.py <pexor-ico>
Exits 77 (skipped) without Chromium or Pillow."""
import base64
import fcntl
import http.server
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

try:
    from PIL import Image
except ImportError:
    print("python3-pil is not installed")
    sys.exit(77)

CHROMIUM = shutil.which("chromium")
if CHROMIUM is None:
    print("chromium is not installed")
    sys.exit(77)

DEADLINE = time.monotonic() + 60  # the whole check; Chromium is killed after
PAGE_COLOUR = (0x2A, 0xB5, 0x6E)  # under every <img>, opaque
BACKGROUND = "#204080"
THEME = "#aa3300"

# A picture with soft and clear parts and colours of its own, as an SVG so
# that the set has its favicon.svg too.
SVG = b"""<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
<circle cx="32" cy="32" r="28" fill="#e0a020"/>
<rect x="8" y="26" width="48" height="12" fill="#1030c0" fill-opacity="0.5"/>
<circle cx="32" cy="32" r="9" fill="#ffffff"/>
</svg>
"""

# Where each PNG is drawn on the page: file, left, top.
LAYOUT = [
    ("favicon-96x96.png", 0, 0),
    ("apple-touch-icon.png", 110, 0),
    ("icon-192.png", 300, 0),
    ("icon-maskable-192.png", 500, 0),
    ("icon-512.png", 0, 200),
    ("icon-maskable-512.png", 520, 200),
]
VIEWPORT = (1040, 720)
TYPES = {
    ".ico": "image/x-icon",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".webmanifest": "application/manifest+json",
    ".html": "text/html",
}

failures = []


def fail(message):
    failures.append(message)
    print("FAIL " + message)


def make_set(pexor_ico, folder):
    picture = os.path.join(folder, "logo.svg")
    with open(picture, "wb") as f:
        f.write(SVG)
    site = os.path.join(folder, "site") + "/"
    ran = subprocess.run([pexor_ico, picture, "--format", "favicon", "-o", site, "--background",
                          BACKGROUND, "--theme-colour", THEME, "--name", "Web Check"],
                         capture_output=True, text=True, timeout=30)
    if ran.returncode != 0:
        print(ran.stderr)
        sys.exit(1)
    return site, ran.stdout


def write_page(site, links):
    images = "".join(
        '<img src="/%s" style="position:absolute;left:%dpx;top:%dpx">\n' % (name, left, top)
        for name, left, top in LAYOUT)
    # The ICO and the SVG are drawn too (below the part compared), so that
    # each is fetched and decoded whatever the browser does with <link>s.
    images += ('<img id="ico" src="/favicon.ico" style="position:absolute;left:0;top:800px">\n'
               '<img id="svg" src="/favicon.svg" width="64" height="64"'
               ' style="position:absolute;left:100px;top:800px">\n')
    colour = "#%02x%02x%02x" % PAGE_COLOUR
    page = ("<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>check</title>\n" +
            links + "<style>html,body{margin:0;background:" + colour + "}</style>\n"
            "</head><body>\n" + images + "</body></html>\n")
    with open(os.path.join(site, "index.html"), "w") as f:
        f.write(page)


def serve(site):
    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = TYPES

        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=site, **kwargs)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def above_four(fd):
    high = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 5)
    os.close(fd)
    if high > 9:  # the shell's redirections take one digit
        raise OSError("no file descriptor from 5 to 9 is free")
    return high


class DevTools:
    """Chromium's DevTools protocol on --remote-debugging-pipe: JSON messages
    ended by NUL, commands on the browser's fd 3, answers and events on its
    fd 4."""

    def __init__(self, profile):
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # The browser's ends above 4, so that the shell's moving them onto 3
        # and 4 closes neither.
        to_browser_r = above_four(to_browser_r)
        from_browser_w = above_four(from_browser_w)

        args = [CHROMIUM, "--headless=new", "--remote-debugging-pipe", "--user-data-dir=" + profile,
                "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                "--disable-gpu", "--force-color-profile=srgb", "--hide-scrollbars",
                "--disable-background-networking", "--disable-component-update",
                "--window-size=%d,%d" % VIEWPORT, "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        # The shell puts the pipes on the protocol's descriptors 3 and 4.
        moved = 'exec "$@" 3<&%d 4>&%d %d<&- %d>&-' % (to_browser_r, from_browser_w,
                                                       to_browser_r, from_browser_w)
        self.browser = subprocess.Popen(["/bin/sh", "-c", moved, "sh"] + args,
                                        pass_fds=(to_browser_r, from_browser_w),
                                        start_new_session=True,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.next_id = 0
        self.buffer = b""
        self.events = []
        self.session = None

    def _read_message(self):
        while b"\0" not in self.buffer:
            left = DEADLINE - time.monotonic()
            if left <= 0 or not select.select([self.from_browser], [], [], left)[0]:
                raise TimeoutError("Chromium did not answer in time")
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise EOFError("Chromium closed its DevTools pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, browser=False):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if self.session is not None and not browser:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            answer = self._read_message()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    def wait_for(self, method):
        for event in self.events:
            if event["method"] == method:
                return event
        while True:
            event = self._read_message()
            if "method" in event:
                self.events.append(event)
                if event["method"] == method:
                    return event

    def close(self):
        try:
            self.send("Browser.close", browser=True)
        except Exception:
            pass
        try:
            self.browser.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
        # The browser's helpers share its process group.
        try:
            os.killpg(self.browser.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.browser.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)


def check_manifest(tools):
    manifest = tools.send("Page.getAppManifest")
    for error in manifest.get("errors", []):
        fail("manifest error: %s" % error.get("message"))
    data = json.loads(manifest.get("data") or "{}")
    for key, want in [("name", "Web Check"), ("short_name", "Web Check"), ("start_url", "/"),
                      ("display", "standalone"), ("background_color", BACKGROUND),
                      ("theme_color", THEME)]:
        if data.get(key) != want:
            fail("manifest %s: %r, not %r" % (key, data.get(key), want))
    # Chromium's own reading of it. Its icons come without their purposes
    # (the protocol leaves them out), but an icon none of whose purposes
    # Chromium knows is dropped with an error, so each maskable icon of the
    # file found here was read as one.
    parsed = manifest.get("manifest", {})
    origin = manifest["url"].rsplit("/", 1)[0]
    for key, want in [("name", "Web Check"), ("display", "kStandalone"),
                      ("startUrl", origin + "/"), ("backgroundColor", "rgba(32,64,128,1)"),
                      ("themeColor", "rgba(170,51,0,1)")]:
        if parsed.get(key) != want:
            fail("Chromium read the manifest's %s as %r, not %r" % (key, parsed.get(key), want))
    read = {(icon["url"][len(origin):], icon["sizes"]) for icon in parsed.get("icons", [])}
    for side in (192, 512):
        for name in ("/icon-%d.png", "/icon-maskable-%d.png"):
            src = name % side
            purpose = "maskable" if "maskable" in name else "any"
            written = [icon for icon in data.get("icons", []) if icon.get("src") == src]
            if [icon.get("purpose") for icon in written] != [purpose]:
                fail("the manifest's %s has purposes %r, not %r" % (src, written, purpose))
            if (src, "%dx%d" % (side, side)) not in read:
                fail("Chromium's manifest has no %s of %d: %r" % (src, side, sorted(read)))
    errors = tools.send("Page.getInstallabilityErrors").get("installabilityErrors", [])
    for error in errors:
        fail("installability: %s %s" % (error.get("errorId"), error.get("errorArguments")))
    return parsed


def check_fetched(tools, site, origin):
    got = {}
    for event in tools.events:
        if event["method"] == "Network.responseReceived":
            response = event["params"]["response"]
            if response["url"].startswith(origin):
                got[response["url"][len(origin):]] = (response["status"], response["mimeType"])
    for name in sorted(os.listdir(site)):
        if name == "index.html":
            continue
        want = (200, TYPES[os.path.splitext(name)[1]])
        if got.get("/" + name) != want:
            fail("/%s fetched as %r, not %r" % (name, got.get("/" + name), want))
    for event in tools.events:
        if event["method"] == "Network.loadingFailed":
            fail("a load failed: %s" % event["params"].get("errorText"))


def check_pixels(tools, site, folder):
    shot = tools.send("Page.captureScreenshot", {
        "format": "png",
        "clip": {"x": 0, "y": 0, "width": VIEWPORT[0], "height": VIEWPORT[1], "scale": 1}})
    path = os.path.join(folder, "screen.png")
    with open(path, "wb") as f:
        f.write(base64.b64decode(shot["data"]))
    screen = Image.open(path).convert("RGB")
    if screen.size != VIEWPORT:
        fail("the screenshot is %r, not %r" % (screen.size, VIEWPORT))
        return
    for name, left, top in LAYOUT:
        icon = Image.open(os.path.join(site, name)).convert("RGBA")
        drawn = screen.crop((left, top, left + icon.width, top + icon.height)).tobytes()
        want = icon.tobytes()
        worst = 0
        for i in range(icon.width * icon.height):
            a = want[4 * i + 3]
            for c in range(3):
                over = (want[4 * i + c] * a + PAGE_COLOUR[c] * (255 - a) + 127) // 255
                worst = max(worst, abs(drawn[3 * i + c] - over))
        if worst > 1:
            fail("%s drawn %d levels from its pixels" % (name, worst))
        else:
            print("%s drawn within %d" % (name, worst))


def main():
    pexor_ico = sys.argv[1]
    folder = tempfile.mkdtemp(prefix="pexor-favicon-")
    tools = None
    server = None
    try:
        site, links = make_set(pexor_ico, folder)
        if '<link rel="icon" type="image/svg+xml" href="/favicon.svg">' not in links:
            fail("no <link> line for favicon.svg in %r" % links)
        write_page(site, links)
        server = serve(site)
        origin = "http://127.0.0.1:%d" % server.server_address[1]
        tools = DevTools(os.path.join(folder, "profile"))
        targets = tools.send("Target.getTargets", browser=True)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        tools.session = tools.send("Target.attachToTarget", {"targetId": page["targetId"],
                                                             "flatten": True})["sessionId"]
        tools.send("Page.enable")
        tools.send("Network.enable")
        tools.send("Network.setCacheDisabled", {"cacheDisabled": True})
        tools.send("Emulation.setDeviceMetricsOverride", {
            "width": VIEWPORT[0], "height": VIEWPORT[1], "deviceScaleFactor": 1, "mobile": False})
        tools.send("Page.navigate", {"url": origin + "/index.html"})
        tools.wait_for("Page.loadEventFired")
        decoded = tools.send("Runtime.evaluate", {
            "expression": "[...document.images].map(i => i.complete && i.naturalWidth > 0)"
                          ".every(Boolean)", "returnByValue": True})
        if decoded["result"].get("value") is not True:
            fail("an <img> of the set was not decoded")
        check_manifest(tools)  # fetches the manifest, and the icon it installs with
        check_fetched(tools, site, origin)
        check_pixels(tools, site, folder)
    finally:
        if tools is not None:
            tools.close()
        if server is not None:
            server.shutdown()
        shutil.rmtree(folder, ignore_errors=True)
    if failures:
        sys.exit(1)
    print("the favicon set passes in Chromium")


if __name__ == "__main__":
    main()
