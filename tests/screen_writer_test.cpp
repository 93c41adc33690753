#include "platform/screen_writer.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace hr
