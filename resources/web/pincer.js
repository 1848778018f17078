// The waiter's phone or tablet: PIN login, the floor (a list on a phone, the
// floor plan on a tablet), a table's order with a draft of new lines that
// "Küldés" sends, storno, moving the guests, the guest bill and paying; live
// from the server's change feed.
import {
  badge, button, closeDialog, confirmDialog, dialog, fieldLabel, showMessage, toast,
} from "./ablak.js";
import { call, forint, newOpId } from "./hivas.js";
import { STATES, drawFloorList, drawFloorPlan, tableInfo, tablet } from "./terem.js";
import {
  Sender, currentWaiter, draftTables, loadDraft, saveDraft, setWaiter, tableOfKey,
} from "./vazlat.js";

const el = (id) => document.getElementById(id);
const SESSION_KEY = "zo_pincer_munkamenet";
const FLOOR_KEY = "zo_pincer_terem"; // the floor last read, for a start without the server
const POLL_MS = 35000;
const MAX_PIN = 12;
const MAX_QTY = 999;
const MAX_PRICE = 10000000;

let session = readSession();
setWaiter(session?.pincer?.id);
let floor = { asztalok: [], terkep: { szel: 0, mag: 0 } };
let table = null; // the open table's id
let order = null; // its answer from the server
let seq = 0;
let groups = null;
let group = null; // the category shown in the picker
let items = [];
let reasons = null;
let pin = "";
let pinBlockedUntil = 0;
let lastTouch = Date.now();
let waitingNote = new Map(); // table → the message of a send without an answer

const theme = localStorage.getItem("zo_tema");
if (theme) document.documentElement.dataset.theme = theme;

const sender = new Sender({
  sent(t, answer) {
    connected(true);
    waitingNote.delete(t);
    if (answer.nyomtatas && answer.nyomtatas.folyamatban)
      toast("Elküldve, a konyhai blokk nyomtatása folyamatban.");
    else if (answer.nyomtatas && answer.nyomtatas.ok === false)
      showMessage(`A rendelés rögzítve, de a konyhai blokk nem nyomtatódott ki: ${
        answer.nyomtatas.uzenet || "ismeretlen hiba"}. A tételek a következő küldéssel mennek.`);
    else toast("Elküldve.");
    if (t === table) refreshTable();
    refreshFloor();
  },
  refused(t, message) {
    waitingNote.delete(t);
    showMessage(message);
    if (t === table) renderOrder();
  },
  login() {
    askPin("A munkamenet lejárt. Lépjen be újra; az el nem küldött tételek megmaradtak.");
  },
  unpaired,
  waiting(t, message, status) {
    if (status === 0) connected(false);
    waitingNote.set(t, message);
    if (t === table) renderOrder();
  },
  changed(t) {
    if (t === table) renderOrder();
    renderFloor();
  },
});

function readSession() {
  try {
    return JSON.parse(sessionStorage.getItem(SESSION_KEY) || "null");
  } catch {
    return null;
  }
}

function unpaired() {
  location.replace("/parositas");
}

// ---- messages ------------------------------------------------------------

function connected(ok) {
  el("kapcsolat").classList.toggle("hidden", ok);
}

// Handles the answers every call may get; true when the caller may go on.
function usual(r) {
  if (r.kind === "belepes") {
    askPin("A munkamenet lejárt. Lépjen be újra.");
    return false;
  }
  if (r.kind === "parositas") {
    unpaired();
    return false;
  }
  if (r.kind === "ismeretlen" && r.status === 0) {
    connected(false);
    return false;
  }
  connected(true);
  return true;
}

// ---- PIN -----------------------------------------------------------------

function askPin(note) {
  session = null;
  setWaiter(null);
  // The drafts drawn were the waiter's who is gone: the next one must not see them.
  if (table) renderOrder();
  sessionStorage.removeItem(SESSION_KEY);
  closeDialog();
  closePicker();
  el("pinsugo").textContent = note || "Adja meg a PIN kódját.";
  // Several calls may learn at once that the session is gone: a PIN being
  // typed stays.
  if (!el("belepes").classList.contains("hidden")) return;
  pin = "";
  el("pinhiba").textContent = "";
  renderPin();
  el("munka").classList.add("hidden");
  el("belepes").classList.remove("hidden");
}

function renderPin() {
  const dots = el("pinpontok");
  dots.replaceChildren(...Array.from({ length: Math.max(pin.length, 4) }, (_, i) => {
    const d = document.createElement("span");
    d.className = i < pin.length ? "pont tele" : "pont";
    return d;
  }));
  const blocked = Date.now() < pinBlockedUntil;
  for (const b of el("pinbill").querySelectorAll("button")) b.disabled = blocked;
}

function typePin(digit) {
  if (Date.now() < pinBlockedUntil || pin.length >= MAX_PIN) return;
  pin += digit;
  el("pinhiba").textContent = "";
  renderPin();
}

async function login() {
  if (!pin || Date.now() < pinBlockedUntil) return;
  const typed = pin;
  pin = "";
  renderPin();
  const r = await call("POST", "/api/pincer/belepes", { pin: typed });
  if (r.kind === "ok") {
    session = r.body;
    sessionStorage.setItem(SESSION_KEY, JSON.stringify(session));
    setWaiter(session.pincer?.id);
    lastTouch = Date.now();
    connected(true);
    enterWork();
    return;
  }
  // A 401 here is a wrong PIN (an unpaired device hears so in the message).
  if (r.kind === "lassit") {
    const wait = Number(r.body.varj) || 5;
    pinBlockedUntil = Date.now() + wait * 1000;
    countDown(r.body.hiba);
    return;
  }
  el("pinhiba").textContent = r.kind === "ismeretlen" && r.status === 0
    ? "A kiszolgáló nem érhető el. Ellenőrizze a hálózatot, és próbálja újra."
    : r.body.hiba || "Hibás PIN kód.";
}

function countDown(message) {
  const left = Math.ceil((pinBlockedUntil - Date.now()) / 1000);
  if (left <= 0) {
    el("pinhiba").textContent = "";
    renderPin();
    return;
  }
  el("pinhiba").textContent = (message || "Túl sok hibás PIN kód.").replace(/\d+ másodperc/,
    `${left} másodperc`);
  renderPin();
  setTimeout(() => countDown(message), 1000);
}

el("pinbill").addEventListener("click", (ev) => {
  const b = ev.target.closest("button");
  if (!b) return;
  if (b.dataset.szam !== undefined) typePin(b.dataset.szam);
  else if (b.id === "pintorol") {
    pin = pin.slice(0, -1);
    renderPin();
  } else if (b.id === "pinbelep") login();
});

document.addEventListener("keydown", (ev) => {
  if (el("belepes").classList.contains("hidden") || ev.altKey || ev.ctrlKey || ev.metaKey) return;
  if (/^[0-9]$/.test(ev.key)) typePin(ev.key);
  else if (ev.key === "Backspace") {
    pin = pin.slice(0, -1);
    renderPin();
  } else if (ev.key === "Enter") login();
  else return;
  ev.preventDefault();
});

// ---- the work screen -----------------------------------------------------

async function enterWork() {
  el("belepes").classList.add("hidden");
  el("munka").classList.remove("hidden");
  el("pincernev").textContent = session?.pincer?.nev || "";
  await refreshFloor();
  if (!session) return;
  sender.resume();
  if (table) await refreshTable();
  showPlace();
  if (!groups) loadGroups();
}

async function logout() {
  const unsent = draftTables().filter((t) => loadDraft(t).sorok.length || loadDraft(t).kuldes);
  if (unsent.length && !await confirmDialog("Kilépés",
    "Vannak el nem küldött tételek. Ezen az eszközön megmaradnak, és amikor legközelebb Ön " +
    "lép be rajta, elküldhetők; más pincér nem látja őket. Kilép?", "Kilépés")) return;
  await call("POST", "/api/pincer/kilepes", {});
  askPin();
}

el("kilepes").addEventListener("click", logout);
el("uzenetok").addEventListener("click", () => el("uzenet").classList.add("hidden"));

// The session ends by itself after the idle time; the page follows it
// without waiting for the next call to be refused.
setInterval(() => {
  if (!session) return;
  const idleMs = (Number(session.ures_perc) || 5) * 60000;
  if (Date.now() - lastTouch > idleMs) {
    call("POST", "/api/pincer/kilepes", {});
    askPin("A munkamenet tétlenség miatt lejárt. Lépjen be újra.");
  }
}, 5000);
for (const type of ["pointerdown", "keydown"])
  addEventListener(type, () => { lastTouch = Date.now(); }, { capture: true });

// ---- floor ---------------------------------------------------------------

async function refreshFloor() {
  const r = await call("GET", "/api/pincer/asztalok");
  if (!usual(r)) return;
  if (r.kind !== "ok") return showMessage(r.body.hiba || `Hiba (${r.status}).`);
  floor = r.body;
  sessionStorage.setItem(FLOOR_KEY, JSON.stringify(floor));
  followWaiter(r.body.pincer);
  // The floor as of this sequence: the change feed goes on from here. (A
  // table's own read does not move it: the other tables were not read.)
  seq = r.body.seq ?? seq;
  renderFloor();
}

// The server says who is logged in on this device: a tab that did not see the
// login (a new tab, or another waiter logged in from another tab) follows it,
// and shows and sends that waiter's drafts only.
function followWaiter(who) {
  if (!who || !session || who.id === currentWaiter()) return;
  session.pincer = who;
  sessionStorage.setItem(SESSION_KEY, JSON.stringify(session));
  setWaiter(who.id);
  el("pincernev").textContent = who.nev || "";
  if (table) renderOrder();
  sender.resume();
}

function renderFloor() {
  drawFloorList(floor, table);
  renderPlan();
}

function renderPlan() {
  drawFloorPlan(floor, table);
}

for (const id of ["asztallista", "terkep"])
  el(id).addEventListener("click", (ev) => {
    const b = ev.target.closest("button[data-asztal]");
    if (b) openTable(Number(b.dataset.asztal));
  });

addEventListener("resize", () => {
  renderPlan();
  showPlace();
});

// ---- a table -------------------------------------------------------------

function openTable(id) {
  if (location.hash !== `#asztal-${id}`) location.hash = `asztal-${id}`;
  else placeFromHash();
}

function placeFromHash() {
  const m = /^#asztal-(\d+)$/.exec(location.hash);
  const next = m ? Number(m[1]) : null;
  if (next !== table) {
    table = next;
    order = null;
    closePicker();
    if (table) {
      renderOrder();
      refreshTable();
    }
  }
  renderFloor();
  showPlace();
}

addEventListener("hashchange", placeFromHash);

function showPlace() {
  const inTable = table !== null;
  el("asztal").classList.toggle("hidden", !inTable && !tablet.matches);
  el("asztal").classList.toggle("nincs", !inTable);
  el("terem").classList.toggle("hidden", inTable && !tablet.matches);
  el("vissza").classList.toggle("hidden", !inTable || tablet.matches);
  el("cim").textContent = inTable && !tablet.matches ? tableName() : "Asztalok";
  if (!inTable && tablet.matches) renderOrder();
}

function tableName() {
  return order?.asztal?.nev || floor.asztalok.find((t) => t.id === table)?.nev || "";
}

el("vissza").addEventListener("click", () => {
  if (history.length > 1 && /^#asztal-/.test(location.hash)) history.back();
  else location.hash = "";
});

let tableLoading = null;
async function refreshTable() {
  if (!table) return;
  if (tableLoading) {
    tableLoading.again = true;
    return;
  }
  const id = table;
  tableLoading = { again: false };
  try {
    const r = await call("GET", `/api/pincer/asztal/${id}`);
    if (id !== table || !usual(r)) return;
    if (r.kind !== "ok") {
      showMessage(r.body.hiba || `Hiba (${r.status}).`);
      if (r.status === 404) location.hash = "";
      return;
    }
    order = r.body;
    renderOrder();
  } finally {
    const again = tableLoading.again;
    tableLoading = null;
    if (again) refreshTable();
  }
}

function renderOrder() {
  const has = table !== null;
  el("rendeles").classList.toggle("hidden", !has);
  el("valaszto").classList.toggle("nincs", !has);
  el("valassz").classList.toggle("hidden", has);
  if (!has) return;
  el("asztalnev").textContent = tableName();
  const info = floor.asztalok.find((t) => t.id === table);
  // Lines the kitchen has not had: a ticket that did not print, or one a
  // stopped server left; the next send takes them.
  const unsent = order?.nemnyomtatott ? `nem nyomtatott blokk: ${order.nemnyomtatott} tétel` : "";
  el("asztalinfo").textContent = info ? [STATES[info.allapot], tableInfo(info), unsent]
    .filter(Boolean).join(" · ") : unsent;
  el("asztalosszeg").textContent = order ? forint(order.osszeg) : "";
  if (!tablet.matches) el("cim").textContent = tableName();

  const lines = order?.sorok || [];
  el("nyitottsorok").replaceChildren(...lines.map(openLine));
  el("nincssor").classList.toggle("hidden", !order || lines.length > 0);

  const d = loadDraft(table);
  const draft = [
    ...(d.kuldes ? d.kuldes.sorok.map((l) => draftLine(l, true)) : []),
    ...d.sorok.map((l) => draftLine(l, false)),
  ];
  el("vazlatsorok").replaceChildren(...draft);
  el("vazlatresz").classList.toggle("hidden", !draft.length);
  const sum = [...(d.kuldes?.sorok || []), ...d.sorok].reduce((a, l) => a + l.db * l.ar, 0);
  el("vazlatallapot").textContent = d.kuldes
    ? (waitingNote.get(table) || "küldés folyamatban…")
    : draft.length ? `összesen ${forint(sum)}` : "";

  const send = el("kuldes");
  if (d.kuldes) {
    send.textContent = "Küldés…";
    send.disabled = sender.busy(table);
  } else {
    send.textContent = d.sorok.length ? `Küldés (${d.sorok.reduce((a, l) => a + l.db, 0)})`
      : "Küldés";
    send.disabled = !d.sorok.length;
  }
  renderItems();
}

function openLine(l) {
  const li = document.createElement("li");
  const b = document.createElement("button");
  b.type = "button";
  b.className = "sor" + (l.kesz ? " kesz" : "") + (l.kuldve ? "" : " nemkuldott");
  b.dataset.sor = l.id;
  const top = document.createElement("span");
  top.className = "felso";
  top.append(badge(`${l.db}×`, "db"), badge(l.nev, "nev"), badge(forint(l.osszeg), "osszeg"));
  const sub = document.createElement("span");
  sub.className = "also";
  const notes = [l.ido, l.pincer];
  if (l.kesz) notes.push("kész");
  else if (!l.kuldve) notes.push("nem nyomtatott blokk");
  if (l.db > 1) notes.push(`${forint(l.ar)}/db`);
  sub.textContent = notes.filter(Boolean).join(" · ");
  b.append(top, sub);
  if (l.megj) b.append(badge(l.megj, "megj"));
  b.addEventListener("click", () => storno(l));
  li.append(b);
  return li;
}

function draftLine(l, sending) {
  const li = document.createElement("li");
  li.className = "vazlatsor" + (sending ? " kuldes" : "");
  li.dataset.kulcs = l.k;
  const name = document.createElement("div");
  name.className = "nev";
  name.append(badge(l.nev, "cikknev"), badge(forint(l.db * l.ar), "osszeg"));
  if (l.megj) name.append(badge(l.megj, "megj"));
  li.append(name);
  const tools = document.createElement("div");
  tools.className = "eszkozok";
  const minus = button("−", "minusz", `${l.nev}: eggyel kevesebb`);
  const qty = badge(String(l.db), "db");
  const plus = button("+", "plusz", `${l.nev}: eggyel több`);
  const remark = button(l.megj ? "Megjegyzés ✎" : "Megjegyzés", "megjegyzes",
    `${l.nev}: megjegyzés`);
  for (const b of [minus, plus, remark]) b.disabled = sending;
  minus.addEventListener("click", () => changeQty(l.k, -1));
  plus.addEventListener("click", () => changeQty(l.k, +1));
  remark.addEventListener("click", () => editRemark(l.k));
  tools.append(minus, qty, plus, remark);
  li.append(tools);
  return li;
}

function updateDraft(change) {
  const d = loadDraft(table);
  change(d);
  saveDraft(table, d);
  renderOrder();
  renderFloor();
}

function changeQty(k, by) {
  updateDraft((d) => {
    const l = d.sorok.find((x) => x.k === k);
    if (!l) return;
    l.db = Math.min(MAX_QTY, l.db + by);
    if (l.db <= 0) d.sorok = d.sorok.filter((x) => x !== l);
  });
}

async function editRemark(k) {
  const l = loadDraft(table).sorok.find((x) => x.k === k);
  if (!l) return;
  const input = document.createElement("input");
  input.id = "megjegyzesmezo";
  input.maxLength = 100;
  input.value = l.megj || "";
  input.autocomplete = "off";
  const label = fieldLabel("Megjegyzés a konyhának", input);
  const done = await dialog(l.nev, [label], [{ label: "Mégsem" }, { label: "Rendben",
    primary: true, action: async () => null }], input);
  if (!done) return;
  updateDraft((d) => {
    const line = d.sorok.find((x) => x.k === k);
    if (line) line.megj = input.value.trim().slice(0, 100);
  });
}

async function addItem(item) {
  let price = item.ar;
  if (item.kellar) {
    price = await askPrice(item);
    if (price === null) return;
  }
  updateDraft((d) => {
    const same = !item.kellar && d.sorok.find((l) => l.cikk === item.id && !l.megj && !l.kellar);
    if (same) same.db = Math.min(MAX_QTY, same.db + 1);
    else d.sorok.push({ k: newOpId().slice(0, 12), cikk: item.id, nev: item.nev, db: 1,
                        megj: "", ar: price, kellar: Boolean(item.kellar) });
  });
  added(`+1 ${item.nev}`);
}

// The notice of an item added, in the picker's title bar for a moment.
function added(text) {
  const bar = el("valasztocim");
  bar.textContent = text;
  bar.classList.add("hozzaadva");
  clearTimeout(added.timer);
  added.timer = setTimeout(() => {
    bar.classList.remove("hozzaadva");
    renderItems();
  }, 2500);
}

async function askPrice(item) {
  const input = document.createElement("input");
  input.id = "armezo";
  input.inputMode = "numeric";
  input.autocomplete = "off";
  input.pattern = "[0-9]*";
  const label = fieldLabel("Egységár (Ft)", input);
  let price = null;
  const ok = await dialog(`${item.nev}: ár megadása`, [label], [{ label: "Mégsem" }, {
    label: "Hozzáad", primary: true, action: async () => {
      const v = Number(input.value.replace(/\s/g, "").replace(",", "."));
      if (input.value.trim() === "" || !Number.isFinite(v) || v < 0 || v > MAX_PRICE)
        return `Az ár 0 és ${forint(MAX_PRICE)} közötti szám legyen.`;
      price = Math.round(v * 100) / 100;
      return null;
    },
  }], input);
  return ok ? price : null;
}

el("kuldes").addEventListener("click", () => {
  if (!table) return;
  sender.send(table);
  renderOrder();
});

// ---- the picker ----------------------------------------------------------

async function loadGroups() {
  const r = await call("GET", "/api/pincer/csoportok");
  if (!usual(r) || r.kind !== "ok") return;
  groups = r.body.csoportok || [];
  renderGroups();
}

function renderGroups() {
  el("csoportok").replaceChildren(...(groups || []).map((g) => {
    const b = button(g.nev || g.kod, "csoport");
    b.dataset.kod = g.kod;
    b.setAttribute("aria-pressed", String(group === g.kod));
    b.addEventListener("click", () => {
      group = group === g.kod ? null : g.kod;
      el("kereses").value = "";
      renderGroups();
      loadItems();
    });
    return b;
  }));
}

let itemRequest = 0;
async function loadItems() {
  const q = el("kereses").value.trim();
  const mine = ++itemRequest;
  if (!q && !group) {
    items = [];
    renderItems("Írjon be egy nevet vagy kódot, vagy válasszon csoportot.");
    return;
  }
  const query = q ? `q=${encodeURIComponent(q)}` : `csoport=${encodeURIComponent(group)}`;
  const r = await call("GET", `/api/pincer/cikkek?${query}`);
  if (mine !== itemRequest || !usual(r)) return;
  if (r.kind !== "ok") return showMessage(r.body.hiba || `Hiba (${r.status}).`);
  items = r.body.cikkek || [];
  renderItems(items.length ? "" : "Nincs ilyen tétel.");
}

function renderItems(emptyText) {
  if (emptyText !== undefined) {
    el("cikkures").textContent = emptyText;
    el("cikkures").classList.toggle("hidden", !emptyText);
  }
  const d = table ? loadDraft(table) : { sorok: [] };
  const count = d.sorok.reduce((a, l) => a + l.db, 0);
  el("valasztokesz").textContent = count ? `Kész (${count})` : "Kész";
  if (!el("valasztocim").classList.contains("hozzaadva"))
    el("valasztocim").textContent = table ? `${tableName()}: tételek hozzáadása` : "";
  el("cikkek").replaceChildren(...items.map((item) => {
    const li = document.createElement("li");
    const b = document.createElement("button");
    b.type = "button";
    b.className = "cikk";
    b.dataset.cikk = item.id;
    b.append(badge(item.nev, "nev"), badge(item.kellar ? "ár?" : forint(item.ar), "ar"));
    const n = d.sorok.filter((l) => l.cikk === item.id).reduce((a, l) => a + l.db, 0);
    if (n) b.append(badge(`${n}`, "darab"));
    b.disabled = table === null;
    b.addEventListener("click", () => addItem(item));
    li.append(b);
    return li;
  }));
}

el("kereses").addEventListener("input", () => {
  if (el("kereses").value.trim() && group) {
    group = null;
    renderGroups();
  }
  clearTimeout(loadItems.timer);
  loadItems.timer = setTimeout(loadItems, 200);
});
el("kereses").addEventListener("keydown", (ev) => {
  if (ev.key === "Enter") {
    ev.preventDefault();
    el("kereses").blur();
  }
});

function openPicker() {
  el("valaszto").classList.add("nyitva");
  if (!items.length) loadItems();
}

function closePicker() {
  el("valaszto").classList.remove("nyitva");
}

el("tetelgomb").addEventListener("click", openPicker);
el("valasztokesz").addEventListener("click", closePicker);

// ---- storno, move, bill, pay ---------------------------------------------

// A write other than a send: the op id is made once and used again while
// there is no answer (a few tries); the answer is handed back.
async function operate(path, body) {
  const payload = { op: newOpId(), ...body };
  for (let attempt = 0; ; attempt++) {
    const r = await call("POST", path, payload);
    if (r.kind !== "ismeretlen" || attempt >= 3) return r;
    await new Promise((res) => setTimeout(res, 1000 * 2 ** attempt));
  }
}

function refusal(r) {
  if (r.kind === "ismeretlen")
    return "Nincs válasz a kiszolgálótól. Nézze meg a rendelést, mielőtt újra próbálja.";
  return r.body.hiba || `A művelet nem sikerült (${r.status}).`;
}

async function loadReasons() {
  if (reasons) return reasons;
  const r = await call("GET", "/api/pincer/stornookok");
  if (r.kind !== "ok") return null;
  reasons = r.body;
  return reasons;
}

async function storno(l) {
  const list = await loadReasons();
  if (!list) return showMessage("A sztornó okai nem tölthetők be.");
  const parts = [];
  const what = document.createElement("p");
  what.className = "sormegnevezes";
  what.textContent = `${l.db}× ${l.nev} – ${forint(l.osszeg)}`;
  parts.push(what);
  // The password is asked only when the till has one (said at the login); a
  // password set since then shows the field at the first refusal.
  const password = document.createElement("input");
  password.type = "password";
  password.id = "stornojelszo";
  password.autocomplete = "off";
  const passwordField = fieldLabel("Sztornó jelszó", password);
  const asked = (list.jelszo ?? session?.stornojelszo) !== false;
  passwordField.classList.toggle("hidden", !asked);
  parts.push(passwordField);
  const okok = list.okok || [];
  const reasonBox = document.createElement("fieldset");
  reasonBox.className = "okok";
  if (okok.length) {
    const legend = document.createElement("legend");
    legend.textContent = "A sztornó oka";
    reasonBox.append(legend);
    for (const o of okok) {
      const label = document.createElement("label");
      label.className = "ok";
      const radio = document.createElement("input");
      radio.type = "radio";
      radio.name = "stornook";
      radio.value = o.id;
      label.append(radio, badge(o.nev, "oknev"));
      reasonBox.append(label);
    }
    parts.push(reasonBox);
  }
  const done = await dialog("Sztornó", parts, [{ label: "Mégsem" }, {
    label: "Sztornó", danger: true, action: async () => {
      const chosen = reasonBox.querySelector("input:checked");
      if (okok.length && !chosen) return "Válassza ki a sztornó okát.";
      const body = { sor: l.id };
      if (!passwordField.classList.contains("hidden")) body.jelszo = password.value;
      if (chosen) body.ok = Number(chosen.value);
      const r = await operate(`/api/pincer/asztal/${table}/storno`, body);
      if (!usual(r)) return r.kind === "ismeretlen" ? refusal(r) : null;
      if (r.kind === "ok") return null;
      password.value = "";
      if (r.status === 403 && passwordField.classList.contains("hidden")) {
        passwordField.classList.remove("hidden");
        if (session) session.stornojelszo = true;
        password.focus();
      }
      if (r.status === 409 || r.status === 404) {
        refreshTable();
        return { close: true, message: refusal(r) };
      }
      return refusal(r);
    },
  }], asked ? password : null);
  if (done) {
    toast("Sztornózva.");
    refreshTable();
    refreshFloor();
  }
}

function unsentWarning() {
  const d = loadDraft(table);
  if (d.kuldes || d.sorok.length) {
    showMessage("Előbb küldje el vagy törölje az új tételeket.");
    return true;
  }
  return false;
}

async function moveGuests() {
  if (unsentWarning()) return;
  await refreshFloor();
  const from = tableName();
  const grid = document.createElement("div");
  grid.className = "celasztalok";
  let target = null;
  for (const t of floor.asztalok) {
    if (t.id === table) continue;
    const b = button("", `celasztal allapot-${t.allapot}`);
    b.dataset.asztal = t.id;
    b.append(badge(t.nev, "nev"), badge(STATES[t.allapot] || t.allapot, "allapot"));
    b.setAttribute("aria-pressed", "false");
    b.addEventListener("click", () => {
      target = t;
      for (const x of grid.children) x.setAttribute("aria-pressed", String(x === b));
    });
    grid.append(b);
  }
  const note = document.createElement("p");
  note.textContent = `${from} minden nyitott tétele átkerül a választott asztalra.`;
  const done = await dialog("Vendég átül", [note, grid], [{ label: "Mégsem" }, {
    label: "Átültet", primary: true, action: async () => {
      if (!target) return "Válassza ki, melyik asztalhoz ülnek át.";
      const r = await operate(`/api/pincer/asztal/${table}/atul`, { cel: target.id });
      if (!usual(r)) return r.kind === "ismeretlen" ? refusal(r) : null;
      return r.kind === "ok" ? null : refusal(r);
    },
  }]);
  if (done && target) {
    toast(`Átültetve: ${target.nev}.`);
    refreshFloor();
    openTable(target.id);
  }
}

async function printBill() {
  if (unsentWarning()) return;
  const r = await operate(`/api/pincer/asztal/${table}/szamla`, {});
  if (!usual(r) && r.kind !== "ismeretlen") return;
  if (r.kind !== "ok") return showMessage(refusal(r));
  if (r.body.nyomtatas && r.body.nyomtatas.ok === false)
    showMessage(`A számla nem nyomtatódott ki: ${r.body.nyomtatas.uzenet || "ismeretlen hiba"}`);
  else toast("A számla nyomtatása elindult.");
}

async function pay() {
  if (unsentWarning()) return;
  await refreshTable();
  // The bill settled is the one shown here: the server refuses it when the
  // table changed meanwhile, and the dialog then shows the new total.
  let total = 0;
  let shownLines = [];
  const sum = document.createElement("p");
  sum.className = "fizetendo";
  const input = document.createElement("input");
  input.id = "kapottmezo";
  input.inputMode = "numeric";
  input.autocomplete = "off";
  const quick = document.createElement("div");
  quick.className = "gyors";
  const showBill = () => {
    total = order?.osszeg || 0;
    shownLines = (order?.sorok || []).map((l) => l.id);
    sum.textContent = `Fizetendő: ${forint(total)}`;
    const round = [1000, 2000, 5000, 10000, 20000].map((s) => Math.ceil(total / s) * s)
      .filter((v, i, a) => v > total && a.indexOf(v) === i).slice(0, 3);
    quick.replaceChildren();
    for (const v of [total, ...round]) {
      const b = button(forint(v), "gyorsosszeg");
      b.addEventListener("click", () => { input.value = String(v); });
      quick.append(b);
    }
  };
  showBill();
  let result = null;
  const done = await dialog("Fizetés készpénzzel", [sum,
    fieldLabel("Kapott összeg (nem kötelező)", input), quick], [{ label: "Mégsem" }, {
    label: "Fizet", primary: true, action: async () => {
      const body = { osszeg: total };
      if (shownLines.length) body.sorok = shownLines;
      const text = input.value.replace(/\s/g, "");
      if (text) {
        const v = Number(text.replace(",", "."));
        if (!Number.isFinite(v) || v < 0 || v > MAX_PRICE) return "A kapott összeg nem szám.";
        if (v < total) return "A kapott összeg kevesebb a fizetendőnél.";
        body.kapott = v;
      }
      const r = await operate(`/api/pincer/asztal/${table}/fizet`, body);
      if (!usual(r)) return r.kind === "ismeretlen" ? refusal(r) : null;
      if (r.status === 409) {
        await refreshTable();
        showBill();
      }
      if (r.kind !== "ok") return refusal(r);
      result = r.body;
      return null;
    },
  }], input);
  if (!done || !result) return;
  const lines = [`Számla: ${result.szamla}`, `Összeg: ${forint(result.osszeg)}`];
  if (result.visszajaro !== null && result.visszajaro !== undefined)
    lines.push(`Visszajáró: ${forint(result.visszajaro)}`);
  if (result.nyomtatas && result.nyomtatas.ok === false)
    lines.push(`A nyugta nem nyomtatódott ki: ${result.nyomtatas.uzenet || "ismeretlen hiba"}`);
  const p = lines.map((t) => {
    const x = document.createElement("p");
    x.textContent = t;
    return x;
  });
  p[p.length > 2 ? 2 : 0].className = "kiemelt";
  await dialog("Kifizetve", p, [{ label: "Rendben", primary: true, action: async () => null }]);
  refreshFloor();
  refreshTable();
}

el("tovabbi").addEventListener("click", async () => {
  const actions = [
    { label: "Vendég átül", run: moveGuests },
    { label: "Számla", run: printBill },
  ];
  if (session?.fizethet) actions.push({ label: "Fizet", run: pay });
  let chosen = null;
  const list = actions.map((a) => {
    const b = button(a.label, "menupont");
    b.addEventListener("click", () => {
      chosen = a;
      closeDialog(true);
    });
    return b;
  });
  await dialog(`${tableName()}: további műveletek`, list, [{ label: "Mégsem" }]);
  if (chosen) chosen.run();
});

// ---- live ----------------------------------------------------------------

// Long-polls the change feed; every change reloads the floor and, when it
// touches it, the open table.
async function watch() {
  let delay = 1000;
  for (;;) {
    if (!session) {
      await new Promise((res) => setTimeout(res, 1000));
      continue;
    }
    const r = await call("GET", `/api/pincer/valtozasok?since=${seq}`, undefined, POLL_MS);
    if (r.kind === "ok") {
      connected(true);
      delay = 1000;
      const changed = r.body.asztalok || [];
      // A store that was restored or replaced, or a change of every table
      // (the day close, a table edited): everything is read again.
      const restarted = Boolean(r.body.mind) || (r.body.seq || 0) < seq;
      seq = restarted ? r.body.seq || 0 : r.body.seq ?? seq;
      if (changed.length || restarted) {
        refreshFloor();
        if (table && (restarted || changed.includes(table))) refreshTable();
      }
      continue;
    }
    if (r.kind === "belepes") {
      askPin("A munkamenet lejárt. Lépjen be újra.");
      continue;
    }
    if (r.kind === "parositas") return unpaired();
    connected(r.kind !== "ismeretlen" || r.status !== 0);
    await new Promise((res) => setTimeout(res, delay));
    delay = Math.min(delay * 2, 10000);
    if (r.kind === "ismeretlen" && session) {
      // Back after a drop: what was missed is read again in full.
      const before = seq;
      await refreshFloor();
      if (seq === before && table) refreshTable();
    }
  }
}

// Another tab of this browser changed a draft.
addEventListener("storage", (ev) => {
  const t = tableOfKey(ev.key);
  if (!t) return;
  if (t === table) renderOrder();
  renderFloor();
});

// The minutes since the first open line move on by themselves.
setInterval(() => {
  if (session && document.visibilityState === "visible") refreshFloor();
}, 60000);

document.addEventListener("visibilitychange", () => {
  if (document.visibilityState === "visible" && session) {
    refreshFloor();
    refreshTable();
    sender.resume();
  }
});

// ---- start ---------------------------------------------------------------

async function start() {
  placeFromHash();
  // The floor tells whether the session is still alive; who is logged in was
  // kept from the login for this tab.
  const f = await call("GET", "/api/pincer/asztalok");
  if (f.kind === "parositas") return unpaired();
  if (f.kind === "ismeretlen" && f.status === 0 && session) {
    // No server (the page came from the browser's copy): the floor last read
    // and the kept drafts are shown, and the page goes on trying.
    connected(false);
    try {
      floor = JSON.parse(sessionStorage.getItem(FLOOR_KEY) || "null") || floor;
    } catch {
      // The floor stays empty until the server answers.
    }
    renderFloor();
    return enterWork();
  }
  if (f.kind !== "ok") {
    if (f.kind === "ismeretlen" && f.status === 0) connected(false);
    return askPin();
  }
  if (!session) session = { pincer: { nev: "" }, ures_perc: 5, fizethet: false };
  enterWork();
}

if ("serviceWorker" in navigator)
  navigator.serviceWorker.register("/pincer-sw.js").catch(() => {
    // Without it (plain http on the network) a reload needs the server.
  });
start();
watch();
