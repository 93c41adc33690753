// A printed form's sheets as the program gives them (each sheet its lines, each
// line its runs: the column a run starts at, its text, whether it is printed
// double width) read for the print view and the PDF. Pure.
import { escapeHtml } from "./screen-rows.js";

// Each run's glyphs one by one, for the PDF to place.
export function readSheets(sheets) {
  return sheets.map((lines) => lines.map((runs) => runs.map((run) =>
    ({ column: run.column, glyphs: Array.from(run.text), wide: run.wide }))));
}

// A line's runs as the print view's text: blanks up to each run, a wide run drawn twice as wide
// (its margin makes room for the second halves).
export function lineHtml(runs) {
  let column = 0;
  let html = "";
  for (const run of runs) {
    html += " ".repeat(Math.max(0, run.column - column));
    const text = escapeHtml(run.glyphs.join(""));
    html += run.wide ? `<span class="wide" style="margin-right:${run.glyphs.length}ch">${text}</span>` : text;
    column = run.column + run.glyphs.length * (run.wide ? 2 : 1);
  }
  return html;
}

export function sheetHtml(lines) {
  return `<div class="sheet"><div class="form">${lines.map((l) => `<div>${lineHtml(l)}</div>`).join("")}</div></div>`;
}

// A paper as the PDF is made on it: its size and the form's place on it, in points.
export function pdfPaper(paper) {
  return { width: paper.width, height: paper.height, ...paper.form };
}
