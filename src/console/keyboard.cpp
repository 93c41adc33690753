/*
 * Turns terminal events into the keys the program reads, typing out the text of programmed
 * function keys. read() tries its sources in a fixed order: a break, the rest of a function key's
 * text, the event kept by waitForKey(), then the terminal. For a break or a programmed key, take()
 * returns nothing and leaves a flag or a text that the next turn of the loop in read() picks up.
 */
#include "console/keyboard.h"

#include "common/raised_error.h"

namespace hr {

std::optional<KeyEvent> Keyboard::read(bool wait) {
    for (;;) {
        if (terminal_.takeHeldBreak()) raiseBreak();  // ahead of every key typed before it
        if (breakFlag_) {
            breakFlag_ = false;
            return KeyEvent::character(breakCode);
        }
        if (expansionAt_ < expansion_.size()) {
            return KeyEvent::character(static_cast<std::uint8_t>(expansion_[expansionAt_++]));
        }
        std::optional<KeyEvent> event = waiting_;
        waiting_.reset();
        if (!event) event = terminal_.nextKey(wait);
        if (!event) return std::nullopt;
        if (auto key = take(*event)) return key;
    }
}

std::optional<KeyEvent> Keyboard::take(const KeyEvent& event) {
    switch (event.kind) {
        case KeyEvent::Kind::breakKey: raiseBreak(); return std::nullopt;  // reported by the next turn of read()
        case KeyEvent::Kind::character: return event;
        case KeyEvent::Kind::extended:
            if (event.code >= scan::f1 && event.code <= scan::f10) {
                const std::string& text = keys_[static_cast<size_t>(event.code - scan::f1)];
                if (!text.empty()) {
                    // This is a copy, so giving the key a new text does not change what is still
                    // being typed.
                    expansion_ = text;
                    expansionAt_ = 0;
                    return std::nullopt;  // typed by the next turn of read()
                }
            }
            return event;
    }
    return std::nullopt;
}

void Keyboard::raiseBreak() {
    breakFlag_ = true;
    // Text not yet typed is dropped, so none of it follows the break.
    expansion_.clear();
    expansionAt_ = 0;
}

void Keyboard::waitForKey() {
    if (breakFlag_ || expansionAt_ < expansion_.size() || waiting_) return;
    // The event is kept as it came; read() passes it through take() later, so a programmed key is
    // still typed out.
    waiting_ = terminal_.nextKey(true);
}

void Keyboard::setFunctionKey(int key, std::string_view text) {
    if (key < 1 || key > functionKeyCount) throw RaisedError(errc::illegalFunctionCall);
    keys_[static_cast<size_t>(key - 1)] = std::string(text.substr(0, functionKeyLength));
}

const std::string& Keyboard::functionKey(int key) const {
    if (key < 1 || key > functionKeyCount) throw RaisedError(errc::illegalFunctionCall);
    return keys_[static_cast<size_t>(key - 1)];
}

}  // namespace hr
