// The kitchen screen: one card per table and send, coloured by age, bumped
// by a tap or the bump-bar keys, live from the server.
import { Live } from "./elo.js";

const el = (id) => document.getElementById(id);
const cardsBox = el("kartyak");
// The narrowest a column of cards may be: six columns on a TV, five on a
// tablet, one on a phone.
const MIN_CARD_REM = 11;
const MIN_CARD_PX = 240;
const TOP = { card: 0, line: 0 };

let station = { name: "", late: 10, veryLate: 20 };
let cards = [];
let recent = [];
let clockOffset = 0; // server time minus this browser's time
let pageStart = TOP; // the first card (and its first line) of the page shown
let pageStack = []; // where the pages before it started
let pageEnd = null; // where the next page starts; null on the last page
let placed = []; // the cards on the page, in the order of their digits
let partial = new Set(); // keys of the cards on the page with lines on another page
let selected = -1; // index among them
let received = false;
let lastBump = []; // line ids of this screen's latest bump
let asking = null; // the card whose bump waits for an answer
const theme = localStorage.getItem("zo_tema") ||
  (matchMedia("(prefers-color-scheme: dark)").matches ? "dark" : "light");
document.documentElement.dataset.theme = theme;

const live = new Live({
  welcome(msg) {
    station = msg.station;
    el("allomas").textContent = station.name;
    document.title = `${station.name} – Konyhai kijelző`;
    hideMessage();
  },
  state(msg) {
    station = msg.station || station;
    cards = msg.cards;
    recent = msg.recent;
    clockOffset = msg.now - Date.now();
    received = true;
    render();
  },
  current() {
    // Nothing on this station changed: the screen stays as it is.
  },
  done(op, msg) {
    if (!msg.ok && msg.message) showMessage(msg.message);
    render();
  },
  status(connected) {
    el("kapcsolat").classList.toggle("hidden", connected);
  },
  alert(msg) {
    showMessage(msg.message);
  },
  fatal(msg) {
    if (msg.unpaired) {
      location.replace("/parositas");
      return;
    }
    showMessage(msg.message);
  },
});

function showMessage(text) {
  const box = el("uzenet");
  box.textContent = text;
  box.classList.remove("hidden");
  clearTimeout(showMessage.timer);
  showMessage.timer = setTimeout(hideMessage, 8000);
}

function hideMessage() {
  el("uzenet").classList.add("hidden");
}

// The cards as the screen shows them: the server's state with the
// operations still on their way applied on top.
function shownCards() {
  const expected = new Map();
  for (const op of live.pending)
    for (const id of op.lines) expected.set(id, op.t);
  const out = [];
  for (const c of cards) {
    const lines = c.lines.map((l) => {
      const t = expected.get(l.id);
      if (!t) return l;
      const copy = { ...l, pending: true };
      if (t === "bump" && l.state === "sent") copy.state = "ready";
      if (t === "recall" && l.state === "ready") copy.state = "sent";
      if (t === "ack" && l.state === "voided") copy.acked = true;
      return copy;
    });
    const open = lines.some((l) => l.state === "sent" || (l.state === "voided" && !l.acked));
    if (open) out.push({ ...c, lines });
  }
  return out;
}

function columns() {
  const rem = parseFloat(getComputedStyle(document.documentElement).fontSize);
  const box = getComputedStyle(cardsBox);
  const width = cardsBox.clientWidth - parseFloat(box.paddingLeft) - parseFloat(box.paddingRight);
  return Math.max(1, Math.floor(width / Math.max(MIN_CARD_REM * rem, MIN_CARD_PX)));
}

const cardKey = (c) => `${c.run}/${c.table}`;
const isAllergy = (l) => /allerg/i.test(l.remark || "");

// The lines a card shows: stornos not yet acknowledged first, then the lines
// with an allergy remark, then the rest in the order they were sent.
function cardLines(c) {
  const rank = (l) => (l.state === "voided" ? 0 : isAllergy(l) ? 1 : 2);
  return c.lines.filter((l) => !(l.state === "voided" && l.acked))
    .map((l, i) => [rank(l), i, l]).sort((a, b) => a[0] - b[0] || a[1] - b[1]).map((x) => x[2]);
}


function ageClass(minutes) {
  if (minutes >= station.veryLate) return "verylate";
  if (minutes >= station.late) return "late";
  return "new";
}

function mmss(ms) {
  const s = Math.max(0, Math.floor(ms / 1000));
  const m = Math.floor(s / 60);
  return `${m}:${String(s % 60).padStart(2, "0")}`;
}

function hhmm(ms) {
  return new Date(ms).toLocaleTimeString("hu-HU", { hour: "2-digit", minute: "2-digit" });
}

// The cards of the current page, column by column, oldest first. A card that
// does not fit below the ones before it goes whole to the next column; only a
// card taller than a column is split, continuing in the next column
// ("folyt."); one taller than the columns left runs over to the next page
// (and its head asks before it bumps lines not shown).
function render() {
  const shown = shownCards();
  while (pageStack.length && pageStart.card >= shown.length) pageStart = pageStack.pop();
  if (pageStart.card >= shown.length) pageStart = TOP;
  if (pageStart.line && pageStart.line >= cardLines(shown[pageStart.card]).length)
    pageStart = { card: pageStart.card, line: 0 };
  const now = Date.now() + clockOffset;
  const cols = columns();
  const columnsEl = [];
  cardsBox.replaceChildren();
  for (let i = 0; i < cols; i++) {
    const col = document.createElement("div");
    col.className = "col";
    cardsBox.append(col);
    columnsEl.push(col);
  }
  const box = getComputedStyle(cardsBox);
  const limit = cardsBox.clientHeight - parseFloat(box.paddingTop) - parseFloat(box.paddingBottom);
  placed = [];
  partial = new Set();
  pageEnd = null;
  let { card: ci, line: li } = pageStart;
  if (li > 0) partial.add(cardKey(shown[ci]));
  let c = 0;
  while (ci < shown.length && c < cols) {
    const col = columnsEl[c];
    const card = shown[ci];
    const lines = cardLines(card);
    const firstOnPage = !placed.includes(card);
    const index = firstOnPage ? placed.length : placed.indexOf(card);
    const part = cardPart(card, lines.slice(li), li > 0, index, now);
    const alone = col.childElementCount === 0;
    col.append(part);
    if (col.offsetHeight <= limit) {
      if (firstOnPage) placed.push(card);
      ci++;
      li = 0;
      continue;
    }
    if (!alone && (c === cols - 1 || part.offsetHeight <= limit)) {
      part.remove();
      c++;
      continue;
    }
    // The lines that fit here stay; the rest continue in the next column.
    const list = part.querySelector("ul");
    const more = document.createElement("div");
    more.className = "folytatas";
    more.textContent = "folyt. →";
    part.append(more);
    while (list.childElementCount > 1 && col.offsetHeight > limit) list.lastElementChild.remove();
    const kept = list.childElementCount;
    if (!alone && (kept < 2 || col.offsetHeight > limit)) {
      part.remove();
      c++;
      continue;
    }
    if (firstOnPage) placed.push(card);
    li += kept;
    c++;
    if (c === cols) partial.add(cardKey(card));
  }
  if (ci < shown.length) pageEnd = { card: ci, line: li };
  if (selected >= placed.length) selected = -1;
  for (const part of cardsBox.querySelectorAll(".card")) {
    part.classList.toggle("selected", placed.indexOf(part.card) === selected && selected >= 0);
    // Some of the card's lines are on another page: a tap on its head asks.
    if (partial.has(cardKey(part.card))) part.dataset.partial = "1";
  }
  if (!shown.length) {
    const empty = document.createElement("div");
    empty.className = "ures";
    empty.textContent = received ? "Nincs teendő." : "Betöltés…";
    cardsBox.replaceChildren(empty);
  }
  const more = pageEnd ? shown.length - pageEnd.card : 0;
  el("darab").textContent = `${shown.length} rendelés`;
  el("oldal").textContent = pageStack.length || more > 0
    ? `${pageStack.length + 1}. oldal` + (more > 0 ? ` · még ${more} →` : "") : "";
  renderAllDay(shown);
  renderRecall();
}

function nextPage() {
  if (!pageEnd) return;
  pageStack.push(pageStart);
  pageStart = pageEnd;
}

function previousPage() {
  if (pageStack.length) pageStart = pageStack.pop();
}

// One card, or the part of it that continues in another column: the head
// (a short one on a continuation) and the lines given.
function cardPart(c, lines, continued, index, now) {
  const card = document.createElement("article");
  const minutes = (now - c.sentAt) / 60000;
  card.className = `card ${ageClass(minutes)}` + (continued ? " folyt" : "");
  card.card = c;
  card.dataset.run = c.run;
  card.dataset.table = c.table;
  card.dataset.sent = c.sentAt;

  const head = document.createElement("header");
  head.className = "card-head";
  const top = document.createElement("div");
  top.className = "top";
  const num = document.createElement("span");
  num.className = "num";
  // Digits 1..9 and 0 reach the first ten cards of the page.
  num.textContent = index < 10 ? String((index + 1) % 10) : "";
  if (index >= 10) num.classList.add("hidden");
  const table = document.createElement("span");
  table.className = "table";
  table.textContent = continued ? `${c.tableName} (folyt.)` : c.tableName;
  top.append(num, table);
  head.append(top);
  if (!continued) {
    const sub = document.createElement("div");
    sub.className = "sub";
    const who = document.createElement("span");
    who.className = "who";
    who.textContent = `${c.waiter || ""} · ${hhmm(c.sentAt)}`;
    const age = document.createElement("span");
    age.className = "age";
    age.textContent = mmss(now - c.sentAt);
    sub.append(who, age);
    head.append(sub);
  }
  head.addEventListener("click", () => bumpCard(c));
  card.append(head);

  if (c.addition && !continued) {
    const add = document.createElement("div");
    add.className = "addition";
    add.textContent = "PÓTRENDELÉS";
    card.append(add);
  }
  const list = document.createElement("ul");
  for (const l of lines) {
    const li = document.createElement("li");
    li.className = `line ${l.state}` + (l.pending ? " pending" : "") +
      (isAllergy(l) ? " allergy" : "");
    li.dataset.id = l.id;
    li.dataset.state = l.state;
    const qty = document.createElement("span");
    qty.className = "qty";
    qty.textContent = `${l.qty}×`;
    const item = document.createElement("span");
    item.className = "item";
    item.textContent = l.item;
    li.append(qty, item);
    if (l.remark) {
      const remark = document.createElement("span");
      remark.className = "remark";
      remark.textContent = l.remark;
      li.append(remark);
    }
    li.addEventListener("click", () => tapLine(l));
    list.append(li);
  }
  card.append(list);
  return card;
}

function renderAllDay(shown) {
  const sums = new Map();
  for (const c of shown)
    for (const l of c.lines)
      if (l.state === "sent") sums.set(l.item, (sums.get(l.item) || 0) + l.qty);
  const rows = [...sums].sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0], "hu"));
  el("naplista").replaceChildren(...rows.map(([item, qty]) => row(qty, item, "")));
}

function renderRecall() {
  el("visszalista").replaceChildren(...recent.map((l) => {
    const li = row(l.qty, l.item, hhmm(l.readyAt));
    li.dataset.id = l.id;
    li.addEventListener("click", () => {
      live.operate("recall", [l.id]);
      render();
    });
    return li;
  }));
}

function row(qty, item, when) {
  const li = document.createElement("li");
  for (const [cls, text] of [["qty", `${qty}×`], ["item", item], ["when", when]]) {
    const s = document.createElement("span");
    s.className = cls;
    s.textContent = text;
    li.append(s);
  }
  return li;
}

function tapLine(l) {
  if (l.pending) return;
  if (l.state === "sent") {
    live.operate("bump", [l.id]);
    lastBump = [l.id];
  }
  else if (l.state === "ready") live.operate("recall", [l.id]);
  else if (l.state === "voided" && !l.acked) live.operate("ack", [l.id]);
  render();
}

// A tap on a card's head makes all its lines; when some of them are on
// another page, the screen asks first.
function bumpCard(c) {
  if (partial.has(cardKey(c))) {
    askBump(c);
    return;
  }
  bumpNow(c);
}

function bumpNow(c) {
  const open = c.lines.filter((l) => l.state === "sent" && !l.pending).map((l) => l.id);
  const voids = c.lines.filter((l) => l.state === "voided" && !l.acked && !l.pending)
    .map((l) => l.id);
  if (open.length) {
    live.operate("bump", open);
    lastBump = open;
  }
  if (voids.length) live.operate("ack", voids);
  selected = -1;
  render();
}

function askBump(c) {
  asking = cardKey(c);
  el("kerdesszoveg").textContent = `${c.tableName}: a kártya nem minden sora látszik ezen ` +
    "az oldalon. Minden sorát késznek jelöli?";
  el("kerdes").showModal();
  el("kerdesigen").focus();
}

function answerBump(yes) {
  const key = asking;
  asking = null;
  if (el("kerdes").open) el("kerdes").close();
  // The card as it is now: lines may have changed while the question was up.
  const c = yes && shownCards().find((x) => cardKey(x) === key);
  if (c) bumpNow(c);
}

el("kerdesigen").addEventListener("click", () => answerBump(true));
el("kerdesnem").addEventListener("click", () => answerBump(false));
el("kerdes").addEventListener("cancel", (ev) => {
  ev.preventDefault();
  answerBump(false);
});

// Backspace: the lines of this screen's latest bump come back; without one,
// the line bumped last anywhere.
function recallLast() {
  // The bump may still be on its way: the recall follows it in order.
  let ids = lastBump;
  if (!ids.length && recent.length) ids = [recent[0].id];
  lastBump = [];
  if (!ids.length) return;
  live.operate("recall", ids);
  render();
}

function togglePanel(button, panel) {
  const on = el(panel).classList.toggle("hidden") === false;
  el(button).setAttribute("aria-pressed", String(on));
  render();
}

el("osszesito").addEventListener("click", () => togglePanel("osszesito", "nap"));
el("visszahiv").addEventListener("click", () => togglePanel("visszahiv", "vissza"));
el("tema").addEventListener("click", () => {
  const next = document.documentElement.dataset.theme === "dark" ? "light" : "dark";
  document.documentElement.dataset.theme = next;
  localStorage.setItem("zo_tema", next);
});

document.addEventListener("keydown", (ev) => {
  if (ev.altKey || ev.ctrlKey || ev.metaKey) return;
  if (asking) {
    // The bump bar answers the question: Enter makes the card, the rest cancels.
    if (ev.key === "Enter" || ev.key === "Escape" || ev.key === "Backspace") {
      ev.preventDefault();
      answerBump(ev.key === "Enter");
    }
    return;
  }
  if (/^[0-9]$/.test(ev.key)) {
    const i = ev.key === "0" ? 9 : Number(ev.key) - 1;
    selected = i < placed.length ? i : -1;
  } else if (ev.key === "Enter") {
    if (selected >= 0 && placed[selected]) bumpCard(placed[selected]);
  } else if (ev.key === "Backspace") {
    recallLast();
  } else if (ev.key === "ArrowRight" || ev.key === "ArrowDown" || ev.key === "PageDown") {
    nextPage();
    selected = -1;
  } else if (ev.key === "ArrowLeft" || ev.key === "ArrowUp" || ev.key === "PageUp") {
    previousPage();
    selected = -1;
  } else if (ev.key === "Escape") {
    selected = -1;
  } else {
    return;
  }
  ev.preventDefault();
  render();
});

// The ages and colours move on by themselves; the clock too.
setInterval(() => {
  const now = Date.now() + clockOffset;
  el("ora").textContent = new Date(now).toLocaleTimeString("hu-HU",
    { hour: "2-digit", minute: "2-digit" });
  for (const card of cardsBox.querySelectorAll(".card")) {
    const sent = Number(card.dataset.sent);
    const age = card.querySelector(".age");
    if (age) age.textContent = mmss(now - sent);
    card.classList.remove("new", "late", "verylate");
    card.classList.add(ageClass((now - sent) / 60000));
  }
}, 1000);

addEventListener("resize", () => render());
live.start();
render();
