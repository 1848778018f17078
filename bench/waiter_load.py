#!/usr/bin/python3
"""Waiters' devices under load: DEVICES paired devices (20), each with its
waiter logged in, send ORDERS orders each (50) at once to one store through
posweb (one to three lines an order, on tables shared between the devices),
every send timed from the request to its answer. A send without an answer is
sent again with the same op id, as the page does. Then every table is
settled through posweb's "Fizet", and the store is checked: every line sent
is there once (none lost, none doubled), every order run booked once, the
bill numbers unique and without gaps, one cash movement per bill with the
chain of balances unbroken and the cash equal to what was billed.

Between two orders a device waits a random pause, on average PAUSE_MS (a
waiter walks between tables; ZO_WAITER_PAUSE_MS, default 1000, so twenty
devices offer about twenty orders a second); 0 sends back to back, which
measures the queue in front of the single writer rather than a send.

Prints one JSON line for the engine chosen by ZO_TEST_ENGINE (pg: a new
database on the test server in ZO_TEST_PG_URI): p50/p95/max send latency
(goal: p95 <= 50 ms), the orders per second, retries, and the checks; exits
1 when a check fails. Usage: waiter_load.py BUILD_DIR [DEVICES] [ORDERS]"""
import json
import os
import random
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "browser"))
from posweb_helpers import Device, Driver, Posweb, percentile  # noqa: E402

TABLES = 40
ITEMS = [(1, 1200), (2, 990), (3, 650), (4, 890), (5, 600)]  # the driver's items
ASKED = 6  # the driver's item whose price is typed
PINS = ["1234", "5678"]
GOAL_P95_MS = 50


def orders_of(device, count):
    """The device's orders: (table, lines), the same on every run."""
    rnd = random.Random(device)
    out = []
    for _ in range(count):
        lines = []
        for _ in range(rnd.randint(1, 3)):
            if rnd.random() < 0.1:
                lines.append({"cikk": ASKED, "db": 1, "megj": "", "ar": rnd.randint(5, 40) * 100})
            else:
                item, _ = rnd.choice(ITEMS)
                lines.append({"cikk": item, "db": rnd.randint(1, 4), "megj": ""})
        out.append((rnd.randint(1, TABLES), lines))
    return out


def run_device(device, base, code, orders, pause_ms, start, result):
    d = Device(base)
    d.pair(code, f"Telefon {device + 1}")
    d.login(PINS[device % len(PINS)])
    rnd = random.Random(1000 + device)
    start.wait()
    for i, (table, lines) in enumerate(orders):
        if pause_ms:
            time.sleep(rnd.uniform(0, 2 * pause_ms) / 1000)
        body = {"op": f"terheles-{device}-{i}", "sorok": lines}
        status, answer = 0, {"hiba": "no answer after 20 tries"}
        for _ in range(20):
            t0 = time.perf_counter()
            try:
                status, answer = d.call("POST", f"/api/pincer/asztal/{table}/kuldes", body)
            except OSError:
                result["retries"] += 1
                time.sleep(0.1)
                continue
            result["latencies"].append((time.perf_counter() - t0) * 1000)
            break
        if status != 200 or not answer.get("ok"):
            result["errors"].append(f"{status} {answer.get('hiba', answer)}")
    d.close()


def main():
    build = sys.argv[1]
    devices = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    per_device = int(sys.argv[3]) if len(sys.argv) > 3 else 50
    pause_ms = int(os.environ.get("ZO_WAITER_PAUSE_MS", "1000"))
    engine = "pg" if os.environ.get("ZO_TEST_ENGINE") == "pg" else "sqlite"
    till = Driver(os.path.join(build, "tests", "zo_waiter_driver"), TABLES)
    web = Posweb(os.path.join(build, "posweb"), till.store)
    try:
        till.ask("pay-on-device")
        till.ask(f"printers {web.settings_dir}")
        base = web.start()
        plans = [orders_of(d, per_device) for d in range(devices)]
        results = [{"latencies": [], "errors": [], "retries": 0} for _ in range(devices)]
        start = threading.Barrier(devices + 1)
        threads = []
        for d in range(devices):
            code = till.ask("pair")["code"]
            t = threading.Thread(target=run_device,
                                 args=(d, base, code, plans[d], pause_ms, start, results[d]))
            t.start()
            threads.append(t)
        start.wait()
        began = time.perf_counter()
        for t in threads:
            t.join()
        elapsed = time.perf_counter() - began

        latencies = [ms for r in results for ms in r["latencies"]]
        errors = [e for r in results for e in r["errors"]]
        sent_lines = sum(len(lines) for plan in plans for _, lines in plan)
        sent_qty = sum(line["db"] for plan in plans for _, lines in plan for line in lines)
        sent_money = sum(line["db"] * line.get("ar", dict(ITEMS).get(line["cikk"], 0))
                         for plan in plans for _, lines in plan for line in lines)
        tables = sorted({table for plan in plans for table, _ in plan})
        before = till.ask("check")

        # Every table settled in cash through the waiter's "Fizet".
        payer = Device(base)
        payer.pair(till.ask("pair")["code"], "Pénztár")
        payer.login(PINS[0])
        for i, table in enumerate(tables):
            status, answer = payer.call("POST", f"/api/pincer/asztal/{table}/fizet",
                                        {"op": f"fizet-{table}"})
            if status != 200:
                errors.append(f"fizet {table}: {status} {answer.get('hiba', answer)}")
        payer.close()
        after = till.ask("check")

        bills = after["bills"]
        checks = {
            "lines_once": before["lines"] == sent_lines and before["qty"] == sent_qty,
            "runs_once": before["runs"] == devices * per_device,
            "all_settled": after["open"] == 0,
            "bills_unique_no_gaps": len(bills) == len(tables)
            and bills == list(range(bills[0], bills[0] + len(bills))) if bills else False,
            "cash_chain": after["chain_breaks"] == 0 and after["cassa_rows"] == len(bills),
            "cash_equals_billed": abs(after["cassa"] - sent_money) < 0.5
            and abs(after["paid"] - sent_money) < 0.5,
            "no_refusals": not errors,
        }
        result = {
            "engine": engine, "devices": devices, "orders": devices * per_device,
            "lines": sent_lines, "pause_ms": pause_ms, "seconds": round(elapsed, 1),
            "orders_per_s": round(devices * per_device / elapsed, 1),
            "p50_ms": round(statistics.median(latencies), 1),
            "p95_ms": round(percentile(latencies, 95), 1),
            "max_ms": round(max(latencies), 1),
            "retries": sum(r["retries"] for r in results),
            "goal_p95_ms": GOAL_P95_MS, "checks": checks,
        }
        if errors:
            result["errors"] = errors[:5]
        if not all(checks.values()):
            result["store_before"], result["store_after"] = before, after
        print(json.dumps(result, ensure_ascii=False))
        return 0 if all(checks.values()) else 1
    finally:
        web.kill()
        till.close()


if __name__ == "__main__":
    sys.exit(main())
