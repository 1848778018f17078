"""What the browser tests, the screenshot scripts and the web benchmarks share:
the driver program (the till side, one JSON line a command), a posweb of
their own on a free port, headless Chromium, a device talking to the JSON
API (pairing cookie, Origin, JSON bodies) and a small HTTP proxy that can
drop replies or the whole connection on command."""
import http.client
import json
import os
import re
import signal
import socket
import socketserver
import subprocess
import tempfile
import threading
import time

SKIP = 77


def pg_missing():
    """True when the PostgreSQL half is asked for but no test server is named."""
    return os.environ.get("ZO_TEST_ENGINE") == "pg" and not os.environ.get("ZO_TEST_PG_URI")


class Driver:
    """A driver program: the till side, through the flows. Its first line
    names the store (and whatever else it made: `info`)."""

    def __init__(self, path, *args):
        self.proc = subprocess.Popen([path, *map(str, args)], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError(f"{path} did not start")
        self.info = json.loads(line)
        self.store = self.info["store"]
        self.station = self.info.get("station")

    def ask(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        answer = json.loads(self.proc.stdout.readline())
        if "error" in answer:
            raise RuntimeError(f"{command}: {answer['error']}")
        return answer

    def close(self):
        try:
            self.proc.stdin.write("quit\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, ValueError):
            pass
        self.proc.wait(timeout=30)


class Posweb:
    """posweb on a free port (the same port again after a restart), with a
    settings file of its own pointing at the store, run in its own folder."""

    def __init__(self, path, store, posweb_ini=b""):
        """posweb_ini: lines of the [Posweb] section, e.g. b"CimKapcsolat=2000\\r\\n" for
        many screens from this one address."""
        self.path = os.path.abspath(path)
        self.common = tempfile.TemporaryDirectory()
        self.folder = self.common.name
        os.makedirs(os.path.join(self.common.name, "ZelmoOne"))
        with open(os.path.join(self.common.name, "ZelmoOne", "ZelmoOne.ini"), "wb") as f:
            f.write(b"[Alapertek]\r\nUtvonal=" + store.encode() + b"\r\n")
            if posweb_ini:
                f.write(b"[Posweb]\r\n" + posweb_ini)
        self.port = 0
        self.proc = None

    @property
    def settings_dir(self):
        return os.path.join(self.common.name, "ZelmoOne")

    def start(self):
        env = dict(os.environ, ZELMOONE_COMMON_DIR=self.common.name)
        self.proc = subprocess.Popen([self.path, "--port", str(self.port)], env=env,
                                     cwd=self.folder, stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        m = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        if not m:
            raise RuntimeError(f"posweb did not start: {line!r}")
        self.port = int(m.group(1))
        return f"http://127.0.0.1:{self.port}"

    def printed(self):
        """What the last print on the port FILE wrote (see the driver's
        "printers"), as text; empty before the first."""
        try:
            with open(os.path.join(self.folder, "FILE"), "rb") as f:
                return f.read().decode("cp852", errors="replace")
        except FileNotFoundError:
            return ""

    def kill(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()


def browser(width, height, mobile=False, exact=False):
    """Headless Chromium of the given window size with a fresh profile; with
    mobile, a touch screen of exactly that size; with exact, a desktop screen
    of exactly that size (the window's size includes the browser's bars)."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="zo-chromium-")
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run",
                 "--disable-dev-shm-usage", "--disable-background-timer-throttling",
                 "--disable-renderer-backgrounding",
                 "--disable-backgrounding-occluded-windows", f"--user-data-dir={profile}",
                 f"--window-size={width},{height}"):
        options.add_argument(flag)
    page = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    if mobile:
        # The window's size includes what a headless window keeps for itself
        # and has a minimum width: a phone's or tablet's screen is emulated.
        page.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": True})
        page.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True})
    elif exact:
        page.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
    return page


def percentile(values, p):
    values = sorted(values)
    k = (len(values) - 1) * p / 100
    lo, hi = int(k), min(int(k) + 1, len(values) - 1)
    return values[lo] + (values[hi] - values[lo]) * (k - lo)


class Device:
    """A paired device speaking the JSON API over one kept-alive connection,
    as a page would: the device cookie, the session cookie, Origin and JSON."""

    def __init__(self, base):
        m = re.match(r"http://([^:/]+):(\d+)", base)
        self.host, self.port = m.group(1), int(m.group(2))
        self.origin = base.rstrip("/")
        self.cookies = {}
        self.conn = None

    def _connection(self):
        if self.conn is None:
            self.conn = http.client.HTTPConnection(self.host, self.port, timeout=30)
        return self.conn

    def call(self, method, path, body=None):
        """(status, JSON answer); raises OSError when no answer came."""
        headers = {"Origin": self.origin}
        if self.cookies:
            headers["Cookie"] = "; ".join(f"{k}={v}" for k, v in self.cookies.items())
        data = None
        if body is not None:
            data = json.dumps(body).encode()
            headers["Content-Type"] = "application/json"
        try:
            conn = self._connection()
            conn.request(method, path, body=data, headers=headers)
            res = conn.getresponse()
            raw = res.read()
        except (OSError, http.client.HTTPException):
            self.close()
            raise
        for value in res.headers.get_all("Set-Cookie") or []:
            name, _, rest = value.partition("=")
            self.cookies[name.strip()] = rest.split(";", 1)[0]
        if res.headers.get("Connection", "").lower() == "close":
            self.close()
        return res.status, json.loads(raw) if raw else {}

    def pair(self, code, name="Telefon"):
        status, body = self.call("POST", "/api/parositas", {"kod": code, "nev": name})
        if status != 200:
            raise RuntimeError(f"pairing refused: {status} {body}")
        return body

    def login(self, pin):
        status, body = self.call("POST", "/api/pincer/belepes", {"pin": pin})
        if status != 200:
            raise RuntimeError(f"login refused: {status} {body}")
        return body

    def close(self):
        if self.conn is not None:
            self.conn.close()
            self.conn = None


class CuttingProxy:
    """An HTTP proxy in front of posweb, one request per connection, that
    gives the pages posweb's own Origin. On command it drops the reply of the
    next request whose path matches (after posweb has answered it), or
    refuses every connection while it is 'down'."""

    def __init__(self, upstream_port):
        self.upstream_port = upstream_port
        self.drop_path = None  # a regex of paths whose replies are dropped
        self.drop_left = 0  # how many more (-1: until told otherwise)
        self.dropped = []
        self.down = False
        self.bodies = []  # (path, request body) of every forwarded POST
        proxy = self

        class Handler(socketserver.BaseRequestHandler):
            def handle(self):
                proxy._serve(self.request)

        class Server(socketserver.ThreadingTCPServer):
            daemon_threads = True
            allow_reuse_address = True

        self.server = Server(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def drop(self, path_regex, count=1):
        """Drops the replies of the next count requests whose path matches
        (-1: every one until stop_dropping)."""
        self.drop_path, self.drop_left = path_regex, count

    def stop_dropping(self):
        self.drop_path, self.drop_left = None, 0

    @property
    def base(self):
        return f"http://127.0.0.1:{self.port}"

    def close(self):
        self.server.shutdown()
        self.server.server_close()

    @staticmethod
    def _read_message(sock, head=b""):
        data = head
        while b"\r\n\r\n" not in data:
            chunk = sock.recv(65536)
            if not chunk:
                return None, None
            data += chunk
        header, _, body = data.partition(b"\r\n\r\n")
        m = re.search(rb"(?im)^content-length:\s*(\d+)", header)
        length = int(m.group(1)) if m else 0
        while len(body) < length:
            chunk = sock.recv(65536)
            if not chunk:
                return None, None
            body += chunk
        return header, body

    def _serve(self, client):
        try:
            if self.down:
                return
            header, body = self._read_message(client)
            if header is None:
                return
            lines = header.split(b"\r\n")
            path = lines[0].split(b" ")[1].decode()
            if lines[0].startswith(b"POST"):
                self.bodies.append((path, json.loads(body) if body else None))
            kept = [ln for ln in lines[1:]
                    if not re.match(rb"(?i)(origin|host|connection):", ln)]
            origin = f"http://127.0.0.1:{self.upstream_port}".encode()
            out = b"\r\n".join([lines[0], b"Host: " + origin[7:], b"Origin: " + origin,
                                b"Connection: close", *kept]) + b"\r\n\r\n" + body
            with socket.create_connection(("127.0.0.1", self.upstream_port)) as up:
                up.sendall(out)
                rheader, rbody = self._read_message(up)
            if rheader is None or self.down:
                return
            if self.drop_path and self.drop_left != 0 and re.search(self.drop_path, path):
                # posweb has done the work; the page never hears of it.
                self.drop_left -= 1
                self.dropped.append(path)
                return
            rlines = [ln for ln in rheader.split(b"\r\n")
                      if not re.match(rb"(?i)connection:", ln)]
            client.sendall(b"\r\n".join(rlines) + b"\r\nConnection: close\r\n\r\n" + rbody)
            return
        except OSError:
            return
        finally:
            try:
                client.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            client.close()


def wait_for(what, condition, timeout=10, step=0.05):
    deadline = time.time() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.time() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(step)
