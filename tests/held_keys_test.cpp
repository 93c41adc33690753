#include "terminal/held_keys.h"
#include "terminal/typed_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using hr::HeldKeys;
using hr::KeyEvent;

template <typename Keys>
std::vector<KeyEvent> drained(Keys& held) {
    std::vector<KeyEvent> keys;
    while (const auto key = held.pop()) keys.push_back(*key);
    return keys;
}

TEST(HeldKeys, KeepTheirOrderAndABreakIsTakenAheadOfTheKeysBeforeIt) {
    HeldKeys held;
    EXPECT_FALSE(held.takeBreak());
    for (const KeyEvent key : {KeyEvent::character('1'), KeyEvent::character(3), KeyEvent::character('2'),
                               KeyEvent::breakKey(), KeyEvent::character('3')})
        held.push(key);
    EXPECT_TRUE(held.takeBreak());  // Ctrl+C, the first
    EXPECT_TRUE(held.holdsBreak());
    EXPECT_EQ(held.pop(), KeyEvent::character('1'));
    EXPECT_EQ(held.pop(), KeyEvent::character('2'));
    // A break read in its turn is no longer held.
    EXPECT_EQ(held.pop(), KeyEvent::breakKey());
    EXPECT_FALSE(held.holdsBreak());
    EXPECT_FALSE(held.takeBreak());
    EXPECT_EQ(drained(held), (std::vector{KeyEvent::character('3')}));
}

// Typed bytes through to held keys, as both hosts read them.
TEST(TypedKeys, RefusedCharactersSoundTheToneAndTheHostScreensEachKey) {
    int tones = 0;
    hr::TypedKeys typed({}, true, [&tones] { ++tones; });
    typed.add(
        "1\xe2\x82\xac"
        "2z");  // the euro sign has no code page 437 code; the host keeps z for itself
    typed.decode(true, [](const KeyEvent& key) { return key != KeyEvent::character('z'); });
    EXPECT_EQ(tones, 1);
    EXPECT_EQ(drained(typed), (std::vector{KeyEvent::character('1'), KeyEvent::character('2')}));
}

// The host takes in no more bytes than there is room for: every byte it added
// counts until its key is read, so the bound is never passed and nothing dropped.
TEST(TypedKeys, RoomCountsBytesAddedAndKeysHeldUpToTheBound) {
    hr::TypedKeys typed({{"\033OP", KeyEvent::extended(hr::scan::f1)}}, true, [] { FAIL() << "no tone"; }, 4);
    EXPECT_EQ(typed.room(), 4U);
    typed.add("1\033");  // a lone Esc waits for the rest of a sequence
    typed.decode(false);
    EXPECT_EQ(typed.room(), 2U);
    typed.add("OP");  // F1: three bytes, one key
    typed.decode(false);
    EXPECT_EQ(typed.room(), 2U);
    typed.add("2\x03");
    typed.decode(false);
    EXPECT_EQ(typed.room(), 0U);
    EXPECT_TRUE(typed.takeBreak());
    EXPECT_EQ(typed.room(), 1U);
    EXPECT_EQ(drained(typed), (std::vector{KeyEvent::character('1'), KeyEvent::extended(hr::scan::f1),
                                           KeyEvent::character('2')}));
    EXPECT_EQ(typed.room(), 4U);
}

}  // namespace
