#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/output_channel.h"
#include "devices/screen_image.h"
#include "devices/terminal.h"

namespace hr {

// The text cursor: a line, or the larger block.
enum class CursorShape { line, block };

// The 80x25 text screen with its keyboard: rows 1-24 are the text window,
// row 25 the function-key line.
class Console : public OutputChannel {
public:
    static constexpr int keyLineRow = screenRows;

    explicit Console(Terminal& terminal);

    // Screen
    void clearScreen();
    void locate(int row, int column);
    void setColors(long long foreground, long long background, long long border);
    int cursorRow() const { return row_; }
    int cursorColumn() const { return col_; }
    int column() const override { return col_ - 1; }
    const ScreenImage& image() const { return image_; }
    std::string rowText(int row) const;  // the 80 characters of a row
    // Characters from the cursor on, wrapping at the line end, with no test that they fit the line.
    void writeText(std::string_view text);
    // One cell in the current colours; the cursor stays where it is.
    void writeCell(int row, int column, std::uint8_t c) {
        image_.at(row, column) = Cell{c, attribute_};
        changed_ = true;
    }
    // The window's rows move up one, with a blank row 24 and the cursor on it.
    void scrollWindow();
    // Moves the cursor to the place and shows it there in that shape.
    void showCursor(int row, int column, CursorShape shape);
    void hideCursor();

    // Function keys and their label line
    void setFunctionKey(int key, std::string_view text);
    const std::string& functionKey(int key) const { return keyboard_.functionKey(key); }
    void programMenuKeys();
    // What the keys choose, for a host that names its keys; a key's name holds while it types
    // what it typed when named, until the screen is cleared or the key line hidden.
    void nameKeys(const KeyNames& names);
    void showKeyLine();
    void hideKeyLine();

    // Keyboard
    // A wait of this kind begins: the host hears of it when the kind changes.
    void waitBegins(const Wait& wait);
    KeyEvent nextKey();  // waits for a key
    std::string pollKey();
    void waitForKey();  // blocks until pollKey has something
    void errorTone();

    // Host
    void pause(std::chrono::milliseconds length);
    [[noreturn]] void closeConsole(int exitStatus);
    void flush();

protected:
    void sendChar(std::uint8_t c) override;
    void sendNewLine() override;

private:
    void drawKeyLine();
    KeyLabels keyLabels() const;
    KeyNames keyNames() const;
    void advanceRow();

    Terminal& terminal_;
    Keyboard keyboard_;
    ScreenImage image_;
    std::uint8_t attribute_ = 0x07;
    int row_ = 1;
    int col_ = 1;
    bool keyLineShown_ = false;
    bool changed_ = true;      // the image, since the terminal was last shown it
    KeyLabels shownLabels_{};  // as the terminal was last told
    KeyNames names_{};
    std::array<std::string, 10> namedTexts_{};  // what each key typed when it was named
    KeyNames shownNames_{};  // as the terminal was last told
    std::optional<Wait> wait_;  // as the terminal was last told
};

}  // namespace hr
