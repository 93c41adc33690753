// What the page does first, as soon as its script runs: it starts compiling the
// program; works out where the screen and the touch keys go and how large the
// screen's letters are; and sizes the screen, whose rows already hold the
// program's first screen (tools/web.sh draws it into the page from the program
// itself), long before the program has started. Where the program cannot start,
// it says why.
import { layoutFor, scrollToKeep } from "./layout.js";

// Compiled as it streams in where the server names its type; from its bytes where it does not.
export const program = fetch("hearthreckoner.wasm").then(async (response) => {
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
const screen = document.getElementById("screen");
const rows = document.getElementById("rows");

// The screen's size, as the program's first screen in the page has it.
const screenSize = {
  rows: rows.children.length,
  columns: Array.from(rows.firstElementChild ? rows.firstElementChild.textContent : "").length,
};

// A cell of the screen at a font size: the width of W, the font's height rounded up to device
// pixels, and the columns and rows rounded to CSS pixels.
const probe = document.createElement("canvas").getContext("2d");
const cells = new Map();
function cellOf(size) {
  const pixel = window.devicePixelRatio || 1;
  const key = `${size} ${pixel}`;
  if (!cells.has(key)) {
    probe.font = `${size}px ${fontFamily}`;
    const measured = probe.measureText("W");
    const height = Math.ceil((measured.fontBoundingBoxAscent + measured.fontBoundingBoxDescent) * pixel);
    cells.set(key, { glyph: measured.width,
      width: Math.round(screenSize.columns * measured.width) / screenSize.columns,
      height: Math.round((screenSize.rows * height) / pixel) / screenSize.rows });
  }
  return cells.get(key);
}

let last = null;
// The layout for the room as it is now.
export function room() {
  const key = `${window.innerWidth}x${window.innerHeight}@${window.devicePixelRatio}`;
  const keyCount = document.querySelectorAll("#keys > button").length;
  if (!last || last.key !== key) {
    last = { key, layout: layoutFor(window.innerWidth, window.innerHeight, screenSize, cellOf, keyCount) };
  }
  return last.layout;
}

// The page laid out so, the screen's cells at the layout's size.
export function apply(layout) {
  const body = document.body;
  body.dataset.keys = layout.place;
  body.classList.toggle("windowed", layout.windowed);
  const style = body.style;
  style.setProperty("--key-columns", layout.columns);
  style.setProperty("--label-size", `${layout.labelSize}px`);
  style.setProperty("--key-width", `${layout.keyWidth}px`);
  style.setProperty("--key-height", `${layout.keyHeight}px`);
  const note = document.getElementById("turn-note");
  const noteHidden = !(layout.windowed && layout.height > layout.width);
  if (note.hidden !== noteHidden) note.hidden = noteHidden;
  const cell = cellOf(layout.font);
  screen.style.setProperty("--font-size", `${layout.font}px`);
  screen.style.setProperty("--letter-spacing", `${cell.width - cell.glyph}px`);
  screen.style.setProperty("--cell-width", `${cell.width}px`);
  screen.style.setProperty("--row-height", `${cell.height}px`);
  screen.style.width = `${screenSize.columns * cell.width}px`;
  screen.classList.add("sized");
  return cell;
}

// In a window onto a screen larger than the room, the cell at a column and row from 1 stays in view;
// on a new screen (fresh) from the left, or from lineStart, the column where its row's text begins.
export function keepInView(column, row, { fresh = false, lineStart = 1 } = {}) {
  if (!document.body.classList.contains("windowed") || !last) return;
  const cell = cellOf(last.layout.font);
  const border = document.getElementById("border");
  const { left, top } = scrollToKeep(
    { left: border.scrollLeft, top: border.scrollTop, width: border.clientWidth, height: border.clientHeight },
    { x: screen.offsetLeft + (column - 1) * cell.width, y: screen.offsetTop + (row - 1) * cell.height,
      width: cell.width, height: cell.height },
    { fresh, lineStart: screen.offsetLeft + (lineStart - 1) * cell.width });
  if (left !== border.scrollLeft) border.scrollLeft = left;
  if (top !== border.scrollTop) border.scrollTop = top;
}

// Where the program cannot start, the screen says why, in place of the first screen, rather
// than stand black. Once is enough: the first reason is the one to read.
let stopped = false;
export const started = { yes: false };
export function cannotStart(why) {
  if (stopped || started.yes) return;
  stopped = true;
  const told = document.createElement("div");
  told.id = "cannot-start";
  told.setAttribute("role", "alert");
  const lines = [`HEARTHRECKONER cannot start: ${why}.`, "Reload the page to try again. If it happens again, the site " +
    "that serves it is incomplete or sends its files wrongly (see its documents)."];
  for (const text of lines) told.appendChild(Object.assign(document.createElement("p"), { textContent: text }));
  screen.replaceChildren(told);
}
if (!("WebAssembly" in window)) cannotStart("this browser cannot run WebAssembly, which the program is made of");
// A file of the page's that did not come stops it as surely, and so does a failure before the
// program has drawn its first screen.
document.addEventListener("error", (event) => {
  const file = event.target instanceof HTMLScriptElement && event.target.getAttribute("src");
  if (file) cannotStart(`the page's file ${file} did not load`);
}, true);
// The browser's note that a resize observer's notifications were put off to the next frame
// comes as an error event too, and is none.
window.addEventListener("error", (event) => {
  if (event.error == null && /^ResizeObserver loop/.test(event.message)) return;
  cannotStart(`the page failed (${event.message})`);
});

// Only the screen's own font measures as it will draw.
const fontReady = document.fonts.load(`16px ${fontFamily}`).then(() => apply(room()));
