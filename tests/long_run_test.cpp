#include <gtest/gtest.h>

#include <malloc.h>

#include <string>

#include "support/session.h"

namespace hr::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool plainHeap = false;
#else
constexpr bool plainHeap = true;
#endif

size_t heapInUse() { return mallinfo2().uordblks; }

// Nothing of a visit stays behind: the heap in use after 10,000 round trips
// through a function and back to the menu is what it was after 1,000.
TEST(LongRun, TenThousandMenuRoundTripsKeepMemoryFlat) {
    if (!plainHeap) GTEST_SKIP() << "the sanitizer's allocator keeps its own books";
    Session s;
    s.terminal.keepSnapshots(false);
    s.terminal.type(Session::startupKeys());
    int trips = 0;
    size_t after1000 = 0;
    size_t after10000 = 0;
    s.terminal.onKeysRunOut([&](ScriptedTerminal& t) {
        if (trips == 1000) after1000 = heapInUse();
        if (trips == 10000) {
            after10000 = heapInUse();
            return false;
        }
        ++trips;
        t.type(" 1 \r100000\r6\r 2 \r");  // a commission, then back to the menu
        return true;
    });
    s.run();
    EXPECT_EQ(trips, 10000);
    EXPECT_EQ(s.line(2), "HEARTHRECKONER            MAIN MENU");
    EXPECT_EQ(after10000, after1000);
}

}  // namespace
}  // namespace hr::test
