// The program's screen in the page: the rows of the screen element, changed
// where the program's show calls say, painted once an animation frame; the
// cursor over its cell; the border's colour round the screen. It starts with
// the rows the page was built with, which are the program's first screen.
import { cursorShape, rowHtml } from "./screen-rows.js";

export class ScreenView {
  constructor(document, { onPainted = () => {} } = {}) {
    this.document = document;
    this.screen = document.getElementById("screen");
    this.rowElements = Array.from(document.getElementById("rows").children);
    this.border = document.getElementById("border");
    this.onPainted = onPainted;
    // What each row holds as drawn, and its text as the program last showed it.
    this.drawn = this.rowElements.map((row) => row.innerHTML);
    this.text = this.rowElements.map((row) => row.textContent);
    // The cursor's place and shape are its own element's, so that moving it restyles nothing else.
    this.cursorElement = document.getElementById("cursor");
    const style = this.cursorElement.style;
    const shape = this.cursorElement.dataset.shape;
    this.cursor = { row: Number(style.getPropertyValue("--cursor-row")), column: Number(style.getPropertyValue("--cursor-column")),
      visible: shape !== "hidden", shape: shape === "block" ? "block" : "underline" };
    this.borderColour = Number(this.border.dataset.colour || 0);
    this.pendingRows = new Map();
    this.frame = 0;
  }

  get painting() { return this.frame !== 0; }

  // One show call of the program's: the rows that changed, the cursor, the border.
  show(update) {
    for (const row of update.rows) {
      this.pendingRows.set(row.row, row);
      this.text[row.row - 1] = row.text;
    }
    this.cursor = update.cursor;
    this.borderColour = update.border;
    if (!this.frame) this.frame = requestAnimationFrame(() => this.paint());
  }

  paint() {
    this.frame = 0;
    // What the program wrote (rather than the cursor alone) sets the window onto the screen afresh.
    const fresh = this.pendingRows.size > 0;
    for (const [number, row] of this.pendingRows) {
      const html = rowHtml(row);
      if (this.drawn[number - 1] === html) continue;
      this.rowElements[number - 1].innerHTML = html;
      this.drawn[number - 1] = html;
    }
    this.pendingRows.clear();
    const { cursorElement, cursor } = this;
    const style = cursorElement.style;
    if (style.getPropertyValue("--cursor-row") !== String(cursor.row)) style.setProperty("--cursor-row", cursor.row);
    if (style.getPropertyValue("--cursor-column") !== String(cursor.column)) {
      style.setProperty("--cursor-column", cursor.column);
    }
    const shape = cursorShape(cursor);
    if (cursorElement.dataset.shape !== shape) cursorElement.dataset.shape = shape;
    if (this.border.dataset.colour !== String(this.borderColour)) this.border.dataset.colour = this.borderColour;
    this.onPainted({ fresh });
  }

  // Paints now what waits for the next frame.
  paintNow() {
    if (!this.frame) return;
    cancelAnimationFrame(this.frame);
    this.paint();
  }

  // The rows' text as the program last showed them.
  rows() { return [...this.text]; }

  // The column (from 1) where the text of the cursor's row begins: an entry's prompt.
  lineStart() {
    const text = this.text[this.cursor.row - 1] || "";
    const first = text.search(/\S/);
    return first < 0 || first + 1 > this.cursor.column ? 1 : first + 1;
  }
}
