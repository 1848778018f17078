// Calls of the waiter API: JSON in and out, with a time limit, the answer
// sorted into what the page has to do about it.
//
// kind:
//   "ok"        2xx, body is the answer
//   "belepes"   401 asking for the PIN (no session or it expired)
//   "parositas" 401 without a paired device
//   "lassit"    429, body.varj seconds to wait
//   "elutasit"  any other 4xx: the server refused and booked nothing
//   "ismeretlen" no answer (time-out, dropped connection, an answer cut off)
//               or 5xx: whether a write happened is not known, so a write is
//               sent again with the same operation id

export const TIMEOUT_MS = 10000;

export async function call(method, path, body, timeoutMs = TIMEOUT_MS) {
  const ctrl = new AbortController();
  const timer = setTimeout(() => ctrl.abort(), timeoutMs);
  const init = { method, signal: ctrl.signal, credentials: "same-origin", cache: "no-store",
                 headers: {} };
  if (body !== undefined) {
    init.headers["Content-Type"] = "application/json";
    init.body = JSON.stringify(body);
  }
  let res;
  let data;
  try {
    res = await fetch(path, init);
    data = await res.json().catch(() => undefined);
  } catch {
    return { kind: "ismeretlen", status: 0, body: {} };
  } finally {
    clearTimeout(timer);
  }
  const status = res.status;
  if (data === undefined || data === null || typeof data !== "object") {
    // A reply without its JSON body was cut off on the way.
    return { kind: "ismeretlen", status, body: {} };
  }
  let kind;
  if (status >= 200 && status < 300) kind = "ok";
  else if (status === 401) kind = data.belepes ? "belepes" : "parositas";
  else if (status === 429) kind = "lassit";
  else if (status >= 400 && status < 500) kind = "elutasit";
  else kind = "ismeretlen";
  return { kind, status, body: data };
}

// A fresh operation id: 32 hexadecimal digits from the browser's random source.
export function newOpId() {
  const bytes = new Uint8Array(16);
  crypto.getRandomValues(bytes);
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}

// Forints as the till shows them: "12 345 Ft".
export function forint(value) {
  const n = Math.round(Number(value) || 0);
  const sign = n < 0 ? "−" : "";
  return sign + String(Math.abs(n)).replace(/\B(?=(\d{3})+(?!\d))/g, "\u00a0") + "\u00a0Ft";
}
