// The site is kept by its service worker, so that after one visit the page
// opens with no network. A new build found at a visit takes over at once while
// nothing has been typed (the page reloads into it), else at the next visit.
(function () {
  "use strict";
  if (!("serviceWorker" in navigator)) return;
  const state = window.hearthreckoner.state;
  let reloading = false;

  function offerTakeOver(worker) {
    if (!worker || !navigator.serviceWorker.controller || state.typedInRun) return;
    worker.postMessage("take over");
  }

  navigator.serviceWorker.addEventListener("controllerchange", () => {
    // A first visit's worker changes nothing the page has loaded.
    if (reloading || !state.replacedBuild) return;
    reloading = true;
    location.reload();
  });

  navigator.serviceWorker.register("service-worker.js").then((registration) => {
    const watch = (worker) => {
      if (!worker) return;
      const ready = () => {
        if (worker.state !== "installed") return;
        // WebKit may already name the new worker the controller of a first visit's page here.
        const controller = navigator.serviceWorker.controller;
        state.replacedBuild = controller !== null && controller !== worker;
        offerTakeOver(worker);
      };
      worker.addEventListener("statechange", ready);
      ready();
    };
    watch(registration.waiting);
    registration.addEventListener("updatefound", () => watch(registration.installing));
  }).catch((e) => console.warn("The page cannot be kept for use offline: " + e.message));
})();
