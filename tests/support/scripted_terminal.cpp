/*
 * Plays scripted keys to a program and records the screens it shows. The typing calls queue
 * arrivals in script_; arrive() moves the front one into held_, from which nextKey and
 * takeHeldBreak take keys. A polling nextKey draws on the script too, unless a whenWaited marker
 * stands at its front; a waiting call drops such markers first. When a wait finds no key and the
 * refill function adds none, ScriptEnded is thrown out through the program.
 */
#include "support/scripted_terminal.h"

#include <algorithm>
#include <cstdint>
#include <utility>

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
    for (char c : text) key(KeyEvent::character(static_cast<std::uint8_t>(c)));
    return *this;
}

ScriptedTerminal& ScriptedTerminal::key(KeyEvent event) {
    script_.push_back({{event}, false, false});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::typeAhead(std::vector<KeyEvent> keys) {
    script_.push_back({std::move(keys), true, false});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::whenWaited() {
    script_.push_back({{}, false, true});
    return *this;
}

void ScriptedTerminal::show(const ScreenImage& image) {
    last_ = image;
    if (image.cursorRow < 1 || image.cursorRow > screenRows || image.cursorColumn < 1 ||
        image.cursorColumn > screenColumns)
        ++cursorsOffScreen_;
}

void ScriptedTerminal::arrive() {
    held_.insert(held_.end(), script_.front().keys.begin(), script_.front().keys.end());
    script_.pop_front();
}

// The first call sets the base. With the base at 1000, a local at 900 gives a depth of 100; a
// shallower call gives a negative depth, which max ignores.
void ScriptedTerminal::measureStack() {
    const char here = 0;
    if (firstStack_ == nullptr) firstStack_ = &here;
    // The stack grows down: compare as addresses, not as pointers into one object.
    const auto depth = static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(firstStack_) -
                                                   reinterpret_cast<std::uintptr_t>(&here));
    deepestStack_ = std::max(deepestStack_, depth);
}

std::optional<KeyEvent> ScriptedTerminal::nextKey(bool wait) {
    measureStack();
    if (wait) {
        // Kept before a key is sought, so the screen of the final wait is recorded even when
        // ScriptEnded follows.
        if (keepSnapshots_) snapshots_.push_back(last_);
        while (!script_.empty() && script_.front().untilWaited) script_.pop_front();
        // A refill that answers false is not called again, but keys it typed during that call are
        // still played.
        if (held_.empty() && script_.empty() && refill_ && !refill_(*this)) refill_ = nullptr;
    }
    if (held_.empty()) {
        if (script_.empty()) {
            if (wait) throw ScriptEnded{};
            return std::nullopt;
        }
        if (script_.front().untilWaited) return std::nullopt;  // only a poll comes here
        arrive();
    }
    KeyEvent k = held_.front();
    held_.pop_front();
    return k;
}

bool ScriptedTerminal::takeHeldBreak() {
    // Only a typeAhead group comes in early; a break queued by key() stays in the script for
    // nextKey.
    if (held_.empty() && !script_.empty() && script_.front().typedAhead) arrive();
    const auto found = std::find_if(held_.begin(), held_.end(), isBreak);
    if (found == held_.end()) return false;
    // Just the first break goes: of a, break, b the keys a and b stay held in order.
    held_.erase(found);
    return true;
}

bool ScriptedTerminal::keysLeft() const {
    // whenWaited markers carry no keys, so they do not count as left.
    return !held_.empty() ||
           std::any_of(script_.begin(), script_.end(), [](const Arrival& a) { return !a.keys.empty(); });
}

std::deque<KeyEvent> ScriptedTerminal::takeKeysLeft() {
    std::deque<KeyEvent> left = std::exchange(held_, {});
    for (const Arrival& a : script_) left.insert(left.end(), a.keys.begin(), a.keys.end());
    script_.clear();
    return left;
}

std::string ScriptedTerminal::row(int r) const { return rowText(last_, r); }

}  // namespace hr::test
