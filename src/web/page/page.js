// The page round the program: its screen, keyboard, speaker, the touch keys,
// what a screen reader hears, the print view and the end of a run. It answers
// the program's calls (hrPage), each of which carries one object of named
// fields (doc/web-edition.md lists them).
import { apply, cannotStart, keepInView, program, room, started } from "./start.js";
import { Announcer } from "./announcements.js";
import { attachInput } from "./input.js";
import { attachTouchKeys } from "./touch-keys.js";
import { errorTone } from "./tone.js";
import { keepOffline } from "./offline.js";
import { keyName } from "./key-names.js";
import { printTheScreen } from "./screen-print.js";
import { printView } from "./print-view.js";
import { ScreenView } from "./screen-view.js";
import { TypedQueue } from "./typed-queue.js";
import createProgram from "hearthreckoner-program";

const screen = document.getElementById("screen");
const bar = document.getElementById("bar");
const endedPanel = document.getElementById("ended");
const endedText = document.getElementById("ended-text");
const restartButton = document.getElementById("restart");
const field = document.getElementById("keyboard");
const refusedNote = document.getElementById("refused-note");
let refusedNoteShown = 0;

const state = {
  running: true,       // a run is under way
  typedInRun: false,   // something was typed in it: leaving asks first
  typedInTab: false,   // in any run of this tab: a new build does not take it over
  keysHeldBack: null,  // while a new build decides whether to take this tab over: what was typed
  waits: 0,            // times the program waited for a key with none typed
  endedStatus: null,
  tones: 0,
  get pendingWrites() { return view.painting ? 1 : 0; },  // shown and not yet painted
};

const announcer = new Announcer(document.getElementById("announcer"));
const view = new ScreenView(document, {
  onPainted({ fresh }) {
    keepInView(view.cursor.column, view.cursor.row, { fresh, lineStart: view.lineStart() });
    keepCursorRowVisible();
    painted.wake();
  },
});

// The program's keys by the page's names, as it says when it starts; what is typed before that is
// kept as it came, until then.
let keys = null;
let touchKeys = {};
let queue = new TypedQueue();
const early = [];
// A key that moves in an entry, or text, is typing: its echo is not announced.
const typingKeys = new Set(["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Insert", "Delete", "Backspace",
  "Tab", "Escape"]);

// What one of the program's waits waits for: wait() until wake(); a wake with no wait is nothing.
function waiter() {
  let resume = null;
  return {
    wait: () => new Promise((resolve) => { resume = resolve; }),
    wake() {
      const woken = resume;
      resume = null;
      if (woken) woken();
    },
  };
}
const typing = waiter();
const restart = waiter();
const painted = waiter();

let watching = null;  // what the browser tests are told of each thing typed
function take(input) {
  if (!state.running) return;
  if (state.keysHeldBack) {
    state.keysHeldBack.push(input);
    return;
  }
  if (watching) watching(input);
  if (!keys) {
    early.push(input);
    return;
  }
  const key = input.name !== undefined && keys.get(input.name);
  if (key) {
    queue.pushKey(key.event, key.isBreak);
    announcer.noteTyped(typingKeys.has(input.name));
  } else if (input.text) {
    queue.pushText(input.text);
    announcer.noteTyped(true);
  } else {
    return;
  }
  state.typedInRun = true;
  state.typedInTab = true;
  typing.wake();
}

const selection = () => {
  const selected = window.getSelection();
  return selected && screen.contains(selected.anchorNode) ? String(selected) : "";
};
const input = attachInput({
  field,
  active: () => state.running && !printView.shown,
  ownTarget: (target) => target === restartButton || (target instanceof Element && target.closest("#print-view") !== null),
  isKey: (name) => !keys || keys.has(name),
  deliver: take,
  selection,
});
const touch = attachTouchKeys({
  buttons: Array.from(document.querySelectorAll("#keys > button")),
  waitKeys: document.getElementById("wait-keys"),
  press: (name) => take({ name: touchKeys[name] ?? name }),
  type: (letter) => take({ text: letter }),
  focus: () => input.focus(),
});
printView.hearBreaksBy((event) => Boolean(keys && keys.get(keyName(event))?.isBreak));

// A press elsewhere on the page leaves the focus with the keyboard; a tap brings up the device's
// keyboard. On the screen a press may select its text, for Ctrl+C to copy.
for (const kind of ["mousedown", "pointerdown"]) {
  window.addEventListener(kind, (event) => {
    if (!state.running || printView.shown) return;
    if (event.target instanceof Element && event.target.closest("button, #screen, #print-view")) return;
    event.preventDefault();
  }, true);
}
window.addEventListener("click", (event) => {
  if (!state.running || printView.shown || selection() !== "") return;
  if (event.target instanceof Element && event.target.closest("button, #print-view")) return;
  input.focus();
});

// The site is kept for use offline once the program waits for the user: its fetches never stand
// in the way of the program's start.
let keptOffline = false;
function programWaits() {
  if (keptOffline) return;
  keptOffline = true;
  keepOffline(state, take);
}

// Forms printed since the program last waited, each shown in the print view before it waits
// again: printing itself never waits for the user.
const printedForms = [];
async function showPrintedForms() {
  programWaits();
  const focusAfter = () => (state.running ? input.focus() : restartButton.focus());
  while (printedForms.length > 0) {
    const form = printedForms.shift();
    if (await printView.show(form) === "break") {
      take({ name: touchKeys.Break });
      printView.whenClosed.then(focusAfter);
      return;
    }
    focusAfter();
  }
}

const endings = {
  confirmed: () => "The program has ended.",
  break: () => "The program was ended with Break.",
  fault: ({ status, message }) => `The program stopped: ${message || `status ${status}`}.`,
};

restartButton.addEventListener("click", () => {
  endedPanel.hidden = true;
  bar.classList.remove("ended");
  announcer.forget();
  state.running = true;
  state.typedInRun = false;
  state.endedStatus = null;
  input.focus();
  restart.wake();
});

window.addEventListener("beforeunload", (event) => {
  if (!state.running || !state.typedInRun) return;
  event.preventDefault();
  event.returnValue = "";
});

const say = (lines) => announcer.say(lines);
const tone = errorTone({ screen, say });

const hrPage = {
  start({ keys: table, touchKeys: touch, breakCharacters }) {
    keys = new Map(table.map((key) => [key.name, key]));
    touchKeys = touch;
    queue = new TypedQueue(breakCharacters);
    for (const given of early.splice(0)) take(given);
  },
  show(update) {
    view.show(update);
    if (!started.yes) {
      started.yes = true;
      view.paintNow();
    }
  },
  takeTyped({ most }) {
    return { typed: queue.take(most) };
  },
  takeBreak() {
    return { taken: queue.takeBreak() };
  },
  async waitForTyping() {
    await showPrintedForms();
    if (!queue.empty) return;
    ++state.waits;
    announcer.announce(view.rows(), view.cursor.row);
    await typing.wait();
  },
  async sleep({ milliseconds }) {
    await showPrintedForms();
    await new Promise((resolve) => setTimeout(resolve, milliseconds));
  },
  // A moment between keys typed ahead, which is no wait (the print view keeps to the next): the
  // page takes the keys pressed meanwhile and, while it is shown, paints what was shown, so that
  // the screen moves on during a long paste. A message comes back at once where a timer would be
  // held back in a hidden page.
  async breathe() {
    await new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    });
    if (view.painting && !document.hidden) await painted.wait();
  },
  async waitForRestart() {
    await showPrintedForms();
    await restart.wait();
  },
  errorTone() {
    ++state.tones;
    tone();
  },
  // The tone, and a note over the touch keys for a while: the character is not typed.
  refuseCharacter({ character }) {
    ++state.tones;
    tone();
    refusedNote.textContent = `“${character}” is not typed: the screen has no such character.`;
    refusedNote.hidden = false;
    clearTimeout(refusedNoteShown);
    refusedNoteShown = setTimeout(() => { refusedNote.hidden = true; }, 4000);
  },
  showKeyLabels({ labels }) {
    announcer.keyLineShown = labels.some((label) => label !== "");
    touch.showLabels(labels);
  },
  nameKeys({ names }) {
    touch.showNames(names);
  },
  waitBegins(wait) {
    input.waitBegins(wait);
    touch.showWait(wait);
  },
  printForm(form) {
    printedForms.push(form);
  },
  ended(end) {
    state.running = false;
    state.endedStatus = end.status;
    queue.clear();
    view.paintNow();
    announcer.announce(view.rows(), view.cursor.row);
    endedText.textContent = endings[end.reason](end);
    // In the touch keys' place, under the last screen.
    bar.classList.add("ended");
    endedPanel.hidden = false;
    say([endedText.textContent]);
    restartButton.focus();
  },
};

// Pinch-zoomed, or with an on-screen keyboard over part of the page, the cursor's row stays in
// the part that shows.
function keepCursorRowVisible() {
  const visible = window.visualViewport;
  if (!visible) return;
  const cursor = document.getElementById("cursor").getBoundingClientRect();
  const top = visible.offsetTop;
  const bottom = visible.offsetTop + visible.height;
  if (cursor.top >= top && cursor.bottom <= bottom && cursor.left >= visible.offsetLeft &&
    cursor.right <= visible.offsetLeft + visible.width) return;
  document.getElementById("cursor").scrollIntoView({ block: "nearest", inline: "nearest" });
}
if (window.visualViewport) {
  window.visualViewport.addEventListener("resize", keepCursorRowVisible);
}

// The layout follows the room.
const fit = () => {
  apply(room());
  touch.refit();
  keepInView(view.cursor.column, view.cursor.row, { fresh: true, lineStart: view.lineStart() });
};
// Fitted at the next frame: a fit in the observer's own callback changes the size it watches,
// which the browser reports as an error.
new ResizeObserver(() => requestAnimationFrame(fit)).observe(document.documentElement);
window.addEventListener("resize", fit);
document.fonts.ready.then(fit);
input.focus();
printTheScreen({ rows: () => view.rows(), printing: () => printView.shown });

createProgram({
  hrPage,
  instantiateWasm(imports, receive) {
    program.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch((e) => {
        console.error("the program could not start: " + e.message);
        cannotStart(e.message);
      });
    return {};
  },
  print: () => {},
  printErr: (text) => console.error(text),
  onAbort: (what) => cannotStart(`the program stopped as it started (${what})`),
}).catch(() => {});

// What the browser tests look at.
window.hearthreckoner = { state, view, watchTyped: (watcher) => { watching = watcher; } };
