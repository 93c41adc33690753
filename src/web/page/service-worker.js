// Keeps one build of the site, so that the page opens and works with no
// network. The build's files are kept under a name made of their hash: a new
// build is kept whole beside the old one and takes over only when the page
// asks it to, or at the next visit, and the old one is then dropped, so that
// a page never runs on a mix of two builds. tools/web.sh fills in the build:
// each file with the SHA-256 of its bytes.
"use strict";

const build = "@BUILD@";
const files = new Map([@FILES@]);
const cacheName = "hearthreckoner-" + build;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

// A file of this build: as the visit loaded it where the browser still holds it (no second
// download), else from the server; neither will do when its bytes are another build's.
async function fileOfThisBuild(file) {
  for (const cache of ["force-cache", "reload"]) {
    const response = await fetch(file, { cache });
    if (response.ok && (await sha256(await response.clone().arrayBuffer())) === files.get(file)) return response;
  }
  throw new Error(`${file} is not of build ${build}`);
}

// All of the build or none of it: a build whose files the server no longer has, or has only in
// part, is not kept (the worker is not installed, and the next visit tries again).
self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    try {
      const kept = await Promise.all(Array.from(files.keys(), async (file) => [file, await fileOfThisBuild(file)]));
      await Promise.all(kept.map(([file, response]) => cache.put(file, response)));
    } catch (e) {
      await caches.delete(cacheName);
      throw e;
    }
  })());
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
  if (!files.has(file)) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(file))
    .then((kept) => kept || fetch(request)));
});
