// The kitchen screen: one card per table and send, coloured by age, bumped
// by a tap or the bump-bar keys, live from the server.
import { Live } from "./elo.js";

const el = (id) => document.getElementById(id);
const cardsBox = el("kartyak");
const MIN_CARD_REM = 13;

let station = { name: "", late: 10, veryLate: 20 };
let cards = [];
let recent = [];
let clockOffset = 0; // server time minus this browser's time
let pageStart = 0; // the first card of the page shown
let pageStack = []; // the first cards of the pages before it
let placed = []; // the cards on the page, in the order of their digits
let selected = -1; // index among them
let received = false;
let lastBump = []; // line ids of this screen's latest bump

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
  return Math.max(1, Math.floor(cardsBox.clientWidth / (MIN_CARD_REM * rem)));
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

// The cards of the current page: laid out in columns, each card going to
// the shortest column, until the next one would not fit on the screen.
function render() {
  const shown = shownCards();
  while (pageStart > 0 && pageStart >= shown.length) pageStart = pageStack.pop() ?? 0;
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
  for (let i = pageStart; i < shown.length; i++) {
    const col = columnsEl.reduce((a, b) => (b.offsetHeight < a.offsetHeight ? b : a));
    const card = cardElement(shown[i], placed.length, now);
    col.append(card);
    if (placed.length > 0 && col.offsetHeight > limit) {
      card.remove();
      break;
    }
    placed.push(shown[i]);
  }
  if (selected >= placed.length) selected = -1;
  if (!shown.length) {
    const empty = document.createElement("div");
    empty.className = "ures";
    empty.textContent = received ? "Nincs teendő." : "Betöltés…";
    cardsBox.replaceChildren(empty);
  }
  const more = shown.length - pageStart - placed.length;
  el("darab").textContent = `${shown.length} rendelés`;
  el("oldal").textContent = pageStack.length || more > 0
    ? `${pageStack.length + 1}. oldal` + (more > 0 ? ` · még ${more} →` : "") : "";
  renderAllDay(shown);
  renderRecall();
}

function nextPage() {
  if (pageStart + placed.length >= shownCards().length) return;
  pageStack.push(pageStart);
  pageStart += placed.length;
}

function previousPage() {
  if (pageStack.length) pageStart = pageStack.pop();
}

function cardElement(c, index, now) {
  const card = document.createElement("article");
  const minutes = (now - c.sentAt) / 60000;
  card.className = `card ${ageClass(minutes)}` + (index === selected ? " selected" : "");
  card.dataset.run = c.run;
  card.dataset.table = c.table;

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
  table.textContent = c.tableName;
  top.append(num, table);
  const sub = document.createElement("div");
  sub.className = "sub";
  const who = document.createElement("span");
  who.textContent = `${c.waiter || ""} · ${hhmm(c.sentAt)}`;
  const age = document.createElement("span");
  age.className = "age";
  age.dataset.sent = c.sentAt;
  age.textContent = mmss(now - c.sentAt);
  sub.append(who, age);
  head.append(top, sub);
  head.addEventListener("click", () => bumpCard(c));
  card.append(head);

  if (c.addition) {
    const add = document.createElement("div");
    add.className = "addition";
    add.textContent = "PÓTRENDELÉS";
    card.append(add);
  }
  const list = document.createElement("ul");
  for (const l of c.lines) {
    if (l.state === "voided" && l.acked) continue;
    const li = document.createElement("li");
    li.className = `line ${l.state}` + (l.pending ? " pending" : "");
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

function bumpCard(c) {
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
    const age = card.querySelector(".age");
    const sent = Number(age.dataset.sent);
    age.textContent = mmss(now - sent);
    card.classList.remove("new", "late", "verylate");
    card.classList.add(ageClass((now - sent) / 60000));
  }
}, 1000);

addEventListener("resize", () => render());
live.start();
render();
