#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "devices/terminal.h"

namespace hr {

inline constexpr std::uint8_t breakCode = code::ctrlC;

// The key reader beneath line entry and polling: the function-key macros and
// the break flag live here for the whole run.
class Keyboard {
public:
    static constexpr int functionKeyCount = 10;
    static constexpr size_t functionKeyLength = 15;

    explicit Keyboard(Terminal& terminal) : terminal_(terminal) {}

    // The next key, a break as the character Ctrl+C; with wait false, nothing
    // when no key is waiting.
    std::optional<KeyEvent> read(bool wait);
    // Blocks until read(false) would give a key.
    void waitForKey();

    // Stores the first 15 characters of text for key 1-10; raises error 5 otherwise.
    void setFunctionKey(int key, std::string_view text);
    const std::string& functionKey(int key) const;

private:
    std::optional<KeyEvent> take(const KeyEvent& event);
    void raiseBreak();  // sets the break flag and cancels the function-key text being typed

    Terminal& terminal_;
    std::array<std::string, functionKeyCount> keys_{};
    std::string expansion_;  // what the function key being typed has still to type
    size_t expansionAt_ = 0;
    bool breakFlag_ = false;
    std::optional<KeyEvent> waiting_;  // a key seen by waitForKey, not yet read
};

}  // namespace hr
