// The page round the program: its terminal (xterm.js), keyboard, speaker, the
// touch keys, what a screen reader hears, and the end of a run. The program
// itself is hearthreckoner.js, which talks to this page through Module.hrPage.
(function () {
  // Strict inside: the files are joined into one script for the site.
  "use strict";
  // The program compiles while the terminal starts: the download began with the
  // page (its preload) and the compiler takes it as it streams in.
  // The PC's sixteen text colours, in its own order.
  const pcColours = ["#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"];
  // The terminal numbers them as ANSI does: red before blue, yellow for brown.
  const theme = {
    background: pcColours[0], foreground: pcColours[7], cursor: pcColours[7], cursorAccent: pcColours[0],
    black: pcColours[0], red: pcColours[4], green: pcColours[2], yellow: pcColours[6],
    blue: pcColours[1], magenta: pcColours[5], cyan: pcColours[3], white: pcColours[7],
    brightBlack: pcColours[8], brightRed: pcColours[12], brightGreen: pcColours[10], brightYellow: pcColours[14],
    brightBlue: pcColours[9], brightMagenta: pcColours[13], brightCyan: pcColours[11], brightWhite: pcColours[15],
  };

  const { fontFamily } = HearthLayout;

  const screen = document.getElementById("screen");
  const border = document.getElementById("border");
  const bar = document.getElementById("bar");
  const keysBar = document.getElementById("keys");
  const endedPanel = document.getElementById("ended");
  const endedText = document.getElementById("ended-text");
  const restartButton = document.getElementById("restart");
  const announcer = document.getElementById("announcer");
  const keyButtons = Array.from(document.querySelectorAll("#keys button"));

  const startingLayout = HearthLayout.room();
  const term = new Terminal({
    cols: 80, rows: 25, scrollback: 0, fontSize: startingLayout.font, fontFamily,
    theme, cursorBlink: true, cursorStyle: "underline", minimumContrastRatio: 1,
    drawBoldTextInBrightColors: false, letterSpacing: 0, lineHeight: 1,
    allowProposedApi: true,  // the decorations that draw blinking
  });

  // What the touch keys and Pause/Break type, by key name, as the program reads them: it says so as
  // it starts. What is pressed before that is kept by name until then.
  let sequences = null;
  const pressedEarly = [];
  function press(key) {
    if (sequences) type(sequences[key]);
    else pressedEarly.push(key);
  }

  const state = {
    running: true,       // a run is under way
    typedInRun: false,   // something was typed in it: leaving asks first
    typedInTab: false,   // in any run of this tab: a new build does not take it over
    waits: 0,            // times the program waited for a key with none typed
    pendingWrites: 0,    // screens sent to the terminal and not yet drawn
    endedStatus: null,
    layout: null,        // where the keys are and how large the letters
    tones: 0,
  };
  // Ctrl+C and Ctrl+\ (which Pause/Break types): Break, wherever it is typed.
  const breaksIn = (text) => (text.match(/[\x03\x1c]/g) || []).length;
  const firstBreak = (text, from) => {
    const found = [text.indexOf("\x03", from), text.indexOf("\x1c", from)].filter((at) => at >= 0);
    return found.length > 0 ? Math.min(...found) : -1;
  };
  const isHighSurrogate = (code) => code >= 0xd800 && code <= 0xdbff;

  // What was typed and the program has not taken yet, in order, each key or paste as it came:
  // a paste longer than the program holds waits here until it has room, none of it dropped.
  const typed = {
    parts: [],
    at: 0,       // where the first part's rest begins
    breaks: 0,   // Ctrl+C and Ctrl+\ among them, which the program reads ahead of the rest
    push(data) {
      if (!data) return;
      this.parts.push(data);
      this.breaks += breaksIn(data);
    },
    get empty() { return this.parts.length === 0; },
    // At most most characters of the first part; whole tells whether they end it.
    take(most) {
      const first = this.parts[0];
      let end = Math.min(first.length, this.at + most);
      // A character of two code units goes whole.
      if (end < first.length && isHighSurrogate(first.charCodeAt(end - 1))) end += end - 1 > this.at ? -1 : 1;
      const text = first.slice(this.at, end);
      const whole = end === first.length;
      if (whole) {
        this.parts.shift();
        this.at = 0;
      } else {
        this.at = end;
      }
      this.breaks -= breaksIn(text);
      return { text, whole };
    },
    // Takes out the first break, wherever it is.
    takeBreak() {
      if (this.breaks === 0) return false;
      for (let i = 0; i < this.parts.length; ++i) {
        const part = this.parts[i];
        const from = i === 0 ? this.at : 0;
        const at = firstBreak(part, from);
        if (at < 0) continue;
        this.parts[i] = part.slice(0, at) + part.slice(at + 1);
        if (this.parts[i].length === from) {
          this.parts.splice(i, 1);
          if (i === 0) this.at = 0;
        }
        --this.breaks;
        return true;
      }
      return false;
    },
    clear() {
      this.parts.length = 0;
      this.at = 0;
      this.breaks = 0;
    },
  };
  let wakeTyping = null;
  let wakeRestart = null;
  let wakeDrawn = null;

  function type(data) {
    if (!state.running) return;
    typed.push(data);
    state.typedInRun = true;
    state.typedInTab = true;
    heard.noteTyped(data);
    if (wakeTyping) {
      const wake = wakeTyping;
      wakeTyping = null;
      wake();
    }
  }

  // Ctrl+P is the browser's: it prints the screen (screen-print.js).
  const printsTheScreen = (event) =>
    (event.ctrlKey || event.metaKey) && !event.altKey && (event.key === "p" || event.key === "P");

  term.onData(type);
  term.attachCustomKeyEventHandler((event) => {
    if (event.type !== "keydown") return true;
    // The function keys are the program's: no help, search, reload or change of focus.
    if (/^F([1-9]|1[0-2])$/.test(event.key) || event.key === "Tab") {
      event.preventDefault();
      return true;
    }
    if (event.key === "Pause" || event.key === "Cancel") {
      event.preventDefault();
      press("Break");
      return false;
    }
    const ctrlOnly = event.ctrlKey && !event.altKey && !event.metaKey;
    // With a selection, Ctrl+C copies it (the browser's copy, which xterm.js fills); else it is Break.
    if (ctrlOnly && (event.key === "c" || event.key === "C") && term.hasSelection()) return false;
    if (printsTheScreen(event)) return false;
    // Ctrl+V pastes, as it does everywhere else in a browser.
    if (ctrlOnly && !event.shiftKey && (event.key === "v" || event.key === "V")) return false;
    // Ctrl+R is the program's insert key, not a reload.
    if (ctrlOnly || event.key === "Escape") event.preventDefault();
    return true;
  });

  // The keyboard is the program's wherever the focus has gone (a click on the page, after a
  // printout): the key goes to the screen, which takes the focus back.
  function forwardKey(event) {
    term.focus();
    event.preventDefault();
    if (event.key.length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey) {
      type(event.key);
      return;
    }
    const again = new KeyboardEvent("keydown", {
      key: event.key, code: event.code, location: event.location, repeat: event.repeat, bubbles: true,
      cancelable: true, ctrlKey: event.ctrlKey, shiftKey: event.shiftKey, altKey: event.altKey, metaKey: event.metaKey,
    });
    // The terminal reads the old key codes, which a made event cannot be given.
    for (const name of ["keyCode", "which", "charCode"]) Object.defineProperty(again, name, { value: event[name] });
    term.textarea.dispatchEvent(again);
  }
  const onOwnControl = (target) => target === term.textarea || target === restartButton ||
    (target instanceof Element && target.closest("#print-view"));
  window.addEventListener("keydown", (event) => {
    if (!state.running || window.HearthPrintView?.shown || onOwnControl(event.target)) return;
    if (["Shift", "Control", "Alt", "Meta", "CapsLock"].includes(event.key) || printsTheScreen(event)) return;
    forwardKey(event);
  }, true);
  // A press anywhere else on the page leaves the focus on the screen; a tap brings up the
  // device's keyboard. A finger that moves the screen's window is no tap.
  for (const kind of ["mousedown", "pointerdown"]) {
    window.addEventListener(kind, (event) => {
      if (!state.running || window.HearthPrintView?.shown) return;
      if (event.target instanceof Element && event.target.closest("button, .xterm-screen, #print-view")) return;
      event.preventDefault();
    }, true);
  }
  window.addEventListener("click", (event) => {
    if (!state.running || window.HearthPrintView?.shown) return;
    if (event.target instanceof Element && event.target.closest("button, #print-view")) return;
    term.focus();
  });

  for (const button of keyButtons) {
    // The focus stays on the screen, so the keyboard goes on typing there.
    button.addEventListener("pointerdown", (event) => event.preventDefault());
    button.addEventListener("mousedown", (event) => event.preventDefault());
    button.addEventListener("click", () => {
      press(button.dataset.key);
      term.focus();
    });
  }

  // The touch keys carry the labels of the key line, as the program tells them; their names
  // for a screen reader leave out the arrow of Enter, and a key's own number.
  function showKeyLabels(labels) {
    heard.keyLineShown = labels.some((label) => label !== "");
    labels.forEach((shown, i) => {
      const button = keyButtons[i];
      const label = button.querySelector(".label");
      if (label.textContent !== shown) label.textContent = shown;
      const words = shown.replace(/[^\p{L}\p{N} ]+/gu, " ").trim().replace(/\s+/g, " ");
      const name = words && words !== String(i + 1) ? `F${i + 1} ${words}` : `F${i + 1}`;
      if (button.getAttribute("aria-label") !== name) button.setAttribute("aria-label", name);
    });
  }

  // What a screen reader hears: the rows of the screen where they stand (the terminal's own
  // rows, which it otherwise hides), and, each time the program waits for a key, the lines it
  // wrote since, whole and in reading order; not the unchanged rows, the key line, a rule, or
  // the echo of what was just typed.
  const heard = {
    keyLineShown: false,
    last: [],
    typing: false,  // the last key typed a character or moved in an entry
    noteTyped(data) {
      this.typing = !/^(\r|\x1b.+|\x1c|\x03)$/.test(data) || /^\x1b\[[ABCD23]~?$/.test(data);
    },
    rows() {
      const buffer = term.buffer.active;
      const rows = [];
      for (let y = 0; y < 25; ++y) {
        const line = buffer.getLine(buffer.baseY + y);
        rows.push(line ? line.translateToString(true) : "");
      }
      if (this.keyLineShown) rows[24] = "";
      return rows;
    },
    announce() {
      const rows = this.rows();
      const cursorRow = term.buffer.active.cursorY;
      const changed = [];
      rows.forEach((text, y) => {
        if (text !== this.last[y] && /[\p{L}\p{N}]/u.test(text)) changed.push(y);
      });
      // The entry's own row, changed only after its prompt: what was typed, echoed.
      const promptEnd = (text) => (text.lastIndexOf("? ") >= 0 ? text.lastIndexOf("? ") + 2 : text.lastIndexOf("?") + 1);
      const sameUpTo = (a, b, end) => a.padEnd(end).slice(0, end) === b.padEnd(end).slice(0, end);
      const echo = this.typing &&
        changed.every((y) => y === cursorRow && sameUpTo(rows[y], this.last[y] || "", promptEnd(rows[y])));
      this.last = rows;
      this.typing = false;
      if (changed.length === 0 || echo) return;
      this.say(changed.map((y) => rows[y].trim()));
    },
    say(lines) {
      const said = document.createElement("div");
      for (const text of lines) {
        const line = document.createElement("p");
        line.textContent = text;
        said.appendChild(line);
      }
      announcer.appendChild(said);
      // The last few stay, for a reader that comes back to them.
      while (announcer.childElementCount > 4) announcer.firstElementChild.remove();
    },
  };

  // xterm.js keeps the blink attribute but does not draw it: a cover in the
  // cell's background comes and goes over each blinking run.
  let blinkCovers = [];
  function coverBlinkingCells() {
    for (const cover of blinkCovers) cover.dispose();
    blinkCovers = [];
    const buffer = term.buffer.active;
    const cursorLine = buffer.baseY + buffer.cursorY;
    let cell;
    for (let y = 0; y < term.rows; ++y) {
      const line = buffer.getLine(buffer.baseY + y);
      if (!line) continue;
      for (let x = 0; x < term.cols;) {
        cell = line.getCell(x, cell);
        if (!cell || !cell.isBlink()) {
          ++x;
          continue;
        }
        const start = x;
        const background = cell.isBgPalette() ? pcColourOfAnsi(cell.getBgColor()) : theme.background;
        while (x < term.cols && (cell = line.getCell(x, cell)) && cell.isBlink()) ++x;
        const marker = term.registerMarker(buffer.baseY + y - cursorLine);
        if (!marker) continue;
        const cover = term.registerDecoration({ marker, x: start, width: x - start, layer: "top" });
        if (!cover) continue;
        cover.onRender((element) => {
          element.classList.add("blink-cover");
          element.style.backgroundColor = background;
        });
        blinkCovers.push(cover);
      }
    }
  }
  const ansiToPc = [0, 4, 2, 6, 1, 5, 3, 7];
  function pcColourOfAnsi(index) {
    return pcColours[ansiToPc[index & 7] + (index & 8)];
  }

  // 80x25 cells filling the window in their own shape, the touch keys where the layout puts
  // them. A fit with the same room and the same font keeps what it found.
  let fitted = "";
  function fitToWindow() {
    const width = window.innerWidth;
    const height = window.innerHeight;
    const drawn = screen.querySelector(".xterm-screen");
    if (!drawn || drawn.offsetWidth === 0 || width === 0) return;
    const room = `${width}x${height} ${document.fonts.check(`16px ${fontFamily}`)}`;
    if (room === fitted) return;
    fitted = room;
    const layout = HearthLayout.room();
    state.layout = layout;
    HearthLayout.apply(layout);
    HearthLayout.showFirstScreen(layout);
    let size = layout.font;
    term.options.fontSize = size;
    // The terminal's own drawing has the last word.
    for (let tries = 0; tries < 40 && size > 4 && !layout.windowed; ++tries) {
      const area = border.getBoundingClientRect();
      if (drawn.offsetWidth <= area.width && drawn.offsetHeight <= area.height) break;
      size -= 0.25;
      term.options.fontSize = size;
    }
    followCursor();
  }

  // In a window smaller than the screen, the cursor stays in view as the program writes.
  function followCursor() {
    const drawn = screen.querySelector(".xterm-screen");
    // The first screen keeps its own window until the program's takes its place.
    if (!drawn || document.getElementById("first-screen")) return;
    const buffer = term.buffer.active;
    HearthLayout.keepInView(drawn.offsetLeft, drawn.offsetTop, buffer.cursorX, buffer.cursorY,
      drawn.offsetWidth / 80, drawn.offsetHeight / 25);
  }

  // The error tone: 1000 Hz, then 500 Hz, each about 55 ms. Where the page may
  // not sound (no key pressed yet, or sound blocked), the screen flashes, and a
  // screen reader says so.
  let audio = null;
  function errorTone() {
    try {
      audio = audio || new AudioContext();
      if (audio.state === "suspended") audio.resume();
    } catch (e) {
      audio = null;
    }
    ++state.tones;
    if (!audio || audio.state !== "running") {
      screen.classList.add("flash");
      setTimeout(() => screen.classList.remove("flash"), 110);
      heard.say(["Error tone"]);
      return;
    }
    const start = audio.currentTime;
    [1000, 500].forEach((frequency, i) => {
      const tone = audio.createOscillator();
      const volume = audio.createGain();
      tone.type = "square";
      tone.frequency.value = frequency;
      volume.gain.value = 0.05;
      tone.connect(volume).connect(audio.destination);
      tone.start(start + i * 0.055);
      tone.stop(start + (i + 1) * 0.055);
    });
  }

  // The program's own first screen, drawn, takes the place of the one the page held ready.
  function settledWrites() {
    if (!HearthLayout.started) {
      // The terminal's own drawing has the last word on its fit, once the program has drawn.
      document.getElementById("first-screen")?.remove();
      HearthLayout.started = true;
      fitToWindow();
    }
    coverBlinkingCells();
    followCursor();
    if (wakeTyping) heard.announce();
  }

  // Forms printed since the program last waited, each shown in the print view before it waits
  // again: printing itself never waits for the user.
  const printedForms = [];
  async function showPrintedForms() {
    const focusAfter = () => (state.running ? term : restartButton).focus();
    while (printedForms.length > 0) {
      const form = printedForms.shift();
      if (await HearthPrintView.show(form.sheets, form.title, form.fileName, form.papers) === "break") {
        press("Break");
        HearthPrintView.whenClosed.then(focusAfter);
        return;
      }
      focusAfter();
    }
  }

  function ended(status, message) {
    state.running = false;
    state.endedStatus = status;
    typed.clear();
    heard.announce();
    if (status === 0) endedText.textContent = "The program has ended.";
    else if (status === 130) endedText.textContent = "The program was ended with Break.";
    else endedText.textContent = "The program stopped: " + (message || "status " + status) + ".";
    // In the touch keys' place, under the last screen.
    bar.classList.add("ended");
    endedPanel.hidden = false;
    heard.say([endedText.textContent]);
    restartButton.focus();
  }

  restartButton.addEventListener("click", () => {
    endedPanel.hidden = true;
    bar.classList.remove("ended");
    term.reset();
    heard.last = [];
    state.running = true;
    state.typedInRun = false;
    state.endedStatus = null;
    term.focus();
    if (wakeRestart) {
      const wake = wakeRestart;
      wakeRestart = null;
      wake();
    }
  });

  window.addEventListener("beforeunload", (event) => {
    if (!state.running || !state.typedInRun) return;
    event.preventDefault();
    event.returnValue = "";
  });

  const hrPage = {
    write(bytes) {
      ++state.pendingWrites;
      term.write(bytes, () => {
        --state.pendingWrites;
        if (state.pendingWrites > 0) return;
        settledWrites();
        if (wakeDrawn) {
          const wake = wakeDrawn;
          wakeDrawn = null;
          wake();
        }
      });
    },
    takeTyped(most) {
      return typed.empty ? null : typed.take(most);
    },
    takeBreak() {
      return typed.takeBreak();
    },
    async typing() {
      await showPrintedForms();
      if (!typed.empty) return;
      ++state.waits;
      await new Promise((resolve) => {
        wakeTyping = resolve;
        if (state.pendingWrites === 0) heard.announce();
      });
    },
    async sleep(milliseconds) {
      await showPrintedForms();
      await new Promise((resolve) => setTimeout(resolve, milliseconds));
    },
    // A moment between keys typed ahead, which is no wait (the print view keeps to the next):
    // the page takes the keys pressed meanwhile and, while it is shown, the terminal draws all
    // that was written, so that what it has still to draw never piles up. A message comes
    // back at once where a timer would be held back in a hidden page.
    async breathe() {
      await new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(null);
      });
      if (state.pendingWrites > 0 && !document.hidden) await new Promise((resolve) => { wakeDrawn = resolve; });
    },
    async restart() {
      await showPrintedForms();
      await new Promise((resolve) => { wakeRestart = resolve; });
    },
    errorTone,
    describeKeys(keys) {
      sequences = keys;
      for (const key of pressedEarly.splice(0)) type(sequences[key]);
    },
    showKeyLabels,
    // A number entry is offered the device's number keyboard, any other its text keyboard.
    entryTakesNumber(number) {
      term.textarea.inputMode = number ? "decimal" : "text";
    },
    showBorder(colour) {
      border.style.backgroundColor = pcColours[colour & 15];
    },
    ended,
    printForm(sheets, title, fileName, papers) {
      printedForms.push({ sheets, title, fileName, papers });
    },
  };

  term.open(screen);
  // The terminal's own rows, where they are drawn, for a screen reader's touch.
  screen.querySelector(".xterm-rows").removeAttribute("aria-hidden");
  term.textarea.setAttribute("aria-label", "Keys to the program");
  term.textarea.setAttribute("enterkeyhint", "enter");
  // The terminal has typed what was pasted; the browser's own paste would leave it all in the
  // hidden text field too, which the page then lays out again at every frame.
  term.textarea.addEventListener("paste", (event) => event.preventDefault());
  new ResizeObserver(() => HearthLayout.started && fitToWindow()).observe(document.documentElement);
  window.addEventListener("resize", fitToWindow);
  document.fonts.ready.then(() => HearthLayout.started && fitToWindow());
  term.focus();

  // What the browser tests look at.
  window.hearthreckoner = { term, state };
  window.Module = {
    hrPage,
    instantiateWasm(imports, receive) {
      HearthLayout.program.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch((e) => {
          console.error("the program could not start: " + e.message);
          HearthLayout.cannotStart(e.message);
        });
      return {};
    },
    print: () => {},
    printErr: (text) => console.error(text),
    onAbort: (what) => {
      if (!HearthLayout.started) HearthLayout.cannotStart(`the program stopped as it started (${what})`);
    },
  };
})();
