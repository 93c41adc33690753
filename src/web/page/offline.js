// The site is kept by its service worker, so that after one visit the page
// opens with no network. A new build found at a visit waits until no tab on the
// old one has been typed in (a tab asks it again now and then, and whenever it
// is looked at again); then it takes over, and the tabs on the old build, none
// typed in, reload into the new one. A tab someone has typed in keeps its build
// until it is closed or reloaded, and never asks "leave site?" by itself. Once a
// tab has answered that nothing was typed, what is typed next is held back until
// the worker has decided: a tab taken over reloads without it, one left alone
// gets it then. So a key can never come between the answer and the takeover.
// tools/web.sh names the build's release: the worker asks a tab which it runs.
const release = "@RELEASE@";

// state: the page's, whose typedInTab tells whether this tab has been typed in, and whose
// keysHeldBack, while it is a list, takes what is typed in its place. deliver(input) types it.
export function keepOffline(state, deliver) {
  if (!("serviceWorker" in navigator)) return;
  let reloading = false;
  let waiting = null;
  let holding = null;  // the timer that gives held keys back should no answer come

  function holdKeys() {
    state.keysHeldBack ??= [];
    clearTimeout(holding);
    // The worker's decision comes within a second or two; past this it is not coming.
    holding = setTimeout(giveKeysBack, 10000);
  }
  function giveKeysBack() {
    clearTimeout(holding);
    const held = state.keysHeldBack ?? [];
    state.keysHeldBack = null;
    for (const input of held) deliver(input);
  }

  function offerTakeOver() {
    if (waiting && waiting.state === "installed" && navigator.serviceWorker.controller && !state.typedInTab) {
      waiting.postMessage("take over");
    }
  }
  setInterval(offerTakeOver, 5000);
  document.addEventListener("visibilitychange", () => { if (!document.hidden) offerTakeOver(); });

  // The worker's question before it takes over any tab, and on the same channel its decision.
  // Only a worker of another build can put files under this page that are not its own.
  navigator.serviceWorker.addEventListener("message", (event) => {
    const port = event.ports[0];
    if (event.data?.question !== "may this build take over?" || !port) return;
    if (!state.typedInTab && event.data.release !== release) {
      holdKeys();
      port.onmessage = (decision) => { if (decision.data === "stays") giveKeysBack(); };
    }
    port.postMessage({ release, typed: state.typedInTab });
  });

  function releaseOf(worker) {
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = (event) => resolve(event.data);
      worker.postMessage("release?", [channel.port2]);
    });
  }

  // A first visit's worker is the page's own release and changes nothing the page has loaded.
  navigator.serviceWorker.addEventListener("controllerchange", async () => {
    const controller = navigator.serviceWorker.controller;
    if (reloading || !controller || (await releaseOf(controller)) === release || state.typedInTab) {
      if (!reloading) giveKeysBack();
      return;
    }
    reloading = true;
    location.reload();
  });

  navigator.serviceWorker.register("service-worker.js").then((registration) => {
    const watch = (worker) => {
      if (!worker) return;
      waiting = worker;
      worker.addEventListener("statechange", offerTakeOver);
      offerTakeOver();
    };
    watch(registration.waiting);
    registration.addEventListener("updatefound", () => watch(registration.installing));
  }).catch((e) => console.warn("The page cannot be kept for use offline: " + e.message));
}
