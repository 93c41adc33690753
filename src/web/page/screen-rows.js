// The screen's rows as the page draws them: each row of the program's show call
// (its text and its runs of colour and blink) as the spans of one line of the
// screen. Pure: the build draws the first screen with it too, so the page the
// program takes over already holds the very spans it would draw.

const escapes = { "&": "&amp;", "<": "&lt;", ">": "&gt;" };
export const escapeHtml = (text) => text.replace(/[&<>]/g, (c) => escapes[c]);

// A run's classes: its lettering (f0-f15), its background (b0-b7), and k where it blinks.
export function runClass(run) {
  return `f${run.foreground} b${run.background}${run.blink ? " k" : ""}`;
}

// The inner HTML of a row: one span a run, in the glyphs of its cells.
export function rowHtml(row) {
  const glyphs = Array.from(row.text);
  let at = 0;
  return row.runs.map((run) => {
    const text = glyphs.slice(at, at + run.length).join("");
    at += run.length;
    return `<span class="${runClass(run)}">${escapeHtml(text)}</span>`;
  }).join("");
}

// The screen element's rows for a show call that holds every row, as the page starts with it.
export function screenHtml(update) {
  const rows = [...update.rows].sort((a, b) => a.row - b.row);
  return rows.map((row) => `<div class="row">${rowHtml(row)}</div>`).join("\n");
}

// The cursor element's shape for the cursor of a show call.
export const cursorShape = (cursor) => (cursor.visible ? cursor.shape : "hidden");

// The cursor element's attributes for the cursor of a show call: where it stands, its shape.
export function cursorAttributes(cursor) {
  return `style="--cursor-row:${cursor.row};--cursor-column:${cursor.column}" data-shape="${cursorShape(cursor)}"`;
}
