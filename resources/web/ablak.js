// What the waiter's page draws besides its lists: the message bar and the
// short notice, the modal dialog with its buttons, and the small elements the
// lists are made of.

const el = (id) => document.getElementById(id);

export function badge(text, cls) {
  const s = document.createElement("span");
  s.className = cls;
  s.textContent = text;
  return s;
}

export function button(text, cls, label) {
  const b = document.createElement("button");
  b.type = "button";
  b.className = cls;
  b.textContent = text;
  if (label) b.setAttribute("aria-label", label);
  return b;
}

export function fieldLabel(text, input) {
  const label = document.createElement("label");
  label.className = "mezo";
  label.append(badge(text, "felirat"), input);
  return label;
}

export function showMessage(text) {
  el("uzenetszoveg").textContent = text;
  el("uzenet").classList.remove("hidden");
}

export function toast(text) {
  const box = el("siker");
  box.textContent = text;
  box.classList.remove("hidden");
  clearTimeout(toast.timer);
  toast.timer = setTimeout(() => box.classList.add("hidden"), 2500);
}

let dialogDone = null;

// Shows the dialog; resolves true when an action button's action returned
// null (or {close: true}), false when cancelled. An action returning a text
// keeps the dialog open with that text as the error.
export function dialog(title, parts, buttons, focus) {
  closeDialog();
  const box = el("ablak");
  el("ablakcim").textContent = title;
  el("ablaktartalom").replaceChildren(...parts);
  el("ablakhiba").textContent = "";
  el("ablakgombok").replaceChildren(...buttons.map((def) => {
    const b = button(def.label, def.primary ? "primary" : def.danger ? "veszely" : "");
    b.type = def.action ? "submit" : "button";
    if (!def.action) b.addEventListener("click", () => closeDialog(false));
    else b.dataset.muvelet = "1";
    b.def = def;
    return b;
  }));
  box.showModal();
  (focus || box.querySelector("#ablakgombok button:last-child"))?.focus();
  return new Promise((resolve) => { dialogDone = resolve; });
}

export function closeDialog(result = false) {
  const box = el("ablak");
  if (box.open) box.close();
  if (dialogDone) {
    const done = dialogDone;
    dialogDone = null;
    done(result);
  }
}

el("ablakurlap").addEventListener("submit", async (ev) => {
  ev.preventDefault();
  const b = ev.submitter?.def ? ev.submitter
    : el("ablakgombok").querySelector("button[data-muvelet]");
  if (!b || b.disabled) return;
  for (const x of el("ablakgombok").querySelectorAll("button")) x.disabled = true;
  let out;
  try {
    out = await b.def.action();
  } finally {
    for (const x of el("ablakgombok").querySelectorAll("button")) x.disabled = false;
  }
  if (out === null || out === undefined) return closeDialog(true);
  if (typeof out === "object" && out.close) {
    closeDialog(false);
    if (out.message) showMessage(out.message);
    return;
  }
  el("ablakhiba").textContent = out;
});

el("ablak").addEventListener("cancel", (ev) => {
  ev.preventDefault();
  closeDialog(false);
});

export function confirmDialog(title, text, yes) {
  const p = document.createElement("p");
  p.textContent = text;
  return dialog(title, [p], [{ label: "Mégsem" }, { label: yes, primary: true,
    action: async () => null }]);
}
