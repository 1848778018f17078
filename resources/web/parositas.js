// The pairing page: trades the one-time code for the device token.
const form = document.getElementById("urlap");
const code = document.getElementById("kod");
const name = document.getElementById("nev");
const error = document.getElementById("hiba");

const theme = localStorage.getItem("zo_tema");
if (theme) document.documentElement.dataset.theme = theme;

const fromUrl = new URLSearchParams(location.search).get("kod");
if (fromUrl) code.value = fromUrl;
(fromUrl ? name : code).focus();

form.addEventListener("submit", async (ev) => {
  ev.preventDefault();
  error.textContent = "";
  let res;
  try {
    res = await fetch("/api/parositas", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ kod: code.value, nev: name.value }),
    });
  } catch {
    error.textContent = "A kiszolgáló nem érhető el. Ellenőrizze a hálózatot, és próbálja újra.";
    return;
  }
  const body = await res.json().catch(() => ({}));
  if (!res.ok) {
    error.textContent = body.hiba || `Sikertelen párosítás (${res.status}).`;
    return;
  }
  // The token lives in the HttpOnly cookie the answer set; scripts never hold it.
  localStorage.removeItem("zo_token");
  localStorage.removeItem("zo_muveletek");
  location.replace(body.oldal || "/");
});
