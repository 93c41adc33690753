// A PDF of a form's sheets, made in the page: each sheet a page, 80 columns
// and 66 lines at 10 and 6 to the inch, placed on the paper where the program
// places it. The glyphs are the screen font's (its code page 437 subset,
// embedded whole), the text selectable and searchable through its Unicode map.
import { readFont } from "./truetype.js";

async function deflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream("deflate"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

const encoder = new TextEncoder();
const hex4 = (n) => n.toString(16).padStart(4, "0");
const number = (n) => String(Math.round(n * 1000) / 1000);

// A text string as PDF wants one outside the Latin alphabet: UTF-16 with its mark, in hex.
function textString(text) {
  let out = "<FEFF";
  for (let i = 0; i < text.length; ++i) out += hex4(text.charCodeAt(i));
  return out + ">";
}

// The page's text: each run of glyphs at its own column, twice as wide where wide.
function pageContent(lines, paper, font, used) {
  const size = paper.cellWidth / (font.advance / font.unitsPerEm);
  const ascent = font.ascent / font.unitsPerEm * size;
  const descent = -font.descent / font.unitsPerEm * size;
  // The font's height centred on the line.
  const baseline = (paper.lineHeight - ascent - descent) / 2 + ascent;
  let out = `BT /F1 ${number(size)} Tf\n`;
  let scaling = 100;
  lines.forEach((runs, row) => {
    const y = paper.height - (paper.top + row * paper.lineHeight + baseline);
    for (const run of runs) {
      const first = run.glyphs.findIndex((g) => g !== " ");
      if (first < 0) continue;
      const width = run.wide ? 2 : 1;
      if (scaling !== width * 100) out += `${(scaling = width * 100)} Tz\n`;
      let glyphs = "";
      for (const g of run.glyphs.slice(first)) {
        const code = g.codePointAt(0);
        const glyph = font.glyphs.get(code) || 0;
        used.set(glyph, code);
        glyphs += hex4(glyph);
      }
      const x = paper.left + (run.column + first * width) * paper.cellWidth;
      out += `1 0 0 1 ${number(x)} ${number(y)} Tm <${glyphs}> Tj\n`;
    }
  });
  return out + "ET\n";
}

// Each glyph shown, back to its character, so that the text can be copied and searched.
function unicodeMap(used) {
  const entries = Array.from(used).sort((a, b) => a[0] - b[0]);
  let out = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n" +
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n" +
    "/CMapName /HearthUnicode def /CMapType 2 def\n1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
  for (let i = 0; i < entries.length; i += 100) {
    const block = entries.slice(i, i + 100);
    out += `${block.length} beginbfchar\n`;
    for (const [glyph, code] of block) out += `<${hex4(glyph)}> <${hex4(code)}>\n`;
    out += "endbfchar\n";
  }
  return out + "endcmap CMapName currentdict /CMap defineresource pop end end\n";
}

function pdfDate(when) {
  const two = (n) => String(n).padStart(2, "0");
  return `D:${when.getFullYear()}${two(when.getMonth() + 1)}${two(when.getDate())}` +
    `${two(when.getHours())}${two(when.getMinutes())}${two(when.getSeconds())}`;
}

// sheets: lines of runs as the print view holds them; paper its size and the form's place on
// it in points (left, top, cellWidth, lineHeight); fontFile a TrueType font.
export async function make(sheets, title, paper, fontFile) {
  const font = readFont(fontFile);
  const used = new Map([[font.glyphs.get(0x20) || 0, 0x20]]);
  const contents = sheets.map((lines) => pageContent(lines, paper, font, used));

  const objects = [];  // each an array of parts: strings and bytes
  const add = (...parts) => objects.push(parts) && objects.length;
  const stream = async (dictionary, bytes, extra = "") => {
    const packed = await deflate(bytes);
    return add(`<< ${dictionary} /Filter /FlateDecode /Length ${packed.length}${extra} >>\nstream\n`, packed,
      "\nendstream");
  };
  const catalog = add();
  const pages = add();
  const fontBytes = new Uint8Array(fontFile);
  const fontStream = await stream("", fontBytes, ` /Length1 ${fontBytes.length}`);
  const scaled = (v) => Math.round(v * 1000 / font.unitsPerEm);
  const descriptor = add(`<< /Type /FontDescriptor /FontName /HRSUBS+DejaVuSansMono /Flags 33 /FontBBox [${font.box.map(scaled).join(" ")}]` +
    ` /ItalicAngle 0 /Ascent ${scaled(font.ascent)} /Descent ${scaled(font.descent)} /CapHeight ${scaled(font.ascent)}` +
    ` /StemV 80 /FontFile2 ${fontStream} 0 R >>`);
  const cidFont = add(`<< /Type /Font /Subtype /CIDFontType2 /BaseFont /HRSUBS+DejaVuSansMono` +
    ` /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>` +
    ` /FontDescriptor ${descriptor} 0 R /DW ${scaled(font.advance)} /CIDToGIDMap /Identity >>`);
  const toUnicode = await stream("", encoder.encode(unicodeMap(used)));
  const type0 = add(`<< /Type /Font /Subtype /Type0 /BaseFont /HRSUBS+DejaVuSansMono /Encoding /Identity-H` +
    ` /DescendantFonts [${cidFont} 0 R] /ToUnicode ${toUnicode} 0 R >>`);
  const kids = [];
  for (const content of contents) {
    const body = await stream("", encoder.encode(content));
    kids.push(add(`<< /Type /Page /Parent ${pages} 0 R /MediaBox [0 0 ${number(paper.width)} ${number(paper.height)}]` +
      ` /Resources << /Font << /F1 ${type0} 0 R >> >> /Contents ${body} 0 R >>`));
  }
  objects[catalog - 1] = [`<< /Type /Catalog /Pages ${pages} 0 R >>`];
  objects[pages - 1] = [`<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(" ")}] /Count ${kids.length} >>`];
  const info = add(`<< /Title ${textString(title)} /Creator (HEARTHRECKONER) /CreationDate (${pdfDate(new Date())}) >>`);

  const chunks = [encoder.encode("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")];
  let length = chunks[0].length;
  const offsets = [];
  const put = (part) => {
    const bytes = typeof part === "string" ? encoder.encode(part) : part;
    chunks.push(bytes);
    length += bytes.length;
  };
  objects.forEach((parts, i) => {
    offsets.push(length);
    put(`${i + 1} 0 obj\n`);
    parts.forEach(put);
    put("\nendobj\n");
  });
  const xref = length;
  put(`xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`);
  for (const offset of offsets) put(`${String(offset).padStart(10, "0")} 00000 n \n`);
  put(`trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R /Info ${info} 0 R >>\nstartxref\n${xref}\n%%EOF\n`);
  return new Blob(chunks, { type: "application/pdf" });
}

