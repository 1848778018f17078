#!/usr/bin/python3
"""The kitchen screen in headless Chromium: a till sends an order through the
flows, the card appears, a tap bumps a line and the till sees it ready, the
bump-bar keys work, and a killed and restarted posweb resumes the page with
nothing lost and nothing doubled. Then a busy evening at a phone's, a
tablet's and a TV's size: usual tickets fill the screen, and tickets with
long names and remarks wrap, nothing is cut or scrolls sideways, every line
is on a page once, stornos and allergies come first, and a card with lines
on another page asks before its head bumps it. Run by ctest on both engines."""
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


SIZES = ((1920, 1080), (1280, 800), (390, 844))

USUAL_ITEMS = ["Gulyásleves", "Rántott sajt", "Palacsinta", "Marhapörkölt", "Húsleves",
               "Rántott csirkemell", "Sült hekk", "Somlói galuska"]
# Names of 40 characters, the widest the till's item list takes but two.
LONG_ITEMS = ["Marhapörkölt házi galuskával, savanyúság", "Tyúkhúsleves cérnametélttel, zöldséggel!",
              "Rántott sajt rizzsel, tartármártással is", "Csirkepaprikás galuskával, tejföllel, só",
              "Bakonyi sertésszelet burgonyapürével, só", "Harcsapaprikás túrós csuszával, tepertő!",
              "Somlói galuska tejszínhabbal, csokiöntet", "Gundel palacsinta diókrémmel, csokiöntet"]
LONG_REMARK = "gluténmentes" * 8 + "tejm"  # 100 characters without a space
ALLERGY = "DIÓALLERGIA! tartár nélkül"



def long_ticket_lines(table):
    """6-8 lines; the first table's ticket (all of its lines with long remarks)
    is taller than a phone's screen."""
    return 8 if table == 1 else 6 + table % 3


# Everything the checks need from the page in one go: the parts of the cards
# shown, their lines, what overflows, and how full the columns are.
LAYOUT = """
const vw = innerWidth, vh = innerHeight;
const inView = (r) => r.top >= -0.5 && r.left >= -0.5 && r.bottom <= vh + 0.5 &&
  r.right <= vw + 0.5;
const over = [];
for (const e of [document.documentElement, document.body, ...document.querySelectorAll(
    "#sav, #kartyak, .col, .card, .card-head, .line")])
  if (e.scrollWidth > e.clientWidth) over.push(e.className || e.id || e.tagName);
const box = document.getElementById("kartyak");
const s = getComputedStyle(box);
const height = box.clientHeight - parseFloat(s.paddingTop) - parseFloat(s.paddingBottom);
const cols = [...box.querySelectorAll(".col")];
return {
  over,
  page: document.getElementById("oldal").textContent,
  filled: cols.reduce((a, c) => a + Math.min(c.offsetHeight, height), 0) / (cols.length * height),
  parts: [...box.querySelectorAll("article.card")].map((c) => ({
    key: c.dataset.run + "/" + c.dataset.table, partial: c.dataset.partial === "1",
    inView: inView(c.getBoundingClientRect()),
    lines: [...c.querySelectorAll("li.line")].map((l) => ({
      id: l.dataset.id, cls: l.className, inView: inView(l.getBoundingClientRect())})),
  })),
};
"""


def open_screen(till, base, width, height):
    """A kitchen screen of the given size, paired, with its cards shown."""
    page = browser(width, height, mobile=width < 900, exact=True)
    code = till.ask("pair")["code"]
    page.get(f"{base}/parositas?kod={code}")
    page.find_element(By.ID, "parosit").click()
    WebDriverWait(page, 10).until(lambda p: cards(p))
    return page


def pages(page):
    """The layout of every page of the screen, the arrow keys paging on."""
    body = page.find_element(By.TAG_NAME, "body")
    out = [page.execute_script(LAYOUT)]
    while "→" in out[-1]["page"]:
        assert len(out) < 40, "the pages never end"
        before = out[-1]["page"]
        body.send_keys(Keys.ARROW_RIGHT)
        WebDriverWait(page, 5).until(lambda p: p.find_element(By.ID, "oldal").text != before)
        out.append(page.execute_script(LAYOUT))
    for _ in out[1:]:
        body.send_keys(Keys.ARROW_LEFT)
    return out


def check_pages(layouts, expected_lines, size):
    """Every line on a page once and on screen, nothing overflows, a card's
    stornos and allergies before its other lines."""
    seen, order = [], {}
    for n, lay in enumerate(layouts, 1):
        assert not lay["over"], f"{size} page {n}: overflows sideways: {lay['over']}"
        for part in lay["parts"]:
            assert part["inView"], f"{size} page {n}: a card is off the screen"
            for line in part["lines"]:
                assert line["inView"], f"{size} page {n}: line {line['id']} is off the screen"
                seen.append(line["id"])
                order.setdefault(part["key"], []).append(line["cls"])
    assert sorted(seen) == sorted(set(seen)), f"{size}: a line is shown twice"
    assert len(seen) == expected_lines, f"{size}: {len(seen)} lines shown of {expected_lines}"
    for key, classes in order.items():
        first = [("voided" in c or "allergy" in c) for c in classes]
        assert first == sorted(first, reverse=True), f"{size}: card {key}: {classes}"


def send_usual_tickets(till):
    """Fifteen tickets of 4-6 lines with usual names, sent 2 to 30 minutes ago
    (late and very late ones among them), a remark here and there."""
    for n, name in enumerate(USUAL_ITEMS, 1):
        till.ask(f"item {n} {name}")
    for t in range(1, 16):
        for i in range(4 + t % 3):
            remark = "csípős" if (t + i) % 7 == 0 else "2 gluténmentes" if (t + i) % 11 == 0 \
                else ""
            till.ask(f"add {t} {(t + i) % 8 + 1} {1 + i % 2} {remark}".strip())
        till.ask(f"send-ago {32 - 2 * t} {t}")


def send_long_tickets(till):
    """Fifteen tickets of 6-8 lines with the longest names, remarks without a
    space, an allergy last and a storno in the middle of some, at tables
    alike but for their numbers. Returns the number of lines sent."""
    for n, name in enumerate(LONG_ITEMS, 1):
        till.ask(f"item {n} {name}")
    for t in range(1, 16):
        till.ask(f"table {t} TERASZ {t}")
    sent = 0
    for t in range(1, 16):
        lines = []
        count = long_ticket_lines(t)
        for i in range(count):
            remark = LONG_REMARK if i % 3 == 1 or t == 1 else \
                ALLERGY if i == count - 1 and t % 2 else ""
            lines.append(till.ask(f"add {t} {(t + i) % 8 + 1} {1 + i % 3} {remark}".strip())
                         ["line"])
        till.ask(f"send-ago {40 - 2 * t} {t}")
        if t % 3 == 0:
            till.ask(f"void {lines[count // 2]}")
        sent += count
    return sent


def busy_evening(args):
    till = Till(args.driver, 16)
    web = Posweb(args.posweb, till.store)
    try:
        base = web.start()
        # Usual tickets of 4-6 lines: twelve on a TV, six on a tablet at least,
        # and while some wait for the next page, no third of the screen is empty.
        send_usual_tickets(till)
        for (width, height), least in zip(SIZES[:2], (12, 6)):
            page = open_screen(till, base, width, height)
            try:
                lay = page.execute_script(LAYOUT)
                whole = {p["key"] for p in lay["parts"]} - {
                    p["key"] for p in lay["parts"] if p["partial"]}
                assert len(whole) >= least, f"{width}x{height}: {len(whole)} cards shown"
                if "→" in lay["page"]:
                    assert lay["filled"] > 2 / 3, f"{width}x{height}: filled {lay['filled']:.2f}"
            finally:
                page.quit()
        till.ask("bumpall")

        expected = send_long_tickets(till)
        # The phone first: the first ticket, taller than its screen, runs over.
        for width, height in reversed(SIZES):
            page = open_screen(till, base, width, height)
            try:
                WebDriverWait(page, 10).until(lambda p: p.execute_script(LAYOUT)["parts"])
                check_pages(pages(page), expected, f"{width}x{height}")
                if width < 900:
                    # A card running over to the next page: its head asks;
                    # "Mégsem" keeps it, "Mind kész" makes all its lines.
                    part = next(p for p in cards(page) if p.get_attribute("data-partial"))
                    table = part.get_attribute("data-table")
                    part.find_element(By.CSS_SELECTOR, ".card-head").click()
                    WebDriverWait(page, 5).until(
                        lambda p: p.find_element(By.ID, "kerdes").is_displayed())
                    page.find_element(By.ID, "kerdesnem").click()
                    time.sleep(0.5)
                    assert cards(page, table), "a cancelled question bumped the card"
                    cards(page, table)[0].find_element(By.CSS_SELECTOR, ".card-head").click()
                    page.find_element(By.ID, "kerdesigen").click()
                    WebDriverWait(page, 10).until(lambda p: not cards(p, table))
                else:
                    # A card shown whole: its head bumps it at once.
                    part = next(p for p in cards(page) if not p.get_attribute("data-partial"))
                    table = part.get_attribute("data-table")
                    part.find_element(By.CSS_SELECTOR, ".card-head").click()
                    WebDriverWait(page, 10).until(lambda p: not cards(p, table))
                    assert not page.find_element(By.ID, "kerdes").is_displayed()
                expected -= long_ticket_lines(int(table))
            finally:
                page.quit()
    finally:
        web.kill()
        till.close()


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
    finally:
        if page:
            page.quit()
        web.kill()
        till.close()
    busy_evening(args)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
