#!/usr/bin/python3
"""Screenshots of a busy kitchen station (twelve cards, late and very late
ones among them, an addition, remarks, a void) at 1280x800 and 1920x1080 in
both themes, for checking by eye. Usage: kitchen-screenshots.py BUILD_DIR OUT_DIR"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "browser"))
from kitchen_browser_test import Posweb, Till, browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

ORDERS = [  # minutes ago, table, item, quantity, remark
    (26, 1, 1, 2, ""), (24, 2, 2, 1, "sok tartárral"), (21, 3, 3, 4, ""),
    (15, 4, 1, 1, "csípős"), (13, 5, 2, 2, ""), (11, 6, 3, 1, "nutellás"),
    (8, 7, 1, 3, ""), (6, 1, 2, 1, ""), (4, 8, 3, 2, ""), (3, 9, 1, 1, ""),
    (2, 10, 2, 6, "2 gluténmentes"), (1, 11, 3, 1, ""),
]


def main():
    build, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    till = Till(os.path.join(build, "tests", "zo_kitchen_driver"))
    web = Posweb(os.path.join(build, "posweb"), till.store)
    try:
        base = web.start()
        for ago, table, item, qty, remark in ORDERS:
            till.ask(f"order-ago {ago} {table} {item} {qty} {remark}".strip())
        code = till.ask("pair")["code"]
        for width, height in ((1280, 800), (1920, 1080)):
            for theme in ("light", "dark"):
                page = browser(width, height)
                try:
                    page.get(f"{base}/parositas?kod={code}")
                    if theme == "dark":
                        page.execute_script("localStorage.setItem('zo_tema', 'dark')")
                    page.find_element(By.ID, "parosit").click()
                    WebDriverWait(page, 10).until(
                        lambda p: len(p.find_elements(By.CSS_SELECTOR, "article.card")) > 0)
                    if width == 1920:
                        page.find_element(By.ID, "osszesito").click()
                    time.sleep(1.5)
                    path = os.path.join(out, f"konyha-{width}x{height}-{theme}.png")
                    page.save_screenshot(path)
                    print(path)
                finally:
                    page.quit()
                code = till.ask("pair")["code"]
    finally:
        web.kill()
        till.close()


if __name__ == "__main__":
    sys.exit(main())
