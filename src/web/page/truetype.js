// What a PDF needs of a TrueType font: glyph numbers, the cell's advance, its
// extents. Pure: it reads the font's bytes.
export function readFont(buffer) {
  const data = new DataView(buffer);
  const tables = {};
  for (let i = 0, count = data.getUint16(4); i < count; ++i) {
    const at = 12 + i * 16;
    const tag = String.fromCharCode(...new Uint8Array(buffer, at, 4));
    tables[tag] = data.getUint32(at + 8);
  }
  const head = tables.head;
  const hhea = tables.hhea;
  const font = {
    unitsPerEm: data.getUint16(head + 18),
    box: [data.getInt16(head + 36), data.getInt16(head + 38), data.getInt16(head + 40), data.getInt16(head + 42)],
    ascent: data.getInt16(hhea + 4),
    descent: data.getInt16(hhea + 6),
    glyphs: new Map(),
  };
  // The Windows Unicode map (format 4): segments of codes with a delta or a glyph array.
  const cmap = tables.cmap;
  for (let i = 0, count = data.getUint16(cmap + 2); i < count; ++i) {
    const platform = data.getUint16(cmap + 4 + i * 8);
    const encoding = data.getUint16(cmap + 6 + i * 8);
    const sub = cmap + data.getUint32(cmap + 8 + i * 8);
    if (platform !== 3 || encoding !== 1 || data.getUint16(sub) !== 4) continue;
    const segments = data.getUint16(sub + 6) / 2;
    const ends = sub + 14;
    const starts = ends + segments * 2 + 2;
    const deltas = starts + segments * 2;
    const ranges = deltas + segments * 2;
    for (let s = 0; s < segments; ++s) {
      const start = data.getUint16(starts + s * 2);
      const end = data.getUint16(ends + s * 2);
      const delta = data.getInt16(deltas + s * 2);
      const range = data.getUint16(ranges + s * 2);
      for (let code = start; code <= end && code !== 0xffff; ++code) {
        let glyph = 0;
        if (range === 0) glyph = (code + delta) & 0xffff;
        else {
          glyph = data.getUint16(ranges + s * 2 + range + (code - start) * 2);
          if (glyph !== 0) glyph = (glyph + delta) & 0xffff;
        }
        if (glyph !== 0) font.glyphs.set(code, glyph);
      }
    }
  }
  const metrics = data.getUint16(hhea + 34);
  const zero = Math.min(font.glyphs.get(0x30) || 0, metrics - 1);
  font.advance = data.getUint16(tables.hmtx + zero * 4);
  return font;
}
