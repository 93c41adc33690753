// What was typed and the program has not taken yet, in the order typed: keys
// (the program's own events, from its table) and runs of text. A paste longer
// than the program holds waits here until it has room, none of it dropped, and
// a break is found and taken out wherever it stands. Pure.

const isHighSurrogate = (code) => code >= 0xd800 && code <= 0xdbff;

export class TypedQueue {
  // breakCharacters: the characters of text the program takes as a break.
  constructor(breakCharacters = "") {
    this.breakCharacters = breakCharacters;
    this.items = [];  // {key, isBreak} or {text}
    this.at = 0;      // where the first item's text goes on
    this.breaks = 0;
  }

  breaksIn(text) {
    let count = 0;
    for (const c of this.breakCharacters) count += text.split(c).length - 1;
    return count;
  }

  pushKey(key, isBreak) {
    this.items.push({ key, isBreak });
    if (isBreak) ++this.breaks;
  }

  pushText(text) {
    if (!text) return;
    this.items.push({ text });
    this.breaks += this.breaksIn(text);
  }

  get empty() { return this.items.length === 0; }

  // At most most of what was typed: {key} for a key, {character} for each character of text.
  take(most) {
    const taken = [];
    while (taken.length < most && this.items.length > 0) {
      const first = this.items[0];
      if (first.key) {
        taken.push({ key: first.key });
        if (first.isBreak) --this.breaks;
        this.items.shift();
        continue;
      }
      const { text } = first;
      let end = this.at;
      while (end < text.length && taken.length < most) {
        const width = isHighSurrogate(text.charCodeAt(end)) && end + 1 < text.length ? 2 : 1;
        taken.push({ character: text.slice(end, end + width) });
        end += width;
      }
      this.breaks -= this.breaksIn(text.slice(this.at, end));
      if (end >= text.length) {
        this.items.shift();
        this.at = 0;
      } else {
        this.at = end;
      }
    }
    return taken;
  }

  // Takes out the first break, wherever it is; false when none is kept.
  takeBreak() {
    if (this.breaks === 0) return false;
    for (let i = 0; i < this.items.length; ++i) {
      const item = this.items[i];
      if (item.key) {
        if (!item.isBreak) continue;
        this.items.splice(i, 1);
        --this.breaks;
        return true;
      }
      const from = i === 0 ? this.at : 0;
      let found = -1;
      for (const c of this.breakCharacters) {
        const at = item.text.indexOf(c, from);
        if (at >= 0 && (found < 0 || at < found)) found = at;
      }
      if (found < 0) continue;
      item.text = item.text.slice(0, found) + item.text.slice(found + 1);
      if (item.text.length === from) {
        this.items.splice(i, 1);
        if (i === 0) this.at = 0;
      }
      --this.breaks;
      return true;
    }
    return false;
  }

  clear() {
    this.items.length = 0;
    this.at = 0;
    this.breaks = 0;
  }
}
