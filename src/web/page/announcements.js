// What a screen reader hears each time the program waits for a key: the lines it
// wrote since, whole and in reading order; not the unchanged rows, the key line,
// a line with no letter or digit (a rule), or the echo of what was just typed. Pure.

// The entry's own row, changed only after its prompt: what was typed, echoed.
const promptEnd = (text) => (text.lastIndexOf("? ") >= 0 ? text.lastIndexOf("? ") + 2 : text.lastIndexOf("?") + 1);
const sameUpTo = (a, b, end) => a.padEnd(end).slice(0, end) === b.padEnd(end).slice(0, end);

const spoken = (text) => /[\p{L}\p{N}]/u.test(text);

// The rows that changed from before to now, and are worth saying.
const changedRows = (before, now) => now.flatMap((text, y) => (text !== before[y] && spoken(text) ? [y] : []));

// Where the rows above the last one scrolled up since (by a whole number of rows), what stood
// in each row before, moved up with them: so that only what came in is new. The unscrolled rows
// where nothing scrolled.
function scrolledBefore(last, now) {
  const scrolling = now.length - 1;
  let best = last;
  let fewest = changedRows(last, now).length;
  for (let by = 1; by < scrolling && fewest > 1; ++by) {
    const moved = now.map((_, y) => (y >= scrolling ? last[y] : y + by < scrolling ? last[y + by] : ""));
    const kept = moved.slice(0, scrolling - by).some(spoken);
    const changed = changedRows(moved, now).length;
    if (kept && changed < fewest) {
      best = moved;
      fewest = changed;
    }
  }
  return best;
}

// last and rows: the rows' text at the last wait and now; cursorRow from 1; typing: the keys
// since were text or moved in an entry; keyLineShown: the last row is the key line.
export function newLines(last, rows, { cursorRow, typing, keyLineShown }) {
  const heard = [...rows];
  if (keyLineShown) heard[heard.length - 1] = "";
  const before = scrolledBefore(last, heard);
  const changed = changedRows(before, heard);
  const echo = typing &&
    changed.every((y) => y === cursorRow - 1 && sameUpTo(heard[y], before[y] || "", promptEnd(heard[y])));
  return { heard, lines: changed.length === 0 || echo ? [] : changed.map((y) => heard[y].trim()) };
}

export class Announcer {
  constructor(element) {
    this.element = element;
    this.last = [];
    this.typing = false;
    this.keyLineShown = false;
  }

  // What was typed: text and the keys that move in an entry are typing; Enter, Esc, the function
  // keys and a break are not.
  noteTyped(typing) { this.typing = typing; }

  announce(rows, cursorRow) {
    const { heard, lines } = newLines(this.last, rows, { cursorRow, typing: this.typing, keyLineShown: this.keyLineShown });
    this.last = heard;
    this.typing = false;
    if (lines.length > 0) this.say(lines);
  }

  say(lines) {
    const said = this.element.ownerDocument.createElement("div");
    for (const text of lines) {
      const line = this.element.ownerDocument.createElement("p");
      line.textContent = text;
      said.appendChild(line);
    }
    this.element.appendChild(said);
    // The last few stay, for a reader that comes back to them.
    while (this.element.childElementCount > 4) this.element.firstElementChild.remove();
  }

  forget() { this.last = []; }
}
