#pragma once

#include <string>
#include <vector>

#include "devices/terminal.h"

namespace hr::page {

// A key of the browser's keyboard by the name the page gives it: the
// modifiers held, in the order Control, Alt, Shift, each followed by "+",
// then the event's key ("F1", "ArrowLeft", "Control+End", "Control+c").
struct NamedKey {
    std::string name;
    KeyEvent key;
};

// Every key of the browser's keyboard the program reads, as the key it reads.
// A key not named here that types a character is text.
std::vector<NamedKey> browserKeys();

// What the page is told as the program starts: the screen's size, the keys
// with the program's event for each and whether it is a break, the touch
// keys by the names above, and the characters of text that are breaks.
std::string keyboardDescription();

}  // namespace hr::page
