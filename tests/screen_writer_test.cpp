#include "terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace hr {
namespace {

// The strings of an xterm entry with 256 colours and erasing in the background colour.
TerminalCapabilities xterm() {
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
    caps.plain = "\033(B\033[m";
    caps.originalColours = "\033[39;49m";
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
    caps.colours = 256;
    caps.eraseInBackground = true;
    return caps;
}

const std::string hide = "\033[?25l";
const std::string plain = "\033(B\033[m";
const std::string clear = "\033[H\033[2J";
const std::string greyOnBlack = "\033[37m\033[40m";

std::string at(int row, int column) { return "\033[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }

void print(ScreenImage& image, int row, int column, std::string_view text, std::uint8_t attribute = 0x07) {
    for (char c : text) image.at(row, column++) = Cell{static_cast<std::uint8_t>(c), attribute};
}

ScreenImage filled(std::uint8_t attribute) {
    ScreenImage image;
    for (auto& row : image.cells)
        for (Cell& cell : row) cell = Cell{' ', attribute};
    return image;
}

struct Writer {
    explicit Writer(TerminalCapabilities caps = xterm(), int rows = 25, int columns = 80)
        : writer(std::move(caps), GlyphBytes::utf8()) {
        writer.resized(rows, columns);
    }
    std::string draw(const ScreenImage& image) {
        std::string out;
        writer.draw(image, out);
        return out;
    }
    ScreenWriter writer;
};

TEST(ScreenWriter, TheFirstFrameClearsInTheCommonColourThenWritesOnlyTheText) {
    Writer w;
    ScreenImage image = filled(0x07);
    print(image, 6, 19, "H E A R T H");
    print(image, 25, 1, "1", 0x07);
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
        image.cursorColumn = 48;
        w.draw(image);

        std::string sent;
        for (const char digit : std::string("123")) {
            print(image, 16, image.cursorColumn++, std::string(1, digit), attribute);
            sent += w.draw(image) + "|";
        }
        EXPECT_EQ(sent, "1|2|3|") << "attribute " << int{attribute};

        // Backspace, then Esc clearing the rest of the entry.
        print(image, 16, --image.cursorColumn, " ", attribute);
        EXPECT_EQ(w.draw(image), "\b \b");
        print(image, 16, 48, "  ", attribute);
        image.cursorColumn = 48;
        EXPECT_EQ(w.draw(image), "\b\b\033[K");
    }
}

TEST(ScreenWriter, ColoursAndBlinkGoOutOnlyWhereTheyChange) {
    Writer w;
    ScreenImage image = filled(0x1E);  // yellow on blue
    w.draw(image);
    print(image, 3, 1, "AB", 0x1E);
    print(image, 3, 3, "CD", 0x70);  // black on light grey
    print(image, 3, 5, "EF", 0x9E);  // yellow on blue, blinking
    print(image, 3, 7, "GH", 0x1E);
    EXPECT_EQ(w.draw(image),
              at(3, 1) + "AB" + "\033[30m\033[47mCD" + "\033[93m\033[44m\033[5mEF" + plain + "\033[93m\033[44mGH");
}

TEST(ScreenWriter, TheCursorShapeAndVisibilityGoOutOnlyWhenTheyChange) {
    Writer w;
    ScreenImage image = filled(0x07);
    image.cursorVisible = true;
    image.cursorRow = 10;
    image.cursorColumn = 5;
    EXPECT_EQ(w.draw(image), plain + greyOnBlack + clear + at(10, 5) + "\033[?12l\033[?25h\033[3 q");
    image.cursorBlock = true;
    EXPECT_EQ(w.draw(image), "\033[?12;25h\033[1 q");
    image.cursorColumn = 6;
    EXPECT_EQ(w.draw(image), " ");  // a blank written again is the shortest move
    EXPECT_EQ(w.draw(image), "");
    image.cursorVisible = false;
    print(image, 1, 1, "X");
    EXPECT_EQ(w.draw(image), hide + at(1, 1) + "X");  // hidden before anything is drawn
    EXPECT_EQ(w.draw(image), "");

    // Giving the terminal back: plain colours, the normal cursor, the keypad as it was, the cursor placed.
    std::string out;
    w.writer.finish(ScreenWriter::Place{20, 0}, out);
    EXPECT_EQ(out, "\033[39;49m" + plain + "\033[?12l\033[?25h" + "\033[0 q" + "\033[?1l\033>" + at(21, 1));
}

TEST(ScreenWriter, ALargerTerminalShowsTheBorderColourAroundTheScreenAndNoEraseReachesIntoIt) {
    Writer w(xterm(), 30, 100);
    ScreenImage image = filled(0x07);
    image.borderColor = 4;  // red
    std::string border = "\033[80C\033[41m\033[K";
    for (int row = 2; row <= 25; ++row) border += at(row, 81) + "\033[K";
    border += "\r\n\033[J";
    EXPECT_EQ(w.draw(image), hide + plain + greyOnBlack + clear + border);
    EXPECT_EQ(w.draw(image), "");

    print(image, 10, 1, "123");
    EXPECT_EQ(w.draw(image), at(10, 1) + "\033[40m123");
    print(image, 10, 1, "   ");
    EXPECT_EQ(w.draw(image), "\r   ");  // blanks written, not erased to the end of the terminal's line
}

TEST(ScreenWriter, WithoutErasingInTheBackgroundEveryCellIsWritten) {
    TerminalCapabilities caps = xterm();
    caps.eraseInBackground = false;
    Writer w(caps);
    const ScreenImage image = filled(0x1E);
    std::string expected = hide + plain + "\033[39;49m" + clear + "\033[93m\033[44m";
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
    EXPECT_EQ(w.draw(image), at(25, 79) + "A\033[?7lB\033[?7h");

    caps.wrapOff.clear();
    Writer without(caps);
    without.draw(filled(0x07));
    EXPECT_EQ(without.draw(image), at(25, 79) + "A");
}

TEST(ScreenWriter, WithoutColoursTheKeyLabelsAreReverseAndBrightLetteringBold) {
    TerminalCapabilities caps = xterm();
    caps.colours = 0;
    Writer w(caps);
    ScreenImage image = filled(0x07);
    print(image, 25, 1, "1", 0x07);
    print(image, 25, 2, " 1", 0x70);
    print(image, 25, 4, "!", 0x0F);
    EXPECT_EQ(w.draw(image), hide + plain + clear + at(25, 1) + "1\033[7m 1" + plain + "\033[1m!");
}

TEST(ScreenWriter, ASmallTerminalShowsTheNoticeUntilTheScreenFitsAgain) {
    Writer w(xterm(), 20, 60);
    ScreenImage image = filled(0x1E);
    image.cursorVisible = true;
    const std::string notice =
        plain + "\033[39;49m" + clear + at(1, 1) + "Please make this terminal at least 80 x 25 (it is 60 x 20)" + hide;
    EXPECT_EQ(w.draw(image), notice);
    EXPECT_TRUE(w.writer.noticeShown());
    EXPECT_EQ(w.draw(image), "");
    w.writer.resized(25, 80);
    EXPECT_EQ(w.draw(image), plain + "\033[93m\033[44m" + clear + "\033[?12l\033[?25h\033[3 q");
    EXPECT_FALSE(w.writer.noticeShown());
}

// A terminal of the xterm kind, as far as the writer drives one: it keeps
// what each cell shows, so that a run of updates can be checked against the
// images they were for.
class Emulator {
public:
    struct Look {
        std::string glyph = " ";
        int foreground = -1;  // -1: the terminal's own colour
        int background = -1;
        bool blink = false;
        friend bool operator==(const Look&, const Look&) = default;
    };

    Emulator(int rows, int columns, bool eraseInBackground)
        : rows_(rows), columns_(columns), bce_(eraseInBackground), cells_(static_cast<std::size_t>(rows * columns)) {}

    const Look& at(int row, int column) const { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }
    int row() const { return row_; }
    int column() const { return column_; }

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
                ++row_, ++i, wrapNext_ = false;
                ASSERT_LT(row_, rows_) << "the screen scrolled";
            } else if (c == '\a') {
                ++i;
            } else {
                std::size_t length = 1;
                while (i + length < bytes.size() && (static_cast<unsigned char>(bytes[i + length]) & 0xC0) == 0x80)
                    ++length;
                put(std::string(bytes.substr(i, length)));
                i += length;
            }
        }
    }

private:
    std::size_t escape(std::string_view bytes, std::size_t at) {
        if (bytes[at] == '(') return at + 2;                      // character set
        if (bytes[at] == '=' || bytes[at] == '>') return at + 1;  // keypad
        EXPECT_EQ(bytes[at], '[');
        ++at;
        const bool isPrivate = bytes[at] == '?';
        if (isPrivate) ++at;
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
            case 'K': erase(row_, column_, row_, columns_); break;
            case 'J':
                if (numbers[0] == 2) {
                    erase(0, 0, rows_ - 1, columns_);
                } else {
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

    void erase(int fromRow, int fromColumn, int toRow, int endColumn) {
        Look blank;
        if (bce_) blank.background = pen_.background;
        for (int r = fromRow; r <= toRow; ++r)
            for (int c = r == fromRow ? fromColumn : 0; c < endColumn; ++c)
                cells_[static_cast<std::size_t>(r * columns_ + c)] = blank;
    }

    void put(std::string glyph) {
        if (wrapNext_) {
            column_ = 0;
            ++row_;
            wrapNext_ = false;
            ASSERT_LT(row_, rows_) << "the screen scrolled";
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
};

// How a cell of the image must look: the PC colours in the terminal's order,
// bright ones from 8. A blank shows only its background.
Emulator::Look lookOf(const Cell& cell, const GlyphBytes& glyphs) {
    constexpr std::array<int, 8> ansi = {0, 4, 2, 6, 1, 5, 3, 7};
    return {std::string(glyphs.of(cell.ch)), ansi[cell.attr & 7] + (cell.attr & 8), ansi[(cell.attr >> 4) & 7],
            (cell.attr & 0x80) != 0};
}

Emulator::Look visible(Emulator::Look look) {
    if (look.glyph == " ") look.foreground = 0, look.blink = false;
    return look;
}

TEST(ScreenWriter, AnyRunOfImagesLeavesTheTerminalShowingTheLastOne) {
    const struct {
        int rows, columns;
        bool eraseInBackground;
    } terminals[] = {{25, 80, true}, {25, 80, false}, {30, 100, true}, {27, 81, false}};
    constexpr std::array<std::uint8_t, 6> attributes = {0x07, 0x1E, 0x70, 0x4E, 0x9E, 0x0F};
    const GlyphBytes glyphs = GlyphBytes::utf8();
    for (const auto& terminal : terminals) {
        TerminalCapabilities caps = xterm();
        caps.eraseInBackground = terminal.eraseInBackground;
        Writer w(caps, terminal.rows, terminal.columns);
        Emulator screen(terminal.rows, terminal.columns, terminal.eraseInBackground);
        std::mt19937 random(12345);
        const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        ScreenImage image = filled(0x07);
        for (int step = 0; step < 1000; ++step) {
            const std::uint8_t attribute = attributes[static_cast<std::size_t>(pick(6))];
            switch (pick(8)) {
                case 0: image = filled(attribute); break;
                case 1: image.borderColor = pick(16); break;
                case 2:
                    image.cursorVisible = pick(3) != 0;
                    image.cursorBlock = pick(2) == 0;
                    break;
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
                        const auto ch = static_cast<std::uint8_t>(kind == 0   ? 1 + pick(31)
                                                                  : kind == 1 ? 128 + pick(128)
                                                                  : kind < 5  ? ' '
                                                                              : 'A' + pick(2));
                        image.at(row, c) =
                            Cell{ch, pick(4) == 0 ? attributes[static_cast<std::size_t>(pick(6))] : attribute};
                    }
                    image.cursorRow = row;
                    image.cursorColumn = std::min(column + length, 80);
                }
            }
            screen.feed(w.draw(image));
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
                        ASSERT_EQ(shown.background,
                                  (std::array{0, 4, 2, 6, 1, 5, 3, 7}[image.borderColor & 7]) + (image.borderColor & 8))
                            << "border row " << r + 1 << " column " << c + 1 << " after step " << step;
                    }
                }
            }
            if (image.cursorVisible) {
                ASSERT_EQ(screen.row(), image.cursorRow - 1) << "after step " << step;
                ASSERT_EQ(screen.column(), image.cursorColumn - 1) << "after step " << step;
            }
        }
    }
}

}  // namespace
}  // namespace hr
