// The site is kept by its service worker, so that after one visit the page
// opens with no network. A new build found at a visit waits until no tab on the
// old one has been typed in (a tab asks it again now and then, and whenever it
// is looked at again); then it takes over, and the tabs on the old build, none
// typed in, reload into the new one. A tab someone has typed in keeps its build
// until it is closed or reloaded, and never asks "leave site?" by itself.
// tools/web.sh names the build's release: the worker asks a tab which it runs.
const release = "@RELEASE@";

// state: the page's, whose typedInTab tells whether this tab has been typed in.
export function keepOffline(state) {
  if (!("serviceWorker" in navigator)) return;
  let reloading = false;
  let waiting = null;

  function offerTakeOver() {
    if (waiting && waiting.state === "installed" && navigator.serviceWorker.controller && !state.typedInTab) {
      waiting.postMessage("take over");
    }
  }
  setInterval(offerTakeOver, 5000);
  document.addEventListener("visibilitychange", () => { if (!document.hidden) offerTakeOver(); });

  // The worker's question before it takes over any tab.
  navigator.serviceWorker.addEventListener("message", (event) => {
    if (event.data === "may this build take over?") event.ports[0]?.postMessage({ release, typed: state.typedInTab });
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
    if (reloading || !controller || (await releaseOf(controller)) === release || state.typedInTab) return;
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
