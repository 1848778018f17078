#!/usr/bin/python3
"""The waiter's pages in headless Chromium, at phone and at tablet size: pair,
PIN, a table, one item found by accent-free typing and one by its category,
quantity and remark, "Küldés" → the lines are in the store, the kitchen ticket
printed on the item's printer and the till's board shows the table occupied
with its total. Then the reply of a send is lost after posweb booked it, and
the page is reloaded while the answers keep getting lost: once they come
through again the order is in the store exactly once, every try having
carried the same op id. A session ended under the page asks the PIN and the
kept draft goes out after it; a line the till adds appears by itself. A
refused send keeps its lines in the draft; a storno asks the password.
A draft belongs to the waiter who typed it: the next waiter on the device
neither sees nor sends it, and it goes once when its waiter is back.
Run by ctest on both engines; the till is played by zo_waiter_driver."""
import argparse
import json
import sys

from selenium.common.exceptions import StaleElementReferenceException, WebDriverException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from posweb_helpers import SKIP, CuttingProxy, Driver, Posweb, browser, pg_missing, wait_for

PIN = "1234"  # Kati, waiter 1
OTHER_PIN = "5678"  # Bence, waiter 2
GULYAS, RETES, SOMLOI, LIMONADE = 1, 3, 4, 5


def css(page, selector):
    return page.find_elements(By.CSS_SELECTOR, selector)


def tap(page, selector):
    """Clicks the first match once it is shown and enabled. The page draws its
    lists again on every change in the store, so an element found a moment
    ago may be gone: it is then looked up again (a stale element was never
    clicked)."""
    def attempt(p):
        found = css(p, selector)
        if not found or not found[0].is_displayed() or not found[0].is_enabled():
            return False
        found[0].click()
        return True
    WebDriverWait(page, 10, ignored_exceptions=[StaleElementReferenceException]).until(attempt)


def stored_draft(page, table, waiter=1):
    text = page.execute_script("return localStorage.getItem(arguments[0])",
                               f"zo_vazlat_{waiter}_{table}")
    return json.loads(text) if text else None


def log_in(page, pin=PIN):
    WebDriverWait(page, 10).until(lambda p: p.find_element(By.ID, "belepes").is_displayed())
    for digit in pin:
        tap(page, f'#pinbill [data-szam="{digit}"]')
    tap(page, "#pinbelep")
    WebDriverWait(page, 10).until(lambda p: p.find_element(By.ID, "munka").is_displayed())


def add_by_search(page, text, item, phone):
    if phone:
        tap(page, "#tetelgomb")
    box = page.find_element(By.ID, "kereses")
    box.clear()
    box.send_keys(text)
    tap(page, f'#cikkek button[data-cikk="{item}"]')
    if phone:
        tap(page, "#valasztokesz")


def open_lines(page):
    # Read in one go: the list is drawn anew whenever the table changes.
    return page.execute_script("""
        return [...document.querySelectorAll('#nyitottsorok button.sor')]
            .map(b => b.innerText)""")


def send_and_wait(page, table):
    tap(page, "#kuldes")
    WebDriverWait(page, 15).until(lambda p: stored_draft(p, table) is None)


def order_round(till, web, base, width, height, table):
    """PIN, table, two items, quantity, remark, Küldés; the store, the ticket
    and the till's board checked. Returns the page, logged in at the table."""
    phone = width < 900
    page = browser(width, height, mobile=True)
    wait = WebDriverWait(page, 10)
    code = till.ask("pair")["code"]
    page.get(f"{base}/parositas?kod={code}")
    page.find_element(By.ID, "parosit").click()
    # The pairing page replaces itself with the waiter page once paired; a
    # look-up while that navigation runs is aborted, so wait for it to land.
    WebDriverWait(page, 10).until(lambda p: "/parositas" not in p.current_url)

    # A wrong PIN is refused in Hungarian; the right one lets the waiter in.
    WebDriverWait(page, 10, ignored_exceptions=(WebDriverException,)).until(
        lambda p: p.find_element(By.ID, "belepes").is_displayed())
    for digit in "9999":
        tap(page, f'#pinbill [data-szam="{digit}"]')
    tap(page, "#pinbelep")
    wait.until(lambda p: "Hibás PIN" in p.find_element(By.ID, "pinhiba").text)
    log_in(page)
    assert "Kati" in page.find_element(By.ID, "pincernev").text

    # The floor: a list on the phone, the plan on the tablet.
    where = "#asztallista" if phone else "#terkep"
    other = "#terkep" if phone else "#asztallista"
    tap(page, f'{where} button[data-asztal="{table}"]')
    # One look in the page: the floor is drawn again whenever the store changes.
    assert not page.execute_script(
        "return [...document.querySelectorAll(arguments[0])]"
        ".some((b) => b.getClientRects().length > 0)", f"{other} button")
    wait.until(lambda p: f"Asztal {table}" in p.find_element(By.ID, "asztal").text
               or f"Asztal {table}" in p.find_element(By.ID, "cim").text)

    # One item by typing without accents, one by its category; the draft is
    # stored from the first tap.
    add_by_search(page, "retes", RETES, phone)
    assert [line["cikk"] for line in stored_draft(page, table)["sorok"]] == [RETES]
    if phone:
        tap(page, "#tetelgomb")
    tap(page, '#csoportok button[data-kod="ETEL"]')
    tap(page, f'#cikkek button[data-cikk="{GULYAS}"]')
    if phone:
        tap(page, "#valasztokesz")
    wait.until(lambda p: len(css(p, "#vazlatsorok li.vazlatsor")) == 2)
    gulyas = css(page, "#vazlatsorok li.vazlatsor")[1]
    gulyas.find_element(By.CSS_SELECTOR, "button.plusz").click()
    wait.until(lambda p: css(p, "#vazlatsorok li.vazlatsor")[1]
               .find_element(By.CSS_SELECTOR, ".db").text == "2")
    css(page, "#vazlatsorok li.vazlatsor")[0].find_element(
        By.CSS_SELECTOR, "button.megjegyzes").click()
    page.find_element(By.ID, "megjegyzesmezo").send_keys("forrón")
    tap(page, "#ablakgombok button.primary")
    wait.until(lambda p: "forrón" in p.find_element(By.ID, "vazlatsorok").text)
    assert "Küldés (3)" in page.find_element(By.ID, "kuldes").text

    send_and_wait(page, table)
    wait.until(lambda p: len(open_lines(p)) == 2)
    # The answer may leave before the paper ("nyomtatás folyamatban").
    wait_for("the kitchen ticket", lambda: all(
        line["nyomtatva"] for line in till.ask(f"lines {table}")["lines"]))
    lines = till.ask(f"lines {table}")["lines"]
    got = sorted((line["cikk"], line["db"], line["megj"]) for line in lines)
    assert got == [(GULYAS, 2, ""), (RETES, 1, "forrón")], got
    assert all(line["nyomtatva"] and line["pincer"] == 1 for line in lines), lines
    # Only printer 2 prints kitchen tickets on paper (printer 1 has a screen).
    ticket = web.printed().lower()
    assert "rétes" in ticket and "forrón" in ticket and "gulyás" not in ticket, ticket
    board = till.ask(f"board {table}")
    assert board["foglalt"] and board["osszeg"] == 2 * 1200 + 650, board
    return page


def lost_replies(till, proxy, page, table):
    """The reply of a send lost after posweb booked it, a reload while the
    replies keep getting lost, then the way clear: booked exactly once."""
    add_by_search(page, "somloi", SOMLOI, phone=False)
    proxy.drop(r"/kuldes$", -1)
    tap(page, "#kuldes")
    wait_for("the first lost reply", lambda: proxy.dropped)
    draft = stored_draft(page, table)
    assert draft and draft["kuldes"] and [line["cikk"] for line in draft["kuldes"]["sorok"]] \
        == [SOMLOI], draft
    op = draft["kuldes"]["op"]
    assert css(page, "#vazlatsorok li.vazlatsor.kuldes")

    page.refresh()
    WebDriverWait(page, 10).until(lambda p: p.find_element(By.ID, "munka").is_displayed())
    wait_for("a lost reply after the reload", lambda: len(proxy.dropped) >= 2, timeout=15)
    assert stored_draft(page, table)["kuldes"]["op"] == op
    proxy.stop_dropping()
    WebDriverWait(page, 20).until(lambda p: stored_draft(p, table) is None)
    WebDriverWait(page, 10).until(lambda p: any("Somlói" in t for t in open_lines(p)))

    sends = [body for path, body in proxy.bodies
             if path == f"/api/pincer/asztal/{table}/kuldes" and body["sorok"][0]["cikk"] == SOMLOI]
    assert len(sends) >= 3 and {body["op"] for body in sends} == {op}, sends
    somloi = [line for line in till.ask(f"lines {table}")["lines"] if line["cikk"] == SOMLOI]
    assert len(somloi) == 1 and somloi[0]["db"] == 1, somloi


def expired_session(till, page, table):
    """The session ends under the page: the send asks the PIN, and the kept
    draft goes out after it. The till's line then appears by itself."""
    add_by_search(page, "gulyas", GULYAS, phone=False)
    # The session ends on the server; the very next thing the waiter does is "Küldés".
    page.execute_script("""
        return fetch('/api/pincer/kilepes', {method: 'POST', body: '{}',
                     headers: {'Content-Type': 'application/json'}})
            .then(() => document.getElementById('kuldes').click())""")
    WebDriverWait(page, 10).until(lambda p: p.find_element(By.ID, "belepes").is_displayed())
    assert stored_draft(page, table)["kuldes"]
    log_in(page)
    WebDriverWait(page, 15).until(lambda p: stored_draft(p, table) is None)
    gulyas = [line for line in till.ask(f"lines {table}")["lines"] if line["cikk"] == GULYAS]
    assert sorted(line["db"] for line in gulyas) == [1, 2], gulyas

    before = len(open_lines(page))
    till.ask(f"order {table} 2 1")
    WebDriverWait(page, 15).until(lambda p: len(open_lines(p)) == before + 1)
    assert any("Húsleves" in t for t in open_lines(page))


def refusal_and_storno(till, page, table):
    """A send the server refuses (the item was deleted meanwhile): the message
    is shown and the lines stay in the draft for the waiter to fix. Then a
    storno: a wrong password is refused in the dialog, the right one with a
    reason takes the line off."""
    add_by_search(page, "limon", LIMONADE, phone=False)
    till.ask(f"delete-item {LIMONADE}")
    tap(page, "#kuldes")
    WebDriverWait(page, 10).until(lambda p: p.find_element(By.ID, "uzenet").is_displayed())
    draft = stored_draft(page, table)
    assert draft["kuldes"] is None and [line["cikk"] for line in draft["sorok"]] == [LIMONADE], \
        draft
    tap(page, "#uzenetok")
    tap(page, "#vazlatsorok li.vazlatsor button.minusz")
    WebDriverWait(page, 10).until(lambda p: stored_draft(p, table) is None)

    # The password is set at the till after the waiter logged in: the first
    # try without it is refused and the dialog then asks for it.
    till.ask("storno-password titok")
    tap(page, "#nyitottsorok li:nth-child(%d) button.sor"
        % (1 + next(i for i, t in enumerate(open_lines(page)) if "Húsleves" in t)))
    WebDriverWait(page, 10).until(lambda p: p.find_element(By.ID, "ablak").is_displayed())
    css(page, '#ablak input[name="stornook"]')[0].click()
    tap(page, "#ablakgombok button.veszely")
    password = page.find_element(By.ID, "stornojelszo")
    WebDriverWait(page, 10).until(lambda p: password.is_displayed())
    assert page.find_element(By.ID, "ablakhiba").text
    password.send_keys("rossz")
    tap(page, "#ablakgombok button.veszely")
    # The refusal empties the field and names the password.
    WebDriverWait(page, 10).until(lambda p: password.get_attribute("value") == "")
    assert "jelszó" in page.find_element(By.ID, "ablakhiba").text
    assert any(line["cikk"] == 2 for line in till.ask(f"lines {table}")["lines"])
    password.send_keys("titok")
    tap(page, "#ablakgombok button.veszely")
    WebDriverWait(page, 10).until(lambda p: not p.find_element(By.ID, "ablak").is_displayed())
    WebDriverWait(page, 10).until(lambda p: not any("Húsleves" in t for t in open_lines(p)))
    assert not any(line["cikk"] == 2 for line in till.ask(f"lines {table}")["lines"])


def log_out(page, confirm):
    tap(page, "#kilepes")
    if confirm:
        WebDriverWait(page, 10).until(lambda p: p.find_element(By.ID, "ablak").is_displayed())
        tap(page, "#ablakgombok button.primary")
    WebDriverWait(page, 10).until(lambda p: p.find_element(By.ID, "belepes").is_displayed())


def open_table(page, table):
    page.execute_script(f"location.hash = '#asztal-{table}'")
    WebDriverWait(page, 10).until(
        lambda p: f"Asztal {table}" in p.find_element(By.ID, "asztal").text)


def drafts_per_waiter(till, page, table, old_table):
    """Kati types a line and logs out; Bence logs in on the same device: he
    sees none of it and nothing is booked, while a draft kept in the old
    ownerless form goes to him as the first to log in. Kati back: her line is
    there and is booked once, under her."""
    if page.find_element(By.ID, "ablak").is_displayed():
        tap(page, "#ablakgombok button.primary")
        WebDriverWait(page, 10).until(lambda p: not p.find_element(By.ID, "ablak").is_displayed())
    open_table(page, table)
    add_by_search(page, "retes", RETES, phone=False)
    log_out(page, confirm=True)
    ownerless = {"sorok": [{"k": "regi", "cikk": SOMLOI, "nev": "Somlói", "db": 1, "ar": 890,
                            "megj": ""}], "kuldes": None}
    page.execute_script("localStorage.setItem(arguments[0], arguments[1])",
                        f"zo_vazlat_{old_table}", json.dumps(ownerless))

    log_in(page, OTHER_PIN)
    assert "Bence" in page.find_element(By.ID, "pincernev").text
    open_table(page, table)
    assert not css(page, "#vazlatsorok li.vazlatsor")
    assert "(" not in page.find_element(By.ID, "kuldes").text
    assert [line["cikk"] for line in stored_draft(page, table)["sorok"]] == [RETES]
    assert [line["cikk"] for line in stored_draft(page, old_table, waiter=2)["sorok"]] == [SOMLOI]
    assert page.execute_script("return localStorage.getItem(arguments[0])",
                               f"zo_vazlat_{old_table}") is None
    # Bence's own draft elsewhere does not send Kati's.
    page.execute_script(f"location.hash = '#asztal-{old_table}'")
    WebDriverWait(page, 10).until(lambda p: len(css(p, "#vazlatsorok li.vazlatsor")) == 1)
    tap(page, "#kuldes")
    WebDriverWait(page, 15).until(lambda p: stored_draft(p, old_table, waiter=2) is None)
    assert [(line["cikk"], line["pincer"]) for line in till.ask(f"lines {old_table}")["lines"]] \
        == [(SOMLOI, 2)]
    assert till.ask(f"lines {table}")["lines"] == []
    log_out(page, confirm=False)

    log_in(page)
    page.execute_script(f"location.hash = '#asztal-{table}'")
    WebDriverWait(page, 10).until(lambda p: len(css(p, "#vazlatsorok li.vazlatsor")) == 1)
    assert "rétes" in page.find_element(By.ID, "vazlatsorok").text.lower()
    send_and_wait(page, table)
    assert [(line["cikk"], line["pincer"]) for line in till.ask(f"lines {table}")["lines"]] \
        == [(RETES, 1)]


def menu(page, label):
    tap(page, "#tovabbi")
    WebDriverWait(page, 10).until(lambda p: p.find_element(By.ID, "ablak").is_displayed())
    page.find_element(By.XPATH, f"//button[contains(@class, 'menupont') and text()='{label}']") \
        .click()


def move_bill_pay(till, web, page, table, target):
    """"Vendég átül" to another table, "Számla" prints the pro-forma on
    printer 1, "Fizet" settles in cash with the change shown; the till sees
    the source free, then the target settled and free."""
    total = till.ask(f"board {table}")["osszeg"]
    menu(page, "Vendég átül")
    tap(page, f'.celasztal[data-asztal="{target}"]')
    tap(page, "#ablakgombok button.primary")
    WebDriverWait(page, 10).until(lambda p: p.execute_script("return location.hash")
                                  == f"#asztal-{target}")
    # The table stays Kati's, who seated its guests with the first send.
    assert till.ask(f"board {table}") == {"foglalt": False, "osszeg": 0, "pincer": "Kati"}
    moved = till.ask(f"board {target}")
    assert moved["foglalt"] and moved["osszeg"] == total, moved
    WebDriverWait(page, 10).until(lambda p: len(open_lines(p)) == 4)

    menu(page, "Számla")
    WebDriverWait(page, 10).until(lambda p: "SZÁMLA ELŐNÉZET" in web.printed())

    menu(page, "Fizet")
    handed = (int(total) // 1000 + 1) * 1000
    WebDriverWait(page, 10).until(lambda p: p.find_element(By.ID, "kapottmezo")) \
        .send_keys(str(handed))
    tap(page, "#ablakgombok button.primary")
    WebDriverWait(page, 10).until(lambda p: p.find_element(By.ID, "ablakcim").text == "Kifizetve")
    shown = page.find_element(By.ID, "ablak").text.replace("\u00a0", " ")
    change = f"{int(handed - total):,}".replace(",", " ")
    assert f"Visszajáró: {change} Ft" in shown, shown
    assert till.ask(f"lines {target}")["lines"] == []
    assert not till.ask(f"board {target}")["foglalt"]


LONG_WAITER = "Szentgyörgyi Katalin"  # 20 characters, the widest the till takes
LONG_ITEM = "Marhapörkölt házi galuskával, savanyúság"  # 40 characters
NAMED_TABLES = {6: "TERASZ 1", 7: "TERASZ 2", 8: "Különterem ablaknál"}

# The checks of the names, the ready lines and the picker's notice, read in
# one go. The contrast is WCAG's, from the computed colours: a text's colour
# against the first opaque background behind it.
LOOKS = """
const lum = (c) => {
  const [r, g, b] = c.match(/[\\d.]+/g).slice(0, 3).map((v) => {
    v = Number(v) / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const behind = (e) => {
  for (; e; e = e.parentElement) {
    const m = getComputedStyle(e).backgroundColor.match(/[\\d.]+/g);
    if (m && (m.length < 4 || Number(m[3]) > 0.5)) return getComputedStyle(e).backgroundColor;
  }
  return "rgb(255, 255, 255)";
};
const opacity = (e) => {
  let o = 1;
  for (; e; e = e.parentElement) o *= Number(getComputedStyle(e).opacity);
  return o;
};
const ratio = (fg, bg) => {
  const [a, b] = [lum(fg), lum(bg)].sort((x, y) => y - x);
  return (a + 0.05) / (b + 0.05);
};
const shown = (e) => e && e.getClientRects().length > 0;
const inside = (e, box) => {
  const r = e.getBoundingClientRect(), o = box.getBoundingClientRect();
  return r.left >= o.left - 1 && r.right <= o.right + 1 && r.top >= o.top - 1 &&
    r.bottom <= o.bottom + 1;
};
const contrast = [];
for (const line of document.querySelectorAll(".sor.kesz"))
  for (const part of line.querySelectorAll(".db, .nev, .osszeg, .also")) {
    contrast.push(ratio(getComputedStyle(part).color, behind(part)) * opacity(part));
    if (part.classList.contains("nev"))
      contrast.push(ratio(getComputedStyle(part, "::after").color, behind(part)));
  }
for (const b of document.querySelectorAll(".keszjel"))
  if (shown(b)) contrast.push(ratio(getComputedStyle(b).color, behind(b)));
const size = (sel) => {
  const e = document.querySelector(sel);
  return e ? getComputedStyle(e).fontSize : null;
};
const wide = [...document.querySelectorAll(
    "#fejlec, #fejlec h1, #pincernev, #asztalfej, .sor, .asztalsor, #valasztocim")]
  .filter((e) => shown(e) && e.scrollWidth > e.clientWidth).map((e) => e.id || e.className);
const cut = [...document.querySelectorAll(".asztalsor .nev, .asztallap .nev, #cim, #asztalnev")]
  .filter((e) => shown(e) && !inside(e, e.closest("button, header, #asztalfej")))
  .map((e) => e.textContent);
for (const t of document.querySelectorAll(".asztallap"))
  if (shown(t) && !inside(t.querySelector(".nev"), t)) cut.push(t.textContent);
return {
  contrast, wide, cut,
  readySize: size(".sor.kesz .nev"), otherSize: size(".sor:not(.kesz) .nev"),
  readyLines: document.querySelectorAll(".sor.kesz").length,
};
"""


def long_names(till, base):
    """A waiter with the longest name, tables alike but for their numbers and
    a line the kitchen made, at a phone's, a tablet's and a TV's size: no
    name is cut, nothing scrolls sideways, a ready line keeps its size and
    meets WCAG AA contrast, the notice of an item added covers no item, and
    a table the phone sent to shows the waiter's name."""
    till.ask(f"name waiter 1 {LONG_WAITER}")
    till.ask(f"name item {GULYAS} {LONG_ITEM}")
    for table, name in NAMED_TABLES.items():
        till.ask(f"name table {table} {name}")
    till.ask(f"order 6 {GULYAS} 2")
    till.ask("ready 6")
    till.ask(f"order 6 {RETES} 1")
    for width, height in ((390, 844), (1280, 800), (1920, 1080)):
        phone = width < 900
        page = browser(width, height, mobile=width < 1900, exact=True)
        try:
            page.get(f"{base}/parositas?kod={till.ask('pair')['code']}")
            page.find_element(By.ID, "parosit").click()
            WebDriverWait(page, 10).until(lambda p: "/parositas" not in p.current_url)
            log_in(page)
            where = "#asztallista .asztalsor" if phone else "#terkep .asztallap"
            WebDriverWait(page, 10).until(lambda p: "TERASZ 2" in p.execute_script(
                "return [...document.querySelectorAll(arguments[0])].map((b) => b.textContent)"
                ".join('|')", where))
            looks = page.execute_script(LOOKS)
            assert not looks["wide"] and not looks["cut"], (width, looks)
            assert all(c >= 4.5 for c in looks["contrast"]), (width, looks)

            page.execute_script("location.hash = '#asztal-6'")
            WebDriverWait(page, 10).until(lambda p: len(css(p, "#nyitottsorok .sor")) == 2
                                          and css(p, ".sor.kesz"))
            heading = "cim" if phone else "asztalnev"
            assert page.find_element(By.ID, heading).text == "TERASZ 1"
            assert page.find_element(By.ID, "pincernev").text == LONG_WAITER
            looks = page.execute_script(LOOKS)
            assert not looks["wide"] and not looks["cut"], (width, looks)
            assert looks["readyLines"] == 1 and looks["readySize"] == looks["otherSize"], looks
            assert len(looks["contrast"]) >= 5 and min(looks["contrast"]) >= 4.5, looks

            # An item added: the notice is in the picker's title bar, over
            # no item.
            page.execute_script("location.hash = '#asztal-7'")
            WebDriverWait(page, 10).until(
                lambda p: "TERASZ 2" in p.find_element(By.ID, "asztal").text
                or "TERASZ 2" in p.find_element(By.ID, "cim").text)
            if phone:
                tap(page, "#tetelgomb")
            page.find_element(By.ID, "kereses").send_keys("somloi")
            tap(page, f'#cikkek button[data-cikk="{SOMLOI}"]')
            WebDriverWait(page, 5).until(
                lambda p: "+1" in p.find_element(By.ID, "valasztocim").text)
            assert not page.find_element(By.ID, "siker").is_displayed()
            assert not page.execute_script("""
                const n = document.getElementById("valasztocim").getBoundingClientRect();
                return [...document.querySelectorAll("#cikkek button")].some((b) => {
                  const r = b.getBoundingClientRect();
                  return r.top < n.bottom && r.bottom > n.top && r.left < n.right &&
                    r.right > n.left;
                });""")
            looks = page.execute_script(LOOKS)
            assert not looks["wide"], (width, looks)
            if phone:
                # The first send to the free table makes it the waiter's.
                tap(page, "#valasztokesz")
                send_and_wait(page, 7)
                assert till.ask("board 7")["pincer"] == LONG_WAITER
                page.execute_script("location.hash = ''")
                WebDriverWait(page, 10).until(lambda p: LONG_WAITER in p.find_element(
                    By.CSS_SELECTOR, '#asztallista button[data-asztal="7"]').text)
        finally:
            page.quit()


def offline_reload(till, web):
    """The page reloaded while posweb is down opens from the browser's copy
    with the kept draft and says there is no connection; once posweb is back
    the draft goes out once."""
    base = f"http://127.0.0.1:{web.port}"
    page = browser(390, 844, mobile=True)
    try:
        page.get(f"{base}/parositas?kod={till.ask('pair')['code']}")
        page.find_element(By.ID, "parosit").click()
        WebDriverWait(page, 10).until(lambda p: "/parositas" not in p.current_url)
        log_in(page)
        page.execute_script("location.hash = '#asztal-9'")
        add_by_search(page, "retes", RETES, phone=True)
        WebDriverWait(page, 10).until(lambda p: p.execute_script(
            "return Boolean(navigator.serviceWorker.controller)"))
        web.kill()
        page.refresh()
        WebDriverWait(page, 10).until(lambda p: p.find_element(By.ID, "kapcsolat").is_displayed())
        assert "Nincs kapcsolat" in page.find_element(By.ID, "kapcsolat").text
        WebDriverWait(page, 10).until(lambda p: "rétes" in p.find_element(
            By.ID, "vazlatsorok").text.lower())
        web.start()
        WebDriverWait(page, 30).until(
            lambda p: not p.find_element(By.ID, "kapcsolat").is_displayed()
            or p.find_element(By.ID, "belepes").is_displayed())
        if page.find_element(By.ID, "belepes").is_displayed():
            log_in(page)
        page.execute_script("location.hash = '#asztal-9'")
        send_and_wait(page, 9)
        assert [line["cikk"] for line in till.ask("lines 9")["lines"]] == [RETES]
    finally:
        page.quit()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--driver", required=True)
    ap.add_argument("--posweb", required=True)
    args = ap.parse_args()
    if pg_missing():
        print("no PostgreSQL test server: skipped")
        return SKIP

    till = Driver(args.driver, 12)
    web = Posweb(args.posweb, till.store)
    proxy = None
    page = None
    try:
        till.ask(f"printers {web.settings_dir}")
        till.ask("pay-on-device")
        web.start()
        proxy = CuttingProxy(web.port)
        page = order_round(till, web, proxy.base, 390, 844, table=1)
        page.quit()
        page = order_round(till, web, proxy.base, 1280, 800, table=2)
        lost_replies(till, proxy, page, table=2)
        expired_session(till, page, table=2)
        refusal_and_storno(till, page, table=2)
        move_bill_pay(till, web, page, table=2, target=5)
        drafts_per_waiter(till, page, table=3, old_table=4)
        page.quit()
        page = None
        long_names(till, f"http://127.0.0.1:{web.port}")
        offline_reload(till, web)
        print("ok")
        return 0
    finally:
        if page:
            page.quit()
        if proxy:
            proxy.close()
        web.kill()
        till.close()


if __name__ == "__main__":
    sys.exit(main())
