#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "devices/terminal.h"

// The page the program runs in (page/*.js): its screen, its keyboard, its
// speaker, its print view. Every call hands the page one object with named
// fields (doc/web-edition.md lists them). Waiting calls hand the page's thread
// back to the browser until what they wait for has come.
namespace hr::page {

// The keyboard and screen the page is to offer, as keyboardDescription() says: once a run.
void start(std::string_view description);
// What changed on the screen, as screenUpdate() says.
void show(std::string_view update);

// What was typed, in the order typed: a key, or one character of text
// (a Unicode code point, for the program to take in its code page).
struct Typed {
    bool isKey = false;
    KeyEvent key;
    char32_t character = 0;
};
// At most most of what was typed; empty when nothing is waiting. The page keeps the rest.
std::vector<Typed> takeTyped(std::size_t most);
// Takes out the first break of what the page still keeps; false when none is.
bool takeBreak();
// Until something is typed.
void waitForTyping();
// An idle wait: the page keeps taking keys meanwhile.
void sleep(std::chrono::milliseconds length);
// Hands the page's thread back for a moment, though keys are waiting: the
// page draws what was shown and takes the keys pressed meanwhile. No wait
// (the print view keeps to the next).
void breathe();
// The page's clock, in milliseconds (the C++ clocks bring in far more code).
double millisecondsNow();
void errorTone();
// A character typed that the screen cannot show: the tone, and the page says which it was.
void refuseCharacter(char32_t character);
// The key line's labels, for the touch keys: a JSON array of ten strings.
void showKeyLabels(std::string_view labels);
// What the keys choose at a menu: a JSON array of ten {full, brief}.
void nameKeys(std::string_view names);
// The wait now open, for the device's keyboard and the touch keys to offer.
void waitBegins(const Wait& wait);
// A printed form for the print view, as printedForm() writes it, and the
// figures of its papers, letter then A4, as paperFiguresOf() gives them. The view
// shows it before the program next waits (for a key, a pause, a new run), and
// that wait begins when the user closes it.
void printForm(std::string_view form, const std::array<double, 12>& papers);
// How a run ended.
enum class EndReason { confirmed, breakKey, fault };
// The run is over with this status and reason; the last screen stays.
// message says why when the program could not go on.
void ended(int status, EndReason reason, const std::string& message);
// Until the page's button asks for a new run.
void waitForRestart();

}  // namespace hr::page
