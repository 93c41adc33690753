#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/session.h"

namespace hr::test {

// A session that answers start-up and chooses a main-menu function with its key;
// keys typed then, and any added before go(), answer the function. The printer is
// declared when present; a colour monitor only when asked for.
struct FunctionSession : Session {
    FunctionSession(int function, const std::string& keys, bool printer = true, bool color = false) : Session(printer) {
        terminal.type(startupKeys(color, printer)).functionKey(function).type(keys);
    }
    FunctionSession& go() {
        run();
        return *this;
    }
};

// Every function key types its number and Enter, as at start.
inline void expectMenuKeysProgrammed(Session& s) {
    for (int key = 1; key <= 10; ++key)
        EXPECT_EQ(s.program.console().functionKey(key), " " + std::to_string(key) + " \r") << key;
}

// Back at the main menu, every function key choosing its function again.
inline void expectMainMenuWithItsKeys(Session& s) {
    EXPECT_EQ(s.line(2), "HEARTHRECKONER            MAIN MENU");
    expectMenuKeysProgrammed(s);
}

}  // namespace hr::test
