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

With ZO_WAITER_FOLLOW=1 (the default; 0 only sends) every device also does
what the page does beside its sends: it long-polls the change feed and on
every change reads the floor again, and its open table (the one it last sent
to) when the change names it. The reads are counted, and posweb's processor
time per order is reported (cpu_ms_per_order), so that what the devices'
reading costs the server shows.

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


def follow_changes(reader, seq, state, stop, result):
    """The page's watch: long poll, then the floor read again on every change
    and the open table when the change names it."""
    while not stop.is_set():
        try:
            status, answer = reader.call("GET", f"/api/pincer/valtozasok?since={seq}")
        except OSError:
            time.sleep(0.1)
            continue
        if status != 200:
            result["errors"].append(f"valtozasok {status} {answer.get('hiba', answer)}")
            return
        changed = answer.get("asztalok") or []
        every = bool(answer.get("mind"))
        seq = answer.get("seq", seq)
        if not changed and not every:
            continue
        reader.call("GET", "/api/pincer/asztalok")
        result["floor_reads"] += 1
        table = state.get("table")
        if table and (every or table in changed):
            reader.call("GET", f"/api/pincer/asztal/{table}")
            result["table_reads"] += 1


def run_device(device, base, code, orders, pause_ms, follow, start, result):
    d = Device(base)
    d.pair(code, f"Telefon {device + 1}")
    d.login(PINS[device % len(PINS)])
    # The page's change watch on a connection of its own, with the same cookies.
    state, stop, watcher = {}, threading.Event(), None
    if follow:
        reader = Device(base)
        reader.cookies = dict(d.cookies)
        _, floor = reader.call("GET", "/api/pincer/asztalok")
        watcher = threading.Thread(target=follow_changes,
                                   args=(reader, floor.get("seq", 0), state, stop, result))
    rnd = random.Random(1000 + device)
    start.wait()
    if watcher:
        watcher.start()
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
        state["table"] = table
        result["sent"] += 1
    result["done"].wait()
    stop.set()
    if watcher:
        # The watch ends with its poll's answer: the store changes once more at
        # the settlement, or the poll times out.
        watcher.join(timeout=30)
    d.close()


def cpu_ms(pid):
    """The process's user and system time so far, in milliseconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


def main():
    build = sys.argv[1]
    devices = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    per_device = int(sys.argv[3]) if len(sys.argv) > 3 else 50
    pause_ms = int(os.environ.get("ZO_WAITER_PAUSE_MS", "1000"))
    follow = os.environ.get("ZO_WAITER_FOLLOW", "1") != "0"
    engine = "pg" if os.environ.get("ZO_TEST_ENGINE") == "pg" else "sqlite"
    till = Driver(os.path.join(build, "tests", "zo_waiter_driver"), TABLES)
    web = Posweb(os.path.join(build, "posweb"), till.store)
    try:
        till.ask("pay-on-device")
        till.ask(f"printers {web.settings_dir}")
        base = web.start()
        plans = [orders_of(d, per_device) for d in range(devices)]
        done = threading.Event()
        results = [{"latencies": [], "errors": [], "retries": 0, "floor_reads": 0,
                    "table_reads": 0, "sent": 0, "done": done} for _ in range(devices)]
        start = threading.Barrier(devices + 1)
        threads = []
        for d in range(devices):
            code = till.ask("pair")["code"]
            t = threading.Thread(target=run_device, args=(d, base, code, plans[d], pause_ms,
                                                          follow, start, results[d]))
            t.start()
            threads.append(t)
        start.wait()
        began = time.perf_counter()
        cpu_before = cpu_ms(web.proc.pid)
        while any(r["sent"] < per_device for r in results) \
                and any(t.is_alive() for t in threads):
            time.sleep(0.05)
        elapsed = time.perf_counter() - began
        cpu_used = cpu_ms(web.proc.pid) - cpu_before
        done.set()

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
            # The payment names the total and the lines the phone showed.
            _, shown = payer.call("GET", f"/api/pincer/asztal/{table}")
            status, answer = payer.call("POST", f"/api/pincer/asztal/{table}/fizet",
                                        {"op": f"fizet-{table}", "osszeg": shown["osszeg"],
                                         "sorok": [line["id"] for line in shown["sorok"]]})
            if status != 200:
                errors.append(f"fizet {table}: {status} {answer.get('hiba', answer)}")
        payer.close()
        for t in threads:
            t.join()
        after = till.ask("check")

        bills = after["bills"]
        checks = {
            "lines_once": before["lines"] == sent_lines and before["qty"] == sent_qty,
            # One run an order, two when its paperless lines went to the
            # screens with the booking and its paper lines on as a run of
            # their own.
            "runs_once": devices * per_device <= before["runs"] <= 2 * devices * per_device,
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
            "follow": follow,
            "floor_reads": sum(r["floor_reads"] for r in results),
            "table_reads": sum(r["table_reads"] for r in results),
            "cpu_ms_per_order": round(cpu_used / (devices * per_device), 2),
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
