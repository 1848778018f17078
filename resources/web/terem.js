// The floor the waiter's page draws: the tables as a list on a phone, as the
// floor plan on a tablet, with their state, total, waiter, ready lines and
// the drafts kept on the device.
import { badge } from "./ablak.js";
import { forint } from "./hivas.js";
import { loadDraft } from "./vazlat.js";

const el = (id) => document.getElementById(id);

export const STATES = {
  szabad: "szabad", foglalt: "foglalt", mostfizet: "azonnal fizet", elvitel: "elvitel",
  szoba: "szoba",
};

export const tablet = matchMedia("(min-width: 900px)");

export function tableInfo(t) {
  const parts = [];
  if (t.pincer) parts.push(t.pincer);
  if (t.perc !== null && t.perc !== undefined) parts.push(t.perc > 0 ? `${t.perc} perce` : "most");
  return parts.join(" · ");
}

function draftCount(t) {
  const d = loadDraft(t);
  return d.sorok.length + (d.kuldes ? d.kuldes.sorok.length : 0);
}

// The floor as a list (a phone), the open table marked.
export function drawFloorList(floor, table) {
  const list = el("asztallista");
  list.replaceChildren(...floor.asztalok.map((t) => {
    const li = document.createElement("li");
    const b = document.createElement("button");
    b.type = "button";
    b.className = `asztalsor allapot-${t.allapot}` + (t.id === table ? " valasztott" : "");
    b.dataset.asztal = t.id;
    const top = document.createElement("span");
    top.className = "felso";
    top.append(badge(t.nev, "nev"), badge(STATES[t.allapot] || t.allapot, "allapot"));
    if (t.kesz > 0) top.append(badge(`${t.kesz} kész`, "keszjel"));
    const drafts = draftCount(t.id);
    if (drafts) top.append(badge(`${drafts} új`, "uj"));
    top.append(badge(t.osszeg ? forint(t.osszeg) : "", "osszeg"));
    const sub = document.createElement("span");
    sub.className = "also";
    sub.textContent = tableInfo(t);
    b.append(top, sub);
    li.append(b);
    return li;
  }));
}

// The floor plan (a tablet): the stored places scaled to the free space.
export function drawFloorPlan(floor, table) {
  const box = el("terkep");
  if (!tablet.matches) {
    box.replaceChildren();
    return;
  }
  const w = floor.terkep?.szel || 1;
  const h = floor.terkep?.mag || 1;
  const pad = 14; // room for the badges over the top tiles' edges
  const scale = Math.min((box.clientWidth - 2 * pad) / w, (box.clientHeight - 2 * pad) / h);
  box.replaceChildren(...floor.asztalok.map((t) => {
    const b = document.createElement("button");
    b.type = "button";
    b.className = `asztallap allapot-${t.allapot}` + (t.id === table ? " valasztott" : "");
    b.dataset.asztal = t.id;
    const p = t.hely || { l: 0, t: 0, w: 60, h: 40 };
    const bw = Math.max(44, p.w * scale);
    const bh = Math.max(44, p.h * scale);
    b.style.left = `${pad + p.l * scale}px`;
    b.style.top = `${pad + p.t * scale}px`;
    b.style.width = `${bw}px`;
    b.style.height = `${bh}px`;
    const inner = document.createElement("span");
    inner.className = "belso";
    inner.append(badge(t.nev, "nev"));
    if (t.osszeg) inner.append(badge(forint(t.osszeg), "osszeg"));
    if (bh >= 70 && tableInfo(t)) inner.append(badge(tableInfo(t), "also"));
    b.append(inner);
    if (t.kesz > 0) b.append(badge(`${t.kesz} ✓`, "keszjel"));
    const drafts = draftCount(t.id);
    if (drafts) b.append(badge(`${drafts} új`, "uj"));
    b.title = `${t.nev}: ${STATES[t.allapot] || t.allapot}` +
      (t.osszeg ? `, ${forint(t.osszeg)}` : "") + (tableInfo(t) ? `, ${tableInfo(t)}` : "");
    return b;
  }));
  for (const tile of box.children) fitTile(tile);
}

// A tile's name is never cut: on a crowded tile the text gets smaller, and
// the waiter and then the total give way; only a name that fits no other way
// breaks inside a word.
function fitTile(tile) {
  const inner = tile.querySelector(".belso");
  const over = () => inner.scrollHeight > inner.clientHeight + 1 ||
    inner.scrollWidth > inner.clientWidth + 1;
  for (const drop of [null, ".also", ".osszeg"]) {
    if (drop) inner.querySelector(drop)?.remove();
    for (let size = 0.8; over() && size > 0.5; size -= 0.04) tile.style.fontSize = `${size}rem`;
    if (!over()) return;
  }
  tile.classList.add("tordel");
}
