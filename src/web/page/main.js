// The page's script: what it does first, then the page round the program.
import "./start.js";
import "./page.js";
