#include "web/web_terminal.h"

#include <cstdint>
#include <string>

#include "terminal/terminal_keys.h"
#include "text/cp437.h"
#include "text/utf8.h"
#include "web/page_json.h"
#include "web/page_keys.h"
#include "web/screen_update.h"

namespace hr {
namespace {

// How long the program may work through keys typed ahead before the page draws again, in ms.
constexpr double breathEvery = 50;

}  // namespace

WebTerminal::WebTerminal() { page::start(page::keyboardDescription()); }

void WebTerminal::show(const ScreenImage& image) {
    const std::string update = page::screenUpdate(shown_ ? &*shown_ : nullptr, image);
    if (update.empty()) return;
    page::show(update);
    shown_ = image;
}

// As much as there is room for: the rest stays with the page until there is,
// so that no key is lost to a long paste. Only a character the code page
// cannot hold is refused, with the error tone and a note naming it.
void WebTerminal::takeTypedKeys() {
    for (std::size_t room = typedAheadBound - held_.size(); room > 0; room = typedAheadBound - held_.size()) {
        const std::vector<page::Typed> typed = page::takeTyped(room);
        if (typed.empty()) return;
        for (const page::Typed& item : typed) {
            if (item.isKey) {
                held_.push(item.key);
            } else if (const auto key = keyFromCharacter(item.character)) {
                held_.push(*key);
            } else {
                // A character the code page cannot hold.
                page::refuseCharacter(item.character);
            }
        }
    }
}

// Keys typed ahead hold the page's only thread while the program works through
// them (a long paste): now and then the page is let draw, and hear a break.
void WebTerminal::letPageBreathe() {
    if (page::millisecondsNow() - lastBreath_ < breathEvery) return;
    page::breathe();
    lastBreath_ = page::millisecondsNow();
}

std::optional<KeyEvent> WebTerminal::nextKey(bool wait) {
    for (;;) {
        letPageBreathe();
        takeTypedKeys();
        if (const auto key = held_.pop()) return key;
        if (!wait) return std::nullopt;
        page::waitForTyping();
        lastBreath_ = page::millisecondsNow();
    }
}

// Behind a full hold the page looks through what it keeps, so a break still
// comes ahead of every key typed before it.
bool WebTerminal::takeHeldBreak() {
    takeTypedKeys();
    return held_.takeBreak() || (held_.size() >= typedAheadBound && page::takeBreak());
}

void WebTerminal::beep() { page::errorTone(); }

void WebTerminal::pause(std::chrono::milliseconds length) {
    page::sleep(length);
    lastBreath_ = page::millisecondsNow();
}

void WebTerminal::waitChanged(const Wait& wait) { page::waitBegins(wait); }

void WebTerminal::nameKeys(const KeyNames& names) {
    std::string json;
    for (const KeyName& name : names) {
        json.append(json.empty() ? "[{\"full\":" : ",{\"full\":").append(page::jsonString(name.full));
        json.append(",\"brief\":").append(page::jsonString(name.brief)).append("}");
    }
    page::nameKeys(json + "]");
}

void WebTerminal::showKeyLabels(const KeyLabels& labels) {
    std::string json;
    for (const std::string& label : labels) {
        std::string text;
        for (const char c : label) text += utf8::encode(cp437::toUnicode(static_cast<std::uint8_t>(c))).view();
        json += (json.empty() ? "[" : ",") + page::jsonString(text);
    }
    page::showKeyLabels(json + "]");
}

}  // namespace hr
