#include "support/scripted_terminal.h"

#include <algorithm>
#include <utility>

namespace hr::test {

ScriptedTerminal& ScriptedTerminal::type(std::string_view text) {
    for (char c : text) key(KeyEvent::character(static_cast<std::uint8_t>(c)));
    return *this;
}

ScriptedTerminal& ScriptedTerminal::key(KeyEvent event) {
    script_.push_back({{event}, false});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::typeAhead(std::vector<KeyEvent> keys) {
    script_.push_back({std::move(keys), true});
    return *this;
}

void ScriptedTerminal::arrive() {
    held_.insert(held_.end(), script_.front().keys.begin(), script_.front().keys.end());
    script_.pop_front();
}

std::optional<KeyEvent> ScriptedTerminal::nextKey(bool wait) {
    if (wait) snapshots_.push_back(last_);
    if (held_.empty()) {
        if (script_.empty()) {
            if (wait) throw ScriptEnded{};
            return std::nullopt;
        }
        arrive();
    }
    KeyEvent k = held_.front();
    held_.pop_front();
    return k;
}

bool ScriptedTerminal::takeHeldBreak() {
    if (held_.empty() && !script_.empty() && script_.front().typedAhead) arrive();
    const auto found = std::find_if(held_.begin(), held_.end(), isBreak);
    if (found == held_.end()) return false;
    held_.erase(found);
    return true;
}

std::string ScriptedTerminal::row(int r) const { return rowText(last_, r); }

}  // namespace hr::test
