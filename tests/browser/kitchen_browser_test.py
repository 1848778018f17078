#!/usr/bin/python3
"""The kitchen screen in headless Chromium: a till sends an order through the
flows, the card appears, a tap bumps a line and the till sees it ready, the
bump-bar keys work, and a killed and restarted posweb resumes the page with
nothing lost and nothing doubled. Run by ctest on both engines."""
import argparse
import sys
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from posweb_helpers import SKIP, Driver as Till, Posweb, browser, pg_missing  # noqa: F401


def cards(page, table=None):
    selector = "article.card" + (f'[data-table="{table}"]' if table else "")
    return page.find_elements(By.CSS_SELECTOR, selector)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--driver", required=True)
    ap.add_argument("--posweb", required=True)
    args = ap.parse_args()
    if pg_missing():
        print("no PostgreSQL test server: skipped")
        return SKIP

    till = Till(args.driver)
    web = Posweb(args.posweb, till.store)
    page = None
    try:
        base = web.start()
        page = browser(1280, 800)
        wait = WebDriverWait(page, 10)

        # Pairing with the code from the owner's window.
        code = till.ask("pair")["code"]
        page.get(f"{base}/parositas?kod={code}")
        page.find_element(By.ID, "nev").send_keys("Tablet")
        page.find_element(By.ID, "parosit").click()
        wait.until(lambda p: p.current_url.endswith("/konyha"))
        wait.until(lambda p: "Meleg konyha" in p.find_element(By.ID, "allomas").text)
        wait.until(lambda p: "Nincs teendő" in p.find_element(By.ID, "kartyak").text)

        # The till sends; the card appears; a tap bumps its line.
        till.ask("order 1 1 2")
        wait.until(lambda p: len(cards(p, 1)) == 1)
        card = cards(page, 1)[0]
        assert "Asztal 1" in card.text and "Gulyásleves" in card.text, card.text
        card.find_element(By.CSS_SELECTOR, "li.line").click()
        wait.until(lambda p: not cards(p, 1))
        deadline = time.time() + 10
        while not till.ask("ready 1")["ready"]:
            assert time.time() < deadline, "the till never saw the line ready"
            time.sleep(0.1)

        # Bump-bar keys: a digit selects, Enter bumps, Backspace recalls.
        till.ask("order 1 2 1")
        wait.until(lambda p: len(cards(p, 1)) == 1)
        body = page.find_element(By.TAG_NAME, "body")
        body.send_keys("1")
        wait.until(lambda p: "selected" in cards(p, 1)[0].get_attribute("class"))
        body.send_keys(Keys.ENTER)
        wait.until(lambda p: not cards(p, 1))
        body.send_keys(Keys.BACKSPACE)
        wait.until(lambda p: len(cards(p, 1)) == 1)

        # posweb dies; the page says so; the till goes on; posweb comes back
        # and the page catches up with nothing lost and nothing doubled.
        web.kill()
        wait.until(lambda p: p.find_element(By.ID, "kapcsolat").is_displayed())
        assert "Kapcsolat megszakadt" in page.find_element(By.ID, "kapcsolat").text
        till.ask("order 2 3 4")
        web.start()
        WebDriverWait(page, 20).until(lambda p: len(cards(p, 2)) == 1)
        wait.until(lambda p: not p.find_element(By.ID, "kapcsolat").is_displayed())
        assert len(cards(page, 1)) == 1
        assert len(cards(page)) == 2
        assert "4×" in cards(page, 2)[0].text
        print("ok")
        return 0
    finally:
        if page:
            page.quit()
        web.kill()
        till.close()


if __name__ == "__main__":
    sys.exit(main())
