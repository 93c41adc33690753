#include <gtest/gtest.h>

#include <malloc.h>

#include <map>
#include <string>
#include <vector>

#include "main_menu_table.h"
#include "printer/file_printer_port.h"
#include "shell/program.h"
#include "support/session.h"
#include "support/worked_forms.h"

namespace hr::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool plainHeap = false;
#else
constexpr bool plainHeap = true;
#endif

size_t heapInUse() { return mallinfo2().uordblks; }

const std::string mainMenu = "HEARTHRECKONER            MAIN MENU";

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
    EXPECT_EQ(s.line(2), mainMenu);
    EXPECT_EQ(after10000, after1000);
}

// Keys from the main menu back to it, one kind of round trip each.
struct Trip {
    const char* name;
    std::string keys;
    std::string afterPrintout{};  // typed once the program asks again, so that a printout's polls miss them
};

std::vector<Trip> everyKindOfTrip() {
    std::vector<Trip> trips = {
        {"commission", " 1 \r100000\r6\r 2 \r"},
        {"a refused entry", " 1 \r1,000\rabc\r100000\r6\r 2 \r"},
        {"INVALID INPUT", "\r"},
        {"INVALID INPUT, 11", " 11 \r"},
        {"simple interest", " 2 \r1\r1000\r8\r5\r\r5\r"},
        {"present value", " 2 \r2\r10000\r10\r2\r\r5\r"},
        {"future value", " 2 \r3\rM\r1000\r12\r1\r\r5\r"},
        {"doubling time", " 2 \r4\r8\r\r5\r"},
        {"the interest menu's INVALID INPUT", " 2 \r0.3\r5\r"},
        {"buyer qualification", " 3 \r50000\r28\rN\r1200\r600\r10\r30\r\r"},
        {"column adder", " 4 \r\r1\r-1\r\r\r"},
        {"utilities", " 10 \r3\r"},
    };
    for (const FormScript& form : workedForms) trips.push_back({form.name, form.keys, form.afterPrintout});
    return trips;
}

// Every kind of round trip, refused entries and INVALID INPUT among them, the
// forms printed to a file: the heap in use after 2,040 trips is what it was
// after 1,020.
TEST(LongRun, EveryKindOfRoundTripWithAFilePrinterKeepsTheHeapFlat) {
    if (!plainHeap) GTEST_SKIP() << "the sanitizer's allocator keeps its own books";
    ScriptedTerminal terminal;
    FilePrinterPort port("/dev/null");
    FixedClock clock;
    Program program(terminal, port, clock, mainMenuTable());
    terminal.keepSnapshots(false);
    terminal.type(Session::startupKeys(false, true) + "\r");
    const std::vector<Trip> kinds = everyKindOfTrip();
    const int half = 60 * static_cast<int>(kinds.size());
    int trips = 0;
    size_t afterHalf = 0;
    size_t afterAll = 0;
    std::map<std::string, int> lost;  // trips that did not come back to the menu, by kind
    terminal.onKeysRunOut([&](ScriptedTerminal& t) {
        if (trips > 0 && line(t.screen(), 2) != mainMenu) ++lost[kinds[static_cast<size_t>(trips - 1) % kinds.size()].name];
        if (trips == half) afterHalf = heapInUse();
        if (trips == 2 * half) {
            afterAll = heapInUse();
            return false;
        }
        const Trip& trip = kinds[static_cast<size_t>(trips++) % kinds.size()];
        t.type(trip.keys);
        if (!trip.afterPrintout.empty()) t.whenWaited().type(trip.afterPrintout);
        return true;
    });
    try {
        program.run();
    } catch (const ScriptEnded&) {
    }
    EXPECT_EQ(trips, 2 * half);
    EXPECT_TRUE(lost.empty()) << "first lost: " << (lost.empty() ? "" : lost.begin()->first);
    EXPECT_EQ(afterAll, afterHalf);
}

}  // namespace
}  // namespace hr::test
