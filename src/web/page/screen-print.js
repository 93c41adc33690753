// Printing the screen: outside the print view, the browser's Print (Ctrl+P or its menu) puts
// the screen on paper as it stands, its 80x25 characters and nothing else, as the PC's Print
// Screen key did. The copy that prints is made as printing starts and dropped after it.
(function () {
  "use strict";
  const copy = document.createElement("div");
  copy.id = "screen-print";
  copy.setAttribute("aria-hidden", "true");
  document.body.appendChild(copy);

  function fill() {
    const page = window.hearthreckoner;
    // The print view prints its sheets.
    if (!page || (window.HearthPrintView && window.HearthPrintView.shown)) return;
    const buffer = page.term.buffer.active;
    const rows = [];
    for (let y = 0; y < 25; ++y) {
      const row = document.createElement("div");
      const line = buffer.getLine(buffer.baseY + y);
      row.textContent = line ? line.translateToString(false, 0, 80) : "";
      rows.push(row);
    }
    copy.replaceChildren(...rows);
  }
  const drop = () => copy.replaceChildren();

  if ("onbeforeprint" in window) {
    window.addEventListener("beforeprint", fill);
    window.addEventListener("afterprint", drop);
  } else {
    // The engines without those events have this older call of the print medium's query.
    window.matchMedia("print").addListener((print) => (print.matches ? fill() : drop()));
  }
})();
