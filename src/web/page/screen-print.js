// Printing the screen: outside the print view, the browser's Print (Ctrl+P or its menu) puts
// the screen on paper as it stands, its characters and nothing else, as the PC's Print Screen
// key did. The copy that prints is made as printing starts and dropped after it.

// rows() gives the screen's rows as text; printing() whether the print view prints instead.
export function printTheScreen({ rows, printing }) {
  const copy = document.createElement("div");
  copy.id = "screen-print";
  copy.setAttribute("aria-hidden", "true");
  document.body.appendChild(copy);

  function fill() {
    if (printing()) return;
    copy.replaceChildren(...rows().map((text) => Object.assign(document.createElement("div"), { textContent: text })));
  }
  const drop = () => copy.replaceChildren();

  if ("onbeforeprint" in window) {
    window.addEventListener("beforeprint", fill);
    window.addEventListener("afterprint", drop);
  } else {
    // The engines without those events have this older call of the print medium's query.
    window.matchMedia("print").addListener((print) => (print.matches ? fill() : drop()));
  }
}
