// The web edition's figures, beside two floors holding the same title screen: a static
// page of its text, and a page of xterm.js alone writing it; in headless Chromium on
// localhost, as it comes, with the CPU slowed four times (a mid-range phone), and over
// a slow network (1.6 Mbit/s, 150 ms, the files sent with gzip) cold and warm.
// tools/bench --web runs it; by hand:
//   node tools/web_bench.cjs --site build-web/site [--rounds N] [--digits N]
// Each round loads each page cold, in a fresh browser context, each taking its turn
// first. The times are taken inside the page (performance.now() against the
// navigation's start), never from the driver's round trips.
"use strict";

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

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".woff2": "font/woff2", ".ttf": "font/ttf", ".png": "image/png", ".svg": "image/svg+xml",
  ".json": "application/json", ".webmanifest": "application/manifest+json" };
// What a server compresses: all but what is compressed already.
const compressible = (file) => ![".woff2", ".png"].includes(path.extname(file));

// The site's files as a static server sends them, with gzip to a browser that takes it;
// the floors at /floor.html and /xterm-floor.html. It counts what it sent.
function serve(floors) {
  const sent = { bytes: 0 };
  const gzipped = new Map();
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/$/, "/index.html");
    let body;
    let type;
    if (floors[name]) {
      [body, type] = floors[name]();
    } else {
      const file = path.join(site, path.normalize(name));
      if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        response.writeHead(404).end();
        return;
      }
      body = fs.readFileSync(file);
      type = types[path.extname(file)] || "application/octet-stream";
    }
    if (compressible(name) && /\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
      if (!gzipped.has(name) || gzipped.get(name).of !== body.length) {
        gzipped.set(name, { of: body.length, body: zlib.gzipSync(body, { level: 9 }) });
      }
      body = gzipped.get(name).body;
      response.setHeader("Content-Encoding", "gzip");
    }
    sent.bytes += body.length;
    response.writeHead(200, { "Content-Type": type }).end(body);
  });
  server.sent = sent;
  return server;
}

// Runs in the page before its own scripts: the moments of its start, the first full
// frame (the render after the program first waits for a key with all it wrote parsed),
// and for each key the time from its keydown to the render of what the program wrote.
function probe() {
  const bench = { marks: {}, keys: [], frames: 0 };
  window.hrBench = bench;
  const mark = (name) => { if (!(name in bench.marks)) bench.marks[name] = performance.now(); };
  // The title is seen in the frame after it is there and shown: the page's first screen, once
  // it has its size; a floor's text.
  const seen = () => requestAnimationFrame(() => mark("first visible title"));
  window.hrBenchSeen = seen;
  new MutationObserver(() => {
    if (document.querySelector("#first-screen.sized")) seen();
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ["class"] });
  // Counts frames; registered before anything a frame draws, so a render sees its own frame's number.
  const count = () => { ++bench.frames; requestAnimationFrame(count); };
  requestAnimationFrame(count);
  document.fonts.addEventListener("loadingdone", () => mark("font loaded"));
  document.addEventListener("DOMContentLoaded", () => {
    mark("scripts run");
    // A static page is drawn in the first frame after its text is in the document.
    if (!window.hearthreckoner && !window.xtermFloor) {
      seen();
      requestAnimationFrame(() => mark("first full frame"));
    }
  });
  // The page hands the program its calls as Module, before the program's script runs
  // (which may start it before the document has finished loading).
  let module;
  Object.defineProperty(window, "Module", {
    configurable: true,
    get: () => module,
    set: (value) => {
      if (value !== module) hook(value);
      module = value;
    },
  });
  function hook(given) {
    const hr = window.hearthreckoner;
    const page = given.hrPage;
    const write = page.write;
    let key = null;
    page.write = (bytes) => {
      mark("program's first write");
      if (key) key.written = true;
      write(bytes);
    };
    const typing = page.typing;
    page.typing = () => {
      mark("program waits for a key");
      return typing();
    };
    document.addEventListener("keydown", (event) => {
      key = { key: event.key, start: event.timeStamp, frame: bench.frames, written: false };
    }, true);
    hr.term.onRender(() => {
      const { state } = hr;
      if (state.pendingWrites !== 0) return;
      if (state.waits >= 1) {
        mark("first visible title");
        mark("first full frame");
      }
      if (key && key.written) {
        bench.keys.push({ key: key.key, took: performance.now() - key.start, frames: bench.frames - key.frame });
        key = null;
      }
    });
  }
}

// The slow network: 1.6 Mbit/s down, 750 kbit/s up, 150 ms each way.
const slowNetwork = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };

// A page in a fresh context (or the one given, warm), with the CPU slowed cpu times and the
// network as given.
async function open(browser, url, { cpu = 1, network = null, context = null } = {}) {
  const fresh = !context;
  if (fresh) {
    context = await browser.newContext({ viewport: { width: 1024, height: 600 } });
    await context.addInitScript(probe);
  }
  const page = await context.newPage();
  page.problems = [];
  page.on("pageerror", (e) => page.problems.push(e.message));
  page.loaded = [];
  page.on("response", (r) => page.loaded.push(r));
  const session = await context.newCDPSession(page);
  if (cpu !== 1) await session.send("Emulation.setCPUThrottlingRate", { rate: cpu });
  if (network) {
    await session.send("Network.enable");
    await session.send("Network.emulateNetworkConditions", network);
  }
  await page.goto(url);
  return page;
}

// The marks, with the moment each file the page asked for had come.
async function firstFrame(page) {
  await page.waitForFunction(() => "first full frame" in window.hrBench.marks, null, { timeout: 30000 });
  return page.evaluate(() => {
    const marks = { ...window.hrBench.marks };
    for (const entry of performance.getEntriesByType("resource"))
      marks[entry.name.replace(/.*\//, "") + " in"] = entry.responseEnd;
    return marks;
  });
}

// Everything the page loaded, as gzip and brotli would send it.
async function compressedSize(page) {
  let gzip = 0;
  let brotli = 0;
  let raw = 0;
  for (const response of page.loaded) {
    const body = await response.body().catch(() => Buffer.alloc(0));
    raw += body.length;
    gzip += zlib.gzipSync(body, { level: 9 }).length;
    brotli += zlib.brotliCompressSync(body).length;
  }
  return { raw, gzip, brotli };
}

async function memory(page) {
  const session = await page.context().newCDPSession(page);
  await session.send("HeapProfiler.collectGarbage");
  const heap = await session.send("Runtime.getHeapUsage");
  const wasm = await page.evaluate(() => (typeof wasmMemory === "object" ? wasmMemory.buffer.byteLength : 0));
  return { heap: heap.usedSize, wasm };
}

// Waits until the page has drawn what the program wrote for the last key.
async function drawn(page, count) {
  await page.waitForFunction((n) => window.hrBench.keys.length >= n, count, { timeout: 10000, polling: "raf" });
}

// A digit typed into the main menu's entry and taken back with Backspace, over and over.
async function typeDigits(page, count) {
  await page.waitForFunction(() => window.hearthreckoner.state.waits >= 1);
  let keys = 0;
  for (const key of ["Enter", "n", "n"]) {
    await page.keyboard.press(key);
    await drawn(page, ++keys);
  }
  for (let i = 0; i < count; ++i) {
    await page.keyboard.press(String((i % 9) + 1));
    await drawn(page, ++keys);
    await page.keyboard.press("Backspace");
    await drawn(page, ++keys);
  }
  const all = await page.evaluate(() => window.hrBench.keys);
  return all.slice(3).filter((k) => /^[0-9]$/.test(k.key));
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

const ms = (v) => (v === undefined ? "-" : `${v.toFixed(1)} ms`);
const kB = (v) => `${(v / 1024).toFixed(1)} kB`;
const MB = (v) => `${(v / 1048576).toFixed(1)} MB`;

// The page's first visit, as the server sent it, until its service worker holds the build.
async function firstVisitBytes(browser, server, address) {
  server.sent.bytes = 0;
  const page = await open(browser, address);
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return Boolean(registration && registration.active) && (await caches.keys()).length === 1;
  }, null, { timeout: 30000, polling: 200 });
  await page.waitForTimeout(500);
  const bytes = server.sent.bytes;
  await page.context().close();
  return bytes;
}

async function main() {
  if (!fs.existsSync(path.join(site, "index.html"))) throw new Error(`no site in ${site}: run tools/web.sh --build`);
  let titleRows = [];
  let fontSize = 16;
  const escapedRows = () => titleRows.join("\n").replace(/&/g, "&amp;").replace(/</g, "&lt;");
  const floorPage = () => `<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'self'">
<title>HEARTHRECKONER</title></head>
<body style="margin:0;background:#000;color:#aaa"><pre style="font:16px monospace;margin:0">${
  escapedRows()}</pre></body></html>`;
  // xterm.js alone, at the page's size and in its font, writing the same title rows.
  const xtermFloorPage = () => `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>HEARTHRECKONER</title>
<link rel="preload" href="screen-mono.woff2" as="font" type="font/woff2" crossorigin>
<link rel="stylesheet" href="floor/xterm.css">
<style>@font-face { font-family: "Screen Mono"; src: url("screen-mono.woff2") format("woff2"); }
body { margin: 0; background: #000; }</style>
<script src="floor/xterm.js" defer></script>
<script>
  window.xtermFloor = true;
  document.addEventListener("DOMContentLoaded", () => {
    const term = new Terminal({ cols: 80, rows: 25, scrollback: 0, fontSize: ${fontSize},
      fontFamily: '"Screen Mono", monospace', theme: { background: "#000000", foreground: "#aaaaaa" } });
    term.open(document.getElementById("screen"));
    term.write(${JSON.stringify(titleRows.join("\r\n"))}, () => requestAnimationFrame(() => {
      window.hrBenchSeen();
      window.hrBench.marks["first full frame"] = performance.now();
    }));
  });
</script></head><body><div id="screen"></div></body></html>`;
  const xterm = path.join(__dirname, "../node_modules/@xterm/xterm");
  const html = (page) => () => [Buffer.from(page()), "text/html"];
  const file = (name, type) => () => [fs.readFileSync(path.join(xterm, name)), type];
  const server = serve({ "/floor.html": html(floorPage), "/xterm-floor.html": html(xtermFloorPage),
    "/floor/xterm.js": file("lib/xterm.js", "text/javascript"), "/floor/xterm.css": file("css/xterm.css", "text/css") });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const address = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({ executablePath: process.env.HR_CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox"] });
  try {
    // A first load, not counted: it warms the server and the disk, and gives the floor its text.
    const warm = await open(browser, address);
    await firstFrame(warm);
    titleRows = await warm.evaluate(() => {
      const buffer = window.hearthreckoner.term.buffer.active;
      return Array.from({ length: 25 }, (_, y) => buffer.getLine(y).translateToString(true));
    });
    fontSize = await warm.evaluate(() => window.hearthreckoner.term.options.fontSize);
    await warm.context().close();

    const pages = { hearthreckoner: address, xterm: address + "xterm-floor.html", floor: address + "floor.html" };
    // Each way of loading: the pages it measures, and how.
    const ways = {
      localhost: { names: ["hearthreckoner", "xterm", "floor"], how: {} },
      "CPU 4x": { names: ["hearthreckoner", "xterm"], how: { cpu: 4 } },
      "slow, cold": { names: ["hearthreckoner", "xterm"], how: { network: slowNetwork } },
      "slow, warm": { names: ["hearthreckoner", "xterm"], how: { network: slowNetwork }, warm: true },
    };
    const marks = {};
    for (const way of Object.keys(ways)) marks[way] = { hearthreckoner: [], xterm: [], floor: [] };
    const sizes = {};
    const memories = {};
    const problems = [];
    for (let round = 0; round < rounds; ++round) {
      for (const [way, { names, how, warm: again }] of Object.entries(ways)) {
        const order = round % 2 ? [...names].reverse() : names;
        for (const name of order) {
          let page = await open(browser, pages[name], how);
          if (again) {
            // Warm: the same browser context's second visit, its caches and worker in place.
            await firstFrame(page);
            await page.waitForTimeout(1000);
            const context = page.context();
            await page.close();
            page = await open(browser, pages[name], { ...how, context });
          }
          marks[way][name].push(await firstFrame(page));
          if (round === 0 && way === "localhost") {
            sizes[name] = await compressedSize(page);
            memories[name] = await memory(page);
          }
          problems.push(...page.problems);
          await page.context().close();
        }
      }
    }
    const visitBytes = await firstVisitBytes(browser, server, address);
    const wasm = fs.readFileSync(path.join(site, "hearthreckoner.wasm"));

    const page = await open(browser, address);
    const typed = await typeDigits(page, digits);
    const atRest = await memory(page);
    problems.push(...page.problems);
    await page.context().close();

    const at = (name, mark, way = "localhost") => {
      const values = marks[way][name].map((m) => m[mark]).filter((v) => v !== undefined);
      return values.length ? median(values) : undefined;
    };
    const row = (label, a, b, c, goal = "") =>
      console.log(`${label.padEnd(34)}${a.padStart(16)}${b.padStart(14)}${c.padStart(10)}  ${goal}`);
    const ratio = (a, b) => (a === undefined || b === undefined ? "" : ` (${(a / b).toFixed(2)}x)`);
    console.log(`${rounds} rounds, headless Chromium, a fresh context (cold caches) for each load but the warm one; medians`);
    row("", "hearthreckoner", "xterm.js", "static");
    const title = [at("hearthreckoner", "first visible title"), at("floor", "first visible title")];
    row("first visible title, localhost", ms(title[0]), ms(at("xterm", "first visible title")), ms(title[1]),
      `goal: within 2x the static page${ratio(title[0], title[1])}`);
    const frame = [at("hearthreckoner", "first full frame"), at("xterm", "first full frame")];
    row("first full frame, localhost", ms(frame[0]), ms(frame[1]), ms(at("floor", "first full frame")),
      `goal: at most 1.15x xterm.js alone${ratio(frame[0], frame[1])}`);
    const files = ["bundle.css", "page-start.js", "bundle.js", "xterm.js", "hearthreckoner.wasm", "screen-mono.woff2"];
    for (const mark of [...files.map((f) => f + " in"), "font loaded", "scripts run", "program's first write",
      "program waits for a key"])
      row("  " + mark, ms(at("hearthreckoner", mark)), ms(at("xterm", mark)), ms(at("floor", mark)));
    row("first full frame, CPU 4x", ms(at("hearthreckoner", "first full frame", "CPU 4x")),
      ms(at("xterm", "first full frame", "CPU 4x")), "-", "goal: at most 500 ms");
    row("  first visible title", ms(at("hearthreckoner", "first visible title", "CPU 4x")),
      ms(at("xterm", "first visible title", "CPU 4x")), "-");
    row("first full frame, slow network, cold", ms(at("hearthreckoner", "first full frame", "slow, cold")),
      ms(at("xterm", "first full frame", "slow, cold")), "-", "goal: at most 1,500 ms");
    row("  first visible title", ms(at("hearthreckoner", "first visible title", "slow, cold")),
      ms(at("xterm", "first visible title", "slow, cold")), "-");
    row("  warm", ms(at("hearthreckoner", "first full frame", "slow, warm")),
      ms(at("xterm", "first full frame", "slow, warm")), "-");
    const took = typed.map((k) => k.took);
    const nextFrame = typed.filter((k) => k.frames <= 1).length;
    row(`typed digit to its frame, p50`, ms(median(took)), "-", "-");
    row(`  p99 of ${typed.length}`, ms(percentile(took, 99)), "-", "-", "goal: within one frame (16 ms)");
    row(`  drawn in the next frame`, `${((100 * nextFrame) / typed.length).toFixed(1)} %`, "-", "-", "goal: 100 %");
    row("first visit, gzip, worker's too", kB(visitBytes), "-", "-", "goal: at most 320 kB");
    row("loaded by the page, gzip", kB(sizes.hearthreckoner.gzip), kB(sizes.xterm.gzip), kB(sizes.floor.gzip));
    row("  brotli", kB(sizes.hearthreckoner.brotli), kB(sizes.xterm.brotli), kB(sizes.floor.brotli));
    row("  uncompressed", kB(sizes.hearthreckoner.raw), kB(sizes.xterm.raw), kB(sizes.floor.raw));
    row("  the wasm, gzip", kB(zlib.gzipSync(wasm, { level: 9 }).length), "-", "-", "goal: at most 70 kB");
    row("script heap at the first frame", MB(memories.hearthreckoner.heap), MB(memories.xterm.heap),
      MB(memories.floor.heap));
    row("  wasm memory", MB(memories.hearthreckoner.wasm), "-", "-");
    row("script heap after the digits", MB(atRest.heap), "-", "-");
    row("  wasm memory", MB(atRest.wasm), "-", "-", "goal: heap and wasm at most 32 MB");
    if (problems.length) console.log("page errors: " + [...new Set(problems)].join("; "));
    console.log("figures, never a verdict: speed is not a pass/fail test");
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error("web bench: " + (e.stack || e));
  process.exit(1);
});
