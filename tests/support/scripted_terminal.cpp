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

std::string ScriptedTerminal::row(int r) const { return rowText(last_, r); }

}  // namespace hr::test
