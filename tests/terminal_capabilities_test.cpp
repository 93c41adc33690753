#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "terminal/terminal_capabilities.h"

namespace hr {
namespace {

// The quick way of filling in parameters must give exactly what the terminfo
// library gives, wherever it takes a capability on; and it must take on the
// cursor moves of the common terminals, or it saves nothing.
TEST(TerminalParameters, PlainFormsAreFilledInAsTheTerminfoLibraryFillsThem) {
    const char* const terminals[] = {"xterm-256color", "xterm",  "linux", "screen", "screen-256color",
                                     "tmux-256color",  "vt100",  "vt220", "rxvt",   "rxvt-unicode",
                                     "ansi",           "cons25", "sun"};
    const int values[] = {0, 1, 7, 8, 9, 15, 16, 23, 24, 79, 99, 100, 255};
    const char* const saved = std::getenv("TERM");
    const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
    int entries = 0;
    for (const char* terminal : terminals) {
        ::setenv("TERM", terminal, 1);
        TerminalCapabilities caps;
        try {
            TerminfoEntry entry;
            caps = entry.capabilities();
        } catch (const UnusableTerminal&) {
            continue;  // not installed here
        }
        ++entries;
        for (const std::string* cap : {&caps.cursorAddress, &caps.columnAddress, &caps.cursorRightBy, &caps.foreground,
                                       &caps.background, &caps.cursorStyle}) {
            for (const int first : values) {
                for (const int second : values) {
                    if (const auto plain = detail::plainParameters(*cap, first, second)) {
                        EXPECT_EQ(*plain, detail::terminfoParameters(*cap, first, second))
                            << terminal << " " << *cap << " " << first << "," << second;
                    }
                }
            }
        }
        if (std::string(terminal).starts_with("xterm")) {
            EXPECT_TRUE(detail::plainParameters(caps.cursorAddress, 0, 0)) << terminal;
            EXPECT_TRUE(detail::plainParameters(caps.columnAddress, 0, 0)) << terminal;
            EXPECT_TRUE(detail::plainParameters(caps.cursorRightBy, 0, 0)) << terminal;
        }
    }
    if (before) {
        ::setenv("TERM", before->c_str(), 1);
    } else {
        ::unsetenv("TERM");
    }
    EXPECT_GT(entries, 3);
    // Forms it does not take on are left to the library.
    EXPECT_EQ(detail::plainParameters("\x1b[%p1%{1}%+%dX", 1, 0), std::nullopt);
    EXPECT_EQ(detail::plainParameters("\x1b[%p1%2dX", 1, 0), std::nullopt);
}

}  // namespace
}  // namespace hr
