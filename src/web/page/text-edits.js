// The edits one change of the input element's text means: an on-screen keyboard,
// an input method, dictation or handwriting may insert, replace or correct text
// it typed before, and the program must get each change once, as the keys that
// make it. The element's text is taken to end at the cursor of the entry. Pure.

// From before to after: the cursor moved left over the unchanged end, the
// characters deleted before it, the text typed there, and the cursor moved
// back right. Counted in characters, not code units.
export function editsBetween(before, after) {
  const was = Array.from(before);
  const now = Array.from(after);
  let same = 0;
  while (same < was.length && same < now.length && was[same] === now[same]) ++same;
  let tail = 0;
  while (tail < was.length - same && tail < now.length - same &&
    was[was.length - 1 - tail] === now[now.length - 1 - tail]) ++tail;
  return {
    left: tail,
    deletions: was.length - same - tail,
    text: now.slice(same, now.length - tail).join(""),
    right: tail,
  };
}

// The same as what to type: named keys and text, in order.
export function editSteps(edits) {
  const steps = [];
  for (let i = 0; i < edits.left; ++i) steps.push({ key: "ArrowLeft" });
  for (let i = 0; i < edits.deletions; ++i) steps.push({ key: "Backspace" });
  if (edits.text) steps.push({ text: edits.text });
  for (let i = 0; i < edits.right; ++i) steps.push({ key: "ArrowRight" });
  return steps;
}
