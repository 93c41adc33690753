// Draws the program's first screen into the page: the show call the program
// makes for it (hearthreckoner-first-screen writes it) drawn by the page's own
// rows, so that the page the program takes over holds what it would draw.
//   node tools/draw-first-screen.mjs src/web/page/index.html first-screen.json site/index.html
import { readFileSync, writeFileSync } from "node:fs";
import { cursorAttributes, screenHtml } from "../src/web/page/screen-rows.js";

const [templateFile, shownFile, pageFile] = process.argv.slice(2);
const [template, shown] = [templateFile, shownFile].map((file) => readFileSync(file, "utf8"));
const update = JSON.parse(shown);
const marks = {
  "<!-- the program's first screen -->": screenHtml(update),
  "data-first-cursor": cursorAttributes(update.cursor),
  "data-first-border": `data-colour="${update.border}"`,
};
let page = template;
for (const [mark, drawn] of Object.entries(marks)) {
  if (!page.includes(mark)) throw new Error(`the page has no ${mark}`);
  page = page.replace(mark, drawn);
}
writeFileSync(pageFile, page);
