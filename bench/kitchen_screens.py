#!/usr/bin/python3
"""A thousand kitchen screens on one posweb: SCREENS WebSockets (1,000; the
swarm of build/bench/zo_kitchen_screens, one paired screen's token, as that
many open tabs) show one station; the till (zo_kitchen_driver, over the
flows) sends ORDERS orders (20), and each screen notes the moment the
order's card reaches it. Prints one JSON line for the engine chosen by
ZO_TEST_ENGINE (pg: the test server in ZO_TEST_PG_URI): the p95 and the
latest arrival over every screen and order, screens that never got an order,
and posweb's most resident memory with every screen connected.

Goals: every screen gets every order within 300 ms on SQLite, 150 ms on
PostgreSQL; posweb <= 100 MiB. Exits 1 when a goal is missed.
Usage: kitchen_screens.py BUILD_DIR [SCREENS] [ORDERS]"""
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "browser"))
from posweb_helpers import Device, Driver, Posweb, percentile  # noqa: E402

GOAL_RSS_MIB = 100


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    build = sys.argv[1]
    screens = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    orders = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    engine = "pg" if os.environ.get("ZO_TEST_ENGINE") == "pg" else "sqlite"
    goal_ms = 150 if engine == "pg" else 300
    till = Driver(os.path.join(build, "tests", "zo_kitchen_driver"))
    # Every screen comes from this one address.
    web = Posweb(os.path.join(build, "posweb"), till.store,
                 f"CimKapcsolat={screens + 100}\r\n".encode())
    swarm = None
    try:
        base = web.start()
        screen = Device(base)
        screen.pair(till.ask("pair")["code"], "Konyha TV")
        token = screen.cookies["zo_eszkoz"]
        swarm = subprocess.Popen(
            [os.path.join(build, "bench", "zo_kitchen_screens"),
             base.replace("http://", "ws://") + "/ws", base, token, str(screens)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

        def ask(command):
            swarm.stdin.write(command + "\n")
            swarm.stdin.flush()
            return json.loads(swarm.stdout.readline())

        connected = json.loads(swarm.stdout.readline())["connected"]
        time.sleep(1)
        memory = resident_kib(web.proc.pid)
        latencies, missing = [], 0
        for i in range(orders):
            sent = till.ask(f"order {i % 20 + 1} {i % 3 + 1} 1")
            seen = ask(f"watch {sent['run']} {sent['committed']}")
            latencies += seen["latencies"]
            missing += seen["missing"]
            memory = max(memory, resident_kib(web.proc.pid))
            till.ask("bumpall")
            time.sleep(0.3)
        result = {
            "engine": engine, "screens": screens, "connected": connected, "orders": orders,
            "p50_ms": round(percentile(latencies, 50), 1) if latencies else None,
            "p95_ms": round(percentile(latencies, 95), 1) if latencies else None,
            "max_ms": max(latencies) if latencies else None,
            "missing": missing + (screens - connected) * orders,
            "posweb_rss_mib": round(memory / 1024, 1),
            "goal_max_ms": goal_ms, "goal_rss_mib": GOAL_RSS_MIB,
        }
        print(json.dumps(result))
        met = (connected == screens and result["missing"] == 0 and latencies
               and max(latencies) <= goal_ms and memory <= GOAL_RSS_MIB * 1024)
        return 0 if met else 1
    finally:
        if swarm:
            try:
                swarm.stdin.write("quit\n")
                swarm.stdin.flush()
                swarm.wait(timeout=10)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                swarm.kill()
        web.kill()
        till.close()


if __name__ == "__main__":
    sys.exit(main())
