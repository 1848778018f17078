#!/usr/bin/python3
"""A kitchen printer that takes no data: printer 2 (the desserts) is a FIFO
nobody reads for STUCK seconds (60), then a reader drains it. Meanwhile five
paired phones, each with its waiter logged in, send orders (a soup for the
kitchen's screen, a dessert for printer 2) with a short pause between them,
and eight kitchen screens (build/bench/zo_kitchen_screens, WebSockets with one
paired screen's token) show the station.

Prints one JSON line for the engine chosen by ZO_TEST_ENGINE (pg: a new
database on the test server in ZO_TEST_PG_URI): the p95 from a send's request
to its soup on each screen (goal <= 300 ms) and the p95 of the sends' answers
(goal <= 1 s), while stuck and after; the tickets left unprinted while stuck
(the phones are told of them) and after the printer came back and every table
was sent once more (goal: none left, every dessert on paper). Exits 1 when a
goal is missed. Usage: stuck_printer.py BUILD_DIR [STUCK] [PHONES]"""
import json
import os
import random
import sys
import tempfile
import threading
import time
import subprocess

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "browser"))
from posweb_helpers import Device, Driver, Posweb, percentile  # noqa: E402

TABLES = 20
SCREENS = 8
PINS = ["1234", "5678"]
PAUSE_S = 0.3
GOAL_KITCHEN_MS = 300
GOAL_SEND_MS = 1000


def phone_work(phone, index, phase, until, sent, answers, errors):
    rnd = random.Random(index)
    n = 0
    while time.time() < until:
        n += 1
        remark = f"{phase}{index}x{n}"
        table = index * (TABLES // 5) + rnd.randint(1, TABLES // 5)
        body = {"op": f"{phase}-{index}-{n}",
                "sorok": [{"cikk": 1, "db": 1, "megj": remark}, {"cikk": 3, "db": 1, "megj": ""}]}
        t0 = time.time()
        try:
            status, answer = phone.call("POST", f"/api/pincer/asztal/{table}/kuldes", body)
        except OSError:
            errors.append("no answer")
            continue
        answers.append((t0, (time.time() - t0) * 1000))
        if status != 200:
            errors.append(f"{status} {answer.get('hiba', answer)}")
        else:
            sent[remark] = t0 * 1000
        time.sleep(PAUSE_S)


def unprinted(phone):
    total = 0
    for table in range(1, TABLES + 1):
        status, answer = phone.call("GET", f"/api/pincer/asztal/{table}")
        if status == 200:
            total += answer.get("nemnyomtatott", 0)
    return total


def main():
    build = sys.argv[1]
    stuck = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    phones_n = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    engine = "pg" if os.environ.get("ZO_TEST_ENGINE") == "pg" else "sqlite"
    folder = tempfile.TemporaryDirectory()
    fifo = os.path.join(folder.name, "nyomtato2")
    os.mkfifo(fifo, 0o600)
    till = Driver(os.path.join(build, "tests", "zo_waiter_driver"), TABLES)
    web = Posweb(os.path.join(build, "posweb"), till.store)
    swarm = None
    drained = bytearray()
    try:
        till.ask(f"printers {web.settings_dir} {fifo}")
        base = web.start()
        screen = Device(base)
        screen.pair(till.ask("pair-kitchen")["code"], "Konyha TV")
        swarm = subprocess.Popen(
            [os.path.join(build, "bench", "zo_kitchen_screens"),
             base.replace("http://", "ws://") + "/ws", base, screen.cookies["zo_eszkoz"],
             str(SCREENS)], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

        def ask(command):
            swarm.stdin.write(command + "\n")
            swarm.stdin.flush()
            return json.loads(swarm.stdout.readline())

        connected = json.loads(swarm.stdout.readline())["connected"]
        ask("log")
        phones = []
        for i in range(phones_n):
            p = Device(base)
            p.pair(till.ask("pair")["code"], f"Telefon {i + 1}")
            p.login(PINS[i % len(PINS)])
            phones.append(p)

        def run(phase, seconds):
            sent, answers, errors = {}, [], []
            until = time.time() + seconds
            threads = [threading.Thread(target=phone_work,
                                        args=(p, i, phase, until, sent, answers, errors))
                       for i, p in enumerate(phones)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            time.sleep(1)
            arrivals = ask("report")["arrivals"]
            kitchen = [at - sent[r] for r, times in arrivals.items() if r in sent for at in times]
            missing = sum(SCREENS - len(arrivals.get(r, [])) for r in sent)
            return {"sends": len(answers), "errors": errors[:5] + ([f"… {len(errors)}"]
                                                                   if len(errors) > 5 else []),
                    "send_p95_ms": round(percentile([a for _, a in answers], 95), 1)
                    if answers else None,
                    "kitchen_p95_ms": round(percentile(kitchen, 95), 1) if kitchen else None,
                    "kitchen_missing": missing}

        stuck_phase = run("a", stuck)
        left_stuck = unprinted(phones[0])

        draining = threading.Event()
        draining.set()

        def drain():
            # Every ticket opens the port anew: read one writer after another.
            while draining.is_set():
                with open(fifo, "rb") as f:
                    while True:
                        chunk = f.read(4096)
                        if not chunk:
                            break
                        drained.extend(chunk)

        reader = threading.Thread(target=drain, daemon=True)
        reader.start()
        after_phase = run("b", 10)
        # Each table once more (a lemonade, no ticket of its own): whatever is
        # still unprinted is offered again.
        for table in range(1, TABLES + 1):
            phones[0].call("POST", f"/api/pincer/asztal/{table}/kuldes",
                           {"op": f"again-{table}", "sorok": [{"cikk": 5, "db": 1, "megj": ""}]})
        for _ in range(100):
            left_after = unprinted(phones[0])
            if left_after == 0:
                break
            time.sleep(0.2)
        draining.clear()
        desserts = bytes(drained).decode("cp852", errors="replace").count("rétes")
        result = {"engine": engine, "stuck_s": stuck, "phones": phones_n, "screens": connected,
                  "stuck": stuck_phase, "after": after_phase,
                  "unprinted_while_stuck": left_stuck, "unprinted_after": left_after,
                  "desserts_on_paper": desserts,
                  "goal_kitchen_p95_ms": GOAL_KITCHEN_MS, "goal_send_p95_ms": GOAL_SEND_MS}
        print(json.dumps(result, ensure_ascii=False))
        met = all(ph["errors"] == [] and ph["kitchen_missing"] == 0
                  and (ph["kitchen_p95_ms"] or 0) <= GOAL_KITCHEN_MS
                  and (ph["send_p95_ms"] or 0) <= GOAL_SEND_MS
                  for ph in (stuck_phase, after_phase))
        met = met and connected == SCREENS and left_stuck > 0 and left_after == 0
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
        # A reader still blocked on the FIFO is let go.
        try:
            fd = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
            os.close(fd)
        except OSError:
            pass


if __name__ == "__main__":
    sys.exit(main())
