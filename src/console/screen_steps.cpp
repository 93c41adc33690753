/*
 * Waits for Enter or for single keys on behalf of the screens: pollLetter repeats nextKeyLetter,
 * which blocks until a key is there, takes it and folds it to a capital, until a wanted letter
 * comes.
 */
#include "console/screen_steps.h"

namespace hr {

namespace {
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

void awaitEnter(Console& con, std::string_view text) {
    con.print(text);
    readEnter(con);
}

void pauseToMenu(Console& con, std::string_view text) {
    awaitEnter(con, text);
    con.showKeyLine();
}

void emptyFunctionKeys(Console& con, int firstKey) {
    for (int key = firstKey; key <= Keyboard::functionKeyCount; ++key) con.setFunctionKey(key, "");
}

bool answerIs(std::string_view answer, char letter) { return answer.size() == 1 && upper(answer[0]) == letter; }

char nextKeyLetter(Console& con, std::string_view letters) {
    con.waitBegins(Wait::forKey(std::string(letters)));
    con.waitForKey();
    std::string key = con.pollKey();
    // Only a one-character key can be a letter; an empty or longer string counts as none.
    if (key.size() != 1) return 0;
    char c = upper(key[0]);
    return c >= 'A' && c <= 'Z' ? c : 0;
}

char pollLetter(Console& con, std::string_view letters) {
    for (;;) {
        char c = nextKeyLetter(con, letters);
        if (c != 0 && letters.find(c) != std::string_view::npos) return c;
    }
}

}  // namespace hr
