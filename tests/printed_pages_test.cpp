// The line printer's sheets for the channel's bytes, read back as the text
// job the spooler gets.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "paper/printed_pages.h"
#include "printer/modules/cups/spooler_text.h"

namespace hr::paper {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies by iterator, so a zero byte inside the text is kept, and characters above 127 keep their
// eight bits.
Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The lines "L1" to "Ln", each ended as the channel ends a line.
std::string numberedLines(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) text += "L" + std::to_string(i) + "\r\n";
    return text;
}

std::string numberedText(int first, int last) {
    std::string text;
    // The newline goes before each line but the first, so the text ends without one:
    // numberedText(1, 2) gives "L1\nL2". This matches a job whose trailing line end is dropped.
    for (int i = first; i <= last; ++i) text += (i > first ? "\n" : "") + ("L" + std::to_string(i));
    return text;
}

const std::string reset = "\x1b@\r\n";
const std::string formFeedLine = "\x0c\r\n";

TEST(PrintedPages, SheetsAsTheSpoolerGetsThem) {
    // Exactly one full row: one character more has to start the next row.
    const std::string eighty(80, 'x');
    // Each case gives the channel's bytes and the whole job expected. In the double width case 41
    // glyphs need 82 columns, so 40 fill the row, the last one runs on, and "z" lands on a third
    // row. The last case gives its length, 5, because the string would otherwise end at its zero
    // byte.
    const struct {
        const char* what;
        std::string bytes;
        std::string job;
    } cases[] = {
        {"reset alone", reset + reset, ""},
        {"line ends and form feeds alone", "\r\n" + formFeedLine + formFeedLine, ""},
        {"reset then a form that starts at the top", reset + "A\r\n" + formFeedLine, "A"},
        {"memo's two closing form feeds", "A\r\n" + formFeedLine + formFeedLine, "A"},
        {"leading and inner blank lines kept, trailing ones dropped", "\r\n\r\nA\r\n\r\n  B   \r\n\r\n" + formFeedLine,
         "\n\nA\n\n  B"},
        {"66 lines fill one sheet", numberedLines(1, 66) + formFeedLine, numberedText(1, 66)},
        {"the 67th line starts a second sheet", numberedLines(1, 67) + formFeedLine,
         numberedText(1, 66) + "\f" + numberedText(67, 67)},
        {"a form feed inside a line ends the sheet",
         "AB\x0c"
         "CD\r\n" +
             formFeedLine,
         "AB\fCD"},
        {"carriage return alone prints over the line", "ABC\rX\r\n" + formFeedLine, "XBC"},
        {"a line of 81 runs on to the next", eighty + "y\r\n", eighty + "\ny"},
        {"double width takes two columns, written once", "\x0e" + std::string(41, 'w') + "\r\nz",
         std::string(40, 'w') + "\nw\nz"},
        {"code page 437 glyphs in UTF-8", "M\x81ller \xb3\xc4\xab", "M\u00fcller \u2502\u2500\u00bd"},
        {"a reset on a printed sheet keeps its line end", "A\r\n" + reset + "B", "A\n\nB"},
        {"other controls print nothing",
         std::string("A\x00\x07\x09"
                     "B",
                     5),
         "AB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spoolerText(printedPages(bytesOf(c.bytes))), c.job) << c.what;
    }
}

TEST(PrintedPages, BlankSheetRunOffBetweenFormsComesOut) {
    // Takes the bare form feed without its line end, so that the second sheet starts at its very
    // top.
    std::string bytes = "A" + formFeedLine.substr(0, 1);
    // 66 line ends use up the whole second sheet, which puts "B" on the third.
    for (int i = 0; i < 66; ++i) bytes += "\r\n";
    bytes += "B";
    const auto sheets = printedPages(bytesOf(bytes));
    ASSERT_EQ(sheets.size(), 3u);
    // The blank sheet between two printed ones is sent as a single newline between form feeds, not
    // dropped as trailing blank sheets are.
    EXPECT_EQ(spoolerText(sheets), "A\f\n\fB");
}

TEST(PrintedPages, WideGlyphCoversItsCellAndTheNextUntilTheLineEnds) {
    const auto sheets =
        printedPages(bytesOf("ab\x0e"
                             "CD\r\ne"));
    ASSERT_EQ(sheets.size(), 1u);
    // The row's cells are a, b, wide C, the cell C covers, wide D: the two wide glyphs start at 2
    // and 4.
    const Line& first = sheets[0][0];
    EXPECT_EQ(first[1].glyph, U'b');
    EXPECT_FALSE(first[1].wide);
    EXPECT_EQ(first[2].glyph, U'C');
    EXPECT_TRUE(first[2].wide);
    // The covered cell holds a space, so a reader of the sheet must use the wide mark on the cell
    // before it to tell it from a printed blank.
    EXPECT_EQ(first[3].glyph, U' ');
    EXPECT_EQ(first[4].glyph, U'D');
    EXPECT_TRUE(first[4].wide);
    // Double width ends with the line: "e" on the second row is narrow although no byte switched
    // it off.
    EXPECT_FALSE(sheets[0][1][0].wide);
}

TEST(PrintedPages, FormEndsWithItsFormFeedLine) {
    EXPECT_TRUE(closesForm(bytesOf("A\r\n\x0c\r\n")));
    // The line feed after the form feed's carriage return is needed too; without it the form still
    // counts as open.
    EXPECT_FALSE(closesForm(bytesOf("A\r\n\x0c\r")));
    EXPECT_FALSE(closesForm(bytesOf("\x0c\r")));
}

}  // namespace
}  // namespace hr::paper
