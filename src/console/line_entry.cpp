/*
 * Reads one typed line at the cursor and turns it into a number or a text. readConverted writes
 * the prompt, lets a LineEditor collect the line and hands that to the conversion, asking again
 * until it is accepted. In the editor each key is decoded to an action, which changes the buffer
 * and the cells that show it together. Screen positions are worked out from the start cell, which
 * is taken after the prompt is written and moves up when the window scrolls.
 */
#include "console/line_entry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "common/exit_status.h"
#include "console/entry_conversion.h"

namespace hr {

namespace {

constexpr size_t maxEntryLength = 255;

// What a key does in line entry, after extended keys are turned into their
// control characters.
enum class Action { enter, escape, left, right, end, eraseToEnd, backspace, del, toggleInsert, tab, quit, tone, type };

struct Decoded {
    Action action;
    std::uint8_t ch = 0;
};

// An extended key is settled inside the first switch, whose default answers too, so scan codes
// never meet the character codes below: scan code 75 is cursor left, while character 75 is typed
// as K.
Decoded decode(const KeyEvent& key) {
    if (key.kind == KeyEvent::Kind::extended) {
        switch (key.code) {
            case scan::left: return {Action::left};
            case scan::right: return {Action::right};
            case scan::end: return {Action::end};
            case scan::ctrlEnd: return {Action::eraseToEnd};
            case scan::del: return {Action::del};
            case scan::insert: return {Action::toggleInsert};
            case scan::ctrlPageDown: return {Action::type, 1};
            default: return {Action::tone};
        }
    }
    switch (key.code) {
        case code::enter: return {Action::enter};
        case code::escape: return {Action::escape};
        case code::cursorLeft: return {Action::left};
        case code::cursorRight: return {Action::right};
        case code::ctrlN: return {Action::end};
        case code::ctrlE: return {Action::eraseToEnd};
        case code::backspace: return {Action::backspace};
        case code::del: return {Action::del};
        case code::ctrlR: return {Action::toggleInsert};
        case code::tab: return {Action::tab};
        case breakCode: return {Action::quit};
        case code::ctrlB:
        case code::ctrlF:
        case code::lineFeed:
        case code::ctrlK:
        case code::ctrlL:
        case code::cursorUp:
        case code::cursorDown: return {Action::tone};
        default: return {Action::type, key.code};
    }
}

// One entry on the screen, from the cursor behind "? " up to Enter: the
// buffer, its edit position and where it began.
class LineEditor {
public:
    explicit LineEditor(Console& con);

    // Edits until Enter and answers the text typed; Ctrl+C or Ctrl+Break end the program.
    std::string run();

private:
    std::pair<int, int> cellOf(size_t i);
    void draw(size_t from, size_t to);
    void blank(size_t from, size_t to);
    bool typeChars(const std::string& text);
    void tab();
    void erase();
    void leaveEntry();
    [[noreturn]] void quit();

    Console& con_;
    // Row of position 0 on the screen as it now stands: cellOf lowers it by one for each line the
    // window scrolls.
    int startRow_;
    int startCol_;
    std::string buffer_;
    size_t pos_ = 0;
    bool insert_ = false;
};

LineEditor::LineEditor(Console& con) : con_(con), startRow_(con.cursorRow()), startCol_(con.cursorColumn()) {}

std::string LineEditor::run() {
    for (;;) {
        auto [row, column] = cellOf(pos_);
        con_.showCursor(row, column, insert_ ? CursorShape::block : CursorShape::line);
        Decoded d = decode(con_.nextKey());
        switch (d.action) {
            case Action::enter: leaveEntry(); return buffer_;
            case Action::escape:
                // The blanking needs the old length, so it comes before the buffer is emptied.
                blank(0, buffer_.size());
                buffer_.clear();
                pos_ = 0;
                insert_ = false;
                break;
            case Action::left:
                if (pos_ > 0) --pos_;
                insert_ = false;
                break;
            case Action::right:
                if (pos_ < buffer_.size()) ++pos_;
                insert_ = false;
                break;
            case Action::end:
                pos_ = buffer_.size();
                insert_ = false;
                break;
            case Action::eraseToEnd:
                blank(pos_, buffer_.size());
                buffer_.resize(pos_);
                insert_ = false;
                break;
            // Unlike the cursor moves, backspace and delete leave insert mode as it is; at
            // position 0 nothing happens and no tone sounds.
            case Action::backspace:
                if (pos_ > 0) {
                    --pos_;
                    erase();
                }
                break;
            case Action::del: erase(); break;
            case Action::toggleInsert: insert_ = !insert_; break;
            case Action::tab: tab(); break;
            case Action::quit: quit();
            case Action::tone: con_.errorTone(); break;
            case Action::type:
                if (!typeChars(std::string(1, static_cast<char>(d.ch)))) con_.errorTone();
                break;
        }
    }
}

// Screen cell of buffer position i, scrolling the window when it runs past row 24.
std::pair<int, int> LineEditor::cellOf(size_t i) {
    // With the entry starting in column 3, position 77 gives 79, still column 80 of the first row,
    // and position 78 gives 80, column 1 of the next.
    long linear = static_cast<long>(startCol_ - 1) + static_cast<long>(i);
    int row = startRow_ + static_cast<int>(linear / Console::width);
    while (row > windowRows) {
        con_.scrollWindow();
        // The text already shown has moved up a line, so its start must follow, or later cells
        // would land one row too low.
        --startRow_;
        --row;
    }
    return {row, static_cast<int>(linear % Console::width) + 1};
}

void LineEditor::draw(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        auto [r, c] = cellOf(i);
        con_.writeCell(r, c, i < buffer_.size() ? static_cast<std::uint8_t>(buffer_[i]) : ' ');
    }
}

void LineEditor::blank(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        auto [r, c] = cellOf(i);
        con_.writeCell(r, c, ' ');
    }
}

// Types text at the edit position; false (nothing typed) when it would pass 255 characters.
bool LineEditor::typeChars(const std::string& text) {
    // Overtyping lengthens the entry only by what runs past its end: 4 characters at position 8 of
    // 10 add 2. A full entry can therefore still be overtyped, but not inserted into.
    size_t grows =
        insert_ ? text.size() : (pos_ + text.size() > buffer_.size() ? pos_ + text.size() - buffer_.size() : 0);
    if (buffer_.size() + grows > maxEntryLength) return false;
    if (insert_) {
        buffer_.insert(pos_, text);
        draw(pos_, buffer_.size());
    } else {
        buffer_.replace(pos_, text.size(), text);
        draw(pos_, pos_ + text.size());
    }
    pos_ += text.size();
    return true;
}

void LineEditor::tab() {
    int column = cellOf(pos_).second;
    // Stops are columns 9, 17, 25 and so on: column 3 takes 6 blanks and column 9 takes 8. They
    // are typed as characters, so outside insert mode they overwrite what stands there.
    int blanks = 8 - ((column - 1) % 8);
    if (!typeChars(std::string(static_cast<size_t>(blanks), ' '))) con_.errorTone();
}

void LineEditor::erase() {
    if (pos_ >= buffer_.size()) return;
    buffer_.erase(pos_, 1);
    // One position beyond the shortened buffer is drawn, as a blank, to clear the cell the last
    // character left: ABC without its B redraws C and then a blank.
    draw(pos_, buffer_.size() + 1);
}

// The cursor goes behind the last character and from there to a new line.
void LineEditor::leaveEntry() {
    con_.hideCursor();
    // Taken from the last character, not the edit position, so that Enter in mid-entry still
    // passes all its rows. The cell after it could already be on the next row, and the line end
    // would then leave an empty line.
    size_t end = buffer_.size();
    auto [r, c] = cellOf(end > 0 ? end - 1 : 0);
    con_.locate(r, end > 0 ? c : startCol_);
    con_.endLine();
}

void LineEditor::quit() {
    leaveEntry();
    con_.printText("*Break*").endLine();
    con_.closeConsole(exit_status::afterBreak);
}

// Shows the prompt and "? ", edits a line and converts it, until the conversion takes it.
template <typename Convert>
auto readConverted(Console& con, std::string_view prompt, EntryKind kind, Convert convert) {
    con.waitBegins(Wait::forEntry(kind));
    for (;;) {
        con.writeText(prompt);
        con.writeText("? ");
        // A new editor each round starts with an empty buffer and takes the cursor's place just
        // after the question mark and blank.
        auto result = convert(LineEditor(con).run());
        if (result.outcome == ConversionOutcome::accepted) return result.value;
        if (result.outcome == ConversionOutcome::overflow) con.printText("Overflow").endLine();
        con.printText("?Redo from start").endLine();
    }
}

}  // namespace

Single readNumber(Console& con, std::string_view prompt) {
    return readConverted(con, prompt, EntryKind::number, convertNumber);
}

std::string readText(Console& con, std::string_view prompt) {
    return readConverted(con, prompt, EntryKind::text, convertText);
}

void readEnter(Console& con) { readConverted(con, "", EntryKind::enter, convertNumber); }

}  // namespace hr
