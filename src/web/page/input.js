// The page's keyboard: every key and every text the user gives reaches the
// program once, wherever the focus is. Keys the program reads (its table) go
// as keys; a key that types a character goes as text; an on-screen keyboard,
// an input method, dictation or handwriting writes into the input element,
// whose changes go as the edits they mean, so that a keyboard that corrects or
// replaces its own word sends the deletions and the new letters. The element
// holds only the text typed into it since the last key that was not text, so
// nothing stale is ever edited again. A paste goes as its text.
import { editSteps, editsBetween } from "./text-edits.js";
import { keyName, modifierOnly, typedText } from "./key-names.js";

// field: the input element. active(): the program takes keys now. ownTarget(target): a control of
// the page's own has the focus (its keys are its own). isKey(name): the program reads this key.
// deliver(input): {name} for a key (and the text it types, if any), {text} for text. selection(): the text selected on the screen.
export function attachInput({ field, active, ownTarget, isKey, deliver, selection }) {
  let held = "";  // the field's text as last delivered
  let composing = false;

  function clear() {
    if (composing) return;
    if (field.value !== "") field.value = "";
    held = "";
  }
  function focus() {
    if (document.activeElement !== field) field.focus({ preventScroll: true });
  }
  const key = (name) => {
    clear();
    deliver({ name });
  };

  // Ctrl+P prints the screen, Ctrl+C copies what is selected, Ctrl+V, Ctrl+Shift+V and Shift+Insert
  // paste: the browser's, as everywhere.
  function browsers(event) {
    const ctrlOnly = event.ctrlKey && !event.altKey && !event.metaKey;
    const letter = event.key.toLowerCase();
    if (ctrlOnly && letter === "p") return true;
    if (ctrlOnly && letter === "c" && selection() !== "") return true;
    if (ctrlOnly && letter === "v") return true;
    return event.shiftKey && !event.ctrlKey && event.key === "Insert";
  }

  window.addEventListener("keydown", (event) => {
    if (!active() || ownTarget(event.target) || modifierOnly(event) || browsers(event)) return;
    // What an input method or an on-screen keyboard is still composing, it writes into the field.
    if (event.isComposing || event.keyCode === 229) {
      focus();
      return;
    }
    if (event.metaKey) return;
    const name = keyName(event);
    // The field's own deletion, where it holds the text it deletes.
    if ((name === "Backspace" || name === "Delete") && held !== "" && document.activeElement === field) return;
    const text = typedText(event);
    if (isKey(name) || text !== null) {
      event.preventDefault();
      focus();
      clear();
      // Before the program has said which keys it reads, the text the key types goes with it.
      deliver(isKey(name) ? { name, text } : { text });
      return;
    }
    // A dead key: the character it makes comes to the field.
    if (event.key === "Dead") focus();
  }, true);

  field.addEventListener("compositionstart", () => { composing = true; });
  field.addEventListener("compositionend", () => {
    composing = false;
    if (held.length > 64) clear();
  });
  // A deletion with nothing in the field to delete still deletes in the entry.
  field.addEventListener("beforeinput", (event) => {
    if (!active()) return;
    if (event.inputType === "deleteContentBackward" && field.value === "") {
      event.preventDefault();
      key("Backspace");
    } else if (event.inputType === "insertFromPaste" || event.inputType === "insertFromDrop") {
      event.preventDefault();
    }
  });
  field.addEventListener("input", () => {
    if (!active()) {
      clear();
      return;
    }
    const now = field.value;
    const steps = editSteps(editsBetween(held, now));
    held = now;
    for (const step of steps) deliver(step.key ? { name: step.key } : { text: step.text });
    // A line typed into the field ends the entry.
    if (!composing && /[\r\n]/.test(now)) clear();
  });

  document.addEventListener("paste", (event) => {
    if (!active() || ownTarget(event.target)) return;
    event.preventDefault();
    const text = (event.clipboardData ? event.clipboardData.getData("text/plain") : "").replace(/\r\n?/g, "\n");
    clear();
    if (text) deliver({ text });
  });

  return {
    focus,
    clear,
    // The device's keyboard for the wait that begins: its number keyboard for a figure, its text
    // keyboard for a name, and none where the touch keys answer (one key of a few, Enter alone).
    waitBegins({ kind }) {
      field.inputMode = { number: "decimal", text: "text" }[kind] || "none";
      clear();
    },
  };
}
