#include "support/scripted_terminal.h"

namespace hr::test {

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string line(const ScreenImage& screen, int r) { return trimmed(rowText(screen, r)); }

std::vector<std::string> lines(const ScreenImage& screen, int from, int to) {
    std::vector<std::string> shown;
    for (int r = from; r <= to; ++r) shown.push_back(line(screen, r));
    return shown;
}

ScriptedTerminal& ScriptedTerminal::type(std::string_view text) {
    for (char c : text) keys_.push_back(KeyEvent::character(static_cast<std::uint8_t>(c)));
    return *this;
}

ScriptedTerminal& ScriptedTerminal::key(KeyEvent event) {
    keys_.push_back(event);
    return *this;
}

ScriptedTerminal& ScriptedTerminal::whenWaited() {
    keys_.emplace_back(std::nullopt);
    return *this;
}

std::optional<KeyEvent> ScriptedTerminal::nextKey(bool wait) {
    if (wait) {
        snapshots_.push_back(last_);
        while (!keys_.empty() && !keys_.front()) keys_.pop_front();
    }
    if (keys_.empty()) {
        if (wait) throw ScriptEnded{};
        return std::nullopt;
    }
    std::optional<KeyEvent> k = keys_.front();
    if (k) keys_.pop_front();
    return k;
}

std::string ScriptedTerminal::row(int r) const { return rowText(last_, r); }

}  // namespace hr::test
