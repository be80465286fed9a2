"""Headless Chromium driven through its DevTools protocol, with the Python standard library only.

Browser(site) serves the site folder on a loopback port, starts Chromium with a new empty profile
and opens one page; its methods run the protocol's commands (navigate, evaluate, touch, screenshot)
and collect the page's console. Used by the web tests and the wasm benchmark.
"""

import base64
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
from serve import QuietSiteHandler, serve_site  # noqa: E402


class BrowserError(Exception):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class _WebSocket:
    """The client side of RFC 6455, as much as the DevTools protocol needs: text frames, masked."""

    def __init__(self, url, timeout):
        parts = urllib.parse.urlparse(url)
        self.sock = socket.create_connection((parts.hostname, parts.port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET {parts.path} HTTP/1.1\r\nHost: {parts.hostname}:{parts.port}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise BrowserError("DevTools closed the connection during the handshake")
            self.buffer += chunk
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise BrowserError("DevTools refused the websocket: " + head.decode(errors="replace"))

    def _read(self, count):
        while len(self.buffer) < count:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise BrowserError("DevTools closed the connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:count], self.buffer[count:]
        return data

    def send(self, text):
        payload = text.encode()
        header = bytes([0x81])
        if len(payload) < 126:
            header += bytes([0x80 | len(payload)])
        elif len(payload) < 1 << 16:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(payload))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(payload))
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            mask = self._read(4) if second & 0x80 else None
            payload = self._read(length)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            opcode = first & 0x0F
            if opcode == 0x8:
                raise BrowserError("DevTools closed the websocket")
            if opcode == 0x9:  # ping: answer, keep reading
                self.sock.sendall(bytes([0x8A, 0x80]) + os.urandom(4))
                continue
            if opcode in (0x1, 0x2, 0x0):
                message += payload
                if first & 0x80:
                    return message.decode()

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class _NoRedirects(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None


def proxy_to(base, prefix):
    """A route that passes requests under prefix on to the server at base, answers (redirects and
    errors included) as they are: the page then reaches that server from its own origin."""
    opener = urllib.request.build_opener(_NoRedirects)
    dropped = {"host", "connection", "origin", "referer", "accept-encoding", "content-length", "transfer-encoding",
               "date", "server"}

    def answer(handler):
        length = int(handler.headers.get("Content-Length") or 0)
        body = handler.rfile.read(length) if length else None
        headers = {name: value for name, value in handler.headers.items() if name.lower() not in dropped}
        request = urllib.request.Request(base + handler.path[len(prefix):], data=body, method=handler.command,
                                         headers=headers)
        try:
            response = opener.open(request, timeout=30)
        except urllib.error.HTTPError as error:
            response = error
        data = response.read()
        handler.send_response(response.status)
        for name, value in response.headers.items():
            if name.lower() not in dropped:
                handler.send_header(name, value)
        handler.send_header("Content-Length", str(len(data)))
        handler.end_headers()
        handler.wfile.write(data)
    return answer


def _routed_handler(routes):
    """A site handler that answers the paths starting with a key of routes with its function."""
    class RoutedHandler(QuietSiteHandler):
        def _route(self):
            for prefix, answer in routes.items():
                if self.path.startswith(prefix):
                    answer(self)
                    return True
            return False

        def do_GET(self):
            if not self._route():
                super().do_GET()

        def do_POST(self):
            if not self._route():
                self.send_error(405)
    return RoutedHandler


class Browser:
    """One headless Chromium with one page, on a fresh profile; the site served on a loopback port
    (routes: {path prefix: function(handler)} answers more than the site's files)."""

    def __init__(self, site, timeout=120, routes=None):
        chromium = find_chromium()
        if not chromium:
            raise BrowserError("chromium is not installed")
        self.timeout = timeout
        self.server = serve_site(site, handler_class=_routed_handler(routes) if routes else None)
        self.base = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.profile = tempfile.mkdtemp(prefix="mtb-chromium-")
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-default-browser-check", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--user-data-dir=" + self.profile, "--remote-debugging-port=0", "--window-size=1280,720",
                "about:blank"]
        # Chromium's sandbox cannot start as root; anyone else keeps it.
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)
        self.console = []  # (type, text) of every console call, in order
        self.next_id = 0
        self.events = []
        try:
            self.socket = _WebSocket(self._devtools_url(), timeout)
            target = self.call("Target.createTarget", url="about:blank")["targetId"]
            self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
            self.call("Runtime.enable", session=True)
            self.call("Page.enable", session=True)
        except Exception:
            self.close()
            raise

    def _devtools_url(self):
        deadline = time.time() + self.timeout
        lines = []
        while time.time() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            lines.append(line)
            found = re.search(r"DevTools listening on (ws://\S+)", line)
            if found:
                threading.Thread(target=self._drain_stderr, daemon=True).start()
                return found.group(1)
        raise BrowserError("chromium did not start its DevTools endpoint:\n" + "".join(lines[-20:]))

    def _drain_stderr(self):
        for _ in self.process.stderr:
            pass

    def call(self, method, session=False, timeout=None, **params):
        """Sends one command and returns its result; events that arrive meanwhile are handled."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        self.socket.send(json.dumps(message))
        self.socket.sock.settimeout(timeout or self.timeout)
        while True:
            answer = json.loads(self.socket.receive())
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise BrowserError("%s failed: %s" % (method, answer["error"]))
                return answer.get("result", {})
            self._event(answer)

    def _event(self, event):
        method = event.get("method")
        if method == "Runtime.consoleAPICalled":
            params = event["params"]
            text = " ".join(str(arg.get("value", arg.get("description", ""))) for arg in params.get("args", []))
            self.console.append((params.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            details = event["params"]["exceptionDetails"]
            self.console.append(("exception", details.get("exception", {}).get("description", details.get("text"))))
        self.events.append(method)

    def evaluate(self, expression, timeout=None):
        result = self.call("Runtime.evaluate", session=True, timeout=timeout, expression=expression,
                           returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise BrowserError("page script failed: %s" % result["exceptionDetails"])
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout=None, interval=0.1):
        """Evaluates until the expression is truthy and returns its value."""
        deadline = time.time() + (timeout or self.timeout)
        while time.time() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(interval)
        raise BrowserError("timed out waiting for " + expression + "\nconsole:\n" + self.console_text())

    def _forget_exit(self):
        # So that waiting for the next page's exit never reads the previous page's.
        try:
            self.evaluate("window.mtbExitCode = undefined")
        except BrowserError:
            pass

    def open(self, query=""):
        """Loads index.html with the query, after the previous page's console is cleared."""
        self._forget_exit()
        self.console = []
        self.call("Page.navigate", session=True, url=self.base + "index.html" + query)

    def add_init_script(self, source):
        """Runs source in every page loaded from now on, before the page's own scripts; returns its id."""
        return self.call("Page.addScriptToEvaluateOnNewDocument", session=True, source=source)["identifier"]

    def remove_init_script(self, identifier):
        self.call("Page.removeScriptToEvaluateOnNewDocument", session=True, identifier=identifier)

    def reload(self):
        self._forget_exit()
        self.console = []
        self.call("Page.reload", session=True, ignoreCache=False)

    def run_command(self, query, timeout=None):
        """Opens ?cmd=..., waits for its "exit N" and returns (code, stdout lines, stderr lines)."""
        self.open(query)
        code = self.wait_for("window.mtbExitCode !== undefined && String(window.mtbExitCode)", timeout)
        deadline = time.time() + 5
        while not any(kind == "log" and text == "exit " + code for kind, text in self.console) and time.time() < deadline:
            self.evaluate("0")  # lets the console events of the page arrive
        stdout = [text for kind, text in self.console if kind == "log"]
        stderr = [text for kind, text in self.console if kind in ("error", "warning", "exception")]
        if stdout and stdout[-1] == "exit " + code:
            stdout.pop()
        return int(code), stdout, stderr

    def touch(self, kind, points):
        """One touch event: kind is touchStart, touchMove or touchEnd; points are (x, y, id) in CSS pixels."""
        self.call("Input.dispatchTouchEvent", session=True, type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1} for x, y, i in points])

    def emulate_phone(self, width=915, height=412, ratio=2.625):
        """From now on the page is a phone's held sideways: its screen size in CSS pixels, its
        pixel ratio, and touch as its only pointer."""
        self.call("Emulation.setDeviceMetricsOverride", session=True, width=width, height=height,
                  deviceScaleFactor=ratio, mobile=True, screenOrientation={"type": "landscapePrimary", "angle": 90})
        self.call("Emulation.setTouchEmulationEnabled", session=True, enabled=True, maxTouchPoints=5)

    def screenshot(self):
        """PNG bytes of the page as drawn."""
        return base64.b64decode(self.call("Page.captureScreenshot", session=True, format="png")["data"])

    def console_text(self):
        return "\n".join("%s: %s" % entry for entry in self.console[-40:])

    def close(self):
        if getattr(self, "socket", None):
            self.socket.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
