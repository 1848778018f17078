#!/usr/bin/python3
"""Commit-to-DOM latency of the kitchen screens: eight screens (tabs of one
headless Chromium) show one station; the till (zo_kitchen_driver, over the
flows) sends an order, and each screen notes the moment the card enters its
DOM. Prints p50 and p95 over every screen and order, and posweb's resident
memory with the eight screens connected, for the engine chosen by
ZO_TEST_ENGINE (pg: the test server in ZO_TEST_PG_URI).

Goals: p95 <= 300 ms on SQLite, <= 150 ms on PostgreSQL; posweb <= 60 MiB.
Usage: kitchen_latency.py BUILD_DIR [ORDERS]"""
import json
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "browser"))
from kitchen_browser_test import Posweb, Till, browser  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

SCREENS = 8
WATCH = """
window.zoSeen = window.zoSeen || {};
new MutationObserver(() => {
  for (const c of document.querySelectorAll('article.card'))
    if (!(c.dataset.run in window.zoSeen)) window.zoSeen[c.dataset.run] = Date.now();
}).observe(document.getElementById('kartyak'), {childList: true, subtree: true});
"""


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def percentile(values, p):
    values = sorted(values)
    k = (len(values) - 1) * p / 100
    lo, hi = int(k), min(int(k) + 1, len(values) - 1)
    return values[lo] + (values[hi] - values[lo]) * (k - lo)


def main():
    build = sys.argv[1]
    orders = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    engine = "pg" if os.environ.get("ZO_TEST_ENGINE") == "pg" else "sqlite"
    till = Till(os.path.join(build, "tests", "zo_kitchen_driver"))
    web = Posweb(os.path.join(build, "posweb"), till.store)
    page = None
    try:
        base = web.start()
        page = browser(1280, 800)
        code = till.ask("pair")["code"]
        page.get(f"{base}/parositas?kod={code}")
        page.find_element(By.ID, "parosit").click()
        WebDriverWait(page, 10).until(lambda p: p.current_url.endswith("/konyha"))
        tabs = [page.current_window_handle]
        for _ in range(SCREENS - 1):
            page.switch_to.new_window("window")
            page.get(f"{base}/konyha")
            tabs.append(page.current_window_handle)
        for t in tabs:
            page.switch_to.window(t)
            WebDriverWait(page, 10).until(
                lambda p: "Nincs teendő" in p.find_element(By.ID, "kartyak").text)
            page.execute_script(WATCH)
        time.sleep(1)
        memory = rss_kib(web.proc.pid)

        latencies = []
        for i in range(orders):
            sent = till.ask(f"order {i % 20 + 1} {i % 3 + 1} 1")
            run, committed = str(sent["run"]), sent["committed"]
            for t in tabs:
                page.switch_to.window(t)
                WebDriverWait(page, 10, poll_frequency=0.02).until(
                    lambda p: p.execute_script("return window.zoSeen[arguments[0]]", run))
                seen = page.execute_script("return window.zoSeen[arguments[0]]", run)
                latencies.append(seen - committed)
            till.ask("bumpall")
            time.sleep(0.2)
        memory = max(memory, rss_kib(web.proc.pid))
        result = {
            "engine": engine, "screens": SCREENS, "orders": orders,
            "p50_ms": round(statistics.median(latencies), 1),
            "p95_ms": round(percentile(latencies, 95), 1),
            "max_ms": max(latencies),
            "posweb_rss_mib": round(memory / 1024, 1),
            "goal_p95_ms": 150 if engine == "pg" else 300, "goal_rss_mib": 60,
        }
        print(json.dumps(result))
        return 0
    finally:
        if page:
            page.quit()
        web.kill()
        till.close()


if __name__ == "__main__":
    sys.exit(main())
