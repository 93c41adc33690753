// The page round the program: its terminal (xterm.js), keyboard, speaker, the
// touch keys and the end of a run. The program itself is hearthreckoner.js,
// which talks to this page through Module.hrPage.
"use strict";

(function () {
  // The program compiles while the terminal starts: the download began with the
  // page (its preload) and the compiler takes it as it streams in.
  const compiled = WebAssembly.compileStreaming(fetch("hearthreckoner.wasm"));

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
  // The largest font size (in quarter pixels) whose 80x25 cells fit the room, worked
  // out from the font's measures as the terminal takes them (the width of W, the
  // font's height rounded up to device pixels), so that no size is tried on the
  // terminal itself: each one it is given, it measures and draws again.
  const fontFamily = '"Screen Mono", monospace';
  const probe = document.createElement("canvas").getContext("2d");
  function fittingFontSize(area) {
    const pixel = window.devicePixelRatio || 1;
    const fits = (size) => {
      probe.font = `${size}px ${fontFamily}`;
      const cell = probe.measureText("W");
      const height = Math.ceil((cell.fontBoundingBoxAscent + cell.fontBoundingBoxDescent) * pixel) / pixel;
      return Math.round(80 * cell.width) <= area.width && Math.round(25 * height) <= area.height;
    };
    let size = 16;
    while (size > 4 && !fits(size)) size -= 1;
    while (size < 400 && fits(size + 1)) size += 1;
    while (fits(size + 0.25)) size += 0.25;
    return size;
  }
  const startingFontSize = () => fittingFontSize(document.getElementById("border").getBoundingClientRect());

  const term = new Terminal({
    cols: 80, rows: 25, scrollback: 0, fontSize: startingFontSize(), fontFamily,
    theme, cursorBlink: true, cursorStyle: "underline", screenReaderMode: true, minimumContrastRatio: 1,
    drawBoldTextInBrightColors: false, letterSpacing: 0, lineHeight: 1,
    allowProposedApi: true,  // the decorations that draw blinking
  });
  const screen = document.getElementById("screen");
  const border = document.getElementById("border");
  const endedPanel = document.getElementById("ended");
  const endedText = document.getElementById("ended-text");
  const restartButton = document.getElementById("restart");
  const keyButtons = Array.from(document.querySelectorAll("#keys button"));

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
    waits: 0,            // times the program waited for a key with none typed
    pendingWrites: 0,    // screens sent to the terminal and not yet drawn
    endedStatus: null,
  };
  const typed = [];
  let wakeTyping = null;
  let wakeRestart = null;

  function type(data) {
    if (!state.running) return;
    typed.push(data);
    state.typedInRun = true;
    if (wakeTyping) {
      const wake = wakeTyping;
      wakeTyping = null;
      wake();
    }
  }

  term.onData(type);
  term.attachCustomKeyEventHandler((event) => {
    if (event.type !== "keydown") return true;
    // The function keys are the program's: no help, search, reload or change of focus.
    if (/^F([1-9]|1[0-2])$/.test(event.key)) {
      event.preventDefault();
      return true;
    }
    if (event.key === "Pause" || event.key === "Cancel") {
      event.preventDefault();
      press("Break");
      return false;
    }
    // With a selection, Ctrl+C copies it (the browser's copy, which xterm.js fills); else it is Break.
    if (event.ctrlKey && !event.altKey && (event.key === "c" || event.key === "C") && term.hasSelection())
      return false;
    // Ctrl+P is the browser's: it prints the screen (screen-print.js).
    if ((event.ctrlKey || event.metaKey) && !event.altKey && (event.key === "p" || event.key === "P")) return false;
    if (event.ctrlKey && (event.key === "PageDown" || event.key === "End")) event.preventDefault();
    return true;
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

  // The touch keys carry the labels of the key line, as the program tells them.
  function showKeyLabels(labels) {
    labels.forEach((shown, i) => {
      const button = keyButtons[i];
      const label = shown ? `F${i + 1} ${shown}` : `F${i + 1}`;
      if (button.textContent !== label) button.textContent = label;
    });
  }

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

  // 80x25 cells filling the window, in their own shape: the font size scaled to
  // the room, then lowered until the rounded cells fit.
  // A fit with the same room and the same font keeps the size it found.
  let fitted = "";
  function fitToWindow() {
    const area = border.getBoundingClientRect();
    const drawn = screen.querySelector(".xterm-screen");
    if (!drawn || drawn.offsetWidth === 0 || area.width === 0) return;
    const room = `${area.width}x${area.height} ${document.fonts.check(`16px ${fontFamily}`)}`;
    if (room === fitted) return;
    fitted = room;
    let size = fittingFontSize(area);
    term.options.fontSize = size;
    // The terminal's own drawing has the last word.
    for (let tries = 0; tries < 40 && size > 4; ++tries) {
      if (drawn.offsetWidth <= area.width && drawn.offsetHeight <= area.height) break;
      size -= 0.25;
      term.options.fontSize = size;
    }
  }

  // The error tone: 1000 Hz, then 500 Hz, each about 55 ms. Where the page may
  // not sound (no key pressed yet, or sound blocked), the screen flashes.
  let audio = null;
  function errorTone() {
    try {
      audio = audio || new AudioContext();
      if (audio.state === "suspended") audio.resume();
    } catch (e) {
      audio = null;
    }
    if (!audio || audio.state !== "running") {
      screen.classList.add("flash");
      setTimeout(() => screen.classList.remove("flash"), 110);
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

  function ended(status, message) {
    state.running = false;
    state.endedStatus = status;
    typed.length = 0;
    if (status === 0) endedText.textContent = "The program has ended.";
    else if (status === 130) endedText.textContent = "The program was ended with Break.";
    else endedText.textContent = "The program stopped: " + (message || "status " + status) + ".";
    endedPanel.hidden = false;
    restartButton.focus();
  }

  restartButton.addEventListener("click", () => {
    endedPanel.hidden = true;
    term.reset();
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
        if (state.pendingWrites === 0) coverBlinkingCells();
      });
    },
    takeTyped(most) {
      if (typed.length === 0) return null;
      const characters = Array.from(typed[0]);
      if (characters.length <= most) return typed.shift();
      typed[0] = characters.slice(most).join("");
      return characters.slice(0, most).join("");
    },
    typing() {
      if (typed.length > 0) return Promise.resolve();
      ++state.waits;
      return new Promise((resolve) => { wakeTyping = resolve; });
    },
    restart() {
      return new Promise((resolve) => { wakeRestart = resolve; });
    },
    errorTone,
    describeKeys(keys) {
      sequences = keys;
      for (const key of pressedEarly.splice(0)) type(sequences[key]);
    },
    showKeyLabels,
    showBorder(colour) {
      border.style.backgroundColor = pcColours[colour & 15];
    },
    ended,
    showPrintedForm: (sheets, title, fileName, papers) =>
      HearthPrintView.show(sheets, title, fileName, papers).then(() => term.focus()),
  };

  term.open(screen);
  new ResizeObserver(fitToWindow).observe(border);
  document.fonts.ready.then(fitToWindow);
  term.focus();

  // What the browser tests look at.
  window.hearthreckoner = { term, state };
  window.Module = {
    hrPage,
    instantiateWasm(imports, receive) {
      compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch((e) => console.error("the program could not start: " + e));
      return {};
    },
    print: () => {},
    printErr: (text) => console.error(text),
  };
})();
