// The drafts of new lines, one per waiter and table, kept in the browser's
// storage from the first tap, and their sending.
//
// A draft is {sorok: [...], kuldes: null | {op, sorok, ido}}. "Küldés" moves
// the lines into `kuldes` with a new operation id and stores that before the
// request leaves; `kuldes` stays until a 200 for that id arrives. A time-out,
// a dropped connection, a 5xx, an expired session or a reload sends the same
// id again, so the server books the lines once. A refusal (4xx) booked
// nothing: the lines go back to the draft for the waiter to fix, and the next
// "Küldés" is a new operation. Lines tapped while a send is on its way wait in
// `sorok` for the next send.
//
// A draft belongs to the waiter who typed it: only the logged-in waiter's
// drafts are shown and sent. Another waiter's draft waits on the device until
// that waiter logs in again.
import { call, newOpId } from "./hivas.js";

const PREFIX = "zo_vazlat_";
const RETRY_MIN_MS = 1000;
const RETRY_MAX_MS = 10000;

let owner = null; // the logged-in waiter's key, null while nobody is

function key(who, table) {
  return `${PREFIX}${who}_${table}`;
}

// "zo_vazlat_W_T" → {who: W, table: T}; the form before drafts had owners,
// "zo_vazlat_T", → {who: null, table: T}.
function parseKey(storageKey) {
  if (typeof storageKey !== "string" || !storageKey.startsWith(PREFIX)) return null;
  const parts = storageKey.slice(PREFIX.length).split("_").map(Number);
  if (!parts.every((n) => Number.isInteger(n) && n > 0)) return null;
  if (parts.length === 1) return { who: null, table: parts[0] };
  if (parts.length === 2) return { who: parts[0], table: parts[1] };
  return null;
}

function parse(text) {
  try {
    const d = JSON.parse(text || "null");
    if (d && Array.isArray(d.sorok)) return { sorok: d.sorok, kuldes: d.kuldes || null };
  } catch {
    // A damaged entry is read as an empty draft; it is not removed here.
  }
  return { sorok: [], kuldes: null };
}

function read(who, table) {
  if (who === null) return { sorok: [], kuldes: null };
  return parse(localStorage.getItem(key(who, table)));
}

function write(who, table, draft) {
  if (who === null) return;
  if (!draft.sorok.length && !draft.kuldes) localStorage.removeItem(key(who, table));
  else localStorage.setItem(key(who, table), JSON.stringify(draft));
}

// Drafts stored before they had owners were typed on this device by whoever
// was logged in then: the first waiter to log in gets them (on a device one
// waiter carries, that is the one who typed them). A send already on its way
// keeps its op id, so it is still booked once.
function adoptUnowned(who) {
  const old = [];
  for (let i = 0; i < localStorage.length; i++) {
    const p = parseKey(localStorage.key(i));
    if (p && p.who === null) old.push(p.table);
  }
  for (const table of old) {
    const legacy = parse(localStorage.getItem(PREFIX + table));
    const mine = read(who, table);
    // Two sends waiting on one table cannot be one draft: the old one waits.
    if (legacy.kuldes && mine.kuldes) continue;
    write(who, table, { sorok: [...mine.sorok, ...legacy.sorok],
      kuldes: mine.kuldes || legacy.kuldes });
    localStorage.removeItem(PREFIX + table);
  }
}

// The waiter now logged in (null: nobody). Only this waiter's drafts are read,
// written, listed and sent from here on.
export function setWaiter(who) {
  owner = Number.isInteger(who) && who > 0 ? who : null;
  if (owner !== null) adoptUnowned(owner);
}

export function currentWaiter() {
  return owner;
}

export function loadDraft(table) {
  return read(owner, table);
}

export function saveDraft(table, draft) {
  write(owner, table, draft);
}

// The logged-in waiter's tables whose draft has lines or a send waiting for
// its answer.
export function draftTables() {
  const out = [];
  for (let i = 0; i < localStorage.length; i++) {
    const p = parseKey(localStorage.key(i));
    if (p && owner !== null && p.who === owner) out.push(p.table);
  }
  return out;
}

// The table of a storage key of the logged-in waiter's drafts, else 0.
export function tableOfKey(storageKey) {
  const p = parseKey(storageKey);
  return p && owner !== null && p.who === owner ? p.table : 0;
}

// Sends the drafts. handlers:
//   sent(table, answer)       the server booked the lines (a 200 for the op)
//   refused(table, message)   a 4xx: nothing booked, lines back in the draft
//   login()                   the session is gone: ask the PIN, then resume()
//   unpaired()                the device is no longer paired
//   waiting(table, message, status)  no answer yet (status 0: no connection);
//                             it will be sent again
//   changed(table)            the stored draft changed
export class Sender {
  constructor(handlers) {
    this.h = handlers;
    this.inFlight = new Set();
    this.timers = new Map();
    this.delays = new Map();
    this.paused = false;
    addEventListener("online", () => this.resume());
  }

  // "Küldés": gives the draft's lines an op id (stored first), then sends.
  send(table) {
    if (owner === null) return;
    const d = loadDraft(table);
    if (!d.kuldes) {
      if (!d.sorok.length) return;
      d.kuldes = { op: newOpId(), sorok: d.sorok, ido: Date.now() };
      d.sorok = [];
      saveDraft(table, d);
      this.h.changed(table);
    }
    this.transmit(table, owner);
  }

  // Sends again every send still waiting for its answer (after a reload, a
  // new login or the network coming back).
  resume() {
    this.paused = false;
    for (const t of draftTables()) if (loadDraft(t).kuldes) this.transmit(t, owner);
  }

  pending(table) {
    return Boolean(loadDraft(table).kuldes);
  }

  // A table's send is in flight for the logged-in waiter.
  busy(table) {
    return this.inFlight.has(key(owner, table));
  }

  // Sends `who`'s draft of the table, and only while `who` is logged in: a
  // retry timer of a waiter who has since logged out sends nothing.
  async transmit(table, who) {
    const k = key(who, table);
    if (this.paused || who === null || who !== owner || this.inFlight.has(k)) return;
    clearTimeout(this.timers.get(k));
    this.timers.delete(k);
    const d = read(who, table);
    if (!d.kuldes) return;
    const { op, sorok } = d.kuldes;
    const body = {
      op,
      sorok: sorok.map((l) => {
        const line = { cikk: l.cikk, db: l.db, megj: l.megj || "" };
        if (l.kellar) line.ar = l.ar;
        return line;
      }),
    };
    this.inFlight.add(k);
    let r;
    try {
      r = await call("POST", `/api/pincer/asztal/${table}/kuldes`, body);
    } finally {
      this.inFlight.delete(k);
    }
    // Whatever came back belongs to this op only while the draft still holds
    // it. The answer settles the draft of the waiter who sent it even when
    // another one has logged in meanwhile; only the page hears of it no more.
    const now = read(who, table);
    if (!now.kuldes || now.kuldes.op !== op) return;
    if (who !== owner) {
      if (r.kind === "ok") write(who, table, { sorok: now.sorok, kuldes: null });
      else if (r.kind === "elutasit")
        write(who, table, { sorok: [...now.kuldes.sorok, ...now.sorok], kuldes: null });
      return;
    }
    switch (r.kind) {
      case "ok":
        now.kuldes = null;
        write(who, table, now);
        this.delays.delete(k);
        this.h.changed(table);
        this.h.sent(table, r.body);
        break;
      case "elutasit":
        now.sorok = [...now.kuldes.sorok, ...now.sorok];
        now.kuldes = null;
        write(who, table, now);
        this.delays.delete(k);
        this.h.changed(table);
        this.h.refused(table, r.body.hiba || `A küldés nem sikerült (${r.status}).`);
        break;
      case "belepes":
        this.paused = true;
        this.h.login();
        break;
      case "parositas":
        this.paused = true;
        this.h.unpaired();
        break;
      default:
        this.retryLater(table, who, r.kind === "lassit" && r.body.varj
          ? r.body.varj * 1000 : undefined);
        this.h.waiting(table, r.status >= 500 && r.body.hiba ? r.body.hiba
          : "Nincs válasz a kiszolgálótól. A rendelés megmaradt, újraküldés… " +
            "(kétszer nem rögzül)", r.status);
    }
  }

  retryLater(table, who, ms) {
    const k = key(who, table);
    const delay = ms ?? this.delays.get(k) ?? RETRY_MIN_MS;
    this.delays.set(k, Math.min(delay * 2, RETRY_MAX_MS));
    clearTimeout(this.timers.get(k));
    this.timers.set(k, setTimeout(() => this.transmit(table, who), delay));
  }
}
