// The name the page gives a key of the browser's keyboard, as the program's key
// table names it: the modifiers held, Control, Alt and Shift in that order,
// then the event's key; a letter with Ctrl by the key it is on, whatever the
// layout. Shift is left out where it only chose the character. Pure.

export function keyName(event) {
  let key = event.key;
  if (event.ctrlKey && /^Key[A-Z]$/.test(event.code || "") && !/^[a-z]$/i.test(key)) key = event.code.slice(3);
  if (event.ctrlKey && /^[A-Z]$/.test(key)) key = key.toLowerCase();
  const oneCharacter = Array.from(key).length === 1;
  return (event.ctrlKey ? "Control+" : "") + (event.altKey ? "Alt+" : "") +
    (event.shiftKey && !oneCharacter ? "Shift+" : "") + key;
}

// The keys that only modify another.
export const modifierOnly = (event) => ["Shift", "Control", "Alt", "Meta", "CapsLock", "AltGraph", "OS"]
  .includes(event.key);

// Text a key types of itself: one character, with no Ctrl (but AltGr's Ctrl+Alt) and no command
// key. Alt with a Latin letter is the browser's menus.
export function typedText(event) {
  const key = event.key;
  if (Array.from(key).length !== 1 || event.metaKey) return null;
  if (event.ctrlKey && !event.altKey) return null;
  if (event.altKey && !event.ctrlKey && /^[a-z]$/i.test(key)) return null;
  return key;
}
