#pragma once

#include <initializer_list>
#include <string_view>

#include "console/console.h"
#include "console/line_entry.h"

namespace hr {

// Steps that many screens share, so that each screen reads like what it shows.

// Shows text with the line left open and waits for Enter; the number typed is not used.
void awaitEnter(Console& con, std::string_view text);
// awaitEnter, then the key line again: the last step before the main menu.
void pauseToMenu(Console& con, std::string_view text);
// Keys from firstKey to F10 type nothing while a screen gives F1.. a meaning of its own.
void emptyFunctionKeys(Console& con, int firstKey);

// A text answer that is exactly the one letter, in either case.
bool answerIs(std::string_view answer, char letter);
// Waits for keys until one is among letters (upper case, taken in either case); returns it upper case.
char pollLetter(Console& con, std::string_view letters);
// Waits for one key: its letter in upper case, or 0 for any key that is no letter. The letters
// the question takes (upper case) tell the host which keys to offer.
char nextKeyLetter(Console& con, std::string_view letters);

// Asks with ask() and reads a number until it is exactly one of choices (no rounding).
template <typename Ask>
int readExactly(Console& con, std::initializer_list<int> choices, Ask ask) {
    for (;;) {
        ask();
        Single typed = readNumber(con);
        for (int choice : choices)
            if (typed == Single(choice)) return choice;
    }
}

}  // namespace hr
