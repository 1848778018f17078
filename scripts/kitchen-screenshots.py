#!/usr/bin/python3
"""Screenshots of a busy kitchen station for checking by eye, at a phone's, a
tablet's and a TV's size in both themes: first fifteen usual tickets (late
and very late ones, remarks), then fifteen tickets of 6-8 lines with the
longest item names, remarks without a space, allergies and stornos, the
first and the second page, and the question a card running over to the next
page asks. Usage: kitchen-screenshots.py BUILD_DIR OUT_DIR"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "browser"))
from kitchen_browser_test import (  # noqa: E402
    SIZES, Posweb, Till, browser, send_long_tickets, send_usual_tickets)
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402


def shoot(till, base, out, name, questions=False):
    for width, height in SIZES:
        for theme in ("light", "dark"):
            page = browser(width, height, mobile=width < 900, exact=True)
            try:
                code = till.ask("pair")["code"]
                page.get(f"{base}/parositas?kod={code}")
                if theme == "dark":
                    page.execute_script("localStorage.setItem('zo_tema', 'dark')")
                page.find_element(By.ID, "parosit").click()
                WebDriverWait(page, 10).until(
                    lambda p: len(p.find_elements(By.CSS_SELECTOR, "article.card")) > 0)
                if width == 1920 and not questions:
                    page.find_element(By.ID, "osszesito").click()
                time.sleep(1.5)
                stem = os.path.join(out, f"konyha-{name}-{width}x{height}-{theme}")
                page.save_screenshot(f"{stem}.png")
                print(f"{stem}.png")
                if not questions or theme == "dark":
                    continue
                page.find_element(By.TAG_NAME, "body").send_keys(Keys.ARROW_RIGHT)
                time.sleep(0.5)
                page.save_screenshot(f"{stem}-2.png")
                print(f"{stem}-2.png")
                partial = page.find_elements(By.CSS_SELECTOR, "article.card[data-partial]")
                if partial:
                    partial[0].find_element(By.CSS_SELECTOR, ".card-head").click()
                    time.sleep(0.5)
                    page.save_screenshot(f"{stem}-kerdes.png")
                    print(f"{stem}-kerdes.png")
            finally:
                page.quit()


def main():
    build, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    till = Till(os.path.join(build, "tests", "zo_kitchen_driver"), 16)
    web = Posweb(os.path.join(build, "posweb"), till.store)
    try:
        base = web.start()
        send_usual_tickets(till)
        shoot(till, base, out, "szokasos")
        till.ask("bumpall")

        send_long_tickets(till)
        shoot(till, base, out, "hosszu", questions=True)
    finally:
        web.kill()
        till.close()


if __name__ == "__main__":
    sys.exit(main())
