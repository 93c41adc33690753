// Where the screen and the touch keys go and how large the screen's letters
// are, for a room of a given size. Pure: cellOf(size) says how large a cell of
// the screen's font is at a font size, so that the layout can be worked out
// without a browser.

// Letters smaller than this cannot be read on a phone: below it the screen is shown in a window.
export const smallestFontSize = 12;
// The smallest a finger can hit.
export const touchSize = 44;
export const keyGap = 3;
export const barPadding = 3;

// The largest font size, in quarter pixels from 4 to 400, whose columns and rows fit the room. The
// font's measures grow with its size: the size they give at 100 px is tried first, and only the
// quarters next to it are measured.
export function fittingFontSize(width, height, screen, cellOf) {
  const fits = (quarters) => screen.columns * cellOf(quarters / 4).width <= width &&
    screen.rows * cellOf(quarters / 4).height <= height;
  const reference = cellOf(100);
  let quarters = Math.floor(4 * 100 *
    Math.min(width / (screen.columns * reference.width), height / (screen.rows * reference.height)));
  quarters = Math.min(1600, Math.max(16, quarters));
  while (quarters > 16 && !fits(quarters)) --quarters;
  while (quarters < 1600 && fits(quarters + 1)) ++quarters;
  return quarters / 4;
}

// The touch keys (keyCount of them) under the screen in one row or two, or beside it in two
// columns, whichever lets the screen's letters be largest; the keys' labels grow with them.
export function layoutFor(width, height, screen, cellOf, keyCount = 12) {
  const fitting = (w, h) => fittingFontSize(w, h, screen, cellOf);
  const labelSize = (font) => Math.max(smallestFontSize, Math.min(24, Math.round(font * 0.6)));
  // A key's name over its label ("F10" over "10 <-", "Enter"), five cells of the labels' font.
  const keyWidth = (font) => Math.max(touchSize, Math.ceil(labelSize(font) * 0.602 * 5 + 8));
  const keyHeight = (font) => Math.max(touchSize, Math.ceil(labelSize(font) * 1.2 * 2 + 8));
  const span = (count, size) => count * size + (count - 1) * keyGap + 2 * barPadding;
  // The font is worked out twice: the keys' size follows it.
  const layouts = [];
  for (const rows of [1, 2]) {
    const room = (font) => [width, height - span(rows, keyHeight(font))];
    const font = fitting(...room(fitting(...room(16))));
    if (span(keyCount / rows, keyWidth(font)) <= width) layouts.push({ place: "under", columns: keyCount / rows, font });
  }
  const beside = (font) => [width - span(2, keyWidth(font)), height];
  const besideFont = fitting(...beside(fitting(...beside(16))));
  if (span(keyCount / 2, keyHeight(besideFont)) <= height) layouts.push({ place: "beside", columns: 2, font: besideFont });
  // Under the screen where that is nearly as large: beside it only for a clear gain (a phone turned).
  const gain = (layout) => layout.font * (layout.place === "beside" ? 1 / 1.1 : 1);
  let best = layouts.reduce((a, b) => (gain(b) > gain(a) ? b : a), { place: "under", columns: keyCount / 2, font: 0 });
  // Too small to read: the screen at the smallest readable size, in a window of the room.
  const windowed = best.font < smallestFontSize;
  if (windowed) {
    best = { place: "under", columns: span(keyCount, keyWidth(smallestFontSize)) <= width ? keyCount : keyCount / 2,
      font: smallestFontSize };
  }
  return { ...best, windowed, width, height, labelSize: labelSize(best.font), keyWidth: keyWidth(best.font),
    keyHeight: keyHeight(best.font) };
}

// Where a window of width by height onto the screen must scroll to (from left and top) so that the
// cell at x, y (its top left, in pixels of the screen) of the given size stays in view. A new
// screen (fresh) is shown from its left where that holds the cell, else from where the text of its
// row begins (lineStart, in pixels: an entry from its prompt), else with the cell near the right;
// on the same screen the window moves only when the cell leaves it.
export function scrollToKeep(view, cell, { fresh = false, lineStart = 0 } = {}) {
  const margin = 4 * cell.width;
  let { left, top } = view;
  const holds = (from) => cell.x >= from && cell.x + cell.width + margin <= from + view.width;
  if (fresh || !holds(left)) {
    if (holds(0)) left = 0;
    else if (holds(lineStart)) left = lineStart;
    else left = Math.max(0, cell.x + cell.width + margin - view.width);
  }
  if (fresh || cell.y < top || cell.y + cell.height > top + view.height) {
    top = cell.y + cell.height <= view.height ? 0 : Math.max(0, cell.y + cell.height - view.height / 2);
  }
  return { left, top };
}
