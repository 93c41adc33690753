/*
 * Keeps the text screen as an image in memory and sends it to the terminal on demand. Writes
 * change cells and set changed_; flush() then sends the image, and with it the key labels and key
 * names where they differ from those last sent. Input comes through the keyboard object.
 * pollKey(), waitForKey() and pause() flush before they turn to the terminal, but nextKey() does
 * not, so its caller has to flush or call showCursor() first.
 */
#include "console/console.h"

#include <algorithm>
#include <string>

#include "common/program_end.h"
#include "common/raised_error.h"

namespace hr {

Console::Console(Terminal& terminal) : terminal_(terminal), keyboard_(terminal) { clearScreen(); }

void Console::clearScreen() {
    // A new screen: what the keys chose on the last one no longer holds.
    names_ = {};
    // This blanks row 25 as well, which is why a shown key line is drawn again afterwards.
    for (auto& r : image_.cells)
        for (auto& cell : r) cell = Cell{' ', attribute_};
    changed_ = true;
    if (keyLineShown_) drawKeyLine();
    row_ = 1;
    col_ = 1;
}

void Console::locate(int row, int column) {
    // Row 25 can be addressed only while the key line is hidden.
    int lastRow = keyLineShown_ ? windowRows : keyLineRow;
    if (row < 1 || row > lastRow || column < 1 || column > width) throw RaisedError(errc::illegalFunctionCall);
    row_ = row;
    col_ = column;
}

void Console::setColors(long long foreground, long long background, long long border) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15 || border < 0 || border > 15)
        throw RaisedError(errc::illegalFunctionCall);
    // Foreground 16 to 31 is colour 0 to 15 with a flag: 20 gives colour 4 and the flag set. The
    // background keeps its low three bits, so 12 becomes 4. Cells already written keep their
    // attribute.
    attribute_ = makeAttribute(static_cast<int>(foreground & 15), static_cast<int>(background & 7), foreground > 15);
    image_.borderColor = static_cast<int>(border);
    changed_ = true;
}

std::string Console::rowText(int row) const { return hr::rowText(image_, row); }

void Console::writeText(std::string_view text) { sendText(text); }

void Console::sendChar(std::uint8_t c) {
    if (c == '\r') {
        sendNewLine();
        return;
    }
    writeCell(row_, col_, c);
    // The wrap comes as soon as column 80 is filled, so 80 characters written from column 1 of row
    // 24 already scroll the window.
    if (++col_ > width) {
        col_ = 1;
        advanceRow();
    }
}

void Console::sendNewLine() {
    col_ = 1;
    advanceRow();
}

void Console::advanceRow() {
    // This also holds on row 25 while the key line is hidden: the window scrolls, row 25 stays as
    // it is and the cursor goes to row 24.
    if (row_ >= windowRows)
        scrollWindow();
    else
        ++row_;
}

void Console::scrollWindow() {
    for (size_t r = 1; r < static_cast<size_t>(windowRows); ++r) image_.cells[r - 1] = image_.cells[r];
    for (auto& cell : image_.cells[static_cast<size_t>(windowRows - 1)]) cell = Cell{' ', attribute_};
    changed_ = true;
    row_ = windowRows;
}

void Console::setFunctionKey(int key, std::string_view text) {
    keyboard_.setFunctionKey(key, text);
    if (keyLineShown_) drawKeyLine();
}

void Console::programMenuKeys() {
    for (int n = 10; n >= 1; --n) setFunctionKey(n, " " + std::to_string(n) + " \r");
}

void Console::nameKeys(const KeyNames& names) {
    names_ = names;
    for (int key = 1; key <= Keyboard::functionKeyCount; ++key)
        namedTexts_[static_cast<size_t>(key - 1)] = keyboard_.functionKey(key);
}

KeyNames Console::keyNames() const {
    KeyNames names;
    for (int key = 1; key <= Keyboard::functionKeyCount; ++key) {
        const auto at = static_cast<size_t>(key - 1);
        // A key given another text since nameKeys() has no name here, but has it again once the
        // old text is put back.
        if (keyboard_.functionKey(key) == namedTexts_[at]) names[at] = names_[at];
    }
    return names;
}

void Console::showKeyLine() {
    if (keyLineShown_) return;
    keyLineShown_ = true;
    if (row_ > windowRows) row_ = windowRows;  // row 25 is the key line's again
    drawKeyLine();
}

void Console::hideKeyLine() {
    // Done ahead of the early return, so the names go even when the line was not shown.
    names_ = {};
    if (!keyLineShown_) return;
    keyLineShown_ = false;
    for (int c = 1; c <= width; ++c) writeCell(keyLineRow, c, ' ');
}

namespace {

constexpr int labelFieldWidth = 8;
constexpr size_t labelLength = 6;

// A key's text as its label shows it: the first characters, Enter as its arrow.
std::string labelOf(std::string_view text) {
    std::string label(text.substr(0, labelLength));
    std::replace(label.begin(), label.end(), '\r', '\x1b');
    return label;
}

}  // namespace

void Console::drawKeyLine() {
    constexpr std::uint8_t labelAttribute = 0x70;  // black on light grey
    for (int key = 1; key <= Keyboard::functionKeyCount; ++key) {
        // Ten fields of eight columns fill the row. Key 10 starts at column 73 with the digit 0,
        // leaving 74 to 79 for its label and at least one blank at 80.
        int c = (key - 1) * labelFieldWidth + 1;
        const int fieldEnd = c + labelFieldWidth;
        writeCell(keyLineRow, c++, static_cast<std::uint8_t>('0' + key % 10));
        // The label cells are set directly because writeCell() would use the current colours; the
        // digit's writeCell() has already set changed_.
        for (char glyph : labelOf(keyboard_.functionKey(key)))
            image_.at(keyLineRow, c++) = Cell{static_cast<std::uint8_t>(glyph), labelAttribute};
        while (c < fieldEnd) writeCell(keyLineRow, c++, ' ');
    }
}

KeyLabels Console::keyLabels() const {
    KeyLabels labels{};
    if (!keyLineShown_) return labels;
    for (int key = 1; key <= Keyboard::functionKeyCount; ++key) {
        std::string label = labelOf(keyboard_.functionKey(key));
        // For a label of blanks only, the search gives npos, and npos + 1 is 0, so the whole label
        // is erased.
        label.erase(label.find_last_not_of(' ') + 1);
        label.erase(0, label.find_first_not_of(' '));
        labels[static_cast<size_t>(key - 1)] = std::move(label);
    }
    return labels;
}

std::string Console::pollKey() {
    flush();
    std::optional<KeyEvent> key = keyboard_.read(false);
    if (!key) return "";
    // A character comes back as one char, an extended key as two, a zero byte and its code, so the
    // length tells them apart.
    if (key->kind != KeyEvent::Kind::extended) return std::string(1, static_cast<char>(key->code));
    return std::string{'\0', static_cast<char>(key->code)};
}

void Console::waitForKey() {
    flush();
    keyboard_.waitForKey();
}

void Console::errorTone() { terminal_.beep(); }

void Console::waitBegins(const Wait& wait) {
    // wait_ starts empty, so the first wait is reported whatever its kind.
    if (wait_ == wait) return;
    wait_ = wait;
    terminal_.waitChanged(wait);
}

KeyEvent Console::nextKey() {
    for (;;)
        if (std::optional<KeyEvent> key = keyboard_.read(true)) return *key;
}

void Console::showCursor(int row, int column, CursorShape shape) {
    row_ = row;
    col_ = column;
    image_.cursorVisible = true;
    image_.cursorBlock = shape == CursorShape::block;
    changed_ = true;
    flush();
}

void Console::hideCursor() {
    image_.cursorVisible = false;
    image_.cursorBlock = false;
    changed_ = true;
}

void Console::pause(std::chrono::milliseconds length) {
    flush();
    terminal_.pause(length);
}

void Console::closeConsole(int exitStatus) {
    // The end is decided: a signal that comes while the last screen goes out does not change it.
    try {
        hideKeyLine();
        showCursor(row_, col_, CursorShape::line);
    } catch (const ProgramEnd&) {
    }
    throw ProgramEnd{exitStatus};
}

// Moving the cursor does not set changed_, so its place is compared with the one last sent.
void Console::flush() {
    // A poll during a printout finds nothing new to show most of the time.
    if (!changed_ && image_.cursorRow == row_ && image_.cursorColumn == col_) return;
    changed_ = false;
    image_.cursorRow = row_;
    image_.cursorColumn = col_;
    terminal_.show(image_);
    if (KeyLabels labels = keyLabels(); labels != shownLabels_) {
        shownLabels_ = std::move(labels);
        terminal_.showKeyLabels(shownLabels_);
    }
    if (KeyNames names = keyNames(); names != shownNames_) {
        shownNames_ = std::move(names);
        terminal_.nameKeys(shownNames_);
    }
}

}  // namespace hr
