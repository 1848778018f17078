#!/usr/bin/python3
"""posweb under a flood of connections: PHONES paired phones (5), each with its
waiter logged in, send orders and read the floor back to back, first for
SECONDS seconds on a quiet server, then as long again while one address holds
2,000 half-open connections (a request head that never ends, reopened as the
server closes them) and two clients send 300 MB uploads after a split request
line, again and again.

Prints one JSON line for the engine chosen by ZO_TEST_ENGINE (pg: a new
database on the test server in ZO_TEST_PG_URI): the phones' p95 quiet and
under the flood (goal: at most 1.5 times the quiet value), posweb's resident
memory before the flood and its most during it (goal: at most 20 MiB more),
and the phones' failed calls (goal: none, above all no "unable to open
database file"). Exits 1 when a goal is missed.
Usage: posweb_flood.py BUILD_DIR [SECONDS] [PHONES]"""
import json
import os
import random
import resource
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "browser"))
from posweb_helpers import Device, Driver, Posweb, percentile  # noqa: E402

TABLES = 40
PINS = ["1234", "5678"]
HALF_OPEN = 2000
GOAL_RATIO = 1.5
GOAL_GROWTH_KIB = 20 * 1024


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def phone_work(phone, index, until, result):
    """Orders and floor reads back to back until the time is up."""
    rnd = random.Random(index)
    n = 0
    while time.perf_counter() < until:
        n += 1
        if n % 2:
            call = ("POST", f"/api/pincer/asztal/{rnd.randint(1, TABLES)}/kuldes",
                    {"op": f"aradat-{index}-{result['phase']}-{n}",
                     "sorok": [{"cikk": 1, "db": 1, "megj": ""}]})
        else:
            call = ("GET", "/api/pincer/asztalok", None)
        for attempt in range(2):
            t0 = time.perf_counter()
            try:
                status, answer = phone.call(*call)
            except OSError:
                # A kept connection the server closed after its idle time.
                if attempt == 0:
                    continue
                result["errors"].append("no answer")
                break
            result["latencies"].append((time.perf_counter() - t0) * 1000)
            if status != 200:
                result["errors"].append(f"{status} {answer.get('hiba', answer)}")
            break


def measure(phones, seconds, phase):
    results = [{"latencies": [], "errors": [], "phase": phase} for _ in phones]
    until = time.perf_counter() + seconds
    threads = [threading.Thread(target=phone_work, args=(p, i, until, results[i]))
               for i, p in enumerate(phones)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return ([ms for r in results for ms in r["latencies"]],
            [e for r in results for e in r["errors"]])


def half_open(port, stop):
    """Keeps up to HALF_OPEN connections whose request head never ends."""
    held = []
    while not stop.is_set():
        alive = []
        for s in held:
            try:
                s.setblocking(False)
                gone = s.recv(4096) == b""
            except BlockingIOError:
                gone = False
            except OSError:
                gone = True
            if gone:
                s.close()
            else:
                alive.append(s)
        held = alive
        for _ in range(min(200, HALF_OPEN - len(held))):
            try:
                s = socket.create_connection(("127.0.0.1", port), timeout=2)
                s.sendall(b"GET /parositas HTTP/1.1\r\nHost: x\r\n")
                held.append(s)
            except OSError:
                break
        stop.wait(0.5)
    for s in held:
        s.close()


def uploads(port, stop):
    """A 300 MB upload after a split request line, again until stopped."""
    chunk = b"{" * (1024 * 1024)
    while not stop.is_set():
        s = None
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
            s.sendall(b"P")
            time.sleep(0.05)
            s.sendall(b"OST /api/parositas HTTP/1.1\r\nHost: x\r\nContent-Type: application/json"
                      b"\r\nContent-Length: 314572800\r\n\r\n")
            for _ in range(300):
                if stop.is_set():
                    break
                s.sendall(chunk)
        except OSError:
            pass
        finally:
            if s:
                s.close()


def main():
    build = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    engine = "pg" if os.environ.get("ZO_TEST_ENGINE") == "pg" else "sqlite"
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 8192)), hard))
    till = Driver(os.path.join(build, "tests", "zo_waiter_driver"), TABLES)
    web = Posweb(os.path.join(build, "posweb"), till.store)
    try:
        till.ask(f"printers {web.settings_dir}")
        base = web.start()
        phones = []
        for i in range(count):
            phone = Device(base)
            phone.pair(till.ask("pair")["code"], f"Telefon {i + 1}")
            phone.login(PINS[i % len(PINS)])
            phones.append(phone)

        quiet, quiet_errors = measure(phones, seconds, "csend")
        before = resident_kib(web.proc.pid)
        most = before
        stop = threading.Event()
        attackers = [threading.Thread(target=half_open, args=(web.port, stop))]
        attackers += [threading.Thread(target=uploads, args=(web.port, stop)) for _ in range(2)]
        for t in attackers:
            t.start()
        sampler_stop = threading.Event()

        def sample():
            nonlocal most
            while not sampler_stop.is_set():
                most = max(most, resident_kib(web.proc.pid))
                sampler_stop.wait(0.1)

        sampler = threading.Thread(target=sample)
        sampler.start()
        time.sleep(2)  # the flood in full swing
        flooded, flood_errors = measure(phones, seconds, "aradat")
        stop.set()
        for t in attackers:
            t.join()
        sampler_stop.set()
        sampler.join()
        for p in phones:
            p.close()

        quiet_p95 = percentile(quiet, 95)
        flood_p95 = percentile(flooded, 95)
        errors = quiet_errors + flood_errors
        checks = {
            "p95_within_ratio": flood_p95 <= GOAL_RATIO * quiet_p95,
            "memory_growth": most - before <= GOAL_GROWTH_KIB,
            "no_failed_calls": not errors,
        }
        result = {
            "engine": engine, "phones": count, "seconds": seconds,
            "quiet_calls": len(quiet), "quiet_p95_ms": round(quiet_p95, 1),
            "flood_calls": len(flooded), "flood_p95_ms": round(flood_p95, 1),
            "ratio": round(flood_p95 / quiet_p95, 2) if quiet_p95 else None,
            "rss_before_mib": round(before / 1024, 1),
            "rss_growth_mib": round((most - before) / 1024, 1),
            "checks": checks,
        }
        if errors:
            result["errors"] = errors[:5]
        print(json.dumps(result, ensure_ascii=False))
        return 0 if all(checks.values()) else 1
    finally:
        web.kill()
        till.close()


if __name__ == "__main__":
    sys.exit(main())
