#include "support/scripted_terminal.h"

#include <cstdint>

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

void ScriptedTerminal::show(const ScreenImage& image) {
    last_ = image;
    if (image.cursorRow < 1 || image.cursorRow > screenRows || image.cursorColumn < 1 ||
        image.cursorColumn > screenColumns)
        ++cursorsOffScreen_;
}

ScriptedTerminal& ScriptedTerminal::whenWaited() {
    keys_.emplace_back(std::nullopt);
    return *this;
}

std::deque<KeyEvent> ScriptedTerminal::takeKeysLeft() {
    std::deque<KeyEvent> left;
    for (const auto& k : keys_)
        if (k) left.push_back(*k);
    keys_.clear();
    return left;
}

std::optional<KeyEvent> ScriptedTerminal::nextKey(bool wait) {
    const char here = 0;
    if (firstStack_ == nullptr) firstStack_ = &here;
    // The stack grows down: compare as addresses, not as pointers into one object.
    const auto depth = static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(firstStack_) -
                                                   reinterpret_cast<std::uintptr_t>(&here));
    if (depth > deepestStack_) deepestStack_ = depth;
    if (wait) {
        if (keepSnapshots_) snapshots_.push_back(last_);
        while (!keys_.empty() && !keys_.front()) keys_.pop_front();
        if (keys_.empty() && refill_ && !refill_(*this)) refill_ = nullptr;
    }
    if (keys_.empty()) {
        if (wait) throw ScriptEnded{};
        return std::nullopt;
    }
    std::optional<KeyEvent> k = keys_.front();
    if (k) {
        keys_.pop_front();
        ++keysTaken_;
    }
    return k;
}

std::string ScriptedTerminal::row(int r) const { return rowText(last_, r); }

}  // namespace hr::test
