// The touch keys under or beside the screen: F1-F10, Enter and Esc, each
// labelled as the key line labels it; a press types the key on the screen and
// leaves the focus there.

// The smallest letters a function's short name is shrunk to, in CSS pixels.
const smallestNameSize = 9;

// press(name): a touch key's name ("F1".."F10", "Enter", "Esc"); type(letter): a letter typed;
// focus(): back to the screen.
export function attachTouchKeys({ buttons, waitKeys, press, type, focus }) {
  const keep = (button) => {
    // The focus stays on the screen, so the keyboard goes on typing there.
    button.addEventListener("pointerdown", (event) => event.preventDefault());
    button.addEventListener("mousedown", (event) => event.preventDefault());
  };
  for (const button of buttons) {
    keep(button);
    button.addEventListener("click", () => {
      press(button.dataset.key);
      focus();
    });
  }
  // The keys a wait takes, in the touch keys' place: its letters, or Enter alone; the touch keys
  // themselves for an entry.
  function showWait({ kind, letters }) {
    const shown = kind === "key" ? Array.from(letters) : kind === "enter" ? ["Enter"] : [];
    const now = waitKeys.dataset.shown || "";
    if (now === shown.join(" ")) return;
    waitKeys.dataset.shown = shown.join(" ");
    waitKeys.replaceChildren(...shown.map((name) => {
      const button = Object.assign(document.createElement("button"), { type: "button" });
      button.append(Object.assign(document.createElement("span"), { className: "key", textContent: name }));
      button.setAttribute("aria-label", name);
      keep(button);
      button.addEventListener("click", () => {
        if (name === "Enter") press("Enter");
        else type(name);
        focus();
      });
      return button;
    }));
    waitKeys.hidden = shown.length === 0;
    waitKeys.parentElement.classList.toggle("waiting", shown.length > 0);
  }

  // Under each key the function it chooses at a menu, in full where that fits and else in short;
  // elsewhere the key line's label. The keys' names for a screen reader leave out the arrow of
  // Enter and a key's own number, and give a function's full name.
  let labels = [];
  let names = [];
  function label(i) {
    const button = buttons[i];
    if (!button) return;
    const shown = button.querySelector(".label");
    const name = names[i] && names[i].full ? names[i] : null;
    const text = name ? name.full : labels[i] || "";
    if (shown.textContent !== text) shown.textContent = text;
    shown.style.removeProperty("font-size");
    const overflows = () => shown.scrollWidth > shown.clientWidth + 1;
    if (name && overflows()) {
      shown.textContent = name.brief;
      // A short name a little too wide for its key in slightly smaller letters, rather than none:
      // from the size that scales it to fit, down by half pixels where the browser's rounding of
      // its glyphs still leaves it too wide.
      const scaled = (parseFloat(getComputedStyle(shown).fontSize) * shown.clientWidth) / shown.scrollWidth;
      for (let size = Math.floor(scaled * 2) / 2; size >= smallestNameSize && overflows(); size -= 0.5) {
        shown.style.fontSize = `${size}px`;
      }
      if (overflows()) {
        shown.style.removeProperty("font-size");
        shown.textContent = labels[i] || "";
      }
    }
    const words = (name ? name.full : text).replace(/[^\p{L}\p{N} ]+/gu, " ").trim().replace(/\s+/g, " ");
    const spoken = words && words !== String(i + 1) ? `F${i + 1} ${words}` : `F${i + 1}`;
    if (button.getAttribute("aria-label") !== spoken) button.setAttribute("aria-label", spoken);
  }
  function showLabels(given) {
    labels = given;
    given.forEach((_, i) => label(i));
  }
  function showNames(given) {
    names = given;
    given.forEach((_, i) => label(i));
  }
  // A new size may make room for the full names, or take it.
  const refit = () => names.forEach((_, i) => label(i));

  return { showLabels, showNames, showWait, refit };
}
