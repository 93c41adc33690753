// The touch keys under or beside the screen: F1-F10, Enter and Esc, each
// labelled as the key line labels it; a press types the key on the screen and
// leaves the focus there.

// press(name): a touch key's name ("F1".."F10", "Enter", "Esc"); focus(): back to the screen.
export function attachTouchKeys({ buttons, press, focus }) {
  for (const button of buttons) {
    // The focus stays on the screen, so the keyboard goes on typing there.
    button.addEventListener("pointerdown", (event) => event.preventDefault());
    button.addEventListener("mousedown", (event) => event.preventDefault());
    button.addEventListener("click", () => {
      press(button.dataset.key);
      focus();
    });
  }
  // The key line's labels; the keys' names for a screen reader leave out the arrow of Enter, and
  // a key's own number.
  return function showLabels(labels) {
    labels.forEach((shown, i) => {
      const button = buttons[i];
      if (!button) return;
      const label = button.querySelector(".label");
      if (label.textContent !== shown) label.textContent = shown;
      const words = shown.replace(/[^\p{L}\p{N} ]+/gu, " ").trim().replace(/\s+/g, " ");
      const name = words && words !== String(i + 1) ? `F${i + 1} ${words}` : `F${i + 1}`;
      if (button.getAttribute("aria-label") !== name) button.setAttribute("aria-label", name);
    });
  };
}
