/*
 * Checks the bytes a ScreenWriter sends to turn one 25 by 80 ScreenImage into the next on
 * terminals with differing capabilities. Most tests build an image with filled() and print(), pass
 * it through the Writer fixture and compare the returned string with an exact sequence. The order
 * of draws within a test matters, because the writer remembers what the terminal shows, its
 * colours and its cursor from one frame to the next. The last test drops exact strings: it feeds
 * long random runs to an Emulator and compares the resulting cells, border and cursor with the
 * image.
 */
#include "terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "tty/terminfo_entry.h"

namespace hr {
namespace {

// The strings of an xterm entry with 256 colours and erasing in the background colour.
TerminalCapabilities xterm() {
    // These strings are the source of the literals expected below, so changing one means changing
    // those too. Tests that need a poorer terminal copy this entry and clear or replace single
    // fields.
    TerminalCapabilities caps;
    caps.cursorAddress = "\033[%i%p1%d;%p2%dH";
    caps.columnAddress = "\033[%i%p1%dG";
    caps.cursorRightBy = "\033[%p1%dC";
    caps.cursorLeft = "\b";
    caps.cursorDown = "\n";
    caps.carriageReturn = "\r";
    caps.clearScreen = "\033[H\033[2J";
    caps.clearToLineEnd = "\033[K";
    caps.clearToScreenEnd = "\033[J";
    caps.scrollRegion = "\033[%i%p1%d;%p2%dr";
    caps.scrollForward = "\n";
    caps.scrollForwardBy = "\033[%p1%dS";
    caps.plain = "\033(B\033[m";
    caps.originalColors = "\033[39;49m";
    // Colours 0 to 7 come out as 30 to 37, 8 to 15 as 90 to 97, and higher ones in the 38;5;n
    // form. Yellow, number 11 here, gives 9 followed by 11 - 8 = 3, so "\033[93m".
    caps.foreground = "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    caps.background = "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    caps.bold = "\033[1m";
    caps.blink = "\033[5m";
    caps.reverse = "\033[7m";
    caps.cursorHidden = "\033[?25l";
    caps.cursorNormal = "\033[?12l\033[?25h";
    caps.cursorLarge = "\033[?12;25h";
    caps.cursorStyle = "\033[%p1%d q";
    caps.keypadOn = "\033[?1h\033=";
    caps.keypadOff = "\033[?1l\033>";
    caps.errorTone = "\a";
    caps.wrapOff = "\033[?7l";
    caps.wrapOn = "\033[?7h";
    caps.colors = 256;
    caps.eraseInBackground = true;
    caps.fillParameters = terminfoParameters;
    return caps;
}

const std::string hide = "\033[?25l";
const std::string plain = "\033(B\033[m";
const std::string clear = "\033[H\033[2J";
// The colours of attribute 0x07: foreground 7 gives 37 and background 0 gives 40.
const std::string greyOnBlack = "\033[37m\033[40m";

// Takes the one-based numbers that appear in the sequence itself. The writer's Place counts from
// zero and %i in cursorAddress adds the one, so Place{20, 0} corresponds to at(21, 1).
std::string at(int row, int column) { return "\033[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }

// Puts one cell per byte, so text holds character codes of the PC screen and not UTF-8. Row and
// column count from one, and nothing wraps: the caller must keep the text within column 80.
void print(ScreenImage& image, int row, int column, std::string_view text, std::uint8_t attribute = 0x07) {
    for (char c : text) image.at(row, column++) = Cell{static_cast<std::uint8_t>(c), attribute};
}

// Sets the cells alone; the cursor and border keep the defaults of a new ScreenImage, under which
// the cursor is hidden.
ScreenImage filled(std::uint8_t attribute) {
    ScreenImage image;
    for (auto& row : image.cells)
        for (Cell& cell : row) cell = Cell{' ', attribute};
    return image;
}

// Gives the writer its size before the first draw. The capabilities are taken by value, so a test
// can alter its own copy afterwards and build a second Writer from it without disturbing the
// first.
struct Writer {
    explicit Writer(TerminalCapabilities caps = xterm(), int rows = 25, int columns = 80)
        : writer(std::move(caps), GlyphBytes::utf8()) {
        writer.resized(rows, columns);
    }
    // Starts from an empty string each time, so the result is the bytes of this one frame, while
    // the writer keeps its memory of the frames before.
    std::string draw(const ScreenImage& image) {
        std::string out;
        writer.draw(image, out);
        return out;
    }
    ScreenWriter writer;
};

// Most cells are 0x07 blanks, so clearing in grey on black already draws them and what is left is
// the text. The colours change once, for the 0x70 cells: background 7, foreground 0.
TEST(ScreenWriter, TheFirstFrameClearsInTheCommonColorThenWritesOnlyTheText) {
    Writer w;
    ScreenImage image = filled(0x07);
    print(image, 6, 19, "H E A R T H");
    print(image, 25, 1, "1", 0x07);
    // The last byte is the cell code 0x1B, not the start of an escape sequence; the UTF-8 glyph
    // table turns it into the left arrow U+2190 expected below.
    print(image, 25, 2, " 1 \x1b", 0x70);
    EXPECT_EQ(w.draw(image), hide + plain + greyOnBlack + clear + at(6, 19) + "H E A R T H" + at(25, 1) + "1" +
                                 "\033[30m\033[47m 1 \u2190");
    EXPECT_EQ(w.draw(image), "");  // nothing changed, nothing sent
}

TEST(ScreenWriter, ATypedDigitIsTheDigitAlone) {
    for (const std::uint8_t attribute : {std::uint8_t{0x07}, std::uint8_t{0x1E}}) {
        Writer w;
        ScreenImage image = filled(attribute);
        print(image, 16, 1, "Use keys F1 through F10 to choose a function ? ", attribute);
        print(image, 25, 2, " 1 \x1b", 0x70);  // drawn last, in other colours
        image.cursorVisible = true;
        image.cursorRow = 16;
        // The prompt is 47 characters long, so the entry starts in column 48.
        image.cursorColumn = 48;
        // The key row was drawn in 0x70, yet the first digit is expected without colour bytes.
        // This frame therefore has to end with the colours at the cursor selected again, as well
        // as with the cursor in place.
        w.draw(image);

        std::string sent;
        for (const char digit : std::string("123")) {
            // The digit goes into the old cursor column and the image's cursor moves one to the
            // right, which is where the terminal's cursor stands after writing it. No move is
            // needed, and the digits fill columns 48 to 50.
            print(image, 16, image.cursorColumn++, std::string(1, digit), attribute);
            sent += w.draw(image) + "|";
        }
        EXPECT_EQ(sent, "1|2|3|") << "attribute " << int{attribute};

        // Backspace, then Esc clearing the rest of the entry.
        print(image, 16, --image.cursorColumn, " ", attribute);
        // The cursor goes back from 51 to 50, a blank covers the digit and moves it on to 51, and
        // a second backspace returns it to 50.
        EXPECT_EQ(w.draw(image), "\b \b");
        print(image, 16, 48, "  ", attribute);
        image.cursorColumn = 48;
        // Two backspaces go from column 50 to 48. Erasing to the end of the line then takes three
        // bytes and leaves the cursor there, where two blanks would need two more backspaces. It
        // suits 0x1E as well, since this terminal erases in the current background.
        EXPECT_EQ(w.draw(image), "\b\b\033[K");
    }
}

TEST(ScreenWriter, ColorsAndBlinkGoOutOnlyWhereTheyChange) {
    Writer w;
    ScreenImage image = filled(0x1E);  // yellow on blue
    w.draw(image);
    print(image, 3, 1, "AB", 0x1E);
    print(image, 3, 3, "CD", 0x70);  // black on light grey
    print(image, 3, 5, "EF", 0x9E);  // yellow on blue, blinking
    print(image, 3, 7, "GH", 0x1E);
    // The clear left yellow on blue selected, so AB needs no colours. Blink is switched off by the
    // plain string, which resets the colours too, so GH has to select both again although they
    // equal those of EF.
    EXPECT_EQ(w.draw(image),
              at(3, 1) + "AB" + "\033[30m\033[47mCD" + "\033[93m\033[44m\033[5mEF" + plain + "\033[93m\033[44mGH");
}

TEST(ScreenWriter, TheCursorShapeAndVisibilityGoOutOnlyWhenTheyChange) {
    Writer w;
    ScreenImage image = filled(0x07);
    image.cursorVisible = true;
    image.cursorRow = 10;
    image.cursorColumn = 5;
    // With a visible cursor the first frame ends by placing and showing it, and no hide comes
    // first. Style 3 is the underline shape and style 1, expected next, the block.
    EXPECT_EQ(w.draw(image), plain + greyOnBlack + clear + at(10, 5) + "\033[?12l\033[?25h\033[3 q");
    image.cursorBlock = true;
    EXPECT_EQ(w.draw(image), "\033[?12;25h\033[1 q");
    image.cursorColumn = 6;
    // Moving from column 5 to 6 with cursorRightBy would take four bytes; rewriting the blank cell
    // in column 5 takes one and changes nothing on the screen.
    EXPECT_EQ(w.draw(image), " ");  // a blank written again is the shortest move
    EXPECT_EQ(w.draw(image), "");
    image.cursorVisible = false;
    print(image, 1, 1, "X");
    EXPECT_EQ(w.draw(image), hide + at(1, 1) + "X");  // hidden before anything is drawn
    EXPECT_EQ(w.draw(image), "");

    // Giving the terminal back: plain colours, the normal cursor, the keypad as it was, the cursor placed.
    std::string out;
    // The cursor was hidden by the last frames, so finish() has to show it again, and style 0
    // hands its shape back to the terminal's default.
    w.writer.finish(ScreenWriter::Place{20, 0}, out);
    EXPECT_EQ(out, "\033[39;49m" + plain + "\033[?12l\033[?25h" + "\033[0 q" + "\033[?1l\033>" + at(21, 1));
}

// The terminal has 5 rows and 20 columns more than the image. Red is 4 in the PC's order and 1 in
// the terminal's, hence 41.
TEST(ScreenWriter, ALargerTerminalShowsTheBorderColorAroundTheScreenAndNoEraseReachesIntoIt) {
    Writer w(xterm(), 30, 100);
    ScreenImage image = filled(0x07);
    image.borderColor = 4;  // red
    // The clear leaves the cursor at the top left, so moving right by 80 reaches column 81, the
    // first border column. The erase then paints the rest of the row red.
    std::string border = "\033[80C\033[41m\033[K";
    for (int row = 2; row <= 25; ++row) border += at(row, 81) + "\033[K";
    // From row 25 a carriage return and a line feed reach the start of row 26, and one erase to
    // the end of the screen colours rows 26 to 30.
    border += "\r\n\033[J";
    EXPECT_EQ(w.draw(image), hide + plain + greyOnBlack + clear + border);
    EXPECT_EQ(w.draw(image), "");

    print(image, 10, 1, "123");
    // The border left the red background selected while the foreground is still grey, so the
    // background alone is sent.
    EXPECT_EQ(w.draw(image), at(10, 1) + "\033[40m123");
    print(image, 10, 1, "   ");
    // An erase here would run on through column 100 and paint the border black. On an 80-column
    // terminal the same change could use it.
    EXPECT_EQ(w.draw(image), "\r   ");  // blanks written, not erased to the end of the terminal's line
}

TEST(ScreenWriter, WithoutErasingInTheBackgroundEveryCellIsWritten) {
    TerminalCapabilities caps = xterm();
    caps.eraseInBackground = false;
    Writer w(caps);
    const ScreenImage image = filled(0x1E);
    // A clear on such a terminal leaves its own colours behind, so the original colours are
    // restored first and yellow on blue is selected afterwards.
    std::string expected = hide + plain + "\033[39;49m" + clear + "\033[93m\033[44m";
    // Row 1 needs no address because the clear homes the cursor. Later rows do, because 80
    // characters leave the cursor held at the right margin.
    for (int row = 1; row <= 25; ++row) expected += (row > 1 ? at(row, 1) : "") + std::string(80, ' ');
    EXPECT_EQ(w.draw(image), expected);
}

TEST(ScreenWriter, TheBottomRightCellNeverScrollsATerminalThatWrapsThere) {
    TerminalCapabilities caps = xterm();
    caps.scrollsAtLastCell = true;
    Writer w(caps);
    ScreenImage image = filled(0x07);
    w.draw(image);
    print(image, 25, 79, "AB");
    // A goes out normally; B, in the last cell, is written with wrapping off so that the terminal
    // cannot scroll, and wrapping is switched back on at once.
    EXPECT_EQ(w.draw(image), at(25, 79) + "A\033[?7lB\033[?7h");

    caps.wrapOff.clear();
    Writer without(caps);
    without.draw(filled(0x07));
    // With no string to switch wrapping off, the last cell is left as it was, because a missing B
    // does less harm than a scrolled screen.
    EXPECT_EQ(without.draw(image), at(25, 79) + "A");
}

TEST(ScreenWriter, WithoutColorsTheKeyLabelsAreReverseAndBrightLetteringBold) {
    TerminalCapabilities caps = xterm();
    caps.colors = 0;
    Writer w(caps);
    ScreenImage image = filled(0x07);
    print(image, 25, 1, "1", 0x07);
    print(image, 25, 2, " 1", 0x70);
    print(image, 25, 4, "!", 0x0F);
    // Reverse is dropped through the plain string before bold starts, or the exclamation mark
    // would be reversed as well. With no colours available, no colour sequence is sent.
    EXPECT_EQ(w.draw(image), hide + plain + clear + at(25, 1) + "1\033[7m 1" + plain + "\033[1m!");
}

TEST(ScreenWriter, ASmallTerminalShowsTheNoticeUntilTheScreenFitsAgain) {
    Writer w(xterm(), 20, 60);
    ScreenImage image = filled(0x1E);
    image.cursorVisible = true;
    const std::string notice =
        plain + "\033[39;49m" + clear + at(1, 1) + "Please make this terminal at least 80 x 25 (it is 60 x 20)" + hide;
    // The size reads columns first, 60 x 20, although resized() takes rows first. The notice is 58
    // characters long and so fits on one row of 60.
    EXPECT_EQ(w.draw(image), notice);
    EXPECT_TRUE(w.writer.noticeShown());
    EXPECT_EQ(w.draw(image), "");
    w.writer.resized(25, 80);
    // The notice overwrote the terminal, so the image is drawn afresh with a clear in its own
    // colours. The cursor was already hidden, and the clear leaves it at the home position where
    // the image wants it.
    EXPECT_EQ(w.draw(image), plain + "\033[93m\033[44m" + clear + "\033[?12l\033[?25h\033[3 q");
    EXPECT_FALSE(w.writer.noticeShown());
}

TEST(ScreenWriter, TheNoticeWrapsToTheTerminalAndSaysHowToSetASizeItDoesNotTell) {
    // Lines break at spaces. At 10 columns "make this" takes 9 and "terminal" moves to the next
    // row; at 4 columns "Please" is cut into "Plea" and "se".
    const struct {
        int rows, columns;
        bool told;
        std::vector<std::string> lines;
    } cases[] = {
        {20, 10, true, {"Please", "make this", "terminal", "at least", "80 x 25", "(it is 10", "x 20)"}},
        {3, 10, true, {"Please", "make this", "terminal"}},  // what does not fit is left out
        {24,
         80,
         false,
         {"Please make this terminal at least 80 x 25 (it tells no size; set one with stty", "rows 25 cols 80)"}},
        {5, 4, true, {"Plea", "se", "make", "this", "term"}},  // a word longer than a row is cut
    };
    for (const auto& c : cases) {
        Writer w(xterm(), c.rows, c.columns);
        w.writer.setSizeAdvice("set one with stty rows 25 cols 80");  // the host's
        // Repeats the constructor's call with the extra argument. Nothing has been drawn in
        // between, so the notice follows this one, and the advice appears just in the case where
        // the size is not told.
        w.writer.resized(c.rows, c.columns, c.told);
        std::string expected = plain + "\033[39;49m" + clear;
        for (std::size_t row = 0; row < c.lines.size(); ++row)
            expected += at(static_cast<int>(row) + 1, 1) + c.lines[row];
        EXPECT_EQ(w.draw(filled(0x07)), expected + hide) << c.columns << " x " << c.rows;
    }
}

TEST(ScreenWriter, AScrolledWindowIsMovedByTheTerminalAndOnlyItsNewRowsDrawn) {
    // Row and first enter as a sum, so row r of the window starting at n equals row r + n of the
    // one starting at 0. That makes the second image a true scroll of the first.
    const auto window = [](std::uint8_t attribute, int first) {
        ScreenImage image = filled(attribute);
        // Rows unlike their neighbours, as a table's are.
        for (int row = 1; row <= 24; ++row) {
            // Lengths run from 1 to 31 in steps of 5, so neighbouring rows differ in length as
            // well as in letter.
            const auto length = static_cast<std::size_t>(1 + (first + row) % 7 * 5);
            print(image, row, 1, std::string(length, static_cast<char>('A' + (first + row) % 26)), attribute);
        }
        print(image, 25, 1, "1 KEYS", 0x70);
        image.cursorVisible = true;
        image.cursorRow = 24;
        image.cursorColumn = 16;
        return image;
    };
    // The region covers rows 1 to 24 and keeps the key labels in row 25 still. Setting a region
    // homes the cursor, which is why the expected strings address row 24 again after each change.
    const std::string region = "\033[1;24r", whole = "\033[1;25r";
    TerminalCapabilities noBce = xterm();
    noBce.eraseInBackground = false;
    TerminalCapabilities noRegion = xterm();
    noRegion.scrollRegion.clear();
    // The shorter way to scroll is expected: three line feeds take 3 bytes against 4 for
    // "\033[3S", while for nine rows "\033[9S" is shorter.
    const struct {
        TerminalCapabilities caps;
        std::uint8_t attribute;
        int by;
        std::string expected;  // empty: a redraw, without the region
    } cases[] = {
        {xterm(), 0x07, 1, region + at(24, 1) + "\n" + whole + at(24, 1) + "NUMBER TO ADD: "},
        {xterm(), 0x1E, 3, region + at(24, 1) + "\n\n\n" + whole + at(24, 1) + "NUMBER TO ADD: "},
        {xterm(), 0x07, 9, region + at(24, 1) + "\033[9S" + whole + at(24, 1) + "NUMBER TO ADD: "},
        // The terminal erases in its own colours: the new row is written whole.
        {noBce, 0x1E, 1,
         region + at(24, 1) + "\n" + whole + at(24, 1) + "NUMBER TO ADD: " + std::string(65, ' ') + at(24, 16)},
        {noRegion, 0x07, 1, ""},
    };
    for (const auto& c : cases) {
        Writer w(c.caps);
        w.draw(window(c.attribute, 0));
        ScreenImage scrolled = window(c.attribute, c.by);
        // window() also filled the rows that scrolled into view, so they are blanked here. For a
        // scroll by 3 those are rows 22 to 24.
        for (int row = 25 - c.by; row <= 24; ++row) print(scrolled, row, 1, std::string(80, ' '), c.attribute);
        print(scrolled, 24, 1, "NUMBER TO ADD: ", c.attribute);
        const std::string sent = w.draw(scrolled);
        if (c.expected.empty()) {
            EXPECT_EQ(sent.find(region), std::string::npos);
            EXPECT_GT(sent.size(), 300U) << "a redraw of the 24 rows";
        } else {
            EXPECT_EQ(sent, c.expected) << "by " << c.by << ", attribute " << int{c.attribute};
        }
    }
}

// A terminal of the xterm kind, as far as the writer drives one: it keeps
// what each cell shows, so that a run of updates can be checked against the
// images they were for. A scroll of the whole screen is a fault of the
// writer's; a scroll of a smaller region is what the terminal does.
class Emulator {
public:
    // The glyph is a string because one cell may hold several UTF-8 bytes.
    struct Look {
        std::string glyph = " ";
        int foreground = -1;  // -1: the terminal's own colour
        int background = -1;
        bool blink = false;
        friend bool operator==(const Look&, const Look&) = default;
    };

    Emulator(int rows, int columns, bool eraseInBackground)
        : rows_(rows),
          columns_(columns),
          bce_(eraseInBackground),
          cells_(static_cast<std::size_t>(rows * columns)),
          bottom_(rows - 1) {}

    // Rows and columns count from zero here and throughout the emulator, unlike in
    // ScreenImage::at().
    const Look& at(int row, int column) const { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }
    int row() const { return row_; }
    int column() const { return column_; }

    // Each branch moves i past what it consumed. No partial sequence is kept between calls, so an
    // escape sequence or a UTF-8 character must arrive whole in one call.
    void feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            const char c = bytes[i];
            if (c == '\033') {
                i = escape(bytes, i + 1);
            } else if (c == '\b') {
                column_ = std::max(column_ - 1, 0), ++i, wrapNext_ = false;
            } else if (c == '\r') {
                column_ = 0, ++i, wrapNext_ = false;
            } else if (c == '\n') {
                ++i, wrapNext_ = false;
                lineFeed();
                // A fatal assertion in lineFeed() leaves just that function, so the caller has to
                // look for it and stop here.
                if (::testing::Test::HasFatalFailure()) return;
            } else if (c == '\a') {
                ++i;
            } else {
                std::size_t length = 1;
                // UTF-8 continuation bytes have 10 as their top bits. The arrow U+2190 is three
                // bytes and fills one cell.
                while (i + length < bytes.size() && (static_cast<unsigned char>(bytes[i + length]) & 0xC0) == 0x80)
                    ++length;
                put(std::string(bytes.substr(i, length)));
                i += length;
            }
        }
    }

private:
    // Takes the index of the byte after the escape character and returns the index after the whole
    // sequence.
    std::size_t escape(std::string_view bytes, std::size_t at) {
        if (bytes[at] == '(') return at + 2;                      // character set
        if (bytes[at] == '=' || bytes[at] == '>') return at + 1;  // keypad
        EXPECT_EQ(bytes[at], '[');
        ++at;
        const bool isPrivate = bytes[at] == '?';
        if (isPrivate) ++at;
        // Starting with a single 0 makes the bare "\033[m" reach sgr() as 0, a full reset.
        std::vector<int> numbers{0};
        bool any = false;
        while (std::isdigit(static_cast<unsigned char>(bytes[at])) != 0 || bytes[at] == ';') {
            if (bytes[at] == ';') {
                numbers.push_back(0);
            } else {
                numbers.back() = numbers.back() * 10 + (bytes[at] - '0');
                any = true;
            }
            ++at;
        }
        if (bytes[at] == ' ') return at + 2;  // cursor style
        const char final = bytes[at];
        if (isPrivate) return at + 1;  // modes
        // A missing or zero parameter counts as the default, so "\033[C" moves by one.
        const auto number = [&](std::size_t n, int otherwise) {
            return n < numbers.size() && (any && numbers[n] != 0) ? numbers[n] : otherwise;
        };
        wrapNext_ = false;
        switch (final) {
            case 'H':
                row_ = number(0, 1) - 1;
                column_ = numbers.size() > 1 && numbers[1] != 0 ? numbers[1] - 1 : 0;
                break;
            case 'G': column_ = number(0, 1) - 1; break;
            case 'C': column_ = std::min(column_ + number(0, 1), columns_ - 1); break;
            // A cursor inside or above the region stops at its bottom row and does not scroll,
            // which is what sets this sequence apart from a line feed.
            case 'B': row_ = std::min(row_ + number(0, 1), row_ <= bottom_ ? bottom_ : rows_ - 1); break;
            case 'K': erase(row_, column_, row_, columns_); break;
            case 'r':  // the region; the cursor goes home
                top_ = number(0, 1) - 1;
                bottom_ = number(1, rows_) - 1;
                row_ = 0;
                column_ = 0;
                break;
            case 'S': scrollRegion(number(0, 1)); break;
            case 'J':
                if (numbers[0] == 2) {
                    erase(0, 0, rows_ - 1, columns_);
                } else {
                    // The rest of the cursor's row goes first, then the rows below. On the last
                    // row the second call starts past its end row and does nothing.
                    erase(row_, column_, row_, columns_);
                    erase(row_ + 1, 0, rows_ - 1, columns_);
                }
                break;
            case 'm':
                for (const int n : numbers) sgr(n);
                break;
            default: ADD_FAILURE() << "unexpected sequence ending in " << final;
        }
        return at + 1;
    }

    // Numbers are taken one at a time, which works because the PC's sixteen colours stay out of
    // the 38;5;n form; there the 5 would be read as blink.
    void sgr(int n) {
        if (n == 0) pen_ = Look{};
        if (n == 5) pen_.blink = true;
        if (n >= 30 && n <= 37) pen_.foreground = n - 30;
        if (n >= 90 && n <= 97) pen_.foreground = n - 90 + 8;
        if (n >= 40 && n <= 47) pen_.background = n - 40;
        if (n >= 100 && n <= 107) pen_.background = n - 100 + 8;
        if (n == 39) pen_.foreground = -1;
        if (n == 49) pen_.background = -1;
    }

    // The end row is included and the end column is not. The first row starts at fromColumn, later
    // ones at 0. Without erasing in the background colour the cells fall back to the terminal's
    // own, -1.
    void erase(int fromRow, int fromColumn, int toRow, int endColumn) {
        Look blank;
        if (bce_) blank.background = pen_.background;
        for (int r = fromRow; r <= toRow; ++r)
            for (int c = r == fromRow ? fromColumn : 0; c < endColumn; ++c)
                cells_[static_cast<std::size_t>(r * columns_ + c)] = blank;
    }

    // Down a row; at the bottom of the region the region scrolls, at the bottom of the screen outside it nothing.
    void lineFeed() {
        if (row_ == bottom_) {
            ASSERT_FALSE(top_ == 0 && bottom_ == rows_ - 1) << "the screen scrolled";
            scrollRegion(1);
        } else if (row_ < rows_ - 1) {
            ++row_;
        }
    }

    void scrollRegion(int lines) {
        for (int n = 0; n < lines; ++n) {
            // Moves the region's rows up by one; copying forwards is right because the destination
            // lies before the source. With rows 0 to 23, rows 1 to 23 land on 0 to 22 and row 23
            // is erased.
            std::move(cells_.begin() + (top_ + 1) * columns_, cells_.begin() + (bottom_ + 1) * columns_,
                      cells_.begin() + top_ * columns_);
            erase(bottom_, 0, bottom_, columns_);
        }
    }

    void put(std::string glyph) {
        // A glyph in the last column leaves the cursor there and the wrap waits for the next
        // glyph. So the bottom right cell can be filled without scrolling, and one glyph more
        // triggers the fault in lineFeed().
        if (wrapNext_) {
            column_ = 0;
            wrapNext_ = false;
            lineFeed();
            if (::testing::Test::HasFatalFailure()) return;
        }
        Look look = pen_;
        look.glyph = std::move(glyph);
        cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = look;
        if (column_ == columns_ - 1)
            wrapNext_ = true;
        else
            ++column_;
    }

    int rows_;
    int columns_;
    bool bce_;
    std::vector<Look> cells_;
    Look pen_;
    int row_ = 0;
    int column_ = 0;
    bool wrapNext_ = false;
    int top_ = 0;  // the scrolling region's rows
    int bottom_;
};

// How a cell of the image must look: the PC colours in the terminal's order,
// bright ones from 8. A blank shows only its background.
Emulator::Look lookOf(const Cell& cell, const GlyphBytes& glyphs) {
    // The PC has blue in bit 0 and red in bit 2, the terminal the other way round. For 0x1E the
    // foreground is 6 to 3 plus 8, so 11, and the background 1 to 4. Bit 7 means blink, so
    // backgrounds are never bright.
    constexpr std::array<int, 8> ansi = {0, 4, 2, 6, 1, 5, 3, 7};
    return {std::string(glyphs.of(cell.ch)), ansi[cell.attr & 7] + (cell.attr & 8), ansi[(cell.attr >> 4) & 7],
            (cell.attr & 0x80) != 0};
}

// Levels out what cannot be seen on a blank, so that the writer may erase a cell or write a space
// in whichever foreground is selected.
Emulator::Look visible(Emulator::Look look) {
    if (look.glyph == " ") look.foreground = 0, look.blink = false;
    return look;
}

TEST(ScreenWriter, AnyRunOfImagesLeavesTheTerminalShowingTheLastOne) {
    // How the terminal scrolls its region: a line feed (ind) or a request for several (indn) at its
    // bottom, both, a cursor-down that is a line feed (cud1), or no region at all.
    enum class Scrolling { both, cursorDown, request, none };
    // 25 by 80 leaves no border, 27 by 81 one of a single column, and 30 by 100 a wide one.
    const struct {
        int rows, columns;
        bool eraseInBackground;
        Scrolling scrolling;
    } terminals[] = {{25, 80, true, Scrolling::both},      {25, 80, false, Scrolling::cursorDown},
                     {30, 100, true, Scrolling::both},     {27, 81, false, Scrolling::request},
                     {30, 100, false, Scrolling::request}, {25, 80, true, Scrolling::none}};
    constexpr std::array<std::uint8_t, 6> attributes = {0x07, 0x1E, 0x70, 0x4E, 0x9E, 0x0F};
    const GlyphBytes glyphs = GlyphBytes::utf8();
    for (const auto& terminal : terminals) {
        TerminalCapabilities caps = xterm();
        caps.eraseInBackground = terminal.eraseInBackground;
        if (terminal.scrolling == Scrolling::none) caps.scrollRegion.clear();
        // Emptying these strings leaves the writer one way to scroll. For cursorDown that is the
        // line feed in cursorDown itself; for request, cursorDown becomes "\033[B", which cannot
        // scroll, so scrollForwardBy remains.
        if (terminal.scrolling == Scrolling::cursorDown || terminal.scrolling == Scrolling::request)
            caps.scrollForward.clear();
        if (terminal.scrolling == Scrolling::cursorDown) caps.scrollForwardBy.clear();
        if (terminal.scrolling == Scrolling::request) caps.cursorDown = "\033[B";
        const std::string region = "\033[1;24r";
        int scrolls = 0;
        Writer w(caps, terminal.rows, terminal.columns);
        Emulator screen(terminal.rows, terminal.columns, terminal.eraseInBackground);
        // Seeded anew for each terminal, so they all go through the same run of images and a
        // failing step can be repeated.
        std::mt19937 random(12345);
        const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        ScreenImage image = filled(0x07);
        for (int step = 0; step < 1000; ++step) {
            const std::uint8_t attribute = attributes[static_cast<std::size_t>(pick(6))];
            switch (pick(10)) {
                case 0: image = filled(attribute); break;
                case 1: image.borderColor = pick(16); break;
                case 2:
                    image.cursorVisible = pick(3) != 0;
                    image.cursorBlock = pick(2) == 0;
                    break;
                case 8: {  // the text window scrolled up, as printing past row 24 does, and perhaps a new line
                    const int by = pick(3) == 0 ? 1 + pick(23) : 1;
                    // Works in place from the top down: row r takes row r + by, which has not been
                    // overwritten yet. With by at most 23, at least one old row survives.
                    for (int r = 1; r <= 24; ++r)
                        for (int c = 1; c <= 80; ++c)
                            image.at(r, c) = r + by <= 24 ? image.at(r + by, c) : Cell{' ', attribute};
                    if (pick(2) == 0) print(image, 24, 1 + pick(10), "NUMBER TO ADD: ", attribute);
                    if (pick(2) == 0) {
                        image.at(1 + pick(24), 1 + pick(80)) = Cell{'B', attributes[static_cast<std::size_t>(pick(6))]};
                    }
                    break;
                }
                case 3: {  // blanks from a cell to the end of its row, as Esc leaves an entry
                    const int row = 1 + pick(25);
                    for (int c = 1 + pick(80); c <= 80; ++c) image.at(row, c) = Cell{' ', attribute};
                    break;
                }
                default: {  // a run of text or one typed character, often near the right margin
                    const int row = 1 + pick(25);
                    const int column = pick(4) == 0 ? 73 + pick(8) : 1 + pick(80);
                    const int length = pick(4) == 0 ? 1 + pick(20) : 1;
                    for (int c = column; c < column + length && c <= 80; ++c) {
                        // Few letters and mixed colours, so that cells left as they were lie between changed ones.
                        const int kind = pick(10);
                        // One code in ten is from 1 to 31, one from 128 to 255, three are blanks
                        // and five are A or B. Repeats are frequent, so unchanged cells often sit
                        // between changed ones.
                        const auto ch = static_cast<std::uint8_t>(kind == 0   ? 1 + pick(31)
                                                                  : kind == 1 ? 128 + pick(128)
                                                                  : kind < 5  ? ' '
                                                                              : 'A' + pick(2));
                        image.at(row, c) =
                            Cell{ch, pick(4) == 0 ? attributes[static_cast<std::size_t>(pick(6))] : attribute};
                    }
                    image.cursorRow = row;
                    // Text reaching the margin leaves the cursor in column 80, the case where the
                    // terminal's own cursor is waiting to wrap.
                    image.cursorColumn = std::min(column + length, 80);
                }
            }
            const std::string sent = w.draw(image);
            scrolls += sent.find(region) != std::string::npos ? 1 : 0;
            screen.feed(sent);
            // feed() returns early after a fatal failure, and comparing a half-updated screen
            // would add nothing.
            if (HasFatalFailure()) return;
            for (int r = 0; r < terminal.rows; ++r) {
                for (int c = 0; c < terminal.columns; ++c) {
                    const Emulator::Look& shown = screen.at(r, c);
                    if (r < 25 && c < 80) {
                        const Cell& cell = image.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                        ASSERT_EQ(visible(shown), visible(lookOf(cell, glyphs)))
                            << "row " << r + 1 << " column " << c + 1 << " after step " << step << " on "
                            << terminal.columns << "x" << terminal.rows;
                    } else {
                        // Border cells are compared by background alone, so it does not matter
                        // whether they were erased or written as blanks.
                        ASSERT_EQ(shown.background,
                                  (std::array{0, 4, 2, 6, 1, 5, 3, 7}[image.borderColor & 7]) + (image.borderColor & 8))
                            << "border row " << r + 1 << " column " << c + 1 << " after step " << step;
                    }
                }
            }
            // A hidden cursor may be left wherever drawing ended.
            if (image.cursorVisible) {
                ASSERT_EQ(screen.row(), image.cursorRow - 1) << "after step " << step;
                ASSERT_EQ(screen.column(), image.cursorColumn - 1) << "after step " << step;
            }
        }
        // The cell checks would also pass if the writer redrew everything, so the count shows that
        // scrolling by region was really used.
        if (terminal.scrolling == Scrolling::none)
            EXPECT_EQ(scrolls, 0);
        else
            EXPECT_GT(scrolls, 20) << "on " << terminal.columns << "x" << terminal.rows;
    }
}

}  // namespace
}  // namespace hr
