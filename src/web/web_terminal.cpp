#include "web/web_terminal.h"

#include <cstdint>
#include <string>

#include "text/cp437.h"
#include "text/utf8.h"
#include "web/browser_page.h"
#include "web/page_json.h"
#include "web/xterm_capabilities.h"

namespace hr {
namespace {

// How long the program may work through keys typed ahead before the page draws again, in ms.
constexpr double breathEvery = 50;

}  // namespace

WebTerminal::WebTerminal()
    : writer_(xtermJsCapabilities(), GlyphBytes::utf8()), typed_(xtermJsKeys(), true, [] { page::errorTone(); }) {
    writer_.resized(screenRows, screenColumns);
    writer_.start(out_);
    page::describeKeys(touchKeys());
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

// Each key xterm.js reports comes whole: only a long paste comes in parts, the
// rest of a key waiting for the next. What finds no room stays with the page.
void WebTerminal::takeTypedKeys() {
    for (std::size_t room = typed_.room(); room > 0; room = typed_.room()) {
        const page::Typed typed = page::takeTyped(room);
        if (typed.text.empty()) return;
        typed_.add(typed.text);
        typed_.decode(typed.whole);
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
        if (const auto key = typed_.pop()) return key;
        if (!wait) return std::nullopt;
        page::waitForTyping();
        lastBreath_ = page::millisecondsNow();
    }
}

// Behind a full hold the page looks through what it keeps, so a break still
// comes ahead of every key typed before it.
bool WebTerminal::takeHeldBreak() {
    takeTypedKeys();
    return typed_.takeBreak() || (typed_.room() == 0 && page::takeBreak());
}

void WebTerminal::beep() { page::errorTone(); }

void WebTerminal::pause(std::chrono::milliseconds length) {
    page::sleep(length);
    lastBreath_ = page::millisecondsNow();
}

void WebTerminal::entryKindChanged(EntryKind kind) { page::entryTakesNumber(kind == EntryKind::number); }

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
