// The page's pure modules under node, without a browser: the typed-key queue, the
// edits an input element's change means, the key names, the layout, the rows as
// drawn, the sheets and the font as the print view and the PDF read them, and what
// a screen reader is told.
import test from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

import { TypedQueue } from "../../src/web/page/typed-queue.js";
import { editsBetween, editSteps } from "../../src/web/page/text-edits.js";
import { keyName, typedText } from "../../src/web/page/key-names.js";
import { layoutFor, scrollToKeep, smallestFontSize } from "../../src/web/page/layout.js";
import { cursorAttributes, rowHtml, screenHtml } from "../../src/web/page/screen-rows.js";
import { lineHtml, pdfPaper, readSheets } from "../../src/web/page/sheets.js";
import { readFont } from "../../src/web/page/truetype.js";
import { newLines } from "../../src/web/page/announcements.js";

const f1 = { kind: "extended", code: 59 };
const breakKey = { kind: "break", code: 0 };

test("the typed queue hands out keys and characters in order, in parts, a break first", () => {
  const queue = new TypedQueue("\u0003\u001c");
  queue.pushText("1𝄞2");
  queue.pushKey(f1, false);
  queue.pushText("ab\u0003c");
  queue.pushKey(breakKey, true);
  // A character of two code units is one; a part stops where asked.
  assert.deepEqual(queue.take(2), [{ character: "1" }, { character: "𝄞" }]);
  // The first break wherever it is: the Ctrl+C in the text, then the key.
  assert.equal(queue.takeBreak(), true);
  assert.equal(queue.takeBreak(), true);
  assert.equal(queue.takeBreak(), false);
  assert.deepEqual(queue.take(10), [{ character: "2" }, { key: f1 }, { character: "a" }, { character: "b" },
    { character: "c" }]);
  assert.equal(queue.empty, true);
  // A break as the last of a part the queue has begun on leaves the rest whole.
  queue.pushText("12\u001c");
  assert.deepEqual(queue.take(2), [{ character: "1" }, { character: "2" }]);
  assert.equal(queue.takeBreak(), true);
  assert.equal(queue.empty, true);
  assert.deepEqual(queue.take(5), []);
});

test("a long paste comes out whole in parts, its breaks counted", () => {
  const queue = new TypedQueue("\u0003");
  const text = "12\n".repeat(50000);
  queue.pushText(text);
  let taken = "";
  for (let part = queue.take(1024); part.length > 0; part = queue.take(1024)) taken += part.map((p) => p.character).join("");
  assert.equal(taken, text);
  assert.equal(queue.takeBreak(), false);
});

test("an input element's change is the edits it means", () => {
  const cases = [
    ["", "J", { deletions: 0, text: "J" }],
    ["Jon", "John", { deletions: 1, text: "hn" }],
    // A keyboard that corrects a word it typed: the end after the change typed again.
    ["Jhon", "John", { deletions: 3, text: "ohn" }],
    ["teh ", "the ", { deletions: 3, text: "he " }],
    ["abc", "", { deletions: 3, text: "" }],
    ["Mü", "Müller", { deletions: 0, text: "ller" }],
    ["a𝄞", "a", { deletions: 1, text: "" }],
    ["same", "same", { deletions: 0, text: "" }],
  ];
  for (const [before, after, edits] of cases) assert.deepEqual(editsBetween(before, after), edits, `${before} → ${after}`);
  assert.deepEqual(editSteps(editsBetween("Jonn", "John")), [{ key: "Backspace" }, { key: "Backspace" }, { text: "hn" }]);
});

test("a key's name and the text a key types", () => {
  const key = (k, more = {}) => ({ key: k, code: "", ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, ...more });
  const names = [
    [key("F1"), "F1"], [key("F1", { shiftKey: true }), "Shift+F1"],
    [key("F3", { ctrlKey: true, shiftKey: true }), "Control+Shift+F3"], [key("End", { ctrlKey: true }), "Control+End"],
    [key("C", { ctrlKey: true, shiftKey: true }), "Control+c"], [key("с", { ctrlKey: true, code: "KeyC" }), "Control+c"],
    [key("A", { shiftKey: true }), "A"], [key("\\", { ctrlKey: true }), "Control+\\"],
  ];
  for (const [event, name] of names) assert.equal(keyName(event), name);
  assert.equal(typedText(key("é")), "é");
  assert.equal(typedText(key("@", { ctrlKey: true, altKey: true })), "@", "AltGr");
  assert.equal(typedText(key("a", { altKey: true })), null, "the browser's menus");
  assert.equal(typedText(key("v", { ctrlKey: true })), null);
  assert.equal(typedText(key("Enter")), null);
});

// A font whose cells are 0.6 of its size wide and 1.2 high.
const cellOf = (size) => ({ glyph: size * 0.6, width: size * 0.6, height: size * 1.2 });
const screen = { rows: 25, columns: 80 };

test("the layout: the screen as large as the room lets it, the keys where they cost least, a window below readable", () => {
  const desk = layoutFor(1600, 900, screen, cellOf);
  assert.equal(desk.place, "under");
  assert.ok(80 * cellOf(desk.font).width <= 1600 && 25 * cellOf(desk.font).height + desk.keyHeight <= 900);
  assert.ok(80 * cellOf(desk.font + 0.25).width > 1600 || 25 * cellOf(desk.font + 0.25).height + desk.keyHeight + 12 > 900);
  // A phone turned: the keys beside the screen in two columns.
  const turned = layoutFor(844, 390, screen, cellOf);
  assert.equal(turned.place, "beside");
  assert.equal(turned.columns, 2);
  // Upright: too small to read whole, so a window at the smallest readable size.
  const upright = layoutFor(390, 844, screen, cellOf);
  assert.equal(upright.windowed, true);
  assert.equal(upright.font, smallestFontSize);
  assert.ok(upright.keyWidth >= 44 && upright.keyHeight >= 44);
  // The window: a cell in view keeps it; one out of view moves it, to the left edge where that
  // holds the cell, else to where its row's text begins, else with the cell near the right.
  const view = { left: 0, top: 0, width: 390, height: 300 };
  const cell = (x, y) => ({ x, y, width: 7, height: 14 });
  assert.deepEqual(scrollToKeep(view, cell(100, 10)), { left: 0, top: 0 });
  assert.deepEqual(scrollToKeep({ ...view, left: 200 }, cell(250, 10)), { left: 200, top: 0 });
  assert.deepEqual(scrollToKeep({ ...view, left: 200 }, cell(100, 10)), { left: 0, top: 0 }, "back to the left");
  assert.deepEqual(scrollToKeep(view, cell(480, 10), { lineStart: 140 }), { left: 140, top: 0 }, "from the prompt");
  assert.deepEqual(scrollToKeep(view, cell(700, 400), { lineStart: 0 }), { left: 345, top: 264 });
  // A new screen starts from the left though the last one's window was elsewhere.
  assert.deepEqual(scrollToKeep({ ...view, left: 200, top: 100 }, cell(300, 10), { fresh: true }), { left: 0, top: 0 });
});

test("a row is drawn as spans of its runs; the first screen as every row and the cursor", () => {
  const row = { row: 1, text: "A<&> Ω", runs: [{ length: 2, foreground: 14, background: 1, blink: false },
    { length: 4, foreground: 7, background: 0, blink: true }] };
  assert.equal(rowHtml(row), '<span class="f14 b1">A&lt;</span><span class="f7 b0 k">&amp;&gt; Ω</span>');
  const second = { ...row, row: 2, text: "xx    " };
  assert.equal(screenHtml({ rows: [second, row] }).split("\n").length, 2);
  assert.match(screenHtml({ rows: [second, row] }), /^<div class="row"><span class="f14 b1">A&lt;/);
  assert.equal(cursorAttributes({ row: 3, column: 9, visible: false, shape: "block" }),
    'style="--cursor-row:3;--cursor-column:9" data-shape="hidden"');
});

test("the sheets as the program gives them, read for the view and the PDF", () => {
  const [sheet] = readSheets([[[{ column: 0, text: "TOTAL  $", wide: false }, { column: 8, text: "12", wide: true }], []]]);
  assert.deepEqual(sheet[0][1], { column: 8, glyphs: ["1", "2"], wide: true });
  assert.equal(lineHtml(sheet[0]), 'TOTAL  $<span class="wide" style="margin-right:2ch">12</span>');
  assert.equal(lineHtml([{ column: 3, glyphs: ["<"], wide: false }]), "   &lt;");
  assert.deepEqual(pdfPaper({ width: 612, height: 792, form: { left: 18, top: 18, cellWidth: 7.2, lineHeight: 12 } }),
    { width: 612, height: 792, left: 18, top: 18, cellWidth: 7.2, lineHeight: 12 });
});

test("the font's reading: its glyphs by character, the cell's advance, its extents", () => {
  const file = readFileSync("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  const font = readFont(file.buffer.slice(file.byteOffset, file.byteOffset + file.byteLength));
  assert.equal(font.unitsPerEm, 2048);
  for (const c of "A0░│€") assert.ok(font.glyphs.get(c.codePointAt(0)) > 0, c);
  assert.equal(font.advance, 1233);
  assert.ok(font.ascent > 0 && font.descent < 0);
});

test("a screen reader hears the lines written since the last wait, not the echo of typing", () => {
  const blank = Array(25).fill(" ".repeat(80));
  const shown = [...blank];
  shown[3] = "INPUT SELLING PRICE ? ".padEnd(80);
  shown[24] = "1 1 ← 2 2 ←".padEnd(80);
  const first = newLines(blank, shown, { cursorRow: 4, typing: false, keyLineShown: true });
  assert.deepEqual(first.lines, ["INPUT SELLING PRICE ?"]);
  const typed = [...shown];
  typed[3] = "INPUT SELLING PRICE ? 12".padEnd(80);
  assert.deepEqual(newLines(first.heard, typed, { cursorRow: 4, typing: true, keyLineShown: true }).lines, []);
  assert.deepEqual(newLines(first.heard, typed, { cursorRow: 4, typing: false, keyLineShown: true }).lines,
    ["INPUT SELLING PRICE ? 12"]);
  const rule = [...shown];
  rule[5] = "-".repeat(40).padEnd(80);
  assert.deepEqual(newLines(first.heard, rule, { cursorRow: 4, typing: false, keyLineShown: true }).lines, []);
});

test("as the screen scrolls, a screen reader hears only the lines that came in", () => {
  // The column adder's rows scrolled up by two: a figure and the total came in at the foot.
  const screen = (lines) => [...lines, ...Array(25 - lines.length).fill("")].map((l) => l.padEnd(80));
  const figures = Array.from({ length: 22 }, (_, i) => `NUMBER TO ADD: ? ${i + 1}`);
  const last = screen([...figures, "NUMBER TO ADD: ?"]);
  const now = screen([...figures.slice(2), "NUMBER TO ADD: ? 23", " ".repeat(60) + "276", "NUMBER TO ADD: ?"]);
  assert.deepEqual(newLines(last, now, { cursorRow: 23, typing: false, keyLineShown: false }).lines,
    ["NUMBER TO ADD: ? 23", "276", "NUMBER TO ADD: ?"]);
  // A new screen that only shares blank rows is heard whole.
  const other = screen(["HEARTHRECKONER            MAIN MENU", "", " 1 - COMPUTE COMMISSIONS"]);
  assert.deepEqual(newLines(last, other, { cursorRow: 3, typing: false, keyLineShown: false }).lines,
    ["HEARTHRECKONER            MAIN MENU", "1 - COMPUTE COMMISSIONS"]);
});

