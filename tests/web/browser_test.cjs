// The web edition in headless Chromium: the same screens as the native build for
// the same keys, cell for cell; the keys the browser would otherwise take; the end
// of a run and its restart; leaving the page.
//   HR_SITE=build-web/site HR_NATIVE_SCREENS=build/tests/native_screens node --test browser_test.cjs
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const { chromium } = require(path.join(__dirname, "../../node_modules/playwright-core"));
const { startWithColour, scripts, nativeRun, playScript, keyNames: playwrightKeys, screenInPage, programWaits,
  assertSameScreen, serveSite, nativeForms, printedAt, keysToPrintView, pdfSheet, assertSheets } = require("./common.cjs");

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
    assert.strictEqual(await page.evaluate(() => document.activeElement.classList.contains("xterm-helper-textarea")),
      true, key + " moved the focus");
    const title = (await pageScreen(page)).rows[1].trim();
    assert.notStrictEqual(title, "HEARTHRECKONER            MAIN MENU", key + " did not choose a function");
    await page.context().close();
  }
});

test("Ctrl+C copies a selection and is Break without one", async () => {
  const page = await openPage();
  await page.evaluate(() => window.hearthreckoner.term.selectLines(0, 24));
  await page.keyboard.press("Control+c");
  await page.waitForTimeout(200);
  assert.strictEqual(await page.evaluate(() => window.hearthreckoner.state.endedStatus), null);
  assert.match(await page.evaluate(() => navigator.clipboard.readText()), /\S/);
  await page.evaluate(() => window.hearthreckoner.term.clearSelection());
  await page.keyboard.press("Control+c");
  await settled(page, 99);
  assert.strictEqual(await page.evaluate(() => window.hearthreckoner.state.endedStatus), 130);
  assert.match((await pageScreen(page)).rows.join("\n"), /\*Break\*/);
  await page.context().close();
});

test("the touch keys type on the screen and leave the focus there", async () => {
  const page = await openPage();
  await page.click("#keys button[data-key=Enter]");
  await page.keyboard.type("nn");
  await settled(page, 4);
  assert.match(await page.textContent("#keys button[data-key=F1]"), /^F1 1/);
  await page.click("#keys button[data-key=F1]");
  await settled(page, 5);
  assert.strictEqual((await pageScreen(page)).rows[1].trim(), "COMPUTE COMMISSIONS");
  assert.strictEqual(await page.evaluate(() => document.activeElement.classList.contains("xterm-helper-textarea")), true);
  await page.context().close();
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

test("the screen keeps its shape in a narrow window and in a wide one", async () => {
  for (const viewport of [{ width: 480, height: 800 }, { width: 1600, height: 600 }]) {
    const page = await openPage(viewport);
    await page.waitForTimeout(200);
    const box = await page.locator(".xterm-screen").boundingBox();
    const ratio = box.width / box.height;
    assert.ok(ratio > 1.5 && ratio < 2.3, `the screen's shape at ${viewport.width}x${viewport.height}: ${ratio}`);
    assert.ok(box.width <= viewport.width + 1 && box.height <= viewport.height, "the screen fits the window");
    assert.ok(box.width > viewport.width * 0.8 || box.height > (viewport.height - 60) * 0.8, "the screen fills the window");
    await page.screenshot({ path: path.join(shots, `window-${viewport.width}x${viewport.height}.png`) });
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
    taken: (waits) => page.waitForFunction((n) => window.HearthPrintView.shown || window.hearthreckoner.state.waits > n,
      waits, { timeout: 15000 }),
    shown: () => page.evaluate(() => window.HearthPrintView.shown) }, form);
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
    await page.waitForFunction(() => window.hearthreckoner.term.buffer.active.getLine(1).translateToString()
      .includes("MAIN MENU"), null, { timeout: 15000 });
    assert.strictEqual(await page.evaluate(() => document.activeElement.classList.contains("xterm-helper-textarea")),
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
  await page.waitForFunction(async () => (await caches.keys()).length === 1 &&
    (await (await caches.open((await caches.keys())[0])).keys()).length > 10, null, { timeout: 15000 });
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
    window.hearthreckoner.term.buffer.active.getLine(y).translateToString()).join("\n").includes("6000"), null,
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
