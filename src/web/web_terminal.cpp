#include "web/web_terminal.h"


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
        bool dropped = false;
        while (const auto key = keys_.next(true)) {
            // A character the code page cannot hold only sounds the tone.
            if (!key->usable)
                beep();
            else if (!held_.push(key->key))
                dropped = true;
        }
        // A full buffer sounds once for all it could not take.
        if (dropped) beep();
    }
}

std::optional<KeyEvent> WebTerminal::nextKey(bool wait) {
    for (;;) {
        takeTypedKeys();
        if (const auto key = held_.pop()) return key;
        if (!wait) return std::nullopt;
        page::waitForTyping();
    }
}

bool WebTerminal::takeHeldBreak() {
    takeTypedKeys();
    return held_.takeBreak();
}

void WebTerminal::beep() { page::errorTone(); }

void WebTerminal::pause(std::chrono::milliseconds length) { page::sleep(length); }

}  // namespace hr
