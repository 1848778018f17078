#!/usr/bin/python3
"""Screenshots of the waiter's pages at phone (390x844), tablet (1280x800) and
TV (1920x1080) size, for checking by eye, with the longest names the till
takes (a waiter of 20 characters, items of 40, tables alike but for their
numbers): the PIN pad, the floor (some tables busy, one with lines the
kitchen made), the picker with its notice of an item added, a table's order
with a ready line and a draft of new lines, and the storno dialog.
Usage: waiter-screenshots.py BUILD_DIR OUT_DIR"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "browser"))
from posweb_helpers import Driver, Posweb, browser  # noqa: E402
from waiter_browser_test import LONG_ITEM, LONG_WAITER  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

ORDERS = [  # table, item, quantity (the till's orders)
    (1, 1, 2), (1, 3, 2), (3, 2, 1), (4, 5, 4), (4, 1, 1), (7, 4, 2), (9, 3, 1), (12, 1, 3),
]
NAMES = [("waiter", 1, LONG_WAITER), ("item", 1, LONG_ITEM),
         ("item", 2, "Tyúkhúsleves cérnametélttel, zöldséggel!"), ("table", 1, "TERASZ 1"),
         ("table", 2, "TERASZ 2"), ("table", 3, "Különterem ablaknál")]


def shot(page, out, width, height, name):
    time.sleep(0.6)
    path = os.path.join(out, f"pincer-{width}x{height}-{name}.png")
    page.save_screenshot(path)
    print(path)


def tap(page, selector):
    WebDriverWait(page, 10).until(
        lambda p: p.find_elements(By.CSS_SELECTOR, selector)
        and p.find_element(By.CSS_SELECTOR, selector).is_displayed())
    page.find_element(By.CSS_SELECTOR, selector).click()


def main():
    build, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    till = Driver(os.path.join(build, "tests", "zo_waiter_driver"), 14)
    web = Posweb(os.path.join(build, "posweb"), till.store)
    try:
        till.ask(f"printers {web.settings_dir}")
        base = web.start()
        for kind, key, name in NAMES:
            till.ask(f"name {kind} {key} {name}")
        for table, item, qty in ORDERS:
            till.ask(f"order {table} {item} {qty}")
        till.ask("ready 4")
        till.ask("ready 1")
        till.ask("order 1 2 1")
        till.ask("storno-password titok")
        for width, height in ((390, 844), (1280, 800), (1920, 1080)):
            phone = width < 900
            page = browser(width, height, mobile=width < 1900, exact=True)
            try:
                page.get(f"{base}/parositas?kod={till.ask('pair')['code']}")
                page.find_element(By.ID, "parosit").click()
                WebDriverWait(page, 10).until(
                    lambda p: p.find_element(By.ID, "belepes").is_displayed())
                for digit in "12":
                    tap(page, f'#pinbill [data-szam="{digit}"]')
                shot(page, out, width, height, "pin")
                for digit in "34":
                    tap(page, f'#pinbill [data-szam="{digit}"]')
                tap(page, "#pinbelep")
                WebDriverWait(page, 10).until(
                    lambda p: p.find_element(By.ID, "munka").is_displayed())
                shot(page, out, width, height, "terem")

                tap(page, f'{"#asztallista" if phone else "#terkep"} button[data-asztal="1"]')
                WebDriverWait(page, 10).until(
                    lambda p: p.find_elements(By.CSS_SELECTOR, "#nyitottsorok button.sor"))
                if phone:
                    tap(page, "#tetelgomb")
                page.find_element(By.ID, "kereses").send_keys("leves")
                tap(page, '#cikkek button[data-cikk="2"]')
                tap(page, '#cikkek button[data-cikk="2"]')
                shot(page, out, width, height, "valaszto")
                if phone:
                    tap(page, "#valasztokesz")
                tap(page, "#vazlatsorok li.vazlatsor button.megjegyzes")
                page.find_element(By.ID, "megjegyzesmezo").send_keys("egyik csípős")
                tap(page, "#ablakgombok button.primary")
                shot(page, out, width, height, "rendeles")

                tap(page, "#nyitottsorok button.sor")
                WebDriverWait(page, 10).until(
                    lambda p: p.find_element(By.ID, "ablak").is_displayed())
                shot(page, out, width, height, "storno")
            finally:
                page.quit()
    finally:
        web.kill()
        till.close()


if __name__ == "__main__":
    sys.exit(main())
