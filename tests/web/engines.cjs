// The browser tests' hold on Firefox and WebKit, one shape for both: open a page,
// press keys, run a script in it, click, take a screenshot, save a download.
//   Firefox: Debian's firefox-esr driven by puppeteer-core over WebDriver BiDi.
//   WebKit: Debian's WebKitWebDriver (WebKitGTK's MiniBrowser) on an Xvfb display,
//   spoken to in the W3C WebDriver protocol over plain HTTP.
// Every process started here is ended when the tests end, however they end.
"use strict";

const fs = require("node:fs");
const net = require("node:net");
const os = require("node:os");
const path = require("node:path");
const { spawn } = require("node:child_process");

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Run in the page until predicate(arg) holds or the time is up; performance.now,
// since a test may have fixed Date.now.
async function pollInPage(predicate, arg, timeout) {
  const end = performance.now() + timeout;
  for (;;) {
    if (await predicate(arg)) return true;
    if (performance.now() > end) return false;
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}
const call = (fn, args) => `(${fn})(${args.map((a) => (a === undefined ? "undefined" : JSON.stringify(a))).join(", ")})`;

// What each engine adds to the page: it runs a source text and gives its value.
class Page {
  async evaluate(fn, ...args) {
    return this.evaluateSource(call(fn, args));
  }

  async waitFor(predicate, arg, timeout = 15000) {
    return this.evaluateSource(`(${pollInPage})(${predicate}, ${JSON.stringify(arg)}, ${timeout})`);
  }

  // Errors the page reported and what it asked of another origin, since it opened.
  async problems() {
    const seen = await this.evaluate(() => {
      const foreign = performance.getEntriesByType("resource").map((r) => r.name)
        .filter((url) => !url.startsWith(location.origin) && !url.startsWith("blob:"));
      return (window.testProblems || []).concat(foreign.map((url) => "asked for " + url));
    });
    return (this.reported || []).concat(seen);
  }

  // The problems a page reports once it is loaded; the engine may also hear them from the driver.
  async watchProblems() {
    await this.evaluate(() => {
      window.testProblems = [];
      window.addEventListener("error", (e) => window.testProblems.push(e.message));
      window.addEventListener("unhandledrejection", (e) => window.testProblems.push(String(e.reason)));
      const error = console.error;
      console.error = (...words) => {
        window.testProblems.push(words.join(" "));
        error.apply(console, words);
      };
    });
  }

  // The file the click saved, moved to target; its name as the browser gave it.
  async download(selector, target) {
    const before = new Set(fs.readdirSync(this.engine.downloads));
    await this.click(selector);
    const partial = /\.(part|download|wkdownload|crdownload)$/;
    let last = null;
    for (let tries = 0; tries < 600; ++tries) {
      await sleep(50);
      const names = fs.readdirSync(this.engine.downloads);
      const fresh = names.filter((n) => !before.has(n) && !partial.test(n));
      if (fresh.length === 1 && !names.some((n) => partial.test(n))) {
        const file = path.join(this.engine.downloads, fresh[0]);
        const size = fs.statSync(file).size;
        // Whole once its size holds between two looks.
        if (size > 0 && last === size) {
          fs.renameSync(file, target);
          return fresh[0];
        }
        last = size;
      }
    }
    throw new Error(`no download from ${selector} in ${this.engine.downloads}`);
  }
}

// ---- Firefox ----

class FirefoxPage extends Page {
  constructor(engine, context, page) {
    super();
    this.engine = engine;
    this.context = context;
    this.page = page;
    this.reported = [];
    page.on("pageerror", (e) => this.reported.push(e.message));
    page.on("console", (m) => { if (m.type() === "error") this.reported.push(m.text()); });
  }

  evaluateSource(source) { return this.page.evaluate(source); }
  goto(url) { return this.page.goto(url); }
  reload() { return this.page.reload(); }
  type(text) { return this.page.keyboard.type(text); }
  click(selector) { return this.page.click(selector); }
  screenshot(file) { return this.page.screenshot({ path: file }); }
  setOffline(offline) { return this.page.setOfflineMode(offline); }
  printPdf(file) { return this.page.pdf({ path: file, format: "Letter" }); }
  async windows() { return (await this.context.pages()).length; }
  close() { return this.context.close(); }

  // A key by the browser's name; "Control+End" holds Control down for End.
  async press(name) {
    const keys = name.split("+");
    const key = keys.pop();
    for (const held of keys) await this.page.keyboard.down(held);
    await this.page.keyboard.press(key);
    for (const held of keys.reverse()) await this.page.keyboard.up(held);
  }
}

async function launchFirefox(executablePath, room) {
  const puppeteer = require(path.join(__dirname, "../../node_modules/puppeteer-core"));
  const downloads = path.join(room, "downloads");
  // A signal ends the run here: puppeteer's own handlers would close the browser and let the
  // tests go on against nothing.
  const browser = await puppeteer.launch({
    browser: "firefox", executablePath, headless: true, userDataDir: path.join(room, "profile"),
    handleSIGINT: false, handleSIGTERM: false, handleSIGHUP: false,
    extraPrefsFirefox: {
      // Downloads straight into the test's folder, with no question.
      "browser.download.dir": downloads, "browser.download.folderList": 2, "browser.download.useDownloadDir": true,
      "browser.download.always_ask_before_handling_new_types": false, "browser.download.open_pdfs_in_firefox": false,
      "pdfjs.disabled": true,
    },
  });
  // puppeteer starts it as the leader of a group of its own.
  groups.add(browser.process().pid);
  const engine = {
    name: "firefox", downloads, canPrintPdf: true, canGoOffline: true,
    version: await browser.version(),
    // Each page in a context of its own: its own storage and service workers, as a fresh visit.
    async newPage(viewport) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport(viewport);
      return new FirefoxPage(engine, context, page);
    },
    async close() {
      await Promise.race([browser.close(), sleep(10000)]);
      endGroup(browser.process().pid);
    },
  };
  return engine;
}

// ---- WebKit ----

// The WebDriver codes of the keys the tests press, by the browser's names.
const webDriverKeys = {
  Enter: "\uE007", Escape: "\uE00C", Tab: "\uE004", Backspace: "\uE003", Delete: "\uE017", Insert: "\uE016",
  Home: "\uE011", End: "\uE010", ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015",
  PageUp: "\uE00E", PageDown: "\uE00F", Pause: "\uE00B", Control: "\uE009", Shift: "\uE008", Alt: "\uE00A",
};
for (let n = 1; n <= 12; ++n) webDriverKeys["F" + n] = String.fromCharCode(0xe031 + n - 1);

class WebKitPage extends Page {
  constructor(engine, handle) {
    super();
    this.engine = engine;
    this.handle = handle;
  }

  command(method, where, body) { return this.engine.command(method, where, body); }

  async evaluateSource(source) {
    const done = await this.command("POST", "/execute/async", {
      script: `const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => ${source}).then((value) => done({ value }), (e) => done({ error: String(e && e.stack || e) }));`,
      args: [],
    });
    if (done && done.error) throw new Error("in the page: " + done.error);
    return done ? done.value : undefined;
  }

  async goto(url) {
    await this.command("POST", "/url", { url });
  }

  async reload() {
    await this.command("POST", "/refresh", {});
  }

  keys(values) {
    return this.command("POST", "/actions", {
      actions: [{ type: "key", id: "keyboard", actions: values.map(([type, value]) => ({ type, value })) }],
    });
  }

  type(text) {
    return this.keys(Array.from(text).flatMap((ch) => [["keyDown", ch], ["keyUp", ch]]));
  }

  press(name) {
    const keys = name.split("+").map((k) => webDriverKeys[k] || k);
    return this.keys([...keys.map((k) => ["keyDown", k]), ...keys.reverse().map((k) => ["keyUp", k])]);
  }

  async click(selector) {
    const element = await this.command("POST", "/element", { using: "css selector", value: selector });
    await this.command("POST", `/element/${Object.values(element)[0]}/click`, {});
  }

  async screenshot(file) {
    fs.writeFileSync(file, Buffer.from(await this.command("GET", "/screenshot"), "base64"));
  }

  async windows() {
    return (await this.command("GET", "/window/handles")).length;
  }

  // Left open: closing the session's last window would end the session. The next page's window replaces it.
  async close() {}
}

// A port nobody listens on now.
async function freePort() {
  const probe = net.createServer();
  await new Promise((resolve) => probe.listen(0, "127.0.0.1", resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// The process groups started for a run (a browser, a driver and the browser it starts with
// its web processes, a display) and its room for files: all ended and removed as the run ends,
// at its end, on a signal, or when this process exits for any other reason.
const groups = new Set();
const rooms = new Set();
function endGroup(leader) {
  try {
    process.kill(-leader, "SIGKILL");
  } catch (e) {
    // Gone already.
  }
  groups.delete(leader);
}
function endAll() {
  for (const leader of groups) endGroup(leader);
  for (const room of rooms) fs.rmSync(room, { recursive: true, force: true });
}
process.on("exit", endAll);
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) {
  process.on(signal, () => process.exit(128 + os.constants.signals[signal]));
}

function startOwn(command, args, options) {
  const child = spawn(command, args, { detached: true, ...options });
  groups.add(child.pid);
  child.ended = new Promise((resolve) => child.once("exit", resolve));
  return child;
}

// SIGTERM first, for a clean end; the whole group goes after it either way.
async function endOwn(child) {
  try {
    process.kill(-child.pid, "SIGTERM");
    await Promise.race([child.ended, sleep(3000)]);
  } catch (e) {
    // Gone already.
  }
  endGroup(child.pid);
  await child.ended;
}

// Xvfb on the first free display: it says which on a descriptor of ours. Its screen holds a
// tablet upright with the window round it.
async function startXvfb() {
  const xvfb = startOwn("Xvfb", ["-displayfd", "3", "-screen", "0", "1400x1300x24", "-nolisten", "tcp"],
    { stdio: ["ignore", "ignore", "pipe", "pipe"] });
  let said = "";
  let errors = "";
  xvfb.stderr.on("data", (d) => { errors += d; });
  const display = await new Promise((resolve, reject) => {
    xvfb.stdio[3].on("data", (d) => {
      said += d;
      if (said.includes("\n")) resolve(":" + said.trim());
    });
    xvfb.ended.then((status) => reject(new Error(`Xvfb ended (${status}): ${errors}`)));
  });
  return { xvfb, display };
}

async function launchWebKit(driverPath, room) {
  const downloads = path.join(room, "downloads");
  const { xvfb, display } = await startXvfb();
  // A home of its own: the browser keeps its site data there, and saves downloads where it says.
  const home = path.join(room, "home");
  fs.mkdirSync(path.join(home, ".config"), { recursive: true });
  fs.writeFileSync(path.join(home, ".config/user-dirs.dirs"), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  const port = await freePort();
  let driverSaid = "";
  const driver = startOwn(driverPath, [`--port=${port}`, "--host=127.0.0.1"], {
    stdio: ["ignore", "pipe", "pipe"],
    env: { ...process.env, DISPLAY: display, HOME: home, LANG: "en_US.UTF-8",
      XDG_CONFIG_HOME: path.join(home, ".config"), XDG_DATA_HOME: path.join(home, ".local/share"),
      XDG_CACHE_HOME: path.join(home, ".cache") },
  });
  driver.stdout.on("data", (d) => { driverSaid += d; });
  driver.stderr.on("data", (d) => { driverSaid += d; });
  const base = `http://127.0.0.1:${port}`;
  const request = async (method, where, body) => {
    const response = await fetch(base + where, {
      method, headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebKitWebDriver ${method} ${where}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  };
  let session = null;
  const engine = {
    name: "webkit", downloads, canPrintPdf: false, canGoOffline: false,
    async command(method, where, body) {
      return request(method, `/session/${session}${where}`, body);
    },
    // One session holds one browser: each page is a new window of it, the last one closed. A
    // window of its own, since a tab shares its window's downloads bar, which grows with each
    // download; the window made larger by its toolbar so that the page has the size asked for
    // (MiniBrowser's window is never narrower than its toolbar, about 450 pixels).
    async newPage(viewport) {
      const handles = await engine.command("GET", "/window/handles");
      const { handle } = await engine.command("POST", "/window/new", { type: "window" });
      for (const old of handles) {
        await engine.command("POST", "/window", { handle: old });
        await engine.command("DELETE", "/window");
      }
      await engine.command("POST", "/window", { handle });
      await engine.command("POST", "/window/rect", { width: viewport.width, height: viewport.height });
      const inside = await engine.command("POST", "/execute/sync",
        { script: "return [window.innerWidth, window.innerHeight];", args: [] });
      await engine.command("POST", "/window/rect", { width: 2 * viewport.width - inside[0],
        height: 2 * viewport.height - inside[1] });
      return new WebKitPage(engine, handle);
    },
    async close() {
      try {
        if (session) await request("DELETE", `/session/${session}`);
      } finally {
        await endOwn(driver);
        await endOwn(xvfb);
      }
    },
  };
  try {
    for (let tries = 0; ; ++tries) {
      try {
        await request("GET", "/status");
        break;
      } catch (e) {
        if (tries > 200 || driver.exitCode !== null) throw new Error(`WebKitWebDriver did not start: ${driverSaid}`);
        await sleep(50);
      }
    }
    const created = await request("POST", "/session", {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { args: ["--automation"] } } },
    });
    session = created.sessionId;
    engine.version = created.capabilities.browserVersion;
    await engine.command("POST", "/timeouts", { script: 60000 });
  } catch (e) {
    await engine.close();
    throw e;
  }
  return engine;
}

// The engine's program (as the build found it, else Debian's), or what is missing for it.
function engineProgram(name) {
  const engines = {
    firefox: { program: process.env.HR_FIREFOX ?? "/usr/bin/firefox-esr", package: "firefox-esr" },
    webkit: { program: process.env.HR_WEBKIT_DRIVER ?? "/usr/bin/WebKitWebDriver", package: "webkit2gtk-driver" },
  };
  const engine = engines[name];
  if (!engine) throw new Error(`HR_ENGINE is firefox or webkit, not ${name}`);
  if (!fs.existsSync(engine.program)) return { missing: engine.package };
  if (name === "firefox" && !fs.existsSync(path.join(__dirname, "../../node_modules/puppeteer-core")))
    return { missing: "puppeteer-core (npm ci)" };
  if (name === "webkit" && !fs.existsSync("/usr/bin/Xvfb")) return { missing: "xvfb" };
  return { program: engine.program };
}

// The engine started, with a room of its own for its profile or home and its downloads.
async function launch(name, program) {
  const room = fs.mkdtempSync(path.join(os.tmpdir(), `hr-${name}-`));
  rooms.add(room);
  fs.mkdirSync(path.join(room, "downloads"));
  const engine = await (name === "firefox" ? launchFirefox(program, room) : launchWebKit(program, room));
  const close = engine.close;
  engine.close = async () => {
    try {
      await close();
    } finally {
      fs.rmSync(room, { recursive: true, force: true });
      rooms.delete(room);
    }
  };
  return engine;
}

module.exports = { engineProgram, launch };
