// The live connection of a screen: says hello (the device cookie names it) with the last
// sequence it has seen, reconnects after any drop (asking only for what it
// missed), and keeps every operation it sends in the browser's storage until
// the server has acknowledged it after the commit, sending it again after a
// reconnect or when no answer came.

const PENDING_KEY = "zo_muveletek";
const RESEND_MS = 3000;
const SILENCE_MS = 25000;

function newOpId() {
  const bytes = new Uint8Array(16);
  crypto.getRandomValues(bytes);
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}

export class Live {
  // handlers: welcome(msg), state(msg), current(msg), done(op, msg),
  // status(connected: bool), fatal(msg)
  constructor(handlers) {
    this.h = handlers;
    this.seq = -1;
    this.ws = null;
    this.ready = false;
    this.delay = 500;
    this.pending = this.loadPending();
    this.lastHeard = Date.now();
    setInterval(() => this.tick(), 1000);
  }

  loadPending() {
    try {
      const list = JSON.parse(localStorage.getItem(PENDING_KEY) || "[]");
      return Array.isArray(list) ? list : [];
    } catch {
      return [];
    }
  }

  savePending() {
    localStorage.setItem(PENDING_KEY, JSON.stringify(this.pending));
  }

  start() {
    const scheme = location.protocol === "https:" ? "wss:" : "ws:";
    const ws = new WebSocket(`${scheme}//${location.host}/ws`);
    this.ws = ws;
    ws.onopen = () => {
      this.lastHeard = Date.now();
      // The device cookie of the handshake names the screen.
      ws.send(JSON.stringify({ t: "hello", since: this.seq }));
    };
    ws.onmessage = (ev) => this.receive(ev.data);
    ws.onclose = () => {
      if (this.ws !== ws) return;
      this.ws = null;
      this.ready = false;
      this.h.status(false);
      setTimeout(() => this.start(), this.delay);
      this.delay = Math.min(this.delay * 2, 5000);
    };
  }

  receive(text) {
    this.lastHeard = Date.now();
    let msg;
    try {
      msg = JSON.parse(text);
    } catch {
      return;
    }
    switch (msg.t) {
      case "welcome":
        this.ready = true;
        this.delay = 500;
        this.h.status(true);
        this.h.welcome(msg);
        for (const op of this.pending) this.transmit(op);
        break;
      case "state":
        this.seq = msg.seq;
        this.h.state(msg);
        break;
      case "current":
        this.seq = msg.seq;
        this.h.current(msg);
        break;
      case "done": {
        const op = this.pending.find((p) => p.op === msg.op);
        this.pending = this.pending.filter((p) => p.op !== msg.op);
        this.savePending();
        this.h.done(op, msg);
        break;
      }
      case "error":
        if (msg.fatal) this.h.fatal(msg);
        break;
      case "alert":
        if (this.h.alert) this.h.alert(msg);
        break;
      default:
        break;
    }
  }

  // Sends a bump, recall or void acknowledgement of the lines; returns the op.
  operate(type, lines) {
    const op = { op: newOpId(), t: type, lines, at: Date.now(), sent: 0 };
    this.pending.push(op);
    this.savePending();
    this.transmit(op);
    return op;
  }

  transmit(op) {
    if (!this.ready || !this.ws) return;
    op.sent = Date.now();
    this.ws.send(JSON.stringify({ t: op.t, op: op.op, lines: op.lines }));
  }

  tick() {
    if (this.ws && this.ready && Date.now() - this.lastHeard > SILENCE_MS) {
      // The server says something every ten seconds; silence is a dead link.
      this.ws.close();
      return;
    }
    if (!this.ready) return;
    for (const op of this.pending)
      if (Date.now() - op.sent > RESEND_MS) this.transmit(op);
  }
}
