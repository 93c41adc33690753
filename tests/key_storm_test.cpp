#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "common/raised_error.h"
#include "console/entry_conversion.h"
#include "support/session.h"

namespace hr::test {
namespace {

// Keys a hurried or careless user might type anywhere: function keys, numbers,
// letters, editing keys, Enter alone, long texts. No break: the storm runs on.
std::vector<KeyEvent> stormKeys(unsigned seed, size_t count) {
    std::mt19937 gen(seed);
    auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    const std::string letters = "yYnNqQmMaAxz";
    const std::uint8_t editing[] = {scan::left,   scan::right,   scan::home, scan::end,  scan::del,
                                    scan::insert, scan::ctrlEnd, scan::up,   scan::down, scan::ctrlPageDown};
    std::vector<KeyEvent> keys;
    auto type = [&](const std::string& text) {
        for (char c : text) keys.push_back(KeyEvent::character(static_cast<std::uint8_t>(c)));
    };
    while (keys.size() < count) {
        const int kind = pick(100);
        if (kind < 22) {
            keys.push_back(KeyEvent::extended(static_cast<std::uint8_t>(scan::f1 + pick(10))));
        } else if (kind < 50) {
            std::string number = pick(6) == 0 ? "-" : "";
            for (int i = pick(7) + 1; i > 0; --i) number += static_cast<char>('0' + pick(10));
            if (pick(3) == 0) number.insert(static_cast<size_t>(pick(static_cast<int>(number.size()) + 1)), ".");
            type(number + "\r");
        } else if (kind < 62) {
            type("\r");
        } else if (kind < 74) {
            type(std::string(1, letters[static_cast<size_t>(pick(static_cast<int>(letters.size())))]));
            if (pick(2) == 0) type("\r");
        } else if (kind < 86) {
            const int which = pick(14);
            if (which < 10)
                keys.push_back(KeyEvent::extended(editing[which]));
            else
                keys.push_back(KeyEvent::character(static_cast<std::uint8_t>("\x1b\b\t\x7f"[which - 10])));
        } else if (kind < 90) {
            std::string text;
            for (int i = pick(300); i > 0; --i) text += static_cast<char>(' ' + pick(95));
            type(text + "\r");
        } else {
            keys.push_back(KeyEvent::character(static_cast<std::uint8_t>(32 + pick(224))));
        }
    }
    return keys;
}

struct StormResult {
    size_t keys = 0;
    int sessions = 0;
};

// Plays the keys through as many runs of the program as they last: a run may
// end only by the confirmed end; every other way out is a fault.
StormResult playStorm(std::deque<KeyEvent> keys, bool printer) {
    StormResult result;
    const size_t given = keys.size();
    while (!keys.empty()) {
        Session s(printer);
        s.terminal.keepSnapshots(false);
        s.terminal.type(Session::startupKeys(result.sessions % 2 == 1, printer));
        for (const KeyEvent& key : keys) s.terminal.key(key);
        s.run();
        ++result.sessions;
        EXPECT_EQ(s.terminal.cursorsOffScreen(), 0);
        // One function's frames, never one more set for every visit of the menu.
        EXPECT_LT(s.terminal.deepestStack(), 64 * 1024);
        if (s.exitStatus) {
            EXPECT_EQ(*s.exitStatus, 0) << "the program left other than by its confirmed end";
            if (*s.exitStatus != 0) break;
        }
        keys = s.terminal.takeKeysLeft();
        if (!s.exitStatus) break;  // waited for a key with none left
    }
    result.keys = given - keys.size();
    return result;
}

TEST(KeyStorm, EveryFunctionTakesRandomKeysWithoutLeavingOrNesting) {
    size_t total = 0;
    for (unsigned seed : {1u, 7u, 42u, 1987u, 20261220u}) {
        const auto keys = stormKeys(seed, 22'000);
        StormResult r = playStorm(std::deque<KeyEvent>(keys.begin(), keys.end()), seed % 2 == 0);
        EXPECT_EQ(r.keys, keys.size()) << "seed " << seed;
        total += r.keys;
    }
    EXPECT_GE(total, 100'000u);
}

// The column adder under random entries: its total is exactly the single-precision
// sum of the numbers it accepted, across visits and recoveries.
TEST(KeyStorm, ColumnAdderTotalIsTheSumOfWhatItAccepted) {
    std::mt19937 gen(99);
    const std::string alphabet = "0123456789012345678901234567890123456789.-+ eE%,$a";
    Session s;
    s.terminal.keepSnapshots(false);
    s.terminal.type(Session::startupKeys()).functionKey(4).type("\r");
    Single expected = 0.0f;
    for (int entry = 0; entry < 5000; ++entry) {
        std::string text;
        for (int i = static_cast<int>(gen() % 9); i > 0; --i) text += alphabet[gen() % alphabet.size()];
        s.terminal.type(text + "\r");
        const NumberConversion c = convertNumber(text);
        if (c.outcome != ConversionOutcome::accepted) continue;
        if (c.value == Single(0.0f)) {
            s.terminal.type("\r").functionKey(4).type("\r");  // the closing pause, then back in
            continue;
        }
        try {
            expected = expected + c.value;
        } catch (const RaisedError&) {
            s.terminal.type("\r").functionKey(4).type("\r");  // the recovery's prompt, then back in
        }
    }
    s.run();
    EXPECT_FALSE(s.terminal.keysLeft());
    EXPECT_EQ(s.program.runningTotal(), expected);
}

}  // namespace
}  // namespace hr::test
