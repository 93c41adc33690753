// Manual check of the terminal layer: draws colours, glyphs and key labels and
// echoes every key. Not part of the build; from the source tree:
//   g++ -std=c++20 -Isrc tools/terminal_demo.cpp build-term/libhearthreckoner_core.a
//     -lncursesw -ltinfo -o /tmp/terminal_demo
// Keys: Ctrl+Q quits, Ctrl+B toggles the block cursor, Ctrl+P pauses 3 s,
// Ctrl+O steps the border colour.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "common/program_end.h"
#include "platform/ncurses_terminal.h"

namespace {

// Writes one cell per byte, so the text must be in the screen's one-byte codes, not UTF-8. Text
// past the last column is cut and does not wrap; the row is not checked.
void put(hr::ScreenImage& image, int row, int column, const std::string& text, std::uint8_t attr) {
    for (char ch : text) {
        if (column > hr::screenColumns) break;
        image.at(row, column++) = {static_cast<std::uint8_t>(ch), attr};
    }
}

std::string describe(const hr::KeyEvent& key) {
    switch (key.kind) {
    case hr::KeyEvent::Kind::character:
        return "character " + std::to_string(key.code);
    case hr::KeyEvent::Kind::extended:
        return "extended " + std::to_string(key.code);
    case hr::KeyEvent::Kind::breakKey:
        return "break";
    }
    // Reached only by a kind outside the three listed.
    return "?";
}

// Rows 2 to 9 hold the colours, 11 to 14 the glyphs, 16 the help and 25 the key labels; main()
// writes its own lines on rows 17 to 20.
hr::ScreenImage testImage() {
    hr::ScreenImage image;
    put(image, 1, 1, "Terminal check", 0x0F);
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg)
            put(image, 2 + bg, 1 + fg * 3, fg < 10 ? " " + std::to_string(fg) + " " : " " + std::to_string(fg),
                hr::makeAttribute(fg, bg, false));
    put(image, 2, 50, "blinking", hr::makeAttribute(14, 1, true));
    // 64 codes to a row: code 200 lands on row 11 + 3, column 1 + 8. Cells are set directly, so
    // every code from 0 to 255 gets one.
    for (int code = 0; code < 256; ++code)
        image.at(11 + code / 64, 1 + code % 64) = {static_cast<std::uint8_t>(code), 0x07};
    for (int key = 1; key <= 10; ++key) {
        const int column = (key - 1) * 8 + 1;
        put(image, 25, column, std::to_string(key % 10), 0x07);
        put(image, 25, column + 1, " " + std::to_string(key) + " ", 0x70);
        // Must follow the label: for key 10 the label is four cells wide, and the arrow replaces
        // its last blank.
        image.at(25, column + 4) = {27, 0x70};
    }
    put(image, 16, 1, "^Q quit  ^B block cursor  ^P pause 3 s  ^O border", 0x07);
    image.cursorRow = 20;
    image.cursorColumn = 1;
    image.cursorVisible = true;
    return image;
}

}  // namespace

int main() {
    if (!hr::NcursesTerminal::stdioIsTerminal()) {
        std::fputs("terminal_demo: needs a terminal\n", stderr);
        return 1;
    }
    // An exception destroys the terminal object before a handler runs, so the error text is
    // written after its destructor.
    try {
        hr::NcursesTerminal terminal;
        hr::ScreenImage image = testImage();
        int count = 0;
        std::string history;
        for (;;) {
            terminal.show(image);
            const auto key = terminal.nextKey(true);
            // No key is a normal result; the screen is then shown again and the wait repeated.
            if (!key) continue;
            ++count;
            // put() changes only as many cells as its text has, so the row is blanked first or the
            // end of a longer line would remain.
            put(image, 18, 1, std::string(80, ' '), 0x07);
            put(image, 18, 1, "key " + std::to_string(count) + ": " + describe(*key), 0x0E);
            // The newest key comes first, and the cut at 80 drops the oldest.
            history = (describe(*key) + " | " + history).substr(0, 80);
            put(image, 19, 1, std::string(80, ' '), 0x07);
            put(image, 19, 1, history, 0x07);
            // A Ctrl key's code is its letter's place in the alphabet: Q is 17, B 2, O 15 and P
            // 16.
            if (*key == hr::KeyEvent::character(17)) break;
            if (*key == hr::KeyEvent::character(2)) image.cursorBlock = !image.cursorBlock;
            // Runs through 0 to 15 and then starts at 0 again.
            if (*key == hr::KeyEvent::character(15)) image.borderColor = (image.borderColor + 1) % 16;
            if (*key == hr::KeyEvent::character(16)) {
                // Shown here because the pause comes before the loop's next show(), and the key
                // just read would otherwise appear only after it.
                terminal.show(image);
                terminal.pause(std::chrono::seconds(3));
                put(image, 17, 1, "paused", 0x07);
            }
        }
        put(image, 20, 1, "bye", 0x07);
        image.cursorColumn = 5;
        terminal.show(image);
    } catch (const hr::ProgramEnd& end) {
        return end.exitStatus;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "terminal_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
