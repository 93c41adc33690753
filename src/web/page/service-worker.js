// Keeps one build of the site, so that the page opens and works with no
// network. The build's files are kept under a name made of their hash: a new
// build is kept whole beside the old one and takes over only when the page
// asks it to, or at the next visit, and the old one is then dropped, so that
// a page never runs on a mix of two builds. tools/web.sh fills in the build.
"use strict";

const build = "@BUILD@";
const files = [@FILES@];
const cacheName = "hearthreckoner-" + build;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) =>
    cache.addAll(files.map((file) => new Request(file, { cache: "reload" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("hearthreckoner-") && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page asks a new build to take over while nothing has been typed in it.
self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (request.method !== "GET" || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const file = url.pathname.slice(scope.pathname.length) || "index.html";
  if (!files.includes(file)) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(file))
    .then((kept) => kept || fetch(request)));
});
