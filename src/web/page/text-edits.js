// The edits one change of the input element's text means: an on-screen keyboard,
// an input method, dictation or handwriting may insert, replace or correct text
// it typed before, and the program must get each change once, as the keys that
// make it. The element's text is taken to end at the cursor of the entry. Pure.

// From before to after: the characters deleted from the end back to where the two first differ,
// and the text typed there. Counted in characters, not code units. The end after a change is
// typed again rather than reached with the cursor keys, which would type over it where insert
// is off.
export function editsBetween(before, after) {
  const was = Array.from(before);
  const now = Array.from(after);
  let same = 0;
  while (same < was.length && same < now.length && was[same] === now[same]) ++same;
  return { deletions: was.length - same, text: now.slice(same).join("") };
}

// The same as what to type: named keys and text, in order.
export function editSteps(edits) {
  const steps = [];
  for (let i = 0; i < edits.deletions; ++i) steps.push({ key: "Backspace" });
  if (edits.text) steps.push({ text: edits.text });
  return steps;
}
