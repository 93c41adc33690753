// What the page does first. It starts compiling the program; works out where the screen and the
// touch keys go and how large the screen's letters are, as the terminal will measure them; and
// shows the program's first screen, which the page holds ready (tools/web.sh writes it from the
// program), at that size as soon as the font is in, long before the terminal and the program
// have started. The terminal then takes its place cell for cell. Where the program cannot start,
// it says why.
(function () {
  "use strict";
  // Compiled as it streams in where the server names its type; from its bytes where it does not.
  const program = fetch("hearthreckoner.wasm").then(async (response) => {
    if (!response.ok) {
      throw new Error(`the program's file hearthreckoner.wasm did not load (the server answered ${response.status})`);
    }
    try {
      return await WebAssembly.compileStreaming(response.clone());
    } catch (e) {
      return WebAssembly.compile(await response.arrayBuffer()).catch(() => {
        throw new Error("the program's file hearthreckoner.wasm is damaged or is not the program");
      });
    }
  }, () => { throw new Error("the program's file hearthreckoner.wasm could not be fetched"); });
  program.catch(() => {});  // heard where it is instantiated

  const fontFamily = '"Screen Mono", monospace';
  // Letters smaller than this cannot be read on a phone: below it the screen is shown in a window.
  const smallestFontSize = 12;
  // The smallest a finger can hit.
  const touchSize = 44;
  const keyGap = 3;
  const barPadding = 3;

  // A cell of the terminal at a font size, as it draws one: the width of W, the font's height
  // rounded up to device pixels, and the 80 columns and 25 rows rounded to CSS pixels.
  const probe = document.createElement("canvas").getContext("2d");
  const cells = new Map();
  function cellOf(size) {
    const pixel = window.devicePixelRatio || 1;
    const key = `${size} ${pixel}`;
    if (!cells.has(key)) {
      probe.font = `${size}px ${fontFamily}`;
      const measured = probe.measureText("W");
      const height = Math.ceil((measured.fontBoundingBoxAscent + measured.fontBoundingBoxDescent) * pixel);
      cells.set(key, { glyph: measured.width, width: Math.round(80 * measured.width) / 80,
        height: Math.round((25 * height) / pixel) / 25 });
    }
    return cells.get(key);
  }

  // The largest font size, in quarter pixels from 4 to 400, whose 80x25 cells fit the room: worked
  // out here, so that no size is tried on the terminal itself (each one it is given, it measures
  // and draws). The font's measures grow with its size: the size they give at 100 px is tried
  // first, and only the quarters next to it are measured.
  function fittingFontSize(width, height) {
    const fits = (quarters) => 80 * cellOf(quarters / 4).width <= width && 25 * cellOf(quarters / 4).height <= height;
    const reference = cellOf(100);
    let quarters = Math.floor(4 * 100 * Math.min(width / (80 * reference.width), height / (25 * reference.height)));
    quarters = Math.min(1600, Math.max(16, quarters));
    while (quarters > 16 && !fits(quarters)) --quarters;
    while (quarters < 1600 && fits(quarters + 1)) ++quarters;
    return quarters / 4;
  }

  // The touch keys under the screen in one row or two, or beside it in two columns, whichever
  // lets the screen's letters be largest; the keys' labels grow with them.
  function layoutFor(width, height) {
    const labelSize = (font) => Math.max(smallestFontSize, Math.min(24, Math.round(font * 0.6)));
    // A key's name over its label ("F10" over "10 <-", "Enter"), five cells of the labels' font.
    const keyWidth = (font) => Math.max(touchSize, Math.ceil(labelSize(font) * 0.602 * 5 + 8));
    const keyHeight = (font) => Math.max(touchSize, Math.ceil(labelSize(font) * 1.2 * 2 + 8));
    const span = (count, size) => count * size + (count - 1) * keyGap + 2 * barPadding;
    // The font is worked out twice: the keys' size follows it.
    const layouts = [];
    for (const rows of [1, 2]) {
      const room = (font) => [width, height - span(rows, keyHeight(font))];
      const font = fittingFontSize(...room(fittingFontSize(...room(16))));
      if (span(12 / rows, keyWidth(font)) <= width) layouts.push({ place: "under", columns: 12 / rows, font });
    }
    const beside = (font) => [width - span(2, keyWidth(font)), height];
    const besideFont = fittingFontSize(...beside(fittingFontSize(...beside(16))));
    if (span(6, keyHeight(besideFont)) <= height) layouts.push({ place: "beside", columns: 2, font: besideFont });
    // Under the screen where that is nearly as large: beside it only for a clear gain (a phone turned).
    const gain = (layout) => layout.font * (layout.place === "beside" ? 1 / 1.1 : 1);
    let best = layouts.reduce((a, b) => (gain(b) > gain(a) ? b : a), { place: "under", columns: 6, font: 0 });
    // Too small to read: the screen at the smallest readable size, in a window of the room.
    const windowed = best.font < smallestFontSize;
    if (windowed) {
      best = { place: "under", columns: span(12, keyWidth(smallestFontSize)) <= width ? 12 : 6, font: smallestFontSize };
    }
    return { ...best, windowed, width, height, labelSize: labelSize(best.font), keyWidth: keyWidth(best.font),
      keyHeight: keyHeight(best.font) };
  }

  // The page laid out so.
  function apply(layout) {
    const body = document.body;
    body.dataset.keys = layout.place;
    body.classList.toggle("windowed", layout.windowed);
    const style = body.style;
    style.setProperty("--key-columns", layout.columns);
    style.setProperty("--key-gap", `${keyGap}px`);
    style.setProperty("--bar-padding", `${barPadding}px`);
    style.setProperty("--label-size", `${layout.labelSize}px`);
    style.setProperty("--key-width", `${layout.keyWidth}px`);
    style.setProperty("--key-height", `${layout.keyHeight}px`);
    document.getElementById("turn-note").hidden = !(layout.windowed && layout.height > layout.width);
  }

  // In a window onto a screen larger than the room, the cell at a column and row from 0, of
  // the screen's top left at left and top, stays in view.
  function keepInView(left, top, column, row, cellWidth, cellHeight) {
    if (!document.body.classList.contains("windowed")) return;
    const room = document.getElementById("border");
    const x = left + column * cellWidth;
    const y = top + row * cellHeight;
    const margin = 4 * cellWidth;
    if (x < room.scrollLeft + margin || x > room.scrollLeft + room.clientWidth - margin)
      room.scrollLeft = Math.max(0, x - room.clientWidth / 2);
    if (y < room.scrollTop || y + cellHeight > room.scrollTop + room.clientHeight)
      room.scrollTop = Math.max(0, y - room.clientHeight / 2);
  }

  // The first screen in the terminal's cells: its rows as high, its glyphs as far apart, and
  // its cursor in view where the window onto it is smaller.
  function showFirstScreen(layout) {
    const first = document.getElementById("first-screen");
    if (!first) return;
    const cell = cellOf(layout.font);
    first.style.fontSize = `${layout.font}px`;
    first.style.letterSpacing = `${cell.width - cell.glyph}px`;
    first.style.setProperty("--row-height", `${cell.height}px`);
    first.style.width = `${80 * cell.width}px`;
    first.classList.add("sized");
    if (layout.windowed) {
      keepInView(first.offsetLeft, first.offsetTop, first.dataset.cursorColumn - 1, first.dataset.cursorRow - 1,
        cell.width, cell.height);
    }
  }

  // Where the program cannot start, the screen says why, in place of the first screen, rather
  // than stand black. Once is enough: the first reason is the one to read.
  let stopped = false;
  function cannotStart(why) {
    if (stopped) return;
    stopped = true;
    const screen = document.getElementById("screen");
    const told = document.createElement("div");
    told.id = "cannot-start";
    told.setAttribute("role", "alert");
    const lines = [`HEARTHRECKONER cannot start: ${why}.`, "Reload the page to try again. If it happens again, the site " +
      "that serves it is incomplete or sends its files wrongly (see its documents)."];
    for (const text of lines) told.appendChild(Object.assign(document.createElement("p"), { textContent: text }));
    screen.replaceChildren(told);
  }
  if (!("WebAssembly" in window)) cannotStart("this browser cannot run WebAssembly, which the program is made of");
  // A script of the page's that did not come stops it as surely, and so does one that fails
  // before the program has drawn its first screen.
  document.addEventListener("error", (event) => {
    const file = event.target instanceof HTMLScriptElement && event.target.getAttribute("src");
    if (file) cannotStart(`the page's file ${file} did not load`);
  }, true);
  window.addEventListener("error", (event) => {
    if (!window.HearthLayout.started) cannotStart(`the page failed (${event.message})`);
  });

  let last = null;
  function room() {
    const key = `${window.innerWidth}x${window.innerHeight}@${window.devicePixelRatio}`;
    if (!last || last.key !== key) last = { key, layout: layoutFor(window.innerWidth, window.innerHeight) };
    return last.layout;
  }
  // tools/web.sh names the build's release: the service worker asks a tab which it runs.
  window.HearthLayout = { release: "@RELEASE@", fontFamily, program, room, apply, showFirstScreen, keepInView, cannotStart, started: false };

  // Only the screen's own font measures as the terminal will draw.
  document.fonts.load(`16px ${fontFamily}`).then(() => {
    const layout = room();
    apply(layout);
    showFirstScreen(layout);
  });
})();
