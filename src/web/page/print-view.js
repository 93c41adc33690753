// The print view: a printed form's sheets over the screen, as a line printer
// would put them out, with the browser's print dialog, a PDF to save, and a way
// back to the program.
import { make } from "./pdf-writer.js";
import { pdfPaper, readSheets, sheetHtml } from "./sheets.js";

const view = document.getElementById("print-view");
const titleText = document.getElementById("print-title");
const sheetsArea = document.getElementById("print-sheets");
const printButton = document.getElementById("print-print");
const downloadButton = document.getElementById("print-download");
const closeButton = document.getElementById("print-close");
const shareButton = document.getElementById("print-share");
// The paper of the saved PDF, of the two the program placed the form on: letter where it is
// the custom, else A4.
const letterRegions = ["US", "CA", "MX", "PH", "CL", "CO", "VE", "PR", "GT", "CR", "PA", "SV", "DO", "NI"];
function paperOf(papers) {
  const region = (navigator.language || "").split("-")[1] || "";
  return letterRegions.includes(region.toUpperCase()) ? papers.letter : papers.a4;
}

let font = null;
function pdfFont() {
  font = font || fetch("print-mono.ttf").then((r) => {
    if (!r.ok) throw new Error("the PDF font did not load");
    return r.arrayBuffer();
  });
  font.catch(() => { font = null; });
  return font;
}

let current = null;  // the form shown: its sheets, title, name and the call to go on
const pdfOf = async (form) => make(form.sheets, form.title, pdfPaper(paperOf(form.papers)), await pdfFont());
async function download() {
  const form = current;
  const bytes = await pdfOf(form);
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type: "application/pdf" }));
  link.download = form.fileName;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// Where the browser can hand a file to the device's share sheet (phones and tablets), the form's
// PDF goes to it, named as the download is: to mail or message it to the client.
const sharing = (files) => typeof navigator.canShare === "function" && navigator.canShare({ files });
shareButton.hidden = !sharing([new File([""], "form.pdf", { type: "application/pdf" })]);
async function share() {
  const form = current;
  const file = new File([await pdfOf(form)], form.fileName, { type: "application/pdf" });
  if (!sharing([file])) return;
  try {
    await navigator.share({ files: [file], title: form.title });
  } catch (e) {
    // Cancelled by the user, or refused: nothing was sent.
  }
}

// While the view is open, the page behind it takes neither the focus nor a click.
let heldBehind = [];
function holdPageBehind(hold) {
  if (hold) {
    heldBehind = Array.from(document.body.children).filter((e) => e !== view && !e.inert);
    for (const element of heldBehind) element.inert = true;
  } else {
    for (const element of heldBehind) element.inert = false;
    heldBehind = [];
  }
}

let whenClosed = Promise.resolve();
let closed = () => {};
function close() {
  if (!current) return;
  const done = current.done;
  current = null;
  view.hidden = true;
  sheetsArea.textContent = "";
  holdPageBehind(false);
  document.title = "HEARTHRECKONER";
  done("closed");
  closed();
}

// Break while the sheets are shown is Break typed during the printout: the program hears it as
// it goes on, and the sheets stay to be printed or saved until the view is closed. Which keys are
// a break the program's key table says.
let isBreak = () => false;

// Tab and Shift+Tab go round these and never leave the view.
const allStops = [printButton, downloadButton, shareButton, closeButton, sheetsArea];
function moveFocus(by) {
  const stops = allStops.filter((stop) => !stop.hidden);
  const at = stops.indexOf(document.activeElement);
  const next = at < 0 ? (by > 0 ? 0 : stops.length - 1) : (at + by + stops.length) % stops.length;
  stops[next].focus();
}

// The scroll keys move the sheets wherever the focus is in the view, as the browser moves a
// page: a line is 40 px, a page the area's height less a line of overlap.
function scrollSheets(event) {
  const line = 40;
  const page = Math.max(sheetsArea.clientHeight - line, sheetsArea.clientHeight * 0.875);
  const moves = { ArrowDown: [0, line], ArrowUp: [0, -line], ArrowRight: [line, 0], ArrowLeft: [-line, 0],
    PageDown: [0, page], PageUp: [0, -page], " ": [0, event.shiftKey ? -page : page],
    Home: [0, -sheetsArea.scrollHeight], End: [0, sheetsArea.scrollHeight] };
  const move = moves[event.key];
  if (!move) return false;
  sheetsArea.scrollLeft += move[0];
  sheetsArea.scrollTop += move[1];
  return true;
}

// The keyboard is the view's while it is open: no key reaches the program or the page behind.
// Keys held with Ctrl, Alt or the command key stay the browser's (Ctrl+P prints the sheets).
function viewKey(event) {
  event.stopPropagation();
  if (event.key === "Escape") {
    event.preventDefault();
    close();
    return;
  }
  if (isBreak(event) && String(window.getSelection()) === "") {
    event.preventDefault();
    current.done("break");
    return;
  }
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  if (event.key === "Tab") {
    event.preventDefault();
    moveFocus(event.shiftKey ? -1 : 1);
    return;
  }
  // Space on a button presses it.
  if (event.key === " " && event.target instanceof HTMLButtonElement) return;
  if (scrollSheets(event)) event.preventDefault();
}
window.addEventListener("keydown", (event) => { if (current) viewKey(event); }, true);
// Should something behind take the focus all the same (an element added after the view
// opened is not held), it comes back to the view.
document.addEventListener("focusin", (event) => {
  if (current && !view.contains(event.target)) view.focus();
});

printButton.addEventListener("click", () => window.print());
downloadButton.addEventListener("click", () => {
  download().catch((e) => console.error("Download PDF: " + e.message));
});
shareButton.addEventListener("click", () => {
  share().catch((e) => console.error("Share: " + e.message));
});
closeButton.addEventListener("click", close);

export const printView = {
  // Until the user closes the view ("closed") or presses Break in it ("break"); a form shown
  // after a Break waits for the view to close. The program names the form's file and places it
  // on each paper.
  async show({ sheets: given, title, fileName, papers }) {
    await whenClosed;
    whenClosed = new Promise((resolve) => { closed = resolve; });
    return new Promise((resolve) => {
      const sheets = readSheets(given);
      current = { sheets, title, fileName, papers, done: resolve };
      titleText.textContent = `${title}: ${sheets.length} ${sheets.length === 1 ? "sheet" : "sheets"}`;
      sheetsArea.innerHTML = sheets.map(sheetHtml).join("");
      // The title is what the print dialog offers as the saved PDF's name.
      document.title = current.fileName.replace(/\.pdf$/, "");
      holdPageBehind(true);
      view.hidden = false;
      sheetsArea.scrollTop = 0;
      // On the view, not its Print button: an Enter typed ahead for the program prints nothing.
      view.focus();
    });
  },
  get shown() { return current !== null; },
  get whenClosed() { return whenClosed; },
  get fileName() { return current && current.fileName; },
  // The test for a break, from the keys the program reads.
  hearBreaksBy(test) { isBreak = test; },
};
