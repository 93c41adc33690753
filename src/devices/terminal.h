#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "devices/screen_image.h"

namespace hr {

// PC scan codes of the keys that have no character code.
namespace scan {
inline constexpr std::uint8_t f1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t f10 = 68;
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t pageUp = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t pageDown = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t del = 83;
inline constexpr std::uint8_t ctrlLeft = 115;
inline constexpr std::uint8_t ctrlRight = 116;
inline constexpr std::uint8_t ctrlEnd = 117;
inline constexpr std::uint8_t ctrlPageDown = 118;
inline constexpr std::uint8_t ctrlHome = 119;
inline constexpr std::uint8_t ctrlAt = 3;  // Ctrl+@ (Ctrl+Space)
inline constexpr std::uint8_t shiftTab = 15;
}  // namespace scan

// Codes of the characters the keys type that are no letters: control
// characters by their keys, as line entry reads them.
namespace code {
inline constexpr std::uint8_t ctrlB = 2;
inline constexpr std::uint8_t ctrlC = 3;  // Break
inline constexpr std::uint8_t ctrlE = 5;
inline constexpr std::uint8_t ctrlF = 6;
inline constexpr std::uint8_t backspace = 8;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t lineFeed = 10;  // Ctrl+Enter
inline constexpr std::uint8_t ctrlK = 11;
inline constexpr std::uint8_t ctrlL = 12;
inline constexpr std::uint8_t enter = 13;
inline constexpr std::uint8_t ctrlN = 14;
inline constexpr std::uint8_t ctrlR = 18;
inline constexpr std::uint8_t escape = 27;
inline constexpr std::uint8_t cursorRight = 28;  // the PC's cursor characters
inline constexpr std::uint8_t cursorLeft = 29;
inline constexpr std::uint8_t cursorUp = 30;
inline constexpr std::uint8_t cursorDown = 31;
inline constexpr std::uint8_t del = 127;
}  // namespace code

// One key as the keyboard gives it: two bytes, so that a long paste held keeps small.
struct KeyEvent {
    enum class Kind : std::uint8_t {
        character,  // code is the code page 437 character (Enter, Esc, Backspace, Tab and Ctrl+C as named above)
        extended,   // code is the PC scan code of a key without a character
        breakKey,   // Ctrl+Break
    };
    Kind kind = Kind::character;
    std::uint8_t code = 0;

    static KeyEvent character(std::uint8_t c) { return {Kind::character, c}; }
    static KeyEvent extended(std::uint8_t s) { return {Kind::extended, s}; }
    static KeyEvent breakKey() { return {Kind::breakKey, 0}; }
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Ctrl+Break, or Ctrl+C, which ends the program the same way.
inline bool isBreak(const KeyEvent& key) {
    return key.kind == KeyEvent::Kind::breakKey || (key.kind == KeyEvent::Kind::character && key.code == code::ctrlC);
}

// The labels of F1-F10 as the key line shows them: each the code page 437
// characters of its field after the key's digit, without the blanks round them.
using KeyLabels = std::array<std::string, 10>;

// What F1-F10 choose at a menu, for a host that names its keys: each key's
// function in full and in short, both empty where the key chooses none.
struct KeyName {
    std::string full;
    std::string brief;
    friend bool operator==(const KeyName&, const KeyName&) = default;
};
using KeyNames = std::array<KeyName, 10>;

// What an entry takes: a number, or any text (a name, a date), or only Enter
// (a pause, whose figure is thrown away).
enum class EntryKind { number, text, enter };

// What the program waits for: an entry, or one key of the letters named (any
// key where none are). A host with an on-screen keyboard offers the one that
// fits, or none where its own keys answer.
struct Wait {
    enum class Kind : std::uint8_t { entry, key };
    Kind kind = Kind::entry;
    EntryKind entry = EntryKind::number;
    std::string letters;  // of a key wait, in capitals

    static Wait forEntry(EntryKind kind) { return {Kind::entry, kind, {}}; }
    static Wait forKey(std::string letters) { return {Kind::key, EntryKind::number, std::move(letters)}; }
    friend bool operator==(const Wait&, const Wait&) = default;
};

// The host's screen, keyboard and speaker. The only way the program reaches them.
class Terminal {
public:
    virtual ~Terminal() = default;
    // Shows the whole image (the terminal may draw only what changed).
    virtual void show(const ScreenImage& image) = 0;
    // The next key; with wait false, nothing when none is waiting.
    // With wait true it blocks until a key comes, using no CPU.
    virtual std::optional<KeyEvent> nextKey(bool wait) = 0;
    // Takes in what has been typed, without waiting. When a break is among it,
    // the first one is taken out and the answer is true: a break comes before
    // the keys typed ahead of it.
    virtual bool takeHeldBreak() = 0;
    // The error tone.
    virtual void beep() = 0;
    // An idle pause; nothing on the screen changes and no key is taken (what is
    // typed meanwhile is kept in order).
    virtual void pause(std::chrono::milliseconds length) = 0;
    // The key line's labels changed (all empty while it is hidden), for a host
    // that shows them beside the screen too; called after the show() that drew them.
    virtual void showKeyLabels(const KeyLabels&) {}
    // What the keys choose changed (all empty where they choose no function);
    // called after the show() of the screen that offers them.
    virtual void nameKeys(const KeyNames&) {}
    // A wait of another kind than the last begins; nothing on the screen changes.
    virtual void waitChanged(const Wait&) {}
};

}  // namespace hr
