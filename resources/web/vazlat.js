// The drafts of new lines, one per table, kept in the browser's storage from
// the first tap, and their sending.
//
// A draft is {sorok: [...], kuldes: null | {op, sorok, ido}}. "Küldés" moves
// the lines into `kuldes` with a new operation id and stores that before the
// request leaves; `kuldes` stays until a 200 for that id arrives. A time-out,
// a dropped connection, a 5xx, an expired session or a reload sends the same
// id again, so the server books the lines once. A refusal (4xx) booked
// nothing: the lines go back to the draft for the waiter to fix, and the next
// "Küldés" is a new operation. Lines tapped while a send is on its way wait in
// `sorok` for the next send.
import { call, newOpId } from "./hivas.js";

const PREFIX = "zo_vazlat_";
const RETRY_MIN_MS = 1000;
const RETRY_MAX_MS = 10000;

function key(table) {
  return PREFIX + table;
}

export function loadDraft(table) {
  try {
    const d = JSON.parse(localStorage.getItem(key(table)) || "null");
    if (d && Array.isArray(d.sorok)) return { sorok: d.sorok, kuldes: d.kuldes || null };
  } catch {
    // A damaged entry is read as an empty draft; it is not removed here.
  }
  return { sorok: [], kuldes: null };
}

export function saveDraft(table, draft) {
  if (!draft.sorok.length && !draft.kuldes) localStorage.removeItem(key(table));
  else localStorage.setItem(key(table), JSON.stringify(draft));
}

// The tables whose draft has lines or a send waiting for its answer.
export function draftTables() {
  const out = [];
  for (let i = 0; i < localStorage.length; i++) {
    const k = localStorage.key(i);
    if (k && k.startsWith(PREFIX)) out.push(Number(k.slice(PREFIX.length)));
  }
  return out.filter((t) => Number.isInteger(t) && t > 0);
}

export function isDraftKey(storageKey) {
  return typeof storageKey === "string" && storageKey.startsWith(PREFIX);
}

export function tableOfKey(storageKey) {
  return Number(storageKey.slice(PREFIX.length));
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
    const d = loadDraft(table);
    if (!d.kuldes) {
      if (!d.sorok.length) return;
      d.kuldes = { op: newOpId(), sorok: d.sorok, ido: Date.now() };
      d.sorok = [];
      saveDraft(table, d);
      this.h.changed(table);
    }
    this.transmit(table);
  }

  // Sends again every send still waiting for its answer (after a reload, a
  // new login or the network coming back).
  resume() {
    this.paused = false;
    for (const t of draftTables()) if (loadDraft(t).kuldes) this.transmit(t);
  }

  pending(table) {
    return Boolean(loadDraft(table).kuldes);
  }

  async transmit(table) {
    if (this.paused || this.inFlight.has(table)) return;
    clearTimeout(this.timers.get(table));
    this.timers.delete(table);
    const d = loadDraft(table);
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
    this.inFlight.add(table);
    let r;
    try {
      r = await call("POST", `/api/pincer/asztal/${table}/kuldes`, body);
    } finally {
      this.inFlight.delete(table);
    }
    // Whatever came back belongs to this op only while the draft still holds it.
    const now = loadDraft(table);
    if (!now.kuldes || now.kuldes.op !== op) return;
    switch (r.kind) {
      case "ok":
        now.kuldes = null;
        saveDraft(table, now);
        this.delays.delete(table);
        this.h.changed(table);
        this.h.sent(table, r.body);
        break;
      case "elutasit":
        now.sorok = [...now.kuldes.sorok, ...now.sorok];
        now.kuldes = null;
        saveDraft(table, now);
        this.delays.delete(table);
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
        this.retryLater(table, r.kind === "lassit" && r.body.varj
          ? r.body.varj * 1000 : undefined);
        this.h.waiting(table, r.status >= 500 && r.body.hiba ? r.body.hiba
          : "Nincs válasz a kiszolgálótól. A rendelés megmaradt, újraküldés… " +
            "(kétszer nem rögzül)", r.status);
    }
  }

  retryLater(table, ms) {
    const delay = ms ?? this.delays.get(table) ?? RETRY_MIN_MS;
    this.delays.set(table, Math.min(delay * 2, RETRY_MAX_MS));
    clearTimeout(this.timers.get(table));
    this.timers.set(table, setTimeout(() => this.transmit(table), delay));
  }
}
