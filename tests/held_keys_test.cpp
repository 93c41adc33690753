#include "terminal/held_keys.h"
#include "terminal/typed_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using hr::HeldKeys;
using hr::KeyEvent;

std::vector<KeyEvent> drained(HeldKeys& held) {
    std::vector<KeyEvent> keys;
    while (const auto key = held.pop()) keys.push_back(*key);
    return keys;
}

TEST(HeldKeys, KeepTheirOrderUpToTheBoundThenDropTheRest) {
    HeldKeys held(3);
    for (const char c : {'1', '2', '3'}) EXPECT_TRUE(held.push(KeyEvent::character(static_cast<std::uint8_t>(c))));
    EXPECT_FALSE(held.push(KeyEvent::character('4')));
    EXPECT_EQ(drained(held),
              (std::vector{KeyEvent::character('1'), KeyEvent::character('2'), KeyEvent::character('3')}));
    EXPECT_TRUE(held.push(KeyEvent::character('5')));  // room again once read
    EXPECT_EQ(held.size(), 1U);
}

TEST(HeldKeys, ABreakIsFoundAndTakenAheadOfTheKeysBeforeItEvenBehindAFullQueue) {
    HeldKeys held(2);
    EXPECT_FALSE(held.holdsBreak());
    EXPECT_FALSE(held.takeBreak());
    held.push(KeyEvent::character('1'));
    held.push(KeyEvent::character('2'));
    EXPECT_TRUE(held.push(KeyEvent::character(3)));  // Ctrl+C past the bound: one break is kept
    EXPECT_FALSE(held.push(KeyEvent::breakKey()));   // a second is not needed to end a wait
    EXPECT_TRUE(held.holdsBreak());
    EXPECT_TRUE(held.takeBreak());
    EXPECT_FALSE(held.holdsBreak());
    EXPECT_EQ(drained(held), (std::vector{KeyEvent::character('1'), KeyEvent::character('2')}));

    // A break read in its turn is no longer held.
    held.push(KeyEvent::breakKey());
    held.push(KeyEvent::character('x'));
    EXPECT_EQ(held.pop(), KeyEvent::breakKey());
    EXPECT_FALSE(held.holdsBreak());
    EXPECT_FALSE(held.takeBreak());
}

// Typed bytes through to held keys, as both hosts read them.
TEST(TypedKeys, RefusedCharactersAndAFullBufferSoundTheToneAndTheHostScreensEachKey) {
    int tones = 0;
    hr::TypedKeys typed(
        {}, true, [&tones] { ++tones; }, 3);
    typed.add(
        "1\xe2\x82\xac"
        "2");  // the euro sign has no code page 437 code
    typed.decode(true);
    typed.endBatch();
    EXPECT_EQ(tones, 1);

    typed.add("345z6");  // the host keeps z for itself; 3 fits, 4, 5 and 6 do not
    typed.decode(true, [](const KeyEvent& key) { return key != KeyEvent::character('z'); });
    EXPECT_EQ(tones, 1);
    typed.endBatch();  // one tone for all that the batch could not hold
    EXPECT_EQ(tones, 2);
    std::vector<KeyEvent> keys;
    while (const auto key = typed.pop()) keys.push_back(*key);
    EXPECT_EQ(keys, (std::vector{KeyEvent::character('1'), KeyEvent::character('2'), KeyEvent::character('3')}));
}

}  // namespace
