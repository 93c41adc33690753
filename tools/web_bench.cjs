// The web edition's figures beside a floor: a static page of its title screen's text in the
// same font and size, no script. In headless Chromium, from a server of its own on localhost
// that sends every file as a careful host does (precompressed .br or .gz where there is one,
// else gzip made as it is asked for; Cache-Control: no-cache with an ETag and Last-Modified,
// a 304 for a copy still good); as it comes, with the CPU slowed four times and over a slow
// network, cold and warm. tools/bench --web runs it; by hand:
//   node tools/web_bench.cjs --site build-web/site [--rounds N] [--digits N]
// It measures the page only from outside: the text of #screen, key events, animation frames
// and the network. The times are taken inside the page (performance.now() against the
// navigation's start, in the frame that shows the text), never from the driver's round trips.
"use strict";

const crypto = require("node:crypto");
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const zlib = require("node:zlib");
const { chromium } = require(path.join(__dirname, "../node_modules/playwright-core"));

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 ? process.argv[at + 1] : fallback;
}
const site = path.resolve(option("--site", path.join(__dirname, "../build-web/site")));
const rounds = Number(option("--rounds", 20));
const digits = Number(option("--digits", 1000));

// What the program shows first, and its answer to the first key (Enter), compared without
// their spaces: the title is spaced out letter by letter.
const TITLE = "HEARTHRECKONER";
const ANSWER = "DoyouhaveaColorMonitor(Y/N)?";
const PRINTER_QUESTION = "DoyouhaveaPrinter(Y/N)?";
const MAIN_MENU = "UTILITIESANDENDPROGRAM";
// A key pressed before the page can take it is lost, and pressed again (a frame later); one
// taken but not answered in this long is pressed again too.
const ENTER_AGAIN_MS = 500;
// The pages' wasm, as it is today: the goal is a wasm no larger.
const WASM_NOW = 183422;

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".woff2": "font/woff2", ".ttf": "font/ttf", ".png": "image/png", ".svg": "image/svg+xml",
  ".json": "application/json", ".webmanifest": "application/manifest+json" };
// What a host compresses as it sends: all but what is compressed already.
const compressible = (file) => ![".woff2", ".png", ".br", ".gz"].includes(path.extname(file));
const accepts = (request, coding) =>
  (request.headers["accept-encoding"] || "").split(",").some((part) => {
    const [name, ...params] = part.trim().split(";");
    return name.trim() === coding && !params.some((p) => /^\s*q=0(\.0*)?\s*$/.test(p));
  });

// The site as a careful host sends it: a file's NAME.br to a browser that takes brotli where the
// site has it, else NAME.gz, else gzip made now (level 6, zlib's and many hosts' own); every
// response with Cache-Control: no-cache, an ETag of its bytes and the file's Last-Modified, and
// a 304 to a request for a copy still good. generated holds pages of its own by path. It keeps
// a log of what it sent and knows when it was last busy.
function serve(generated) {
  const log = [];
  const made = new Map();
  const started = new Date();
  let open = 0;
  let lastBusy = performance.now();
  function representation(request, name) {
    if (generated[name]) {
      const { body, type } = generated[name]();
      return { body, type, modified: started, coding: null, key: `gen ${name}` };
    }
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) return null;
    const stat = fs.statSync(file);
    const type = types[path.extname(file)] || "application/octet-stream";
    for (const [coding, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
      if (accepts(request, coding) && fs.existsSync(file + suffix)) {
        const sibling = file + suffix;
        return { file: sibling, type, modified: stat.mtime, coding, key: `${sibling} ${fs.statSync(sibling).mtimeMs}` };
      }
    }
    if (compressible(file) && accepts(request, "gzip")) {
      return { file, type, modified: stat.mtime, coding: "gzip", made: true,
        key: `${file} gzip ${stat.mtimeMs} ${stat.size}` };
    }
    return { file, type, modified: stat.mtime, coding: null, key: `${file} ${stat.mtimeMs} ${stat.size}` };
  }
  const server = http.createServer((request, response) => {
    ++open;
    response.on("close", () => {
      --open;
      lastBusy = performance.now();
    });
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/$/, "/index.html");
    // Each response names its record, so that what the browser got can be told from its cache.
    response.setHeader("X-Bench-Response", log.length);
    const found = representation(request, name);
    if (!found) {
      log.push({ name, status: 404, bytes: 0 });
      response.writeHead(404).end();
      return;
    }
    if (!made.has(found.key)) {
      let body = found.body || fs.readFileSync(found.file);
      if (found.made) body = zlib.gzipSync(body, { level: 6 });
      made.set(found.key, { body, etag: `"${crypto.createHash("sha256").update(body).digest("hex").slice(0, 20)}"` });
    }
    const { body, etag } = made.get(found.key);
    const modified = new Date(Math.floor(found.modified.getTime() / 1000) * 1000);
    const headers = { "Cache-Control": "no-cache", ETag: etag, "Last-Modified": modified.toUTCString(),
      Vary: "Accept-Encoding" };
    const asked = request.headers["if-none-match"];
    const since = Date.parse(request.headers["if-modified-since"] || "");
    const stillGood = asked !== undefined
      ? asked.split(",").some((tag) => tag.trim().replace(/^W\//, "") === etag || tag.trim() === "*")
      : !Number.isNaN(since) && modified.getTime() <= since;
    if (stillGood) {
      log.push({ name, status: 304, bytes: 0 });
      response.writeHead(304, headers).end();
      return;
    }
    headers["Content-Type"] = found.type;
    headers["Content-Length"] = body.length;
    if (found.coding) headers["Content-Encoding"] = found.coding;
    log.push({ name, status: 200, bytes: body.length, coding: found.coding });
    response.writeHead(200, headers).end(body);
  });
  server.log = log;
  // Resolves once nothing has been asked of the server for quiet ms (at most within ms).
  server.quiet = async (quiet, within = 15000) => {
    const until = performance.now() + within;
    while (performance.now() < until && (open > 0 || performance.now() - lastBusy < quiet)) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  };
  return server;
}

// Runs in each page before its own scripts. It watches #screen's text (a MutationObserver, and
// the fonts' loading) for what a test waits for, and marks the frame that shows it: a change
// made while a frame is being drawn shows in that frame, one made between frames in the next,
// whose animation frame takes the time. It knows nothing of the page's workings.
function probe({ TITLE, ANSWER }) {
  const squeeze = (text) => text.replace(/\s+/g, "");
  const bench = { marks: {}, keys: [], frame: 0, enters: 0, untaken: 0, typing: false };
  window.hrBench = bench;
  const screen = () => document.getElementById("screen");
  const screenText = () => squeeze(screen()?.textContent || "");
  const count = (character) => screenText().split(character).length - 1;

  // The frames, counted while something is awaited; the count's own frame callback comes first
  // in each frame (it is asked for first), and a message posted from it arrives once the frame
  // is drawn: in between, a change is drawn in the frame under way.
  const watches = [];
  let drawing = false;
  let counting = false;
  const after = new MessageChannel();
  after.port1.onmessage = () => { drawing = false; };
  function tick() {
    ++bench.frame;
    drawing = true;
    after.port2.postMessage(0);
    if (watches.length) requestAnimationFrame(tick);
    else counting = false;
  }
  function countFrames() {
    if (counting) return;
    counting = true;
    requestAnimationFrame(tick);
  }
  function settle(now, frame) {
    for (let i = 0; i < watches.length; ++i) {
      if (watches[i].shown()) {
        watches[i].done(now, frame);
        watches.splice(i--, 1);
      }
    }
  }
  let checkPending = false;
  function check() {
    if (!watches.length) return;
    if (drawing) {
      settle(performance.now(), bench.frame);
    } else if (!checkPending) {
      checkPending = true;
      requestAnimationFrame(() => {
        checkPending = false;
        settle(performance.now(), bench.frame);
      });
    }
  }
  function watch(shown, done) {
    watches.push({ shown, done });
    countFrames();
    check();
  }

  // Text is seen where the deepest element of #screen holding it is visible, in its font.
  const holders = (element, text) => {
    const inside = Array.from(element.children).filter((child) => squeeze(child.textContent).includes(text));
    return inside.length ? inside.flatMap((child) => holders(child, text)) : [element];
  };
  function shows(text) {
    const where = screen();
    if (!where || !screenText().includes(text)) return false;
    return holders(where, text).some((element) => {
      if (!element.checkVisibility({ opacityProperty: true, visibilityProperty: true })) return false;
      const style = getComputedStyle(element);
      return document.fonts.check(`${style.fontSize} ${style.fontFamily}`);
    });
  }
  const tell = (...what) => window.hrBenchTell?.(...what);
  bench.until = (text) => new Promise((resolve) => watch(() => shows(text), resolve));

  new MutationObserver((records) => {
    const where = screen();
    if (where && records.some((r) => where.contains(r.target) || r.target.contains(where))) check();
  }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
  document.fonts.addEventListener("loadingdone", check);

  // The title: the floor's whole measure, the moment the page's first key is pressed.
  watch(() => shows(TITLE), (now) => {
    bench.marks["title visible"] = now;
    const where = screen();
    const holder = holders(where, TITLE).find((element) => element.checkVisibility());
    const style = getComputedStyle(holder);
    bench.title = { text: where.innerText, fontSize: style.fontSize, lineHeight: style.lineHeight,
      letterSpacing: style.letterSpacing, color: style.color };
    tell("title");
  });

  addEventListener("keydown", (event) => {
    const start = event.timeStamp;
    const frame = bench.frame;
    if (event.key === "Enter") {
      ++bench.enters;
      // A key no listener cancelled went by untaken: the driver presses it again.
      setTimeout(() => {
        if (!event.defaultPrevented) ++bench.untaken;
        tell("Enter", event.defaultPrevented);
      });
      if (!("Enter pressed" in bench.marks)) {
        bench.marks["Enter pressed"] = start;
        watch(() => shows(ANSWER), (now) => {
          bench.marks["first key answered"] = now;
          tell("answered");
        });
      }
    }
    if (!bench.typing) return;
    // A typed digit shows as one more of it on the screen; its Backspace as one fewer.
    const digit = /^[0-9]$/.test(event.key) ? event.key : event.key === "Backspace" ? bench.lastDigit : null;
    if (!digit) return;
    bench.lastDigit = digit;
    const before = count(digit);
    const back = event.key === "Backspace";
    bench.keyDone = new Promise((resolve) => watch(() => (back ? count(digit) < before : count(digit) > before),
      (now, seen) => {
        if (!back) bench.keys.push({ took: now - start, frames: seen - frame });
        resolve();
      }));
  }, true);
}

// The slow network: 1.6 Mbit/s down, 750 kbit/s up, and 150 ms that Chromium adds to each
// request before its response begins (a delay per request, not a round trip per packet).
const slowNetwork = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };

// Chromium slows the requests of the page whose session is told to; a service worker is a
// target of its own, told here as it appears, before it asks for its files.
const workers = { network: null };
async function slowWorkers(browser) {
  const session = await browser.newBrowserCDPSession();
  let id = 0;
  session.on("Target.targetCreated", async ({ targetInfo }) => {
    const network = workers.network;
    if (targetInfo.type !== "service_worker" || !network) return;
    const attached = await session.send("Target.attachToTarget", { targetId: targetInfo.targetId, flatten: false })
      .catch(() => null);
    if (!attached) return;
    for (const [method, params] of [["Network.enable", {}], ["Network.emulateNetworkConditions", network]]) {
      await session.send("Target.sendMessageToTarget", { sessionId: attached.sessionId,
        message: JSON.stringify({ id: ++id, method, params }) }).catch(() => {});
    }
  });
  await session.send("Target.setDiscoverTargets", { discover: true });
}

async function newContext(browser) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 600 } });
  await context.addInitScript(probe, { TITLE, ANSWER });
  const told = new WeakMap();
  context.told = told;
  await context.exposeBinding("hrBenchTell", ({ page }, what) => told.get(page)?.(what));
  return context;
}

// Enter, sent straight to the page's input (the driver's shortest way).
async function pressEnter(session) {
  const key = { key: "Enter", code: "Enter", windowsVirtualKeyCode: 13, nativeVirtualKeyCode: 13 };
  await session.send("Input.dispatchKeyEvent", { type: "keyDown", ...key, text: "\r", unmodifiedText: "\r" });
  await session.send("Input.dispatchKeyEvent", { type: "keyUp", ...key });
}

// One load of a page in the context given (a fresh one where none is) with the CPU slowed cpu
// times and the network as given: for a page of the program, Enter as soon as its title shows,
// again while the page lets one go by untaken (no listener cancelled it), until the answer
// shows; for the floor, its title. Its marks in the page's own time, and each response that
// came over the network with when it had come and the bytes the server sent for it.
async function load(browser, server, url, { cpu = 1, network = null, context = null, program = true } = {}) {
  context = context || (await newContext(browser));
  const page = await context.newPage();
  page.problems = [];
  page.on("pageerror", (e) => page.problems.push(e.message));
  const responses = [];
  const finished = (request) => responses.push({ request, at: request.timing() });
  context.on("requestfinished", finished);
  const session = await context.newCDPSession(page);
  if (cpu !== 1) await session.send("Emulation.setCPUThrottlingRate", { rate: cpu });
  workers.network = network;
  if (network) {
    await session.send("Network.enable");
    await session.send("Network.emulateNetworkConditions", network);
  }
  const firstSent = server.log.length;
  let answered = false;
  let again = null;
  const press = async () => {
    clearTimeout(again);
    if (answered) return;
    // Pressed again also where the page took the key but showed nothing for long.
    again = setTimeout(press, ENTER_AGAIN_MS);
    await pressEnter(session).catch(() => {});
  };
  const done = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${url}: no ${program ? "answer" : "title"} in 60 s`)), 60000);
    context.told.set(page, (what, taken) => {
      if (what === "answered" || (what === "title" && !program)) {
        answered = true;
        clearTimeout(again);
        clearTimeout(timer);
        resolve();
      } else if (what === "title") {
        press();
      } else if (what === "Enter" && !taken) {
        // Again a frame later: a page that takes its keys without cancelling them gets a few.
        clearTimeout(again);
        again = setTimeout(press, 16);
      }
    });
  });
  await page.goto(url, { waitUntil: "commit" });
  await done;
  const marks = await page.evaluate(() => ({
    ...window.hrBench.marks,
    origin: performance.timeOrigin,
    enters: window.hrBench.enters,
    untaken: window.hrBench.untaken,
    title: window.hrBench.title,
    document: performance.getEntriesByType("navigation")[0].responseEnd,
    files: performance.getEntriesByType("resource").map((e) => [e.name.replace(/.*\//, ""), e.responseEnd]),
  }));
  const end = marks[program ? "first key answered" : "title visible"];
  await new Promise((resolve) => setTimeout(resolve, 50));
  context.off("requestfinished", finished);
  // The driver's clock of the responses, set to the page's by the page's own document.
  const wall = ({ at }) => at.startTime + at.responseEnd;
  const documentResponse = responses.find((r) => r.request.url() === url && r.request.isNavigationRequest());
  const shift = documentResponse ? wall(documentResponse) - (marks.origin + marks.document) : 0;
  // Each response names the server's record of it: one the browser held from before (its
  // cache), or had already had in this load, came from no server.
  const seen = new Set();
  const came = [];
  for (const r of responses) {
    const response = await r.request.response().catch(() => null);
    if (!response || response.fromServiceWorker()) continue;
    const serial = Number((await response.allHeaders().catch(() => ({})))["x-bench-response"]);
    if (!(serial >= firstSent) || seen.has(serial) || !server.log[serial]) continue;
    seen.add(serial);
    const sent = server.log[serial];
    came.push({ name: sent.name.replace(/.*\//, ""), at: wall(r) - shift - marks.origin, status: sent.status,
      bytes: sent.bytes, coding: sent.coding, worker: Boolean(r.request.serviceWorker()) });
  }
  return { page, session, marks, end, responses: came };
}

// The page's script heap after a garbage collection, and its wasm memory where the page still
// names it (Runtime.queryObjects, which would find it unnamed, brings this Chromium's page down).
async function memory(page) {
  const session = await page.context().newCDPSession(page);
  await session.send("HeapProfiler.collectGarbage");
  const heap = await session.send("Runtime.getHeapUsage");
  const wasm = await page.evaluate(() => (typeof wasmMemory === "object" ? wasmMemory.buffer.byteLength : undefined));
  await session.detach();
  return { heap: heap.usedSize, wasm };
}

// 1,000 digits typed into the main menu's entry, each taken back with Backspace: each digit's
// time from its keydown to the frame that shows it, and the main thread's time a key.
async function typeDigits(browser, server, url, count) {
  const { page, session } = await load(browser, server, url);
  const within = (promise, what) => {
    let timer;
    const late = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${what} never showed in #screen`)), 20000);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
  };
  const shown = (text) => within(page.evaluate((t) => window.hrBench.until(t), text), text);
  await page.keyboard.press("n");
  await shown(PRINTER_QUESTION);
  await page.keyboard.press("n");
  await shown(MAIN_MENU);
  await page.waitForTimeout(500);
  await session.send("Performance.enable");
  const taskTime = async () =>
    (await session.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  await page.evaluate(() => { window.hrBench.typing = true; });
  const before = await taskTime();
  for (let i = 0; i < count; ++i) {
    for (const key of [String((i % 9) + 1), "Backspace"]) {
      await page.keyboard.press(key);
      await within(page.evaluate(() => window.hrBench.keyDone), `the key ${key}`);
    }
  }
  const mainThread = ((await taskTime()) - before) / (2 * count);
  const keys = await page.evaluate(() => window.hrBench.keys);
  const atRest = await memory(page);
  const problems = page.problems;
  await page.context().close();
  return { keys, mainThread, atRest, problems };
}

function median(values) {
  const sorted = values.filter((v) => v !== undefined).sort((a, b) => a - b);
  if (!sorted.length) return undefined;
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

const ms = (v) => (v === undefined ? "-" : `${v.toFixed(1)} ms`);
const kB = (v) => (v === undefined ? "-" : `${(v / 1000).toFixed(1)} kB`);
const MB = (v) => (v === undefined ? "-" : `${(v / 1048576).toFixed(1)} MB`);
const times = (a, b) => (a === undefined || !b ? "-" : `${(a / b).toFixed(2)}x`);

async function main() {
  if (!fs.existsSync(path.join(site, "index.html"))) throw new Error(`no site in ${site}: run tools/web.sh --build`);
  let floor = null;
  const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;");
  // The title screen's text, in the same font at the same size, and nothing else.
  const floorPage = () => `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>HEARTHRECKONER</title>
<link rel="preload" href="${floor.font}" as="font" type="font/woff2" crossorigin>
<style>
@font-face { font-family: "Screen Mono"; src: url("${floor.font}") format("woff2"); font-display: block; }
body { margin: 0; background: #000; }
#screen { font-family: "Screen Mono", monospace; font-size: ${floor.fontSize}; line-height: ${floor.lineHeight};
  letter-spacing: ${floor.letterSpacing}; color: ${floor.color}; white-space: pre; }
</style></head><body><div id="screen">${escape(floor.text)}</div></body></html>`;
  const server = serve({ "/floor.html": () => ({ body: Buffer.from(floorPage()), type: "text/html" }) });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const address = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({ executablePath: process.env.HR_CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox"] });
  try {
    await slowWorkers(browser);
    // A first load, not counted: it warms the server and the disk, and gives the floor its text,
    // its font and its size.
    {
      const { page, marks, responses } = await load(browser, server, address);
      const font = responses.find((r) => r.name.endsWith(".woff2"));
      floor = { ...marks.title, font: font ? font.name : "screen-mono.woff2" };
      await page.context().close();
    }

    const pages = { page: { url: address, program: true }, floor: { url: address + "floor.html", program: false } };
    // Each way of loading a page, in a fresh context; a warm one's second visit is the way after it.
    const ways = [
      { name: "localhost", how: {} },
      { name: "CPU 4x", how: { cpu: 4 } },
      { name: "slow network, cold", how: { network: slowNetwork }, then: "slow network, warm" },
    ];
    const loads = {};
    for (const way of ways) {
      for (const name of [way.name, way.then].filter(Boolean)) loads[name] = { page: [], floor: [] };
    }
    let memoryAtAnswer;
    let wasmSent;
    const problems = [];
    for (let round = 0; round < rounds; ++round) {
      for (const { name: way, how, then } of ways) {
        const order = round % 2 ? ["floor", "page"] : ["page", "floor"];
        for (const name of order) {
          const { url, program } = pages[name];
          const cold = await load(browser, server, url, { ...how, program });
          loads[way][name].push(cold);
          if (name === "page" && way === "localhost" && round === 0) {
            memoryAtAnswer = await memory(cold.page);
            const wasm = cold.responses.find((r) => r.name.endsWith(".wasm"));
            wasmSent = wasm && { name: wasm.name, bytes: wasm.bytes, coding: wasm.coding || "none" };
          }
          problems.push(...cold.page.problems);
          const context = cold.page.context();
          if (then) {
            // Warm: the same context's second visit, once the first has loaded all it would.
            await server.quiet(1000);
            await cold.page.close();
            const warm = await load(browser, server, url, { ...how, program, context });
            loads[then][name].push(warm);
            problems.push(...warm.page.problems);
          }
          await context.close();
        }
      }
    }
    const typed = await typeDigits(browser, server, address, digits);
    problems.push(...typed.problems);

    const row = (label, a = "", b = "", c = "", goal = "") =>
      console.log(`${label.padEnd(42)}${a.padStart(11)}${b.padStart(11)}${c.padStart(8)}  ${goal}`.trimEnd());
    const at = (way, name, mark) => median(loads[way][name].map((l) => l.marks[mark]));
    const goals = { localhost: 2, "CPU 4x": 2.5, "slow network, cold": 2 };
    console.log(`${rounds} rounds in headless Chromium, each load in a fresh context (the warm one: its ` +
      "second visit); medians; kB are 1,000 bytes");
    row("", "page", "floor", "ratio");
    for (const way of Object.keys(loads)) {
      const page = at(way, "page", "first key answered");
      const floorTime = at(way, "floor", "title visible");
      row(`first key answered, ${way}`, ms(page), ms(floorTime), times(page, floorTime),
        goals[way] ? `goal: at most ${goals[way]}x the floor` : "");
      row("  title visible", ms(at(way, "page", "title visible")));
      row("  Enter pressed", ms(at(way, "page", "Enter pressed")));
      const untaken = loads[way].page.map((l) => l.marks.untaken);
      const lost = untaken.filter((n) => n > 0).length;
      if (lost) {
        row("  Enters let go by (the page not ready)", `${median(untaken)}`, "", "",
          `in ${lost} of ${untaken.length} loads`);
      }
    }
    // The bytes of the responses that had come before the answer (the floor: its title).
    const before = (l, upTo) => l.responses.filter((r) => upTo === undefined || r.at <= upTo);
    const sent = (l, upTo) => before(l, upTo).reduce((sum, r) => sum + r.bytes, 0);
    for (const way of ["localhost", "slow network, cold", "slow network, warm"]) {
      const page = median(loads[way].page.map((l) => sent(l, l.end)));
      const floorBytes = median(loads[way].floor.map((l) => sent(l, l.end)));
      const count = (name) => median(loads[way][name].map((l) => before(l, l.end).length));
      row(`loaded before the answer, ${way.replace("slow network", "slow")}`, kB(page), kB(floorBytes), "",
        `${way === "localhost" ? "goal: at most 110 kB; " : ""}${count("page")} and ${count("floor")} responses`);
    }
    const worker = median(loads.localhost.page.map((l) =>
      before(l, l.end).filter((r) => r.worker).reduce((sum, r) => sum + r.bytes, 0)));
    if (worker) row("  of it the service worker's, localhost", kB(worker));
    row("  all a cold visit loaded, localhost", kB(median(loads.localhost.page.map((l) => sent(l)))),
      kB(median(loads.localhost.floor.map((l) => sent(l)))));
    const wasmFile = path.join(site, wasmSent ? wasmSent.name : "hearthreckoner.wasm");
    const wasm = fs.existsSync(wasmFile) ? fs.statSync(wasmFile).size : undefined;
    row("the wasm", kB(wasm), "", "", `goal: no larger than today's ${kB(WASM_NOW)}`);
    if (wasmSent) row(`  as sent (${wasmSent.coding})`, kB(wasmSent.bytes));
    // Where the time goes: when the document and each file the page asked for had come.
    const files = new Map();
    for (const l of loads.localhost.page) {
      for (const [file, end] of l.marks.files) {
        if (!files.has(file)) files.set(file, []);
        files.get(file).push(end);
      }
    }
    row("localhost: the document in", ms(at("localhost", "page", "document")),
      ms(at("localhost", "floor", "document")));
    for (const [file, ends] of [...files].sort((x, y) => median(x[1]) - median(y[1]))) {
      row(`  ${file}`, ms(median(ends)));
    }
    const took = typed.keys.map((k) => k.took);
    const nextFrame = typed.keys.filter((k) => k.frames <= 1).length;
    row("a typed digit, keydown to its frame, p50", ms(median(took)));
    row(`  p99 of ${typed.keys.length}`, ms(percentile(took, 99)));
    row("  drawn in the next frame", `${((100 * nextFrame) / typed.keys.length).toFixed(1)} %`, "", "", "goal: 100 %");
    row("  main thread a key (digit or Backspace)", ms(typed.mainThread * 1000), "", "", "goal: below today's");
    row("script heap at the answer", MB(memoryAtAnswer.heap));
    row("  wasm memory", memoryAtAnswer.wasm === undefined ? "unnamed" : MB(memoryAtAnswer.wasm));
    row("script heap after the digits", MB(typed.atRest.heap));
    row("  wasm memory", typed.atRest.wasm === undefined ? "unnamed" : MB(typed.atRest.wasm));
    if (problems.length) console.log("page errors: " + [...new Set(problems)].join("; "));
    console.log("figures, never a verdict: speed is not a pass/fail test");
  } finally {
    await browser.close();
    server.close();
  }
}

if (require.main === module) {
  main().catch((e) => {
    console.error("web bench: " + (e.stack || e));
    process.exit(1);
  });
}
module.exports = { serve, load, memory, typeDigits, slowNetwork, slowWorkers, workers };
