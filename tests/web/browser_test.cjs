// The web edition in headless Chromium: the same screens as the native build for
// the same keys, cell for cell; the keys the browser would otherwise take; the end
// of a run and its restart; leaving the page.
//   HR_SITE=build-web/site HR_NATIVE_SCREENS=build/tests/native_screens node --test browser_test.cjs
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { chromium } = require(path.join(__dirname, "../../node_modules/playwright-core"));
const { startWithColour, scripts, inputCaseKeys, playInputCases, playByTouch, typeBeforeStart, layoutSizes, endPanelPlacement,
  assertEndPanelClear, recordAnnouncements, hearOnlyNewLines, printViewReading, assertPrintViewReadable, tokens, nativeRun, playScript, keyNames: playwrightKeys, screenInPage, programWaits,
  assertSameScreen, serveSite, nativeForms, printedAt, keysToPrintView, formGrid, pdfSheet, assertSheets } = require("./common.cjs");

const site = process.env.HR_SITE;
const shots = path.join(path.dirname(site), "screenshots");

async function press(page, token) {
  if (token.text) return page.keyboard.type(token.text);
  return page.keyboard.press(playwrightKeys[token.named] || token.named);
}

// The page's screen as the native dump gives it: characters, PC attributes, cursor.
async function pageScreen(page) {
  return page.evaluate(screenInPage);
}

// Until the program waits for key number count (or has ended) and the screen is drawn.
async function settled(page, count) {
  try {
    await page.waitForFunction(programWaits, count, { timeout: 15000 });
  } catch (e) {
    const state = await page.evaluate(() => JSON.stringify(window.hearthreckoner.state));
    throw new Error(`waiting for the program's wait ${count}: ${state}`);
  }
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

let server;
let browser;
let address;

test.before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  ({ server, address } = await serveSite(site));
  browser = await chromium.launch({ executablePath: process.env.HR_CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"] });
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// A fresh page at the title screen; everything it asked of another origin, and its errors, noted.
async function openPage(viewport = { width: 1024, height: 600 }, { clock, ...contextOptions } = {}) {
  const context = await browser.newContext({ viewport, ...contextOptions });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: address });
  const page = await context.newPage();
  page.problems = [];
  page.on("pageerror", (e) => page.problems.push(e.message));
  page.on("console", (m) => { if (m.type() === "error") page.problems.push(m.text()); });
  page.on("request", (r) => { if (!r.url().startsWith(address)) page.problems.push("asked for " + r.url()); });
  if (clock) await page.clock.setFixedTime(clock);
  await page.goto(address);
  await settled(page, 1);
  return page;
}

// The size of the screen's letters, in CSS pixels.
const fontSize = (page) => page.evaluate(() => parseFloat(getComputedStyle(document.getElementById("screen")).fontSize));

// Types the script a key at a time, holding the page to the native screens at every wait.
function playAndCompare(page, name, script) {
  return playScript({ press: (key) => press(page, key), settled: (count) => settled(page, count),
    screen: () => pageScreen(page), endedStatus: () => page.evaluate(() => window.hearthreckoner.state.endedStatus) },
  name, script);
}

for (const [name, script] of Object.entries(scripts)) {
  test(`the same screens as the native program: ${name}`, async () => {
    const page = await openPage();
    await playAndCompare(page, name, script);
    await page.screenshot({ path: path.join(shots, `${name}.png`) });
    assert.deepStrictEqual(page.problems, []);
    await page.context().close();
  });
}

test("random entries give the native build's figures", async () => {
  // A fixed seed: the same entries every run.
  let seed = 24;
  const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const amount = () => String(Math.round(random() * 10 ** (2 + Math.floor(random() * 7))) / 100);
  let script = "{Enter}nn";
  for (let i = 0; i < 12; ++i) script += `{F1}${amount()}{Enter}${(random() * 12).toFixed(3)}{Enter}{F2}`;
  for (let i = 0; i < 8; ++i) script += `{F2}{F1}${amount()}{Enter}${(random() * 15).toFixed(2)}{Enter}${1 + Math.floor(random() * 30)}{Enter}{Esc}`;
  const page = await openPage();
  await playAndCompare(page, "random entries", script);
  await page.context().close();
});

test("the function keys reach the program; the page neither reloads nor loses the focus", async () => {
  for (const key of ["F1", "F3", "F5", "F6", "F10"]) {
    const page = await openPage();
    await page.keyboard.type("\rnn".replace("\r", ""));
    await page.keyboard.press("Enter");
    await page.keyboard.type("nn");
    await settled(page, 4);
    await page.evaluate(() => { window.notReloaded = true; });
    await page.keyboard.press(key);
    await settled(page, 5);
    assert.strictEqual(await page.evaluate(() => window.notReloaded), true, key + " reloaded the page");
    assert.strictEqual(await page.evaluate(() => document.activeElement.id === "keyboard"),
      true, key + " moved the focus");
    const title = (await pageScreen(page)).rows[1].trim();
    assert.notStrictEqual(title, "HEARTHRECKONER            MAIN MENU", key + " did not choose a function");
    await page.context().close();
  }
});

test("Ctrl+C copies a selection and is Break without one", async () => {
  const page = await openPage();
  await page.evaluate(() => {
    const rows = document.createRange();
    rows.selectNodeContents(document.getElementById("rows"));
    getSelection().removeAllRanges();
    getSelection().addRange(rows);
  });
  await page.keyboard.press("Control+c");
  await page.waitForTimeout(200);
  assert.strictEqual(await page.evaluate(() => window.hearthreckoner.state.endedStatus), null);
  assert.match(await page.evaluate(() => navigator.clipboard.readText()), /\S/);
  await page.evaluate(() => getSelection().removeAllRanges());
  await page.keyboard.press("Control+c");
  await settled(page, 99);
  assert.strictEqual(await page.evaluate(() => window.hearthreckoner.state.endedStatus), 130);
  assert.match((await pageScreen(page)).rows.join("\n"), /\*Break\*/);
  await page.context().close();
});

// The keys the touch keys offer and the device's keyboard asked for, at the wait open now.
const offered = (page) => page.evaluate(() => ({
  keys: Array.from(document.querySelectorAll("#wait-keys:not([hidden]) button, #keys:not(.waiting) > button"),
    (b) => b.getAttribute("aria-label").split(" ")[0]),
  keyboard: document.getElementById("keyboard").inputMode,
}));

test("the touch keys offer the keys each wait takes, type on the screen and leave the focus there", async () => {
  const fKeys = ["F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "Enter", "Esc"];
  const page = await openPrinting();
  // openPrinting has answered the title, the two questions and the printer's pause by keys.
  assert.deepStrictEqual(await offered(page), { keys: fKeys, keyboard: "decimal" }, "the main menu");
  await page.click("#keys button[data-key=F1]");
  await settled(page, 5);
  assert.strictEqual((await pageScreen(page)).rows[1].trim(), "COMPUTE COMMISSIONS");
  assert.strictEqual(await page.evaluate(() => document.activeElement.id === "keyboard"), true);
  await page.context().close();

  const fresh = await openPage();
  assert.deepStrictEqual(await offered(fresh), { keys: ["Enter"], keyboard: "none" }, "the title's pause");
  await fresh.click("#wait-keys button[aria-label=Enter]");
  await settled(fresh, 2);
  assert.deepStrictEqual(await offered(fresh), { keys: ["Y", "N"], keyboard: "none" }, "the colour question");
  await fresh.click("#wait-keys button[aria-label=N]");
  await settled(fresh, 3);
  await fresh.click("#wait-keys button[aria-label=N]");
  await settled(fresh, 4);
  // At the menu each function key says what it chooses, from the program's menu: in full where it
  // fits, in short where it does not; a screen reader hears the full name.
  assert.ok(["COMPUTE COMMISSIONS", "Commission"].includes(await fresh.textContent("#keys button[data-key=F1] .label")));
  assert.strictEqual(await fresh.getAttribute("#keys button[data-key=F10]", "aria-label"), "F10 UTILITIES AND END PROGRAM");
  assert.deepStrictEqual(await offered(fresh), { keys: fKeys, keyboard: "decimal" }, "the main menu");
  // The end's question.
  await fresh.click("#keys button[data-key=F10]");
  await settled(fresh, 5);
  await fresh.click("#keys button[data-key=F4]");
  await settled(fresh, 6);
  assert.deepStrictEqual(await offered(fresh), { keys: ["Y", "N"], keyboard: "none" }, "the end's question");
  await fresh.click("#wait-keys button[aria-label=Y]");
  await settled(fresh, 99);
  assert.strictEqual(await fresh.evaluate(() => window.hearthreckoner.state.endedStatus), 0);
  await fresh.context().close();
});

test("after the end and after a break the last screen stays and the button starts again", async () => {
  for (const [name, script] of [["end", scripts.end], ["break", scripts.break]]) {
    const page = await openPage();
    const native = await playAndCompare(page, name, script);
    assert.strictEqual(await page.isVisible("#restart"), true);
    await page.screenshot({ path: path.join(shots, `${name}-restart.png`) });
    const waits = await page.evaluate(() => window.hearthreckoner.state.waits);
    await page.click("#restart");
    await settled(page, waits + 1);
    assert.strictEqual(await page.isVisible("#restart"), false);
    // Native's first screen is the title again.
    assertSameScreen(await pageScreen(page), nativeRun(startWithColour).waits[0], `${name}, restarted`);
    assert.ok(native);
    await page.keyboard.press("Enter");
    await settled(page, waits + 2);
    await page.context().close();
  }
});

test("leaving after typing asks first", async () => {
  const page = await openPage();
  await page.keyboard.press("Enter");
  await settled(page, 2);
  const asked = new Promise((resolve) => page.once("dialog", async (dialog) => {
    resolve(dialog.type());
    await dialog.dismiss();
  }));
  await page.close({ runBeforeUnload: true });
  assert.strictEqual(await asked, "beforeunload");
});

test("the screen keeps its shape and fills a desktop window, a tablet and a turned phone", async () => {
  for (const viewport of [{ width: 1600, height: 600 }, { width: 820, height: 1180 }, { width: 683, height: 384 }]) {
    const page = await openPage(viewport, { hasTouch: viewport.width < 1000 });
    await page.waitForTimeout(200);
    const box = await page.locator("#screen").boundingBox();
    const ratio = box.width / box.height;
    const where = `${viewport.width}x${viewport.height}`;
    assert.ok(ratio > 1.5 && ratio < 2.3, `the screen's shape at ${where}: ${ratio}`);
    assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width + 0.5 &&
      box.y + box.height <= viewport.height + 0.5, `the whole screen in view at ${where}`);
    const keys = await page.locator("#keys").boundingBox();
    const fills = Math.max(box.width / (viewport.width - (keys.height > keys.width ? keys.width : 0)),
      box.height / (viewport.height - (keys.height > keys.width ? 0 : keys.height)));
    assert.ok(fills > 0.9, `the screen fills the room at ${where}: ${fills}`);
    assert.ok(await fontSize(page) >= 12, `readable letters at ${where}`);
    await page.screenshot({ path: path.join(shots, `window-${where}.png`) });
    await page.context().close();
  }
});

function typeKeys(page, keys) {
  return keys.split(/(\r)/).filter(Boolean).reduce((done, part) =>
    done.then(() => (part === "\r" ? page.keyboard.press("Enter") : page.keyboard.type(part))), Promise.resolve());
}

// From the title to the main menu with the printer answered yes.
async function openPrinting(options = {}) {
  const page = await openPage({ width: 1024, height: 700 }, { clock: printedAt, locale: "en-US", ...options });
  await typeKeys(page, "\rny\r");
  await settled(page, 4);
  return page;
}

// Until the print view opens; the keys left are typed once it is closed.
async function printViewOf(page, form) {
  const afterPrintout = await keysToPrintView({ waits: () => page.evaluate(() => window.hearthreckoner.state.waits),
    key: (key) => (key === "\r" ? page.keyboard.press("Enter") : page.keyboard.type(key)),
    taken: (waits) => page.waitForFunction((n) => !document.getElementById("print-view").hidden || window.hearthreckoner.state.waits > n,
      waits, { timeout: 15000 }),
    shown: () => page.evaluate(() => !document.getElementById("print-view").hidden) }, form);
  assert.ok(await page.isVisible("#print-view"), `${form.name}: the print view opens`);
  return afterPrintout;
}

test("each worked form opens the print view; its PDFs are the native form's sheets, line for line", async () => {
  const forms = nativeForms();
  for (const form of forms) {
    const page = await openPrinting();
    const afterPrintout = await printViewOf(page, form);
    const name = form.file + (form.name.startsWith("30") ? "-30-years" : "");
    await page.screenshot({ path: path.join(shots, `print-view-${name}.png`) });
    assert.strictEqual(await page.locator("#print-sheets .sheet").count(), form.sheets.length, form.name);

    const printed = path.join(shots, `printed-${name}.pdf`);
    await page.pdf({ path: printed, format: "Letter" });
    assertSheets(printed, form.sheets, `${form.name}, printed`);
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#print-download")]);
    assert.strictEqual(download.suggestedFilename(), `${form.file}-2026-12-20-1458.pdf`, form.name);
    const saved = path.join(shots, `saved-${name}.pdf`);
    await download.saveAs(saved);
    assertSheets(saved, form.sheets, `${form.name}, saved`);
    if (form.file === "ownership-costs") {
      // The heading's glyphs each take two columns in both.
      for (const file of [printed, saved])
        assert.ok(pdfSheet(file, 1).wide.includes("ESTIMATED"), `${file}: the heading is double width`);
    }

    // Closed, the program goes on as after a printout: back at the main menu.
    await page.click("#print-close");
    assert.strictEqual(await page.isVisible("#print-view"), false);
    await typeKeys(page, afterPrintout);
    await page.waitForFunction(() => document.querySelectorAll("#rows > .row")[1].textContent
      .includes("MAIN MENU"), null, { timeout: 15000 });
    assert.strictEqual(await page.evaluate(() => document.activeElement.id === "keyboard"),
      true, `${form.name}: the focus back on the screen`);
    assert.deepStrictEqual(page.problems, [], form.name);
    await page.context().close();
  }
});

test("with no printer the printing functions say a printer is needed, as the native program does", async () => {
  // The forms asked for in a few keys; the others refuse through the same gate.
  for (const form of nativeForms().slice(0, 5).filter((f) => f.keys.length < 30)) {
    const page = await openPage();
    const native = await playAndCompare(page, `${form.name} with no printer`,
      "{Enter}nn" + form.keys.replace(/\r/g, "{Enter}"));
    assert.ok(native.waits.some((w) => /REQUIRES A PRINTER|PRINTER NEEDED/.test(w.rows.join("\n"))), form.name);
    assert.strictEqual(await page.isVisible("#print-view"), false);
    await page.context().close();
  }
});

test("after one visit the page opens and works offline: a calculation and a printout", async () => {
  const page = await openPrinting();
  await page.evaluate(() => navigator.serviceWorker.ready);
  // Everything kept before the network goes.
  const files = fs.readdirSync(site).filter((file) => file !== "service-worker.js" && !/\.(gz|br)$/.test(file)).length;
  await until(page, async (count) => (await caches.keys()).length === 1 &&
    (await (await caches.open((await caches.keys())[0])).keys()).length === count, files, "the build kept");
  const kept = await page.evaluate(async () => (await caches.keys())[0]);
  assert.match(kept, /^hearthreckoner-[0-9a-f]{16}$/, "the cache is named by the build");
  assert.match(fs.readFileSync(path.join(site, "service-worker.js"), "utf8"), new RegExp(kept.split("-")[1]));
  await page.context().setOffline(true);
  await page.reload();
  await settled(page, 1);
  await typeKeys(page, "\rny\r");
  await settled(page, 4);
  await page.keyboard.press("F1");
  await typeKeys(page, "100000\r6\r");
  await page.waitForFunction(() => Array.from({ length: 25 }, (_, y) =>
    document.querySelectorAll("#rows > .row")[y].textContent).join("\n").includes("6000"), null,
  { timeout: 15000 });
  await page.keyboard.press("F2");
  await settled(page, 1);
  const [form] = nativeForms().filter((f) => f.file === "loan-comparison");
  await printViewOf(page, form);
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#print-download")]);
  const saved = path.join(shots, "saved-offline.pdf");
  await download.saveAs(saved);
  assertSheets(saved, form.sheets, "offline");
  await page.screenshot({ path: path.join(shots, "offline-print-view.png") });
  await page.context().close();
});

// --- In every hand: the focus, text of any kind, touch, phones, a screen reader. ---

const rowOf = (page, r) =>
  page.evaluate((r) => document.querySelectorAll("#rows > .row")[r - 1].textContent.trimEnd(), r);
const focusOnScreen = (page) => page.evaluate(() => document.activeElement.id === "keyboard");
const blur = (page) => page.evaluate(() => document.activeElement.blur());
async function waitForRow(page, r, text) {
  await page.waitForFunction(([r, text]) =>
    document.querySelectorAll("#rows > .row")[r - 1].textContent.trimEnd() === text, [r, text],
  { timeout: 15000 }).catch(async () => assert.strictEqual(await rowOf(page, r), text, `row ${r}`));
}

test("the keyboard stays the program's when the focus leaves the screen", async () => {
  const page = await openPage({ width: 1600, height: 600 });
  await typeKeys(page, "\rnn");
  await settled(page, 4);
  await page.evaluate(() => { window.notReloaded = true; });
  // A click on the border round the screen leaves the focus on the screen.
  await page.mouse.click(1590, 300);
  assert.ok(await focusOnScreen(page), "a click on the border");
  // With the focus gone anyway, the keys still reach the program, and the focus comes back.
  await blur(page);
  await page.keyboard.press("F1");
  await waitForRow(page, 2, "COMPUTE COMMISSIONS");
  assert.ok(await focusOnScreen(page), "F1 brought the focus back");
  await blur(page);
  await page.keyboard.type("127");
  await blur(page);
  await page.keyboard.press("Backspace");
  await waitForRow(page, 4, "INPUT SELLING PRICE ? 12");
  for (const key of ["F5", "Control+r", "Shift+Tab", "Tab"]) {
    await blur(page);
    await page.keyboard.press(key);
  }
  await settled(page, 1);
  assert.strictEqual(await page.evaluate(() => window.notReloaded), true, "the page reloaded");
  assert.ok(await focusOnScreen(page), "the focus after Shift+Tab and Tab");
  await page.context().close();
});

test("text typed as text reaches the program once, in each kind of entry, and pastes with Ctrl+V", async () => {
  const page = await openPrinting();
  const cdp = await page.context().newCDPSession(page);
  await page.keyboard.press("F1");
  await settled(page, 5);
  assert.strictEqual(await page.evaluate(() => document.getElementById("keyboard").inputMode), "decimal");
  // An on-screen keyboard's word, an input method's composition, a key, a paste.
  await cdp.send("Input.insertText", { text: "25" });
  await cdp.send("Input.imeSetComposition", { text: "0", selectionStart: 1, selectionEnd: 1 });
  await cdp.send("Input.imeSetComposition", { text: "00", selectionStart: 2, selectionEnd: 2 });
  await cdp.send("Input.insertText", { text: "00" });
  await page.keyboard.type("0");
  await page.evaluate(() => navigator.clipboard.writeText("0"));
  await page.keyboard.press("Control+v");
  await waitForRow(page, 4, "INPUT SELLING PRICE ? 250000");
  await typeKeys(page, "\r6\r");
  await waitForRow(page, 12, "net Sales Price of $ 235000  with a sales commission of $ 15000");
  // A name: the text keyboard, letters beyond ASCII, and one the code page has not.
  await page.keyboard.press("F2");
  await settled(page, 1);
  await page.keyboard.press("F5");
  await waitForRow(page, 6, "ENTER REALTOR'S NAME ?");
  assert.strictEqual(await page.evaluate(() => document.getElementById("keyboard").inputMode), "text");
  const tones = await page.evaluate(() => window.hearthreckoner.state.tones);
  await cdp.send("Input.insertText", { text: "Müller€" });
  await waitForRow(page, 6, "ENTER REALTOR'S NAME ? Müller");
  await page.waitForFunction((n) => window.hearthreckoner.state.tones === n + 1, tones);
  // Which character was not typed shows on the page, over the touch keys and not the screen.
  assert.match(await page.textContent("#refused-note"), /“€” is not typed/);
  assert.strictEqual(await page.isVisible("#refused-note"), true);
  const note = await page.locator("#refused-note").boundingBox();
  const screenBox = await page.locator("#screen").boundingBox();
  assert.ok(note.y >= screenBox.y + screenBox.height - 0.5, "the note below the screen");
  await page.context().close();
});

test("on a phone and a tablet, a start-up, the main menu and a commission by touch and an on-screen keyboard alone", async () => {
  for (const viewport of [{ width: 390, height: 844 }, { width: 820, height: 1180 }]) {
    const page = await openPage(viewport, { hasTouch: true, isMobile: true });
    await playByTouch({ click: (selector) => page.tap(selector), evaluate: (fn, arg) => page.evaluate(fn, arg),
      settled: (count) => settled(page, count), screen: () => pageScreen(page) });
    assert.deepStrictEqual(page.problems, []);
    await page.context().close();
  }
});

test("input as each kind of keyboard sends it reaches the program once, as the edits it means", async () => {
  const page = await openPage();
  await playAndCompare(page, "to the entry", inputCaseKeys);
  await playInputCases({ evaluate: (fn, arg) => page.evaluate(fn, arg),
    waitFor: (fn, arg) => page.waitForFunction(fn, arg, { timeout: 5000 }).then(() => true, () => false),
    press: (key) => page.keyboard.press(key) });
  assert.deepStrictEqual(page.problems, []);
  await page.context().close();
});

// A fresh page whose program is held back until release() is called: the page's first screen
// shows, at its size, and the program has not started.
async function openHeld(options) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route("**/hearthreckoner.wasm", async (route) => { await held; await route.continue(); });
  await page.goto(address);
  await page.waitForFunction(() => document.querySelector("#screen.sized"));
  return { context, page, release };
}

test("keys typed before the program has started are kept and given to it in order", async () => {
  const { context, page, release } = await openHeld({ viewport: { width: 1024, height: 600 } });
  await typeBeforeStart({ press: (key) => press(page, key), release, settled: (count) => settled(page, count),
    screen: () => pageScreen(page) });
  await context.close();
});

// The same column as the terminal's test (e2e/long_paste.sh): 100,000 figures, whole numbers
// and halves, each running total exact in single precision.
function pastedColumn() {
  const lines = [];
  let total = 0;
  for (let i = 1; i <= 100000; i++) {
    let v = ((i * 7919) % 199) - 49;
    if (i % 10 === 0) {
      total += v < 0 ? v - 0.5 : v + 0.5;
      lines.push(`${v < 0 ? "-" : ""}${Math.abs(v)}.5`);
    } else {
      if (v === 0) v = 7;
      total += v;
      lines.push(String(v));
    }
  }
  return { text: lines.join("\n") + "\n\n", total };
}

// A fresh page at the column adder's first entry.
async function openColumnAdder(viewport, options) {
  const page = await openPage(viewport, options);
  await typeKeys(page, "\rnn");
  await settled(page, 4);
  await typeKeys(page, "4\r\r");
  await waitForRow(page, 2, "NUMBER TO ADD: ?");
  return page;
}

test("a pasted column of 100,000 figures is added whole, to the exact total; Break pressed during one stops it", async () => {
  const page = await openColumnAdder();
  const column = pastedColumn();
  await page.evaluate((text) => navigator.clipboard.writeText(text), column.text);
  await page.keyboard.press("Control+v");
  await page.waitForFunction(() => document.querySelectorAll("#rows > .row")[23].textContent
    .startsWith("HIT <--' TO CONTINUE"), null, { timeout: 120000 });
  assert.strictEqual(await rowOf(page, 22), " ".repeat(60) + column.total);
  assert.strictEqual(await rowOf(page, 23), "NUMBER TO ADD: ?");
  // The same again, and Break pressed while the program works through it: the page still
  // hears it, and it comes ahead of the rest of the column.
  await typeKeys(page, "\r4\r\r");
  await waitForRow(page, 2, "NUMBER TO ADD: ?");
  await page.keyboard.press("Control+v");
  await page.waitForTimeout(500);
  await page.keyboard.press("Control+c");
  await page.waitForFunction(() => window.hearthreckoner.state.endedStatus !== null, null, { timeout: 5000 });
  assert.strictEqual(await page.evaluate(() => window.hearthreckoner.state.endedStatus), 130);
  assert.match((await pageScreen(page)).rows.join("\n"), /\*Break\*/);
  await page.context().close();
});

test("on a phone: letters large enough to read, a window that follows the cursor, keys for fingers", async () => {
  const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
  const page = await openPage(phone.viewport, phone);
  assert.ok(await fontSize(page) >= 12, "readable letters");
  assert.ok(await page.isVisible("#turn-note"), "the note to turn the phone");
  await page.tap("#screen");
  assert.ok(await focusOnScreen(page), "a tap on the screen is for typing");
  await typeKeys(page, "\rnn");
  await settled(page, 4);
  // The first main menu: its lines whole in the window, from the screen's left.
  const shown = await page.evaluate(() => {
    const room = document.getElementById("border");
    const cell = parseFloat(getComputedStyle(document.getElementById("screen")).getPropertyValue("--cell-width"));
    const rows = window.hearthreckoner.view.rows();
    const widest = Math.max(...rows.slice(0, 24).map((row) => row.trimEnd().length));
    return { left: room.scrollLeft, columns: Math.floor(room.clientWidth / cell), widest };
  });
  assert.strictEqual(shown.left, 0, "the window at the menu's left");
  assert.ok(shown.widest <= shown.columns, `the menu's ${shown.widest} columns in the window's ${shown.columns}`);
  await page.tap("#keys button[data-key=F1]");
  await settled(page, 5);
  await typeKeys(page, "100000\r");
  await page.keyboard.type("1234567890123456789012345678");
  await settled(page, 1);
  // The cursor, far to the right of a screen wider than the phone, is in view.
  const cursor = await page.evaluate(() => {
    const drawn = document.getElementById("cursor").getBoundingClientRect();
    return { x: drawn.left + drawn.width / 2, y: drawn.top + drawn.height / 2 };
  });
  const room = await page.locator("#border").boundingBox();
  assert.ok(cursor.x > room.x && cursor.x < room.x + room.width && cursor.y > room.y && cursor.y < room.y + room.height,
    `the cursor at ${JSON.stringify(cursor)} in view of ${JSON.stringify(room)}`);
  await page.screenshot({ path: path.join(shots, "phone-upright.png") });
  // The touch keys: at least 44 by 44, their labels whole, all on the phone.
  const keys = await page.evaluate(() => Array.from(document.querySelectorAll("#keys button"), (b) => {
    const box = b.getBoundingClientRect();
    const label = b.querySelector(".label");
    return { name: b.dataset.key, width: box.width, height: box.height, right: box.right,
      whole: b.scrollWidth <= b.clientWidth && label.scrollWidth <= label.clientWidth };
  }));
  for (const key of keys) {
    assert.ok(key.width >= 44 && key.height >= 44, `${key.name}: ${key.width}x${key.height}`);
    assert.ok(key.whole && key.right <= 390, `${key.name}: its label cut or off the phone`);
  }
  // Turned: the whole screen, still readable, and no note.
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(300);
  const box = await page.locator("#screen").boundingBox();
  assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 844.5 && box.y + box.height <= 390.5, "the whole screen");
  assert.ok(await fontSize(page) >= 12, "readable letters, turned");
  assert.strictEqual(await page.isVisible("#turn-note"), false);
  await page.screenshot({ path: path.join(shots, "phone-turned.png") });
  await page.context().close();
  // A tablet both ways, for the record.
  for (const viewport of [{ width: 820, height: 1180 }, { width: 1180, height: 820 }]) {
    const tablet = await openPage(viewport, { hasTouch: true, isMobile: true });
    assert.ok(await fontSize(tablet) >= 12);
    await tablet.screenshot({ path: path.join(shots, `tablet-${viewport.width}x${viewport.height}.png`) });
    await tablet.context().close();
  }
});

test("the touch keys' labels grow with the screen's letters", async () => {
  const sizes = [];
  for (const viewport of [{ width: 1024, height: 600 }, { width: 2400, height: 1300 }]) {
    const page = await openPage(viewport);
    await typeKeys(page, "\rnn");
    await settled(page, 4);
    sizes.push(await page.evaluate(() => parseFloat(getComputedStyle(document.querySelector("#keys .label")).fontSize)));
    await page.context().close();
  }
  assert.ok(sizes[1] > sizes[0] * 1.4, `labels of ${sizes[0]} and ${sizes[1]} px`);
});

// The black pixels of a picture of the page, in a band round a box: where the terminal's own black
// would show between the screen and the border's colour.
async function blackRound(page, box, band) {
  const shot = (await page.screenshot()).toString("base64");
  const size = await page.evaluate(() => ({ width: window.innerWidth, height: document.getElementById("border").clientHeight }));
  // Read in a blank page of its own: the program's page allows no data: address.
  const reader = await page.context().newPage();
  const black = await reader.evaluate(async ([shot, box, band, size]) => {
    const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${shot}`)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const scale = image.width / size.width;
    const data = context.getImageData(0, 0, image.width, image.height).data;
    const inBand = (x, y) => {
      const inner = x >= box.x + band && x < box.x + box.width - band && y >= box.y + band && y < box.y + box.height - 1;
      const outer = x >= box.x - band && x < box.x + box.width + band && y >= box.y - band && y < box.y + box.height + band;
      return outer && !inner;
    };
    let black = 0;
    for (let y = 0; y < image.height; ++y) {
      for (let x = 0; x < image.width; ++x) {
        if (!inBand(x / scale, y / scale) || y / scale >= size.height) continue;
        const at = (y * image.width + x) * 4;
        if (data[at] + data[at + 1] + data[at + 2] < 40) ++black;
      }
    }
    return black;
  }, [shot, box, band, size]);
  await reader.close();
  return black;
}

test("no black line between the screen and its border colour, at any size or zoom", async () => {
  for (const [width, height, deviceScaleFactor] of [[1024, 700, 1], [1111, 677, 1.5], [683, 384, 2], [1366, 768, 1.25]]) {
    const page = await openPage({ width, height }, { deviceScaleFactor, hasTouch: width < 1000 });
    // A colour monitor: lettering and screen in colour, the border the screen's colour.
    await typeKeys(page, "\ryn");
    await settled(page, 4);
    await page.waitForTimeout(200);
    const box = await page.locator("#screen").boundingBox();
    const black = await blackRound(page, box, 3);
    if (black > 0) await page.screenshot({ path: path.join(shots, `black-line-${width}x${height}.png`) });
    assert.strictEqual(black, 0, `black pixels round the screen at ${width}x${height}, zoom ${deviceScaleFactor}`);
    await page.context().close();
  }
});

test("the end panel covers no cell of the screen, and after the end only Start again answers", async () => {
  for (const viewport of layoutSizes) {
    const page = await openPage(viewport, { hasTouch: viewport.width < 1000 });
    const before = await page.evaluate(endPanelPlacement);
    await playAndCompare(page, "end", scripts.end);
    assertEndPanelClear(await page.evaluate(endPanelPlacement), before, `${viewport.width}x${viewport.height}`);
    await page.screenshot({ path: path.join(shots, `ended-${viewport.width}x${viewport.height}.png`) });
    await page.context().close();
  }
});

test("pinch-zoomed on a tablet, the cursor's row stays in the part of the page that shows", async () => {
  const page = await openColumnAdder({ width: 820, height: 1180 }, { hasTouch: true, isMobile: true });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Emulation.setPageScaleFactor", { pageScaleFactor: 3 });
  // Each figure moves the cursor a row down, out of the zoomed part unless the page follows it.
  for (let figure = 1; figure <= 12; ++figure) {
    const waits = await page.evaluate(() => window.hearthreckoner.state.waits);
    await typeKeys(page, `${figure}\r`);
    await settled(page, waits + 1);
    const { top, bottom, middle } = await page.evaluate(() => {
      const cursor = document.getElementById("cursor").getBoundingClientRect();
      return { top: visualViewport.offsetTop, bottom: visualViewport.offsetTop + visualViewport.height,
        middle: (cursor.top + cursor.bottom) / 2 };
    });
    assert.ok(middle >= top && middle <= bottom, `after figure ${figure}: the cursor at ${middle}, the view ${top} to ${bottom}`);
  }
  await page.context().close();
});

test("as the column adder scrolls, a screen reader hears only each new entry's lines", async () => {
  const page = await openColumnAdder();
  await hearOnlyNewLines({ evaluate: (fn) => page.evaluate(fn), enter: (figure) => typeKeys(page, `${figure}\r`),
    settled: (count) => settled(page, count) });
  await page.context().close();
});

test("a screen reader finds the screen, its rows and the keys by name, and hears what the program writes", async () => {
  const page = await openPage();
  const cdp = await page.context().newCDPSession(page);
  // Each announcement as it is made: the page keeps only the last few.
  const lastHeard = () => page.evaluate(() => Array.from(document.querySelector("#announcer").lastElementChild.children,
    (p) => p.textContent));
  await page.evaluate(recordAnnouncements);
  const heard = () => page.evaluate(() => window.heardSoFar);
  // One step of the worked example: its keys, then what is heard of it.
  const step = async (keys, expected) => {
    const before = (await heard()).length;
    const waits = await page.evaluate(() => window.hearthreckoner.state.waits);
    await typeKeys(page, keys);
    await settled(page, waits + 1);
    const now = await heard();
    assert.deepStrictEqual(now.slice(before).flat(), expected, `after ${JSON.stringify(keys)}`);
  };
  assert.ok((await lastHeard()).includes("H E A R T H R E C K O N E R      V 3.0"), "the title");
  await step("\r", ["Do you have a Color Monitor  (Y/N) ?"]);
  await step("n", ["Do you have a Printer  (Y/N) ?"]);
  await step("n", ["HEARTHRECKONER            MAIN MENU", " 1 - COMPUTE COMMISSIONS".trim(), "2 - COMPUTE INTEREST",
    "3 - BUYER QUALIFICATION", "4 - COLUMN ADDER", "5 - ESTIMATE COSTS / TAX BENEFITS OF HOME OWNERSHIP",
    "6 - AMORTIZATION SCHEDULE", "7 - MORTGAGE LOAN PAYOUT COMPARISON", "8 - ESTIMATE YOUR CLOSING COSTS",
    "9 - APPLYING FOR YOUR MORTGAGE LOAN", "10 - UTILITIES AND END PROGRAM",
    "Use keys F1 through F10 to choose a function ?"]);
  await step("1", []);  // the echo of a key typed
  await step("\r", ["COMPUTE COMMISSIONS", "INPUT SELLING PRICE ?"]);
  await step("100000", []);
  await step("\r", ["INPUT COMMISSION, OMIT PERCENT (%) SIGN?"]);
  await step("6\r", ["A Selling Price of $ 100000  at  6 % will give a",
    "net Sales Price of $ 94000  with a sales commission of $ 6000", "Use F1 to to compute more commissions",
    "Use F2 to return to main menu?"]);

  // The tree: a labelled region, each row where it is drawn, the keys named without glyphs.
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  const named = (role) => nodes.filter((n) => !n.ignored && n.role?.value === role).map((n) => n.name?.value);
  assert.ok(named("region").includes("HEARTHRECKONER screen"), JSON.stringify(named("region")));
  assert.deepStrictEqual(named("button").slice(0, 12),
    ["F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "Enter", "Esc"]);
  const texts = nodes.filter((n) => !n.ignored && n.role?.value === "StaticText").map((n) => n.name?.value.trim());
  assert.ok(texts.includes("net Sales Price of $ 94000  with a sales commission of $ 6000"), "a row in the tree");
  const rows = await page.evaluate(() => Array.from(document.querySelectorAll("#rows > .row"), (r) =>
    ({ height: r.getBoundingClientRect().height, hidden: Boolean(r.closest("[aria-hidden=true]")) })));
  assert.strictEqual(rows.length, 25);
  for (const row of rows) assert.ok(row.height >= 10 && !row.hidden, JSON.stringify(row));
  await page.context().close();

  // Where the page may not sound, the tone's flash is heard.
  const silent = await openPage(undefined, {});
  await silent.evaluate(() => { window.AudioContext = undefined; });
  await typeKeys(silent, "\rnn");
  await settled(silent, 4);
  await silent.keyboard.press("Home");
  await silent.waitForFunction(() => document.querySelector("#announcer").textContent.includes("Error tone"));
  await silent.context().close();
});

// A PDF's page rendered in grey at 50 dots to the inch (and kept as a PNG to look at, if
// named): of its pixels, those outside the box (in points) that are not white, and the share
// of those inside that are dark.
function inkAround(file, pageNumber, box, png) {
  const n = String(pageNumber);
  if (png) execFileSync("pdftoppm", ["-png", "-r", "50", "-f", n, "-l", n, "-singlefile", file, png.replace(/\.png$/, "")]);
  const pgm = execFileSync("pdftoppm", ["-gray", "-r", "50", "-f", n, "-l", n, file], { maxBuffer: 1 << 26 });
  const [header, width, height] = pgm.toString("latin1", 0, 40).match(/^P5\s+(\d+)\s+(\d+)\s+255\s/);
  const dot = 50 / 72;
  // A dot of leeway each way for the glyphs' antialiasing.
  const [left, top, right, bottom] = [box.left * dot - 1, box.top * dot - 1, box.right * dot + 1, box.bottom * dot + 1];
  let outside = 0;
  let inside = 0;
  let area = 0;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const grey = pgm[header.length + y * width + x];
      if (x < left || x > right || y < top || y > bottom) outside += grey < 250;
      else {
        inside += grey < 100;
        ++area;
      }
    }
  }
  return { outside, dark: inside / area };
}

const focusedId = (page) => page.evaluate(() => document.activeElement.id);
// Everything the program is given from now on.
const watchTyping = (page) => page.evaluate(() => {
  window.reachedProgram = [];
  window.hearthreckoner.watchTyped((given) => window.reachedProgram.push(given));
});
const reachedProgram = (page) => page.evaluate(() => window.reachedProgram);
// Whether the page left the key's own action to the browser: the event is read once it has
// gone all the way.
async function leftToBrowser(page, key) {
  await page.evaluate(() => window.addEventListener("keydown", (event) => { window.lastKey = event; }, true));
  await page.keyboard.press(key);
  return page.evaluate(() => !window.lastKey.defaultPrevented);
}

test("the print view keeps the keyboard: Tab goes round it, the scroll keys scroll its sheets, Esc closes it", async () => {
  const form = nativeForms().find((f) => f.sheets.length > 2);
  const page = await openPrinting();
  const afterPrintout = await printViewOf(page, form);
  await watchTyping(page);
  // Keys the program takes, typed in the view, go nowhere; Ctrl+P prints the sheets.
  await typeKeys(page, "7\r");
  await page.keyboard.press("F2");
  assert.strictEqual(await leftToBrowser(page, "Control+p"), true, "Ctrl+P left to the browser");

  const round = ["print-print", "print-download", "print-close", "print-sheets"];
  const seen = [];
  for (const key of [...Array(8).fill("Tab"), ...Array(4).fill("Shift+Tab")]) {
    await page.keyboard.press(key);
    seen.push(await focusedId(page));
  }
  assert.deepStrictEqual(seen, [...round, ...round, "print-close", "print-download", "print-print", "print-sheets"]);
  await page.screenshot({ path: path.join(shots, "print-view-keyboard.png") });

  // From the sheets, a button or the view itself; Space and Shift+Space press a button instead.
  const sheets = (top) => page.evaluate((to) => {
    const area = document.getElementById("print-sheets");
    if (to !== undefined) area.scrollTop = to === "end" ? area.scrollHeight : to;
    return { top: area.scrollTop, end: area.scrollHeight - area.clientHeight, page: area.clientHeight };
  }, top);
  const moves = [
    ["PageDown", 0, (s, from) => s.top > from.top && s.top <= from.top + s.page],
    ["Space", 0, (s, from) => s.top > from.top && s.top <= from.top + s.page],
    ["ArrowDown", 0, (s, from) => s.top > from.top && s.top < from.top + s.page / 2],
    ["End", 0, (s) => s.top === s.end],
    ["PageUp", "end", (s, from) => s.top < from.top && s.top >= from.top - s.page],
    ["Shift+Space", "end", (s, from) => s.top < from.top && s.top >= from.top - s.page],
    ["ArrowUp", "end", (s, from) => s.top < from.top && s.top > from.top - s.page / 2],
    ["Home", "end", (s) => s.top === 0],
  ];
  assert.ok((await sheets()).end > 2 * (await sheets()).page, "the sheets are longer than the view");
  for (const place of ["#print-sheets", "#print-close", "#print-view"]) {
    for (const [key, start, moved] of moves) {
      if (place === "#print-close" && key.endsWith("Space")) continue;
      await page.focus(place);
      const from = await sheets(start);
      await page.keyboard.press(key);
      const now = await sheets();
      assert.ok(moved(now, from), `${key} on ${place}: from ${from.top} to ${now.top} of ${now.end}`);
    }
  }

  // Space on a button presses it; Esc on one closes the view.
  await page.focus("#print-download");
  const before = await sheets(0);
  const [download] = await Promise.all([page.waitForEvent("download"), page.keyboard.press("Space")]);
  assert.strictEqual(download.suggestedFilename(), `${form.file}-2026-12-20-1458.pdf`);
  assert.strictEqual((await sheets()).top, before.top, "Space on a button scrolls nothing");
  await page.keyboard.press("Escape");
  assert.strictEqual(await page.isVisible("#print-view"), false, "Esc on a button closes the view");
  assert.deepStrictEqual(await reachedProgram(page), [], "keys typed in the view reached the program");
  assert.strictEqual(await page.evaluate(() => document.activeElement.id === "keyboard"),
    true, "the focus back on the screen");
  await typeKeys(page, afterPrintout);
  await page.waitForFunction(() => document.querySelectorAll("#rows > .row")[1].textContent
    .includes("MAIN MENU"), null, { timeout: 15000 });
  assert.deepStrictEqual(page.problems, []);
  await page.context().close();
});

test("Break in the print view is Break typed during the printout; the sheets stay to be saved", async () => {
  const [form] = nativeForms().filter((f) => f.file === "loan-comparison");
  for (const key of ["Pause", "Control+c"]) {
    const page = await openPrinting();
    await printViewOf(page, form);
    await page.keyboard.press(key);
    await settled(page, 99);
    // The program takes it at its next entry, after the printout: "*Break*" and its status.
    assert.strictEqual(await page.evaluate(() => window.hearthreckoner.state.endedStatus), 130, key);
    assert.strictEqual(await page.isVisible("#print-view"), true, `${key}: the sheets are still shown`);
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#print-download")]);
    const saved = path.join(shots, "saved-after-break.pdf");
    await download.saveAs(saved);
    assertSheets(saved, form.sheets, `${form.name}, saved after ${key}`);
    await page.keyboard.press("Escape");
    assert.strictEqual(await page.isVisible("#print-view"), false);
    assert.match((await pageScreen(page)).rows.join("\n"), /^\*Break\*\s*$/m, `${key}: the last screen`);
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), "restart", `${key}: the focus on Start again`);
    assert.deepStrictEqual(page.problems, []);
    await page.context().close();
  }
});

test("printed after keyboard use, the print view's sheets carry no focus ring or frame", async () => {
  const form = nativeForms().find((f) => f.sheets.length > 1);
  const page = await openPrinting();
  await printViewOf(page, form);
  // The view as it opened, then the sheets reached with Tab: each has the keyboard's focus.
  for (const [place, tabs] of [["view", 0], ["sheets", 4]]) {
    for (let i = 0; i < tabs; ++i) await page.keyboard.press("Tab");
    assert.strictEqual(await page.evaluate(() => document.activeElement.matches(":focus-visible")), true, place);
    const printed = path.join(shots, `printed-focus-on-${place}.pdf`);
    await page.pdf({ path: printed, format: "Letter" });
    assertSheets(printed, form.sheets, `focus on the ${place}`);
    const grid = formGrid(612, 792);
    const box = { left: grid.left, top: grid.top, right: grid.left + 80 * grid.cell, bottom: grid.top + 66 * grid.line };
    for (let i = 1; i <= form.sheets.length; ++i) {
      const ink = inkAround(printed, i, box, i === 1 && printed.replace(/\.pdf$/, ".png"));
      assert.strictEqual(ink.outside, 0, `focus on the ${place}, sheet ${i}: marks outside the form`);
      assert.ok(ink.dark > 0 && ink.dark < 0.2, `focus on the ${place}, sheet ${i}: the form's text, ${ink.dark}`);
    }
  }
  await page.context().close();
});

test("on a phone the print view's bar fits, its buttons big enough to touch", async () => {
  const [form] = nativeForms().filter((f) => f.file === "loan-comparison");
  for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 },
    { width: 360, height: 640 }, { width: 640, height: 360 }]) {
    const where = `${viewport.width}x${viewport.height}`;
    const page = await openPrinting({ viewport, hasTouch: true, isMobile: true });
    const afterPrintout = await printViewOf(page, form);
    await page.screenshot({ path: path.join(shots, `print-view-phone-${where}.png`) });
    const boxes = [];
    for (const id of ["print-title", "print-print", "print-download", "print-close"]) {
      const box = await page.locator("#" + id).boundingBox();
      assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width && box.y + box.height <= viewport.height,
        `${where}: #${id} inside the window: ${JSON.stringify(box)}`);
      if (id !== "print-title")
        assert.ok(box.width >= 44 && box.height >= 44, `${where}: #${id} is ${box.width}x${box.height}`);
      for (const other of boxes) {
        assert.ok(box.x >= other.x + other.width || other.x >= box.x + box.width ||
          box.y >= other.y + other.height || other.y >= box.y + box.height, `${where}: #${id} overlaps`);
      }
      boxes.push(box);
    }
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), `${where}: no overflow`);
    const sheet = await page.locator(".sheet").boundingBox();
    assert.ok(sheet.width > viewport.width / 2 && sheet.y < viewport.height && sheet.x >= 0, `${where}: the sheet shows`);
    assertPrintViewReadable(await page.evaluate(printViewReading), where);
    await page.tap("#print-close");
    assert.strictEqual(await page.isVisible("#print-view"), false, `${where}: Close closes`);
    await typeKeys(page, afterPrintout);
    await page.context().close();
  }
});

test("where the browser can share a file, Share hands it the form's PDF, named as the download is", async () => {
  const [form] = nativeForms().filter((f) => f.file === "loan-comparison");
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
    locale: "en-US" });
  // A phone's share sheet, as the page sees it.
  await context.addInitScript(() => {
    window.shared = [];
    navigator.canShare = (data) => Array.isArray(data.files) && data.files.every((f) => f instanceof File);
    navigator.share = async (data) => {
      for (const file of data.files) {
        window.shared.push({ name: file.name, type: file.type, start: await file.slice(0, 5).text(), title: data.title });
      }
    };
  });
  const page = await context.newPage();
  await page.clock.setFixedTime(printedAt);
  await page.goto(address);
  await settled(page, 1);
  await typeKeys(page, "\rny\r");
  await settled(page, 4);
  const afterPrintout = await printViewOf(page, form);
  assert.strictEqual(await page.isVisible("#print-share"), true);
  await page.tap("#print-share");
  await page.waitForFunction(() => window.shared.length > 0);
  const title = (await page.textContent("#print-title")).replace(/: \d+ sheets?$/, "");
  assert.deepStrictEqual(await page.evaluate(() => window.shared),
    [{ name: `${form.file}-2026-12-20-1458.pdf`, type: "application/pdf", start: "%PDF-", title }]);
  await page.tap("#print-close");
  await typeKeys(page, afterPrintout);
  await context.close();
});

// The screen's 80 columns and 25 lines on a page of this size, in points: across it inside
// quarter-inch margins (never enlarged), from the top margin.
function screenGrid(width) {
  const scale = Math.min(1, (width - 36) / 576);
  return { left: 18 + (width - 36 - 576 * scale) / 2, top: 18, cell: 576 * scale / 80, line: 12 * scale };
}

test("Ctrl+P on a screen is the browser's and prints the screen as it stands, on one page", async () => {
  const page = await openPage();
  await playAndCompare(page, "commission to print", startWithColour + "{F1}100000{Enter}6{Enter}");
  await watchTyping(page);
  assert.strictEqual(await leftToBrowser(page, "Control+p"), true, "Ctrl+P left to the browser");
  assert.deepStrictEqual(await reachedProgram(page), [], "Ctrl+P reached the program");
  await page.screenshot({ path: path.join(shots, "screen-to-print.png") });

  const rows = (await pageScreen(page)).rows.map((row) => row.trimEnd());
  assert.match(rows[24], /\u2190/, "the key line's arrows, glyphs of code page 437");
  for (const [format, width] of [["Letter", 612], ["A4", 595.28]]) {
    const printed = path.join(shots, `printed-screen-${format}.pdf`);
    await page.pdf({ path: printed, format });
    const sheet = pdfSheet(printed, 1, screenGrid);
    assert.strictEqual(sheet.pages, 1, `${format}: one page`);
    assert.deepStrictEqual(Array.from({ length: 25 }, (_, r) => sheet.lines[r] || ""), rows, `${format}: the screen`);
    assert.ok(sheet.lines.length <= 25, `${format}: nothing under the screen`);
    const grid = screenGrid(width);
    const box = { left: grid.left, top: grid.top, right: grid.left + 80 * grid.cell, bottom: grid.top + 25 * grid.line };
    const ink = inkAround(printed, 1, box, path.join(shots, `printed-screen-${format}.png`));
    assert.strictEqual(ink.outside, 0, `${format}: marks outside the screen`);
    assert.ok(ink.dark > 0.01 && ink.dark < 0.2, `${format}: black characters on white: ${ink.dark} dark`);
  }
  assert.strictEqual(await page.evaluate(() => document.getElementById("screen-print").childElementCount), 0,
    "the printed copy is dropped after printing");
  assert.deepStrictEqual(page.problems, []);
  await page.context().close();
});

// --- A quick start on any static host. ---

test("the first screen shows before the program has started, and the program takes over the very same rows", async () => {
  // The page is there, the program is not: the page's first screen is what shows, at its size.
  const { context, page, release } = await openHeld({ viewport: { width: 1111, height: 677 }, deviceScaleFactor: 1.5 });
  const look = () => page.evaluate(() => {
    const box = document.getElementById("screen").getBoundingClientRect();
    const rows = Array.from(document.querySelectorAll("#rows > .row"), (row) => {
      // Each row element is marked, to be found again as the same element.
      row.dataset.seen = row.dataset.seen || String(Math.random());
      return { html: row.innerHTML, seen: row.dataset.seen, top: row.getBoundingClientRect().top };
    });
    return { rows, box: { x: box.x, y: box.y, width: box.width, height: box.height },
      cursor: document.getElementById("cursor").outerHTML.match(/^<div[^>]*>/)[0] };
  });
  const first = await look();
  const firstCells = await pageScreen(page);
  await page.screenshot({ path: path.join(shots, "first-screen-held.png") });
  // Any change to the rows from here to the program's first wait.
  await page.evaluate(() => {
    window.firstScreenChanged = false;
    new MutationObserver(() => { window.firstScreenChanged = true; })
      .observe(document.getElementById("rows"), { subtree: true, childList: true, characterData: true });
  });
  release();
  await settled(page, 1);
  const live = await look();
  assert.strictEqual(await page.evaluate(() => window.firstScreenChanged), false, "the program changed the first screen's rows");
  assert.deepStrictEqual(live, first, "the same row elements, drawn the same, in the same place");
  const native = nativeRun(startWithColour).waits[0];
  assertSameScreen(firstCells, native, "the first screen");
  assertSameScreen(await pageScreen(page), native, "the program's first screen");
  await context.close();
});

test("a host that sends the program with another type still starts it; one that cannot serve it says why", async () => {
  const wasm = fs.readFileSync(path.join(site, "hearthreckoner.wasm"));
  for (const [answer, expected] of [
    [{ status: 200, contentType: "application/octet-stream", body: wasm }, null],
    [{ status: 404, body: "" }, /cannot start: the program's file hearthreckoner\.wasm did not load \(the server answered 404\)/],
    [{ status: 200, contentType: "application/wasm", body: Buffer.from("not a program") },
      /cannot start: the program's file hearthreckoner\.wasm is damaged or is not the program/],
  ]) {
    const context = await browser.newContext({ viewport: { width: 1024, height: 600 } });
    const page = await context.newPage();
    await page.route("**/hearthreckoner.wasm", (route) => route.fulfill(answer));
    await page.goto(address);
    if (!expected) {
      await settled(page, 1);
      assert.strictEqual((await pageScreen(page)).rows[5].trim(), "H E A R T H R E C K O N E R      V 3.0");
    } else {
      await page.waitForSelector("#cannot-start");
      assert.match(await page.textContent("#cannot-start"), expected);
      await page.screenshot({ path: path.join(shots, `cannot-start-${answer.status}.png`) });
    }
    await context.close();
  }
});

// Firefox under load sent this note while a phone-sized page laid itself out, and the page took
// it for a failure and never started the program.
test("the browser's note that resize notifications were put off is no failure as the page starts", async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true });
  const page = await context.newPage();
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route("**/hearthreckoner.wasm", async (route) => { await held; await route.continue(); });
  await page.goto(address);
  await page.waitForSelector("#screen.sized");
  await page.evaluate(() => window.dispatchEvent(new ErrorEvent("error",
    { message: "ResizeObserver loop completed with undelivered notifications." })));
  release();
  await settled(page, 1);
  assert.strictEqual(await page.$("#cannot-start"), null);
  assert.strictEqual((await pageScreen(page)).rows[5].trim(), "H E A R T H R E C K O N E R      V 3.0");
  await context.close();
});

test("a first visit's files go into the offline cache without being fetched a second time", async () => {
  const { server: counting, address: counted } = await serveSite(site);
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(counted);
    await settled(page, 1);
    await until(page, async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return Boolean(registration && registration.active) && (await caches.keys()).length === 1;
    }, null, "the build kept");
    const kept = await page.evaluate(async () => (await (await caches.open((await caches.keys())[0])).keys()).length);
    // The page itself and its icon the browser keeps apart from what the page loads: those
    // two small files come a second time.
    const again = counting.requests.filter((file, i) => counting.requests.indexOf(file) !== i);
    assert.deepStrictEqual(again.filter((file) => !["/index.html", "/favicon.svg"].includes(file)), [],
      `fetched again: ${again.join(", ")}`);
    assert.ok(kept >= 10, `${kept} files kept`);
  } finally {
    await context.close();
    counting.closeAllConnections();
    counting.close();
  }
});

// --- Two builds, one after the other: the offline cache and the tabs. ---

const sha256 = (bytes) => require("node:crypto").createHash("sha256").update(bytes).digest("hex");

// A build's name and each file's hash, from its service worker.
function buildOf(dir) {
  const worker = fs.readFileSync(path.join(dir, "service-worker.js"), "utf8");
  return { dir, build: /const build = "([0-9a-f]+)"/.exec(worker)[1],
    release: /const release = "([0-9a-f]+)"/.exec(worker)[1],
    hashes: Object.fromEntries(Array.from(worker.matchAll(/\["([^"]+)", "([0-9a-f]{64})"\]/g), (m) => [m[1], m[2]])) };
}

// Another build of the site: its styles and its PDF font differ, and so its release and hashes.
function otherBuild(mark) {
  const from = buildOf(site);
  const dir = fs.mkdtempSync(path.join(require("node:os").tmpdir(), "hr-build-"));
  // The precompressed copies stay behind: they are build A's, and only a server reads them.
  for (const file of fs.readdirSync(site).filter((name) => !/\.(gz|br)$/.test(name))) {
    fs.copyFileSync(path.join(site, file), path.join(dir, file));
  }
  fs.appendFileSync(path.join(dir, "page.css"), `\n/* ${mark} */\n`);
  fs.appendFileSync(path.join(dir, "print-mono.ttf"), mark);
  const release = sha256(mark).slice(0, 16);
  const start = path.join(dir, "main.js");
  fs.writeFileSync(start, fs.readFileSync(start, "utf8").replace(from.release, release));
  const files = fs.readdirSync(dir).filter((file) => file !== "service-worker.js").sort();
  const list = files.map((file) => `["${file}", "${sha256(fs.readFileSync(path.join(dir, file)))}"]`).join(", ");
  const worker = fs.readFileSync(path.join(__dirname, "../../src/web/page/service-worker.js"), "utf8")
    .replace("@BUILD@", sha256(list).slice(0, 16)).replace("@RELEASE@", release).replace("@FILES@", list);
  fs.writeFileSync(path.join(dir, "service-worker.js"), worker);
  return buildOf(dir);
}

// Run in the page: each kept cache's name and its files' hashes.
async function keptCaches() {
  const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
  const kept = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    kept[name] = {};
    for (const request of await cache.keys()) {
      const bytes = await (await cache.match(request)).arrayBuffer();
      kept[name][new URL(request.url).pathname.slice(1)] = hex(await crypto.subtle.digest("SHA-256", bytes));
    }
  }
  return kept;
}

// Every cache kept is one build's, whole.
function assertNoMix(kept, builds, where) {
  for (const [name, files] of Object.entries(kept)) {
    const build = builds.find((b) => name === "hearthreckoner-" + b.build);
    assert.ok(build, `${where}: a cache of no build: ${name}`);
    assert.deepStrictEqual(files, build.hashes, `${where}: ${name} holds that build's files, all of them`);
  }
}

// Until the page's async check holds: waitForFunction takes a promise for a truthy value.
async function until(page, check, arg, what) {
  for (let tries = 0; ; ++tries) {
    let holds = false;
    try {
      holds = await page.evaluate(check, arg);
    } catch (e) {
      // between two documents
    }
    if (holds) return;
    assert.ok(tries < 200, what);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const pageCss = (page) => page.evaluate(async () => (await fetch("page.css")).text());

test("a build put on the server while the offline cache fills is never kept mixed with the one before", async () => {
  const a = buildOf(site);
  const b = otherBuild("build B");
  let root = site;
  // The new build arrives as the worker asks for a file the page itself never loaded.
  const { server: swapping, address: swapped } = await serveSite(() => root,
    { before: (name) => { if (name === "/print-mono.ttf") root = b.dir; } });
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(swapped);
    await settled(page, 1);
    // Its worker tries the file from the browser's cache and then the server, and gives up.
    for (let tries = 0; swapping.requests.filter((name) => name === "/print-mono.ttf").length < 2; ++tries) {
      assert.ok(tries < 200, "A's worker asked the server for the PDF font twice");
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    await until(page, async () => !(await navigator.serviceWorker.getRegistration())?.installing, null,
      "A's worker done");
    assert.strictEqual(root, b.dir, "the build was changed under the worker");
    assertNoMix(await page.evaluate(keptCaches), [a], "A's worker, B on the server");

    // The next visit finds B, and keeps it whole; offline, the page is B's.
    await page.reload();
    await settled(page, 1);
    await until(page, async () => Boolean((await navigator.serviceWorker.getRegistration())?.active), null,
      "B's worker kept its build");
    assertNoMix(await page.evaluate(keptCaches), [b], "B's worker");
    await context.setOffline(true);
    await page.reload();
    await settled(page, 1);
    assert.match(await pageCss(page), /build B/);
  } finally {
    await context.close();
    swapping.closeAllConnections();
    swapping.close();
    fs.rmSync(b.dir, { recursive: true, force: true });
  }
});

test("a tab someone has typed in keeps its build when a new one comes; the new one waits for it", async () => {
  const a = buildOf(site);
  const b = otherBuild("build B");
  let root = site;
  const { server: swapping, address: swapped } = await serveSite(() => root);
  const context = await browser.newContext();
  const dialogs = [];
  const open = async () => {
    const page = await context.newPage();
    page.on("dialog", (dialog) => {
      dialogs.push(dialog.type());
      dialog.dismiss();
    });
    await page.goto(swapped);
    await settled(page, 1);
    return page;
  };
  try {
    const typedIn = await open();
    await until(typedIn, async () => Boolean((await navigator.serviceWorker.getRegistration())?.active) &&
      navigator.serviceWorker.controller !== null, null, "A's worker controls the tab");
    await typedIn.keyboard.press("Enter");
    await settled(typedIn, 2);
    await typedIn.evaluate(() => { window.sameDocument = true; });

    // A second tab, with nothing typed, finds B.
    root = b.dir;
    const untouched = await open();
    await until(untouched, async () => (await navigator.serviceWorker.getRegistration())?.waiting?.state === "installed",
      null, "B's worker installed and waiting");
    await untouched.waitForTimeout(6000);  // past a second offer to take over
    assert.strictEqual(await typedIn.evaluate(() => window.sameDocument), true, "the typed-in tab was not reloaded");
    assert.doesNotMatch(await pageCss(typedIn), /build B/, "the typed-in tab's files are its own build's");
    assert.strictEqual(sha256(Buffer.from(await typedIn.evaluate(async () =>
      Array.from(new Uint8Array(await (await fetch("print-mono.ttf")).arrayBuffer()))))), a.hashes["print-mono.ttf"],
    "the typed-in tab's PDF font is its own build's");
    assert.doesNotMatch(await pageCss(untouched), /build B/, "B waits while a tab on A has been typed in");

    // Once that tab is closed, B takes the untouched one, which reloads into it without asking.
    await untouched.evaluate(() => { window.sameDocument = true; });
    await typedIn.close();
    await until(untouched, async () => !window.sameDocument && window.hearthreckoner?.state.waits >= 1 &&
      (await (await fetch("page.css")).text()).includes("build B"), null,
    "B took over the untouched tab once the typed-in one was closed");
    assert.deepStrictEqual(await untouched.evaluate(keptCaches).then((kept) => Object.keys(kept)), ["hearthreckoner-" + b.build],
      "A's cache dropped");
    assert.deepStrictEqual(dialogs, [], "no tab asked to leave by itself");
  } finally {
    await context.close();
    swapping.closeAllConnections();
    swapping.close();
    fs.rmSync(b.dir, { recursive: true, force: true });
  }
});

// The key comes the moment the tab has told B's worker that nothing was typed: after the page's own
// answer, before the worker has read it. Alone on A, the tab is taken over and reloads into B, the
// key held back; beside a tab typed in, B waits and the key reaches the program on A.
test("a key typed just as an untouched tab answers a new build is held back until the build decides", async () => {
  for (const beside of [false, true]) {
    const b = otherBuild("build B");
    let root = site;
    const { server: swapping, address: swapped } = await serveSite(() => root);
    const context = await browser.newContext();
    const open = async () => {
      const page = await context.newPage();
      await page.goto(swapped);
      await settled(page, 1);
      await until(page, async () => navigator.serviceWorker.controller !== null, null, "A's worker controls the tab");
      return page;
    };
    try {
      if (beside) {
        const typedIn = await open();
        await typedIn.keyboard.press("Enter");
        await settled(typedIn, 2);
      }
      const tab = await open();
      await tab.evaluate(() => {
        window.sameDocument = true;
        navigator.serviceWorker.addEventListener("message", (event) => {
          if (event.data?.question !== "may this build take over?" || window.typedAtAnswer) return;
          window.typedAtAnswer = true;
          window.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", code: "Enter", bubbles: true }));
        });
      });
      root = b.dir;
      await tab.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      if (beside) {
        await settled(tab, 2);
        assert.strictEqual(await tab.evaluate(() => window.sameDocument && window.typedAtAnswer), true,
          "the key reached the program on A, in the same document");
        assert.doesNotMatch(await pageCss(tab), /build B/, "the tab typed in at its answer keeps A's files");
        continue;
      }
      await until(tab, async () => !window.sameDocument ||
        (window.hearthreckoner.state.typedInTab && (await (await fetch("page.css")).text()).includes("build B")),
      null, "B took over the tab");
      assert.strictEqual(await tab.evaluate(() => window.sameDocument), undefined,
        "the tab typed in at its answer was taken over without a reload: B's files under A's page");
      await settled(tab, 1);
      assert.match(await pageCss(tab), /build B/, "the tab reloaded into B");
    } finally {
      await context.close();
      swapping.closeAllConnections();
      swapping.close();
      fs.rmSync(b.dir, { recursive: true, force: true });
    }
  }
});
