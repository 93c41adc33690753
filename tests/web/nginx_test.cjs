// The built site served by Debian's nginx with doc/nginx-site.conf, as a host would
// serve it: the types, compression and headers it sends, then a worked example and a
// printout in Chromium through it. Exits 77 (skipped) when nginx is not installed.
//   HR_NGINX=/usr/sbin/nginx HR_SITE=build-web/site HR_NATIVE_SCREENS=build/tests/native_screens \
//     HR_NATIVE_SHEETS=build/tests/native_sheets node --test tests/web/nginx_test.cjs
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const http = require("node:http");
const net = require("node:net");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { spawn, spawnSync } = require("node:child_process");
const { chromium } = require(path.join(__dirname, "../../node_modules/playwright-core"));
const { scripts, playScript, keyNames, screenInPage, programWaits, nativeForms, printedAt, keysToPrintView,
  assertSheets } = require("./common.cjs");

const nginxProgram = process.env.HR_NGINX;
if (!nginxProgram || !fs.existsSync(nginxProgram)) {
  console.log("SKIP: the hosting test needs nginx; tools/install-deps.sh test installs it");
  process.exit(77);
}
const site = path.resolve(process.env.HR_SITE);
const shots = path.join(path.dirname(site), "screenshots");
// Debian's brotli_static module, where libnginx-mod-http-brotli-static is installed: nginx -V
// names the folder of its modules.
const modulesPath = /--modules-path=(\S+)/.exec(spawnSync(nginxProgram, ["-V"], { encoding: "utf8" }).stderr);
const brotliModule = path.join(modulesPath ? modulesPath[1] : "/usr/lib/nginx/modules", "ngx_http_brotli_static_module.so");
const brotli = fs.existsSync(brotliModule);

const freePort = () => new Promise((resolve, reject) => {
  const probe = net.createServer().once("error", reject);
  probe.listen(0, "127.0.0.1", () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});

// nginx in the foreground, one process, everything it writes in a scratch folder; the site's
// block is the document's own, with only its address and folder changed, and its brotli line
// taken in where the module is there, as the document says.
async function startNginx() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "hr-nginx-"));
  const port = await freePort();
  let block = fs.readFileSync(path.join(__dirname, "../../doc/nginx-site.conf"), "utf8")
    .replace(/^(\s*)listen 80;$/m, `$1listen 127.0.0.1:${port};`)
    .replace(/^(\s*)root \/var\/www\/hearthreckoner;$/m, `$1root ${site};`);
  assert.match(block, new RegExp(`listen 127\\.0\\.0\\.1:${port};[\\s\\S]*root ${site};`), "the block's address and folder");
  assert.match(block, /^\s*# brotli: brotli_static on;$/m, "the block's brotli line");
  if (brotli) block = block.replace(/^(\s*)# brotli: (brotli_static on;)$/m, "$1$2");
  else console.log(`brotli_static: no ${brotliModule} (libnginx-mod-http-brotli-static), so gzip only`);
  fs.writeFileSync(path.join(scratch, "site.conf"), block);
  const temp = ["client_body", "proxy", "fastcgi", "uwsgi", "scgi"]
    .map((name) => `${name}_temp_path ${scratch}/${name};`).join(" ");
  fs.writeFileSync(path.join(scratch, "nginx.conf"), `${brotli ? `load_module ${brotliModule};\n` : ""}\
daemon off; master_process off; pid ${scratch}/nginx.pid;
error_log ${scratch}/error.log;
events {}
http { access_log ${scratch}/access.log; ${temp} include ${scratch}/site.conf; }
`);
  const server = spawn(nginxProgram, ["-p", scratch, "-c", path.join(scratch, "nginx.conf")], { stdio: "inherit" });
  const address = `http://127.0.0.1:${port}/`;
  for (let tries = 0; ; ++tries) {
    try {
      await get(address);
      break;
    } catch (e) {
      if (tries === 100 || server.exitCode !== null) throw new Error(`nginx did not start: ${e.message}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
  return { server, address, scratch };
}

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      const parts = [];
      response.on("data", (part) => parts.push(part));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers,
        body: Buffer.concat(parts) }));
    }).on("error", reject);
  });
}

let nginx;
let browser;

test.before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  nginx = await startNginx();
  browser = await chromium.launch({ executablePath: process.env.HR_CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox"] });
});

test.after(async () => {
  if (browser) await browser.close();
  if (nginx) {
    nginx.server.kill();
    fs.rmSync(nginx.scratch, { recursive: true, force: true });
  }
});

test("each file goes out with its type, compressed where that helps, under the page's policy", async () => {
  const expected = [
    ["", "text/html", true], ["main.js", "application/javascript", true], ["page.css", "text/css", true],
    ["hearthreckoner.wasm", "application/wasm", true], ["screen-mono.woff2", "font/woff2", false],
    ["print-mono.ttf", "font/ttf", true], ["manifest.webmanifest", "application/manifest+json", true],
    // The icon is below gzip_min_length, but its .gz copy goes out.
    ["favicon.svg", "image/svg+xml", true], ["icon-192.png", "image/png", false],
    ["service-worker.js", "application/javascript", true],
  ];
  for (const [file, type, compressed] of expected) {
    const { status, headers } = await get(nginx.address + file, { "Accept-Encoding": "gzip" });
    assert.strictEqual(status, 200, file);
    assert.strictEqual(headers["content-type"].split(";")[0], type, `${file}: its type`);
    assert.strictEqual(headers["content-encoding"] === "gzip", compressed, `${file}: compressed`);
    assert.match(headers["content-security-policy"], /frame-ancestors 'none'/, `${file}: the policy`);
    assert.strictEqual(headers["x-content-type-options"], "nosniff", file);
    assert.strictEqual(headers["cache-control"], file === "service-worker.js" ? "no-store" : "no-cache", file);
  }
  // The header's policy is the page's own, with the frames added.
  const page = (await get(nginx.address)).body.toString();
  const own = page.match(/http-equiv="Content-Security-Policy"\s+content="([^"]+)"/)[1];
  assert.strictEqual((await get(nginx.address)).headers["content-security-policy"], own + "; frame-ancestors 'none'");
  assert.strictEqual((await get(nginx.address + "no-such-file.js")).status, 404);
});

// The build's copies of its text files, whichever they are: the formats compressed already
// have none, every other file both, each the file's own bytes. nginx sends the one the browser
// takes (brotli before gzip), or the file.
test("each text file goes out as the build's .br or .gz of it, as the browser takes them", async () => {
  const names = fs.readdirSync(site);
  const files = names.filter((name) => !/\.(gz|br)$/.test(name));
  assert.deepStrictEqual(names.filter((name) => /\.(gz|br)$/.test(name) && !files.includes(name.slice(0, -3))), [],
    "no copy of a file that is gone");
  const worker = fs.readFileSync(path.join(site, "service-worker.js"), "utf8");
  const kept = Array.from(worker.matchAll(/\["([^"]+)", "[0-9a-f]{64}"\]/g), (m) => m[1]).sort();
  assert.deepStrictEqual(kept, files.filter((name) => name !== "service-worker.js").sort(),
    "the service worker keeps the files, not their copies");
  let compressed = 0;
  for (const file of files) {
    const plain = fs.readFileSync(path.join(site, file));
    const copies = { gzip: path.join(site, file + ".gz"), br: path.join(site, file + ".br") };
    if (/\.(woff2|png)$/.test(file)) {
      assert.ok(!fs.existsSync(copies.gzip) && !fs.existsSync(copies.br), `${file}: compressed already, no copies`);
      continue;
    }
    const gz = fs.readFileSync(copies.gzip);
    const br = fs.readFileSync(copies.br);
    assert.ok(zlib.gunzipSync(gz).equals(plain) && zlib.brotliDecompressSync(br).equals(plain), `${file}: its copies are of it`);
    ++compressed;
    const asked = [["br", brotli ? ["br", br] : [undefined, plain]], ["gzip", ["gzip", gz]],
      ["gzip, deflate, br, zstd", brotli ? ["br", br] : ["gzip", gz]], [undefined, [undefined, plain]]];
    for (const [accepted, [encoding, bytes]] of asked) {
      const { status, headers, body } = await get(nginx.address + file, accepted ? { "Accept-Encoding": accepted } : {});
      const what = `${file} to Accept-Encoding ${accepted}`;
      assert.strictEqual(status, 200, what);
      assert.strictEqual(headers["content-encoding"], encoding, what);
      assert.ok(body.equals(bytes), `${what}: ${encoding ? `the ${file}.${encoding === "br" ? "br" : "gz"} file` : "the file"}`);
      if (encoding) assert.match(headers.vary || "", /Accept-Encoding/, `${what}: Vary`);
    }
  }
  assert.ok(compressed >= 5, `the site's text files: ${compressed}`);
});

// The page's screen settled at the program's wait number count (or its end).
async function settled(page, count) {
  await page.waitForFunction(programWaits, count, { timeout: 15000 });
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

async function openPage(options = {}) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 700 }, ...options });
  const page = await context.newPage();
  page.problems = [];
  page.on("pageerror", (e) => page.problems.push(e.message));
  page.on("console", (m) => { if (m.type() === "error") page.problems.push(m.text()); });
  await page.clock.setFixedTime(printedAt);
  await page.goto(nginx.address);
  await settled(page, 1);
  return page;
}

test("through nginx, a worked example gives the native screens and a printout the native sheets", async () => {
  const page = await openPage({ locale: "en-US" });
  await playScript({
    press: (token) => (token.text ? page.keyboard.type(token.text) : page.keyboard.press(keyNames[token.named] || token.named)),
    settled: (count) => settled(page, count),
    screen: () => page.evaluate(screenInPage),
    endedStatus: () => page.evaluate(() => window.hearthreckoner.state.endedStatus),
  }, "commission through nginx", scripts.commission);
  assert.deepStrictEqual(page.problems, []);
  await page.context().close();

  const printing = await openPage({ locale: "en-US" });
  for (const key of "\rny\r") await (key === "\r" ? printing.keyboard.press("Enter") : printing.keyboard.type(key));
  await settled(printing, 4);
  const [form] = nativeForms();
  await keysToPrintView({ waits: () => printing.evaluate(() => window.hearthreckoner.state.waits),
    key: (key) => (key === "\r" ? printing.keyboard.press("Enter") : printing.keyboard.type(key)),
    taken: (waits) => printing.waitForFunction((n) => !document.getElementById("print-view").hidden || window.hearthreckoner.state.waits > n,
      waits, { timeout: 15000 }),
    shown: () => printing.evaluate(() => !document.getElementById("print-view").hidden) }, form);
  assert.ok(await printing.isVisible("#print-view"), `${form.name}: the print view opens`);
  const [download] = await Promise.all([printing.waitForEvent("download"), printing.click("#print-download")]);
  const saved = path.join(shots, `nginx-saved-${form.file}.pdf`);
  await download.saveAs(saved);
  assertSheets(saved, form.sheets, `${form.name} through nginx, saved`);
  assert.deepStrictEqual(printing.problems, []);
  await printing.context().close();
});
