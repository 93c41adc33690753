// The web edition in Firefox or WebKit (HR_ENGINE=firefox|webkit): the shared key
// scripts' screens against the native build's, cell for cell; F1-F12 kept from
// the browser; text that comes as an input event; each worked form's print view
// and its PDFs against the native sheets; a visit offline. Exits 77 (skipped)
// when the engine is not installed.
//   HR_ENGINE=webkit HR_SITE=build-web/site HR_NATIVE_SCREENS=build/tests/native_screens \
//     HR_NATIVE_SHEETS=build/tests/native_sheets node tests/web/engines_test.cjs
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const { startWithColour, scripts, inputCaseKeys, playInputCases, playByTouch, typeBeforeStart, layoutSizes, endPanelPlacement,
  assertEndPanelClear, hearOnlyNewLines, printViewReading, assertPrintViewReadable, tokens, nativeRun, playScript, keyNames, screenInPage, programWaits, assertSameScreen,
  serveSite, nativeForms, printedAt, keysToPrintView, pdfSheet, assertSheets } = require("./common.cjs");
const { engineProgram, launch } = require("./engines.cjs");

const engineName = process.env.HR_ENGINE;
const found = engineProgram(engineName);
if (found.missing) {
  console.log(`SKIP: the ${engineName} browser tests need ${found.missing}; tools/install-deps.sh test installs it`);
  process.exit(77);
}
const site = process.env.HR_SITE;
const shots = path.join(path.dirname(site), "screenshots");
const shot = (name) => path.join(shots, `${engineName}-${name}.png`);

let server;
let address;
let engine;

test.before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  ({ server, address } = await serveSite(site));
  engine = await launch(engineName, found.program);
  console.log(`# ${engineName} ${engine.version}`);
});

// No new connections, and the open ones dropped (a browser keeps them open).
function stopServing(httpServer) {
  httpServer.close();
  httpServer.closeAllConnections();
}

test.after(async () => {
  if (engine) await engine.close();
  if (server) stopServing(server);
});

// Until the program waits for key number count (or has ended) and the screen is drawn.
async function settled(page, count) {
  if (!(await page.waitFor(programWaits, count))) {
    const state = await page.evaluate(() => JSON.stringify(window.hearthreckoner && window.hearthreckoner.state));
    throw new Error(`waiting for the program's wait ${count}: ${state}`);
  }
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

const pageScreen = (page) => page.evaluate(screenInPage);
const press = (page, token) => (token.text ? page.type(token.text) : page.press(keyNames[token.named] || token.named));
const playAndCompare = (page, name, script) => playScript({ press: (key) => press(page, key),
  settled: (count) => settled(page, count), screen: () => pageScreen(page),
  endedStatus: () => page.evaluate(() => window.hearthreckoner.state.endedStatus) }, name, script);
const onScreen = () => document.activeElement.id === "keyboard";

// A fresh page at the title screen, at the given address (the shared server's by default).
async function openPage(viewport = { width: 1024, height: 600 }, at = address) {
  const page = await engine.newPage(viewport);
  await page.goto(at);
  await settled(page, 1);
  await page.watchProblems();
  return page;
}

for (const [name, script] of Object.entries(scripts)) {
  test(`the same screens as the native program: ${name}`, async () => {
    const page = await openPage();
    await playAndCompare(page, name, script);
    await page.screenshot(shot(name));
    assert.deepStrictEqual(await page.problems(), []);
    await page.close();
  });
}

// A driver's keys need not reach the browser's own shortcuts (WebKitWebDriver's reach the page
// alone), so the page is also held to refusing each key's default.
test("F1-F12 are the program's: the page keeps them from the browser, and each reaches the program", async () => {
  for (let n = 1; n <= 12; ++n) {
    const page = await openPage();
    await page.evaluate(() => {
      window.notReloaded = true;
      window.functionKeys = [];
      window.addEventListener("keydown", (e) => { if (/^F[0-9]+$/.test(e.key)) window.functionKeys.push(e); }, true);
    });
    const kept = async () => ({
      windows: await page.windows(),
      page: await page.evaluate(() => ({ notReloaded: window.notReloaded === true,
        focus: document.activeElement.id === "keyboard",
        size: [innerWidth, innerHeight], fullscreen: document.fullscreenElement !== null })),
    });
    const before = await kept();
    // At the main menu F1-F10 choose a function; F11 and F12 are refused there.
    await playAndCompare(page, `F${n}`, `${startWithColour}{F${n}}`);
    assert.deepStrictEqual(await kept(), before, `F${n} was taken by the browser`);
    assert.deepStrictEqual(await page.evaluate(() => window.functionKeys.map((e) => [e.key, e.defaultPrevented])),
      [[`F${n}`, true]], `F${n}: its default refused`);
    await page.close();
  }
});

// On-screen keyboards and dictation type this way: no key press, only the text.
test("text that comes as an input event with no key press reaches the program once", async () => {
    const page = await openPage();
    const before = `${startWithColour}{F1}`;
    await playAndCompare(page, "to the first entry", before);
    const waits = await page.evaluate(() => window.hearthreckoner.state.waits);
    await page.evaluate((data) => {
      const area = document.querySelector("#keyboard");
      area.value = data;
      area.dispatchEvent(new InputEvent("input", { inputType: "insertText", data, bubbles: true }));
      // Enter in the same turn: the program reads the text and the Enter before it waits again,
      // with the text or without it.
      area.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", code: "Enter", keyCode: 13, bubbles: true,
        cancelable: true }));
    }, "100000");
    await settled(page, waits + 1);
    const script = `${before}100000{Enter}`;
    const native = nativeRun(script);
    assertSameScreen(await pageScreen(page), native.waits[tokens(script).length] || native.last, "the text and Enter");
    await page.close();
  });

test("on a phone and a tablet, a start-up, the main menu and a commission by touch and an on-screen keyboard alone",
  async () => {
  for (const viewport of [{ width: 820, height: 1180 }, { width: 390, height: 844 }]) {
    const page = await openPage(viewport);
    await playByTouch({ click: (selector) => page.click(selector), evaluate: (fn, arg) => page.evaluate(fn, arg),
      settled: (count) => settled(page, count), screen: () => pageScreen(page) });
    await page.close();
  }
});

test("input as each kind of keyboard sends it reaches the program once, as the edits it means", async () => {
  const page = await openPage();
  await playAndCompare(page, "to the entry", inputCaseKeys);
  await playInputCases({ evaluate: (fn, arg) => page.evaluate(fn, arg),
    waitFor: (fn, arg) => page.waitFor(fn, arg, 5000).catch(() => false), press: (key) => page.press(key) });
  await page.close();
});

test("keys typed before the program has started are kept and given to it in order", async () => {
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  const own = await serveSite(site, { before: (name) => (name === "/hearthreckoner.wasm" ? held : null) });
  const page = await engine.newPage({ width: 1024, height: 600 });
  await page.goto(own.address);
  assert.ok(await page.waitFor(() => document.querySelector("#screen.sized") !== null), "the first screen shown");
  await typeBeforeStart({ press: (key) => press(page, key), release, settled: (count) => settled(page, count),
    screen: () => pageScreen(page) });
  await page.close();
  stopServing(own.server);
});

function typeKeys(page, keys) {
  return keys.split(/(\r)/).filter(Boolean).reduce((done, part) =>
    done.then(() => (part === "\r" ? page.press("Enter") : page.type(part))), Promise.resolve());
}

// From the title to the main menu with the printer answered yes, the clock at the native forms' minute.
async function startPrinting(page) {
  await page.evaluate((now) => { Date.now = () => now; }, printedAt.getTime());
  await typeKeys(page, "\rny\r");
  await settled(page, 4);
  return page;
}

// Until the print view opens; the keys left are typed once it is closed.
async function printViewOf(page, form) {
  const afterPrintout = await keysToPrintView({ waits: () => page.evaluate(() => window.hearthreckoner.state.waits),
    key: (key) => (key === "\r" ? page.press("Enter") : page.type(key)),
    taken: async (waits) => assert.ok(await page.waitFor((n) => !document.getElementById("print-view").hidden ||
      window.hearthreckoner.state.waits > n, waits), `${form.name}: the program takes each key`),
    shown: () => page.evaluate(() => !document.getElementById("print-view").hidden) }, form);
  assert.ok(await page.evaluate(() => !document.getElementById("print-view").hidden), `${form.name}: the print view opens`);
  return afterPrintout;
}

// The print view's sheets as lines, a double-width glyph followed by the blank it covers.
function printViewInPage() {
  return Array.from(document.querySelectorAll("#print-sheets .sheet"), (sheet) => {
    const lines = Array.from(sheet.querySelectorAll(".form > div"), (line) => Array.from(line.childNodes, (node) =>
      (node.nodeType === Node.TEXT_NODE ? node.textContent : Array.from(node.textContent, (g) => g + " ").join("")))
      .join("").trimEnd());
    while (lines.length > 0 && lines[lines.length - 1] === "") lines.pop();
    return lines;
  });
}

async function assertSavedPdf(page, form, name) {
  const saved = path.join(shots, `${engineName}-saved-${name}.pdf`);
  assert.strictEqual(await page.download("#print-download", saved), `${form.file}-2026-12-20-1458.pdf`, form.name);
  assertSheets(saved, form.sheets, `${form.name}, saved`);
  return saved;
}

test("each worked form's print view and PDFs are the native form's sheets, line for line", async () => {
  for (const form of nativeForms()) {
    const page = await startPrinting(await openPage({ width: 1024, height: 700 }));
    const afterPrintout = await printViewOf(page, form);
    const name = form.file + (form.name.startsWith("30") ? "-30-years" : "");
    await page.screenshot(shot(`print-view-${name}`));
    assert.deepStrictEqual(await page.evaluate(printViewInPage), form.sheets, `${form.name}, the print view`);

    const pdfs = [await assertSavedPdf(page, form, name)];
    // WebKitWebDriver has no print command: its print view is read from the page alone.
    if (engine.canPrintPdf) {
      const printed = path.join(shots, `${engineName}-printed-${name}.pdf`);
      await page.printPdf(printed);
      assertSheets(printed, form.sheets, `${form.name}, printed`);
      pdfs.push(printed);
    }
    if (form.file === "ownership-costs") {
      // The heading's glyphs each take two columns.
      for (const file of pdfs) assert.ok(pdfSheet(file, 1).wide.includes("ESTIMATED"), `${file}: the heading is double width`);
    }

    // Closed, the program goes on as after a printout: back at the main menu.
    await page.click("#print-close");
    assert.strictEqual(await page.evaluate(() => document.getElementById("print-view").hidden), true);
    await typeKeys(page, afterPrintout);
    assert.ok(await page.waitFor(() => document.querySelectorAll("#rows > .row")[1].textContent
      .includes("MAIN MENU")), `${form.name}: back at the main menu`);
    assert.strictEqual(await page.evaluate(onScreen), true, `${form.name}: the focus back on the screen`);
    assert.deepStrictEqual(await page.problems(), [], form.name);
    await page.close();
  }
});

// A driver sets the window's size, which may be more than the page's: the page's own is named.
const sizeOf = (page) => page.evaluate(() => `${innerWidth}x${innerHeight}`);

test("the end panel covers no cell of the screen, at each layout's size", async () => {
  for (const viewport of layoutSizes) {
    const page = await openPage(viewport);
    const where = await sizeOf(page);
    const before = await page.evaluate(endPanelPlacement);
    await playAndCompare(page, "end", scripts.end);
    assertEndPanelClear(await page.evaluate(endPanelPlacement), before, where);
    await page.screenshot(shot(`ended-${viewport.width}x${viewport.height}`));
    await page.close();
  }
});

test("as the column adder scrolls, a screen reader hears only each new entry's lines", async () => {
  const page = await openPage();
  await typeKeys(page, "\rnn");
  await settled(page, 4);
  await typeKeys(page, "4\r\r");
  assert.ok(await page.waitFor(() => document.querySelectorAll("#rows > .row")[1].textContent.trimEnd() ===
    "NUMBER TO ADD: ?"), "at the column adder's first figure");
  await hearOnlyNewLines({ evaluate: (fn) => page.evaluate(fn), enter: (figure) => typeKeys(page, `${figure}\r`),
    settled: (count) => settled(page, count) });
  await page.close();
});

test("on a phone the print view's sheets can be read, and Share shows where the browser can share a file", async () => {
  const [form] = nativeForms().filter((f) => f.file === "loan-comparison");
  for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
    const page = await startPrinting(await openPage(viewport));
    const where = await sizeOf(page);
    const afterPrintout = await printViewOf(page, form);
    await page.screenshot(shot(`print-view-phone-${viewport.width}x${viewport.height}`));
    assertPrintViewReadable(await page.evaluate(printViewReading), where);
    await page.click("#print-close");
    await typeKeys(page, afterPrintout);
    await page.close();
  }
});

// Offline: the site's own server goes away (and, where the driver can, the browser
// goes offline too: WebDriver classic, and so WebKitWebDriver, has no command for it).
async function offlineVisit(own) {
  const page = await openPage({ width: 1024, height: 700 }, own.address);
  await page.evaluate(() => { window.firstLoad = true; });
  // Everything kept, and the page in the worker's hands, before the network goes; a reload
  // cuts the wait short with an error.
  const files = fs.readdirSync(site).filter((file) => file !== "service-worker.js" && !/\.(gz|br)$/.test(file)).length;
  const keptAll = await page.waitFor(async (count) => navigator.serviceWorker.controller !== null &&
    (await caches.keys()).length === 1 && (await (await caches.open((await caches.keys())[0])).keys()).length === count, files)
    .catch((e) => e.message);
  // A first visit has no build to replace: its page goes on as it is.
  assert.strictEqual(await page.evaluate(() => window.firstLoad === true), true, `the first visit reloaded: ${keptAll}`);
  assert.strictEqual(keptAll, true, "the site is kept");
  const kept = await page.evaluate(async () => (await caches.keys())[0]);
  assert.match(kept, /^hearthreckoner-[0-9a-f]{16}$/, "the cache is named by the build");
  assert.match(fs.readFileSync(path.join(site, "service-worker.js"), "utf8"), new RegExp(kept.split("-")[1]));
  if (engine.canGoOffline) await page.setOffline(true);
  stopServing(own.server);
  await page.reload();
  await settled(page, 1);
  await startPrinting(page);
  await page.press("F1");
  await typeKeys(page, "100000\r6\r");
  assert.ok(await page.waitFor(() => Array.from({ length: 25 }, (_, y) =>
    document.querySelectorAll("#rows > .row")[y].textContent).join("\n").includes("6000")),
  "the commission worked out offline");
  await page.press("F2");
  await settled(page, 1);
  const [form] = nativeForms().filter((f) => f.file === "loan-comparison");
  await printViewOf(page, form);
  await assertSavedPdf(page, form, "offline");
  await page.screenshot(shot("offline-print-view"));
  await page.close();
}

test("after one visit the page opens and works offline: a calculation and a printout", async () => {
  const own = await serveSite(site);
  try {
    await offlineVisit(own);
  } finally {
    stopServing(own.server);
  }
});
