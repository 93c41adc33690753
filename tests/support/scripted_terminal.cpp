#include "support/scripted_terminal.h"

namespace hr::test {

ScriptedTerminal& ScriptedTerminal::type(std::string_view text) {
    for (char c : text) keys_.push_back(KeyEvent::character(static_cast<std::uint8_t>(c)));
    return *this;
}

ScriptedTerminal& ScriptedTerminal::key(KeyEvent event) {
    keys_.push_back(event);
    return *this;
}

std::optional<KeyEvent> ScriptedTerminal::nextKey(bool wait) {
    if (wait) snapshots_.push_back(last_);
    if (keys_.empty()) {
        if (wait) throw ScriptEnded{};
        return std::nullopt;
    }
    KeyEvent k = keys_.front();
    keys_.pop_front();
    return k;
}

std::string rowOf(const ScreenImage& image, int r) {
    std::string text;
    for (const Cell& cell : image.cells[static_cast<size_t>(r - 1)]) text += static_cast<char>(cell.ch);
    return text;
}

std::string ScriptedTerminal::row(int r) const { return rowOf(last_, r); }

}  // namespace hr::test
