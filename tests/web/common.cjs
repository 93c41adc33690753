// What the browser tests of every engine share: the key scripts, the native
// program's screens and forms for them, reading the page's screen, reading a
// PDF back onto the form's grid, and the site's server.
"use strict";

const assert = require("node:assert");
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

// Key scripts: characters typed as they are, {NAME} for a named key.
const startWithColour = "{Enter}yn";
const scripts = {
  commission: startWithColour + "{F1}100000{Enter}6{Enter}{F1}1e38{Enter}300{Enter}{Enter}",
  interest: startWithColour + "{F2}{F1}1000{Enter}8{Enter}5{Enter}",
  refusals: startWithColour + "{F1}abc{Enter}{F6}{Up}12{Enter}5{Enter}{F2}{F5}{Enter}",
  editing: "{Enter}nn{F1}12345{Left}{Left}{Ins}9{Del}{End}{Home}{Backspace}{Tab}{Left}{CtrlEnd}{Esc}7{Enter}2{Enter}{F2}",
  colours: startWithColour + "{F10}{F1}20{Enter}{F2}2{Enter}{F3}{F10}",
  end: startWithColour + "{F10}{F4}y",
  break: startWithColour + "{F1}12{Break}",
};

function tokens(script) {
  const out = [];
  for (const part of script.split(/(\{[A-Za-z0-9]+\})/)) {
    if (!part) continue;
    if (part.startsWith("{")) out.push({ named: part.slice(1, -1) });
    else for (const ch of part) out.push({ text: ch });
  }
  return out;
}

// The native program's screens at each wait for a key, and its last.
function nativeRun(script) {
  const lines = tokens(script).map((t) => (t.named ? t.named : "text:" + t.text));
  return JSON.parse(execFileSync(process.env.HR_NATIVE_SCREENS, { input: lines.join("\n") + "\n", maxBuffer: 1 << 28 })
    .toString());
}

// The browser's names of the scripts' named keys ("+" joins a chord); F1-F12 are their own names.
const keyNames = {
  Enter: "Enter", Esc: "Escape", Tab: "Tab", Backspace: "Backspace", Del: "Delete", Ins: "Insert",
  Home: "Home", End: "End", Left: "ArrowLeft", Right: "ArrowRight", Up: "ArrowUp", Down: "ArrowDown",
  CtrlEnd: "Control+End", CtrlPgDn: "Control+PageDown", Break: "Pause", CtrlC: "Control+c",
};

// Run in the page: its screen as the native dump gives it (characters, PC attributes, cursor),
// read from the rows it draws: each span a run of cells, its classes their colours and blink.
function screenInPage() {
  const rows = [];
  const cells = [];
  for (const row of document.querySelectorAll("#rows > .row")) {
    let text = "";
    const cellsOfRow = [];
    for (const span of row.children) {
      const classes = span.className.split(" ");
      const number = (prefix) => Number(classes.find((c) => c[0] === prefix && /^\d+$/.test(c.slice(1))).slice(1));
      for (const glyph of Array.from(span.textContent)) {
        text += glyph;
        cellsOfRow.push({ fg: number("f"), bg: number("b"), blink: classes.includes("k") });
      }
    }
    rows.push(text);
    cells.push(cellsOfRow);
  }
  const place = document.getElementById("cursor").style;
  const cursor = [Number(place.getPropertyValue("--cursor-row")), Number(place.getPropertyValue("--cursor-column"))];
  return { rows, cells, cursor };
}

// Run in the page: the program waits for key number n (or has ended) and its screen is written.
function programWaits(n) {
  const { state } = window.hearthreckoner || {};
  return Boolean(state) && (state.waits >= n || state.endedStatus !== null) && state.pendingWrites === 0;
}

function assertSameScreen(shown, native, where) {
  for (let r = 0; r < 25; ++r) {
    assert.strictEqual(shown.rows[r], native.rows[r], `${where}: row ${r + 1}`);
    for (let c = 0; c < 80; ++c) {
      const attr = parseInt(native.attributes[r].substr(2 * c, 2), 16);
      const cell = shown.cells[r][c];
      const at = `${where}: row ${r + 1} column ${c + 1}`;
      assert.strictEqual(cell.bg, (attr >> 4) & 7, at + " background");
      // The lettering of a blank shows nowhere.
      if (native.rows[r][c] !== " ") {
        assert.strictEqual(cell.fg, attr & 15, at + " lettering");
        assert.strictEqual(cell.blink, (attr & 0x80) !== 0, at + " blink");
      }
    }
  }
  if (native.cursor) assert.deepStrictEqual(shown.cursor, native.cursor, `${where}: cursor`);
}

// Types the script a key at a time, holding the page to the native screens at every wait.
// The engine's steps: press(token), settled(count), screen(), endedStatus().
async function playScript(steps, name, script) {
  const native = nativeRun(script);
  const keys = tokens(script);
  assertSameScreen(await steps.screen(), native.waits[0], `${name}, before any key`);
  for (let i = 0; i < keys.length; ++i) {
    await steps.press(keys[i]);
    await steps.settled(i + 2);
    const where = `${name}, after key ${i + 1} (${keys[i].named || keys[i].text})`;
    const expected = i + 1 < native.waits.length ? native.waits[i + 1] : native.last;
    assertSameScreen(await steps.screen(), expected, where);
  }
  assert.strictEqual(await steps.endedStatus(), native.exitStatus, `${name}: how the run ended`);
  return native;
}

// Input as browsers send it, event by event, and what the program must receive: each case is
// run in the page at the commission's first entry, whose row then holds what was received.
// A step: ["key", KEY] a key press (typed into the input element where the page leaves it
// there); [INPUT TYPE, DATA, VALUE] an input event after which the element holds VALUE (a
// beforeinput first, which may refuse it); ["compositionstart"], ["compositionend"]; ["paste", TEXT].
const inputCases = [
  { name: "key presses", steps: [["key", "J"], ["key", "o"], ["key", "n"]], entry: "Jon" },
  { name: "insertText with no key press (an on-screen keyboard, dictation)", steps: [["insertText", "Jon", "Jon"]],
    entry: "Jon" },
  { name: "a composition", steps: [["compositionstart"], ["insertCompositionText", "J", "J"],
    ["insertCompositionText", "Jo", "Jo"], ["insertCompositionText", "Jon", "Jon"], ["compositionend"]], entry: "Jon" },
  { name: "a word the keyboard replaces", steps: [["insertText", "Jon", "Jon"],
    ["insertReplacementText", "John", "John"]], entry: "John" },
  { name: "a correction inside the word", steps: [["insertText", "Jhon", "Jhon"],
    ["insertReplacementText", "John", "John"]], entry: "John" },
  { name: "a recomposition of the word typed", steps: [["insertText", "Jon", "Jon"], ["compositionstart"],
    ["insertCompositionText", "John", "John"], ["compositionend"]], entry: "John" },
  { name: "a correction after the space", steps: [["insertText", "teh", "teh"], ["insertText", " ", "teh "],
    ["insertReplacementText", "the", "the "]], entry: "the " },
  { name: "deleteContentBackward", steps: [["insertText", "Jon", "Jon"], ["deleteContentBackward", null, "Jo"]],
    entry: "Jo" },
  { name: "deleteContentBackward with nothing in the element", steps: [["key", "J"], ["key", "o"],
    ["deleteContentBackward", null, ""]], entry: "J" },
  { name: "keys and text by turns", steps: [["key", "J"], ["insertText", "o", "o"], ["key", "n"],
    ["insertText", "s", "s"]], entry: "Jons" },
  { name: "a paste", steps: [["paste", "Jon Doe"]], entry: "Jon Doe" },
];
const inputCaseKeys = startWithColour + "{F1}";
const inputCaseRow = (entry) => `INPUT SELLING PRICE ? ${entry}`;

// Run in the page: a case's steps as events on the page's input element. Gives what this engine
// cannot make of them (a paste made by a script carries no text in some engines), or null.
function inputCaseInPage(steps) {
  const field = document.getElementById("keyboard");
  field.focus();
  const send = (kind, inputType, data) => {
    const event = new InputEvent(kind, { inputType, data, bubbles: true, cancelable: kind === "beforeinput",
      isComposing: inputType === "insertCompositionText" });
    return field.dispatchEvent(event);
  };
  for (const [kind, data, value] of steps) {
    if (kind === "key") {
      const down = new KeyboardEvent("keydown", { key: data, bubbles: true, cancelable: true });
      if (field.dispatchEvent(down)) {
        field.value += data;
        send("input", "insertText", data);
      }
    } else if (kind === "compositionstart" || kind === "compositionend") {
      field.dispatchEvent(new CompositionEvent(kind, { data: "", bubbles: true }));
    } else if (kind === "paste") {
      const clipboardData = new DataTransfer();
      clipboardData.setData("text/plain", data);
      const paste = new ClipboardEvent("paste", { clipboardData, bubbles: true, cancelable: true });
      if (!paste.clipboardData || paste.clipboardData.getData("text/plain") !== data) return "a paste made by a script";
      field.dispatchEvent(paste);
    } else if (send("beforeinput", kind, data)) {
      field.value = value;
      send("input", kind, data);
    }
  }
  return null;
}

// Runs every input case at the entry the page stands at, Esc clearing it after each. The
// engine's steps: evaluate(fn, arg), waitFor(fn, arg) (true once it holds), press(key).
async function playInputCases(steps) {
  const entryRow = (row) => document.querySelectorAll("#rows > .row")[3].textContent === row;
  for (const { name, steps: events, entry } of inputCases) {
    const cannot = await steps.evaluate(inputCaseInPage, events);
    if (cannot) {
      console.log(`# ${name}: skipped, this engine cannot send ${cannot}`);
      continue;
    }
    const expected = inputCaseRow(entry).padEnd(80);
    if (!(await steps.waitFor(entryRow, expected))) {
      const shown = await steps.evaluate(() => document.querySelectorAll("#rows > .row")[3].textContent);
      assert.strictEqual(shown, expected, name);
    }
    assert.ok(await steps.evaluate(() => document.getElementById("keyboard").value.length <= 8),
      `${name}: the input element keeps old text`);
    await steps.press("Escape");
    assert.ok(await steps.waitFor(entryRow, inputCaseRow("").trimEnd().padEnd(80)), `${name}: Esc cleared the entry`);
  }
}

// A start-up, the main menu and a whole commission by touch alone: the touch keys and text that
// comes as an input event (an on-screen keyboard), no key press. The engine's steps:
// click(selector), evaluate(fn, arg), settled(count), screen(), endedStatus().
const touchScript = "{Enter}nn{F1}100000{Enter}6{Enter}{F2}";
async function playByTouch(steps) {
  const native = nativeRun(touchScript);
  const tap = { Enter: "#wait-keys button[aria-label=Enter]", n: "#wait-keys button[aria-label=N]" };
  const typed = (text) => steps.evaluate((value) => {
    const field = document.getElementById("keyboard");
    field.focus();
    field.value = value;
    field.dispatchEvent(new InputEvent("input", { inputType: "insertText", data: value, bubbles: true }));
  }, text);
  const actions = [
    () => steps.click(tap.Enter), () => steps.click(tap.n), () => steps.click(tap.n),
    () => steps.click("#keys button[data-key=F1]"), () => typed("100000"), () => steps.click("#keys button[data-key=Enter]"),
    () => typed("6"), () => steps.click("#keys button[data-key=Enter]"), () => steps.click("#keys button[data-key=F2]"),
  ];
  // The native screens after each key of the script: a text counts as its characters.
  const after = [1, 2, 3, 4, 10, 11, 12, 13, 14];
  // What each wait offers: the touch keys' own (Enter alone, Y and N) or the function keys, and
  // the device's keyboard (none where the touch keys answer).
  const offers = () => steps.evaluate(() => ({
    keys: document.getElementById("wait-keys").hidden ? "function keys"
      : Array.from(document.querySelectorAll("#wait-keys button"), (b) => b.textContent).join(" "),
    keyboard: document.getElementById("keyboard").inputMode,
  }));
  const menu = { keys: "function keys", keyboard: "decimal" };
  const offered = [{ keys: "Enter", keyboard: "none" }, { keys: "Y N", keyboard: "none" },
    { keys: "Y N", keyboard: "none" }, menu, menu, menu, menu, menu, menu, menu];
  assert.deepStrictEqual(await offers(), offered[0], "by touch, at the title");
  for (let i = 0; i < actions.length; ++i) {
    await actions[i]();
    await steps.settled(i + 2);
    assertSameScreen(await steps.screen(), native.waits[after[i]] || native.last, `by touch, step ${i + 1}`);
    assert.deepStrictEqual(await offers(), offered[i + 1], `by touch, after step ${i + 1}`);
    // The first main menu: its lines whole in the window onto the screen, from the screen's left.
    if (i === 2) {
      const shown = await steps.evaluate(() => {
        const room = document.getElementById("border");
        const cell = parseFloat(getComputedStyle(document.getElementById("screen")).getPropertyValue("--cell-width"));
        const rows = Array.from(document.querySelectorAll("#rows > .row"), (row) => row.textContent.trimEnd().length)
          .slice(0, -1);  // the key line below the text
        return { left: room.scrollLeft, columns: Math.floor(room.clientWidth / cell + 0.01), widest: Math.max(...rows) };
      });
      assert.ok(shown.left === 0 && shown.widest <= shown.columns, `by touch, the menu in the window: ${JSON.stringify(shown)}`);
      // Each function key named by what it chooses, not by the key line's "1 ←".
      const labels = await steps.evaluate(() => Array.from({ length: 10 }, (_, i) => {
        const label = document.querySelector(`#keys button[data-key=F${i + 1}] .label`);
        return { text: label.textContent, whole: label.scrollWidth <= label.clientWidth + 1 };
      }));
      assert.ok(labels.every((l) => /^[A-Z][a-z]+$|^[A-Z ]+$/.test(l.text) && l.whole),
        `by touch, the menu's keys: ${JSON.stringify(labels)}`);
    }
  }
}

// Desktop, tablets and phones each way: the keys under the screen, in two rows, beside it, windowed.
const layoutSizes = [{ width: 683, height: 384 }, { width: 1366, height: 768 }, { width: 844, height: 390 },
  { width: 390, height: 844 }, { width: 820, height: 1180 }, { width: 1180, height: 820 }, { width: 360, height: 640 },
  { width: 640, height: 360 }];

// Run in the page after the end: what shows of the screen (all of it, or in a window onto it the
// part in the window), the end panel's box, and whether the touch keys show.
function endPanelPlacement() {
  const box = (element) => {
    const { left, top, width, height } = element.getBoundingClientRect();
    return { x: left, y: top, width, height };
  };
  const screen = document.getElementById("screen").getBoundingClientRect();
  const room = document.getElementById("border").getBoundingClientRect();
  const x = Math.max(screen.left, room.left);
  const y = Math.max(screen.top, room.top);
  const keys = box(document.getElementById("keys"));
  return { screen: { x, y, width: Math.min(screen.right, room.right) - x, height: Math.min(screen.bottom, room.bottom) - y },
    screenSize: { width: screen.width, height: screen.height }, panel: box(document.getElementById("ended")),
    keysShown: keys.width > 0 && keys.height > 0 && getComputedStyle(document.getElementById("keys")).visibility !== "hidden" };
}

function assertEndPanelClear(placement, before, where) {
  const { screen, panel } = placement;
  assert.deepStrictEqual(placement.screenSize, before.screenSize, `the screen's size after the end at ${where}`);
  const overlaps = panel.x < screen.x + screen.width && screen.x < panel.x + panel.width &&
    panel.y < screen.y + screen.height && screen.y < panel.y + panel.height;
  assert.strictEqual(overlaps, false, `${where}: the panel ${JSON.stringify(panel)} on the screen ${JSON.stringify(screen)}`);
  assert.ok(panel.width > 0 && panel.height > 0, `${where}: the end panel shows`);
  assert.strictEqual(placement.keysShown, false, `${where}: the touch keys after the end`);
}

// Run in the page: from now on each announcement as it is made, in window.heardSoFar (the page
// keeps only the last few).
function recordAnnouncements() {
  window.heardSoFar = [];
  new MutationObserver((changes) => {
    for (const change of changes)
      for (const said of change.addedNodes) window.heardSoFar.push(Array.from(said.children, (p) => p.textContent));
  }).observe(document.querySelector("#announcer"), { childList: true });
}

// At the column adder's first figure: thirty figures entered, the screen scrolling from the
// eleventh; after each a screen reader hears the new lines only, the total among them. The
// engine's steps: evaluate(fn), enter(figure) (typed, then Enter), settled(count).
async function hearOnlyNewLines(steps) {
  await steps.evaluate(recordAnnouncements);
  let total = 0;
  for (let figure = 1; figure <= 30; ++figure) {
    total += figure;
    const before = await steps.evaluate(() => window.heardSoFar.length);
    const waits = await steps.evaluate(() => window.hearthreckoner.state.waits);
    await steps.enter(String(figure));
    await steps.settled(waits + 1);
    const heard = (await steps.evaluate(() => window.heardSoFar)).slice(before).flat();
    assert.ok(heard.length <= 3, `after figure ${figure}: ${JSON.stringify(heard)}`);
    assert.ok(heard.includes(String(total)), `after figure ${figure} the total ${total}: ${JSON.stringify(heard)}`);
  }
}

// Run in an open print view: the sheets' letter size, whether Share shows, and whether this
// browser can share a PDF.
function printViewReading() {
  const pdf = new File([""], "form.pdf", { type: "application/pdf" });
  const share = document.getElementById("print-share").getBoundingClientRect();
  return { letters: parseFloat(getComputedStyle(document.querySelector(".form")).fontSize),
    shareShown: share.width > 0 && share.height > 0,
    canShare: typeof navigator.canShare === "function" && navigator.canShare({ files: [pdf] }) };
}

function assertPrintViewReadable(reading, where) {
  // Letters that can be read; the sheet scrolls sideways where it is wider than the phone.
  assert.ok(reading.letters >= 12, `${where}: the sheets' letters are ${reading.letters} px`);
  assert.strictEqual(reading.shareShown, reading.canShare, `${where}: Share where the browser can share a file`);
}

// Keys typed while the program's file is held back, then the program let start: it gets them in
// order. The engine's steps: press(token), release(), settled(count), screen().
async function typeBeforeStart(steps) {
  const script = "{Enter}yn{F1}12";
  for (const key of tokens(script)) await steps.press(key);
  steps.release();
  await steps.settled(1);
  assertSameScreen(await steps.screen(), nativeRun(script).waits[tokens(script).length], "after the keys typed early");
}

// The site on a port of its own; address is its root.
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".woff2": "font/woff2", ".svg": "image/svg+xml", ".ttf": "font/ttf", ".png": "image/png",
  ".webmanifest": "application/manifest+json" };
// The site on localhost as a plain static server sends it; each request's file is noted in
// server.requests.
// The site may be a call that names the folder at each request; before(name) is told of each
// request before its folder is taken, and the answer waits for what it gives back.
async function serveSite(site, { before } = {}) {
  const requests = [];
  const server = http.createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/$/, "/index.html");
    requests.push(name);
    if (before) await before(name);
    const root = typeof site === "function" ? site() : site;
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  server.requests = requests;
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { server, address: `http://127.0.0.1:${server.address().port}/` };
}

// Printing: each worked-example form as the native program sends it to its
// port, turned into sheets, against the print view's PDF and the saved one.
const nativeForms = () => JSON.parse(execFileSync(process.env.HR_NATIVE_SHEETS, { maxBuffer: 1 << 26 }).toString());
// The native forms' date and the minute in the saved files' names.
const printedAt = new Date(2026, 11, 20, 14, 58);

// Types a form's keys one by one, each once the program has taken the last, until the
// print view opens; gives the keys left, to type once it is closed. The engine's steps:
// waits(), key(character), taken(waits) (the program waited again, or the view opened), shown().
async function keysToPrintView(steps, form) {
  const keys = Array.from(form.keys);
  while (keys.length > 0) {
    const waits = await steps.waits();
    const key = keys.shift();
    await steps.key(key);
    await steps.taken(waits);
    if (await steps.shown()) break;
  }
  return keys.join("") + form.afterPrintout;
}

// Where a form's 80 columns and 66 lines fall on a page of this size, in points: scaled to fit
// inside quarter-inch margins and centred.
function formGrid(width, height) {
  const scale = Math.min(1, (width - 36) / 576, (height - 36) / 792);
  return { left: 18 + (width - 36 - 576 * scale) / 2, top: 18 + (height - 36 - 792 * scale) / 2,
    cell: 576 * scale / 80, line: 792 * scale / 66 };
}

// The text of a PDF's page put back on a grid (the form's unless given), as the program's own
// PDF tests read theirs: each glyph at the column and line its place falls in. A word's glyphs
// each cover the columns its width gives; wide notes the words whose glyphs cover two.
function pdfSheet(file, pageNumber, gridOf = formGrid) {
  const html = execFileSync("pdftotext", ["-bbox", "-f", String(pageNumber), "-l", String(pageNumber), file, "-"])
    .toString();
  const [, width, height] = html.match(/<page width="([0-9.]+)" height="([0-9.]+)">/);
  const grid = gridOf(Number(width), Number(height));
  const rows = [];
  const wide = [];
  const unescape = (t) => t.replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, "\"")
    .replace(/&apos;/g, "'").replace(/&amp;/g, "&");
  const word = /<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="[-0-9.]+">([^<]*)<\/word>/g;
  for (const [, xMin, yMin, xMax, text] of html.matchAll(word)) {
    const glyphs = Array.from(unescape(text));
    const row = Math.round((yMin - grid.top) / grid.line);
    const first = Math.round((xMin - grid.left) / grid.cell);
    const each = (xMax - xMin) / grid.cell / glyphs.length;
    if (Math.round(each) === 2) wide.push(glyphs.join(""));
    rows[row] = rows[row] || [];
    glyphs.forEach((g, i) => { rows[row][first + Math.round(i * each)] = g; });
  }
  const lines = Array.from(rows, (cells) => Array.from(cells || [], (c) => c || " ").join(""));
  return { lines, wide, pages: Number(execFileSync("pdfinfo", [file]).toString().match(/Pages:\s+(\d+)/)[1]) };
}

function assertSheets(file, sheets, where) {
  const pages = pdfSheet(file, 1).pages;
  assert.strictEqual(pages, sheets.length, `${where}: one page a sheet`);
  sheets.forEach((sheet, i) => assert.deepStrictEqual(pdfSheet(file, i + 1).lines, sheet, `${where}: sheet ${i + 1}`));
}

module.exports = { startWithColour, scripts, inputCases, inputCaseKeys, playInputCases, playByTouch, typeBeforeStart,
  layoutSizes, endPanelPlacement, assertEndPanelClear, recordAnnouncements, hearOnlyNewLines, printViewReading, assertPrintViewReadable, tokens, nativeRun, playScript, keyNames, screenInPage, programWaits,
  assertSameScreen,
  serveSite, nativeForms, printedAt, keysToPrintView, formGrid, pdfSheet, assertSheets };
