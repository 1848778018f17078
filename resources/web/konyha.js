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
let page = 0;
let selected = -1; // index on the current page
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
    render();
  },
  done(op, msg) {
    if (!msg.ok && msg.message) showMessage(msg.message);
    render();
  },
  status(connected) {
    el("kapcsolat").classList.toggle("hidden", connected);
  },
  fatal(msg) {
    if (msg.unpaired) {
      localStorage.removeItem("zo_token");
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

function render() {
  const shown = shownCards();
  const cols = columns();
  cardsBox.style.setProperty("--cols", cols);
  const pages = Math.max(1, Math.ceil(shown.length / cols));
  page = Math.min(page, pages - 1);
  const onPage = shown.slice(page * cols, page * cols + cols);
  if (selected >= onPage.length) selected = -1;
  const now = Date.now() + clockOffset;

  cardsBox.replaceChildren();
  if (!onPage.length) {
    const empty = document.createElement("div");
    empty.className = "ures";
    empty.textContent = received ? "Nincs teendő." : "Betöltés…";
    cardsBox.append(empty);
  }
  onPage.forEach((c, i) => cardsBox.append(cardElement(c, i, now)));
  el("darab").textContent = `${shown.length} rendelés`;
  el("oldal").textContent = pages > 1 ? `${page + 1}/${pages}. oldal` : "";
  renderAllDay(shown);
  renderRecall();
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
  num.textContent = String((index + 1) % 10);
  const table = document.createElement("span");
  table.className = "table";
  table.textContent = c.tableName;
  const age = document.createElement("span");
  age.className = "age";
  age.dataset.sent = c.sentAt;
  age.textContent = mmss(now - c.sentAt);
  top.append(num, table, age);
  const sub = document.createElement("div");
  sub.className = "sub";
  sub.textContent = `${c.waiter || ""} · ${hhmm(c.sentAt)}`;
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
  const shown = shownCards();
  const cols = columns();
  const onPage = shown.slice(page * cols, page * cols + cols);
  if (/^[0-9]$/.test(ev.key)) {
    const i = ev.key === "0" ? 9 : Number(ev.key) - 1;
    selected = i < onPage.length ? i : -1;
  } else if (ev.key === "Enter") {
    if (selected >= 0 && onPage[selected]) bumpCard(onPage[selected]);
  } else if (ev.key === "Backspace") {
    recallLast();
  } else if (ev.key === "ArrowRight" || ev.key === "ArrowDown" || ev.key === "PageDown") {
    if ((page + 1) * cols < shown.length) page += 1;
    selected = -1;
  } else if (ev.key === "ArrowLeft" || ev.key === "ArrowUp" || ev.key === "PageUp") {
    page = Math.max(0, page - 1);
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
