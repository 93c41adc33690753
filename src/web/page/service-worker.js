// Keeps one build of the site, so that the page opens and works with no
// network. The build's files are kept under a name made of their hash, each
// checked against its own as it is kept: a new build is kept whole beside the
// old one, or not at all. It takes over a tab only when nobody has typed in
// any tab still on another build, and the old one is then dropped, so that a
// page never runs on a mix of two builds. tools/web.sh fills in the build:
// each file with the SHA-256 of its bytes, and the release the page names as
// its own.
"use strict";

const build = "@BUILD@";
const release = "@RELEASE@";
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

// Whether this build may take over every tab of the site: each is asked which release it runs
// and whether it has been typed in; one on another release with something typed stays where it
// is, as does one that does not answer soon (it may be busy with the user). A tab that answers
// "nothing typed" holds back what is typed next until it is told that it stays on its build, or
// is taken over and reloads: so no key comes between its answer and take().
async function takeOverIfAllMay(take) {
  const tabs = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
  const asked = await Promise.all(tabs.map((tab) => new Promise((resolve) => {
    const channel = new MessageChannel();
    const timer = setTimeout(() => resolve({ port: channel.port1, answer: null }), 1000);
    channel.port1.onmessage = (event) => {
      clearTimeout(timer);
      resolve({ port: channel.port1, answer: event.data });
    };
    tab.postMessage({ question: "may this build take over?", release }, [channel.port2]);
  })));
  const may = asked.every(({ answer }) => answer !== null && (answer.release === release || !answer.typed));
  let taken = false;
  try {
    if (may) await take();
    taken = may;
  } finally {
    // A tab on another build, once taken over, reloads into this one and must not get its keys first.
    for (const { port, answer } of asked) {
      if (!taken || answer?.release === release) port.postMessage("stays");
    }
  }
}

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((name) => name.startsWith("hearthreckoner-") && name !== cacheName)
      .map((name) => caches.delete(name)));
    // A first visit's tabs, so that they too work on with no network.
    await takeOverIfAllMay(() => self.clients.claim());
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "release?") event.ports[0]?.postMessage(release);
  // A tab with nothing typed in it asks a waiting build to take over.
  if (event.data === "take over") {
    event.waitUntil(takeOverIfAllMay(() => self.skipWaiting()));
  }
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
