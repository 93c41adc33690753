#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/single.h"
#include "console/keyboard.h"
#include "console/output_channel.h"
#include "devices/screen_image.h"
#include "devices/terminal.h"

namespace hr {

// The 80x25 text screen with its keyboard: rows 1-24 are the text window,
// row 25 the function-key line.
class Console : public OutputChannel {
public:
    static constexpr int windowRows = 24;
    static constexpr int keyLineRow = 25;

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

    // Function keys and their label line
    void setFunctionKey(int key, std::string_view text);
    const std::string& functionKey(int key) const { return keyboard_.functionKey(key); }
    void programMenuKeys();
    void showKeyLine();
    void hideKeyLine();

    // Keyboard
    Single readNumber(std::string_view prompt = "");
    std::string readText(std::string_view prompt = "");
    std::string pollKey();
    void waitForKey();  // blocks until pollKey has something

    // Host
    void pause(std::chrono::milliseconds length);
    [[noreturn]] void closeConsole(int exitStatus);
    void flush();

    // What line entry edits with: keys, single cells, the window and the entry's cursor.
    ReportedKey nextKey();  // waits for a key
    void putCell(int row, int column, std::uint8_t c) { image_.at(row, column) = Cell{c, attribute_}; }
    void scrollWindow();
    void errorTone();
    void showEntryCursor(int row, int column, bool block);
    void hideEntryCursor();

protected:
    void sendChar(std::uint8_t c) override;
    void sendNewLine() override;

private:
    void drawKeyLine();
    void advanceRow();
    // The prompt goes out character by character, with no line-fit test.
    void printRaw(std::string_view text);
    template <typename Convert>
    auto readConverted(std::string_view prompt, Convert convert);

    Terminal& terminal_;
    Keyboard keyboard_;
    ScreenImage image_;
    std::uint8_t attribute_ = 0x07;
    int row_ = 1;
    int col_ = 1;
    bool keyLineShown_ = false;
};

}  // namespace hr
