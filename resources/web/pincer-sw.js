// The waiter page's files kept by the browser: a reload while the server
// cannot be reached still opens the page, which then shows the drafts kept
// on the device and that there is no connection. The page's files come from
// the network whenever it answers (an update is never held back); the API is
// never kept. Browsers run this only on https or on the device itself.
const CACHE = "zo-pincer-v2";
const FILES = ["/", "/static/kozos.css", "/static/pincer.css", "/static/pincer.js",
               "/static/ablak.js", "/static/terem.js", "/static/hivas.js", "/static/vazlat.js"];

self.addEventListener("install", (ev) => {
  ev.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (ev) => {
  ev.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (ev) => {
  const url = new URL(ev.request.url);
  if (ev.request.method !== "GET" || url.origin !== location.origin) return;
  const key = ev.request.mode === "navigate" && url.pathname === "/" ? "/" : url.pathname;
  if (!FILES.includes(key)) return;
  ev.respondWith(fetch(ev.request).then((res) => {
    // Only the page itself: a redirect to the pairing page is not kept.
    if (res.ok && !res.redirected) {
      const copy = res.clone();
      caches.open(CACHE).then((c) => c.put(key, copy));
    }
    return res;
  }).catch(() => caches.match(key).then((hit) => hit || Response.error())));
});
