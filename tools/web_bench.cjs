// The web edition's figures, beside a static page holding the same title text (the
// floor), in headless Chromium on localhost. tools/bench --web runs it; by hand:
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
  ".woff2": "font/woff2", ".svg": "image/svg+xml", ".json": "application/json", ".webmanifest": "application/manifest+json" };

// The site's files as any static server sends them; /floor.html is the floor page.
function serve(floor) {
  return http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/$/, "/index.html");
    if (name === "/floor.html") {
      response.writeHead(200, { "Content-Type": "text/html" }).end(floor());
      return;
    }
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
}

// Runs in the page before its own scripts: the moments of its start, the first full
// frame (the render after the program first waits for a key with all it wrote parsed),
// and for each key the time from its keydown to the render of what the program wrote.
function probe() {
  const bench = { marks: {}, keys: [], frames: 0 };
  window.hrBench = bench;
  const mark = (name) => { if (!(name in bench.marks)) bench.marks[name] = performance.now(); };
  // Counts frames; registered before anything a frame draws, so a render sees its own frame's number.
  const count = () => { ++bench.frames; requestAnimationFrame(count); };
  requestAnimationFrame(count);
  document.fonts.addEventListener("loadingdone", () => mark("font loaded"));
  document.addEventListener("DOMContentLoaded", () => {
    mark("scripts run");
    // A static page is drawn in the first frame after its text is in the document.
    if (!window.hearthreckoner) requestAnimationFrame(() => mark("first full frame"));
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
      if (state.waits >= 1) mark("first full frame");
      if (key && key.written) {
        bench.keys.push({ key: key.key, took: performance.now() - key.start, frames: bench.frames - key.frame });
        key = null;
      }
    });
  }
}

async function open(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 600 } });
  const page = await context.newPage();
  page.problems = [];
  page.on("pageerror", (e) => page.problems.push(e.message));
  page.loaded = [];
  page.on("response", (r) => page.loaded.push(r));
  await context.addInitScript(probe);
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

async function main() {
  if (!fs.existsSync(path.join(site, "index.html"))) throw new Error(`no site in ${site}: run tools/web.sh --build`);
  let titleRows = [];
  const floorPage = () => `<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'self'">
<title>HEARTHRECKONER</title></head>
<body style="margin:0;background:#000;color:#aaa"><pre style="font:16px monospace;margin:0">${
  titleRows.join("\n").replace(/&/g, "&amp;").replace(/</g, "&lt;")}</pre></body></html>`;
  const server = serve(floorPage);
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
    await warm.context().close();

    const pages = { hearthreckoner: address, floor: address + "floor.html" };
    const marks = { hearthreckoner: [], floor: [] };
    const sizes = {};
    const memories = {};
    const problems = [];
    for (let round = 0; round < rounds; ++round) {
      const names = round % 2 ? ["floor", "hearthreckoner"] : ["hearthreckoner", "floor"];
      for (const name of names) {
        const page = await open(browser, pages[name]);
        marks[name].push(await firstFrame(page));
        if (round === 0) {
          sizes[name] = await compressedSize(page);
          memories[name] = await memory(page);
        }
        problems.push(...page.problems);
        await page.context().close();
      }
    }

    const page = await open(browser, address);
    const typed = await typeDigits(page, digits);
    const atRest = await memory(page);
    problems.push(...page.problems);
    await page.context().close();

    const at = (name, mark) => {
      const values = marks[name].map((m) => m[mark]).filter((v) => v !== undefined);
      return values.length ? median(values) : undefined;
    };
    const row = (label, a, b, goal = "") => console.log(`${label.padEnd(34)}${a.padStart(16)}${b.padStart(16)}  ${goal}`);
    console.log(`${rounds} rounds, headless Chromium on localhost, a fresh context (cold caches) for each load; medians`);
    row("", "hearthreckoner", "floor");
    row("first full frame", ms(at("hearthreckoner", "first full frame")), ms(at("floor", "first full frame")),
      "goal: at most 250 ms");
    const files = ["xterm.js", "hearthreckoner-page.js", "hearthreckoner.js", "hearthreckoner.wasm", "screen-mono.woff2"];
    for (const mark of [...files.map((f) => f + " in"), "font loaded", "scripts run", "program's first write",
      "program waits for a key"])
      row("  " + mark, ms(at("hearthreckoner", mark)), ms(at("floor", mark)));
    const took = typed.map((k) => k.took);
    const nextFrame = typed.filter((k) => k.frames <= 1).length;
    row(`typed digit to its frame, p50`, ms(median(took)), "-");
    row(`  p99 of ${typed.length}`, ms(percentile(took, 99)), "-", "goal: within one frame (16 ms)");
    row(`  drawn in the next frame`, `${((100 * nextFrame) / typed.length).toFixed(1)} %`, "-");
    row("loaded, gzip", kB(sizes.hearthreckoner.gzip), kB(sizes.floor.gzip), "goal: at most 500 kB");
    row("  brotli", kB(sizes.hearthreckoner.brotli), kB(sizes.floor.brotli));
    row("  uncompressed", kB(sizes.hearthreckoner.raw), kB(sizes.floor.raw));
    row("script heap at the first frame", MB(memories.hearthreckoner.heap), MB(memories.floor.heap));
    row("  wasm memory", MB(memories.hearthreckoner.wasm), "-");
    row("script heap after the digits", MB(atRest.heap), "-");
    row("  wasm memory", MB(atRest.wasm), "-", "goal: heap and wasm at most 32 MB");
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
