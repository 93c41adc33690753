#pragma once

#include <span>
#include <string_view>

namespace hr {

class Program;

// One main-menu function: its menu number, which also numbers its places,
// its label on the menu, its name in short (for a key too small for the label)
// and what runs for it.
struct MenuEntry {
    int number;
    std::string_view label;
    std::string_view brief;
    void (*run)(Program& program);
};

// The functions in menu order; choice n runs entry n - 1.
using MenuTable = std::span<const MenuEntry>;

}  // namespace hr
