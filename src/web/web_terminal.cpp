#include "web/web_terminal.h"

#include <algorithm>

#include "web/browser_page.h"
#include "web/xterm_capabilities.h"

namespace hr {

WebTerminal::WebTerminal() : writer_(xtermJsCapabilities(), GlyphBytes::utf8()), keys_(xtermJsKeys(), true) {
    writer_.resized(screenRows, screenColumns);
    writer_.start(out_);
}

void WebTerminal::show(const ScreenImage& image) {
    writer_.draw(image, out_);
    page::write(out_);
    out_.clear();
    if (border_ != image.borderColor) {
        border_ = image.borderColor;
        page::showBorder(image.borderColor);
    }
}

void WebTerminal::takeTypedKeys() {
    for (std::string typed = page::takeTyped(); !typed.empty(); typed = page::takeTyped()) {
        keys_.add(typed);
        while (const auto key = keys_.next(true)) {
            // A character the code page cannot hold only sounds the tone.
            if (key->usable)
                held_.push_back(key->key);
            else
                beep();
        }
    }
}

std::optional<KeyEvent> WebTerminal::nextKey(bool wait) {
    for (;;) {
        takeTypedKeys();
        if (!held_.empty()) {
            const KeyEvent key = held_.front();
            held_.pop_front();
            return key;
        }
        if (!wait) return std::nullopt;
        page::waitForTyping();
    }
}

bool WebTerminal::takeHeldBreak() {
    takeTypedKeys();
    const auto found = std::find_if(held_.begin(), held_.end(), isBreak);
    if (found == held_.end()) return false;
    held_.erase(found);
    return true;
}

void WebTerminal::beep() { page::errorTone(); }

void WebTerminal::pause(std::chrono::milliseconds length) { page::sleep(length); }

}  // namespace hr
