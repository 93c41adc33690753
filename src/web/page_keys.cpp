/*
 * Pairs the key names the browser reports with the program's own key events, and describes that
 * keyboard to the page as one JSON object. keyboardDescription() writes out the list browserKeys()
 * builds, in its order, so a key added there reaches the page with no second table to keep in
 * step. Which keys and characters count as breaks is asked of isBreak() and keyFromCharacter(),
 * not listed again here.
 */
#include "web/page_keys.h"

#include <array>
#include <cstdint>

#include "devices/screen_image.h"
#include "terminal/terminal_keys.h"
#include "web/page_json.h"

namespace hr::page {
namespace {

KeyEvent extended(std::uint8_t scanCode) { return KeyEvent::extended(scanCode); }

// The cursor and editing keys: plain (Shift acts as the plain key), with Ctrl, with Alt, as the
// PC's keyboard gives them (0 where it gives none).
struct EditingKey {
    const char* name;
    std::uint8_t plain;
    std::uint8_t control;
    std::uint8_t alt;
};
// browserKeys() puts the modifier prefixes before these names as they stand, so each must be
// spelled exactly as the browser names the key.
constexpr std::array<EditingKey, 10> editingKeys = {{
    {"ArrowUp", scan::up, 141, 152},
    {"ArrowDown", scan::down, 145, 160},
    {"ArrowLeft", scan::left, scan::ctrlLeft, 155},
    {"ArrowRight", scan::right, scan::ctrlRight, 157},
    {"Home", scan::home, scan::ctrlHome, 151},
    {"End", scan::end, scan::ctrlEnd, 159},
    {"PageUp", scan::pageUp, 132, 153},
    {"PageDown", scan::pageDown, scan::ctrlPageDown, 161},
    {"Insert", scan::insert, 146, 162},
    {"Delete", scan::del, 147, 163},
}};

const char* kindName(KeyEvent::Kind kind) {
    switch (kind) {
        case KeyEvent::Kind::character: return "character";
        case KeyEvent::Kind::extended: return "extended";
        case KeyEvent::Kind::breakKey: return "break";
    }
    // Reached only by a value outside the kinds named above.
    return "character";
}

}  // namespace

std::vector<NamedKey> browserKeys() {
    std::vector<NamedKey> keys;
    // F1-F12 plain, with Shift, Ctrl, Ctrl+Shift and Alt: the groups of 12 the scan codes follow.
    constexpr std::array<const char*, 5> functionGroups = {"", "Shift+", "Control+", "Control+Shift+", "Alt+"};
    for (std::size_t group = 0; group < functionGroups.size(); ++group) {
        for (int number = 1; number <= 12; ++number) {
            // The order of functionGroups sets the scan code: Alt+F3 is number 3 in group 4, so
            // functionKeyScan() is asked for 3 + 48 = 51.
            keys.push_back({std::string(functionGroups[group]) + "F" + std::to_string(number),
                            extended(functionKeyScan(number + 12 * static_cast<int>(group)))});
        }
    }
    // Names are whole, modifiers included, so the Shift form needs its own entry even though it
    // gives the same event as the plain key.
    for (const EditingKey& key : editingKeys) {
        keys.push_back({key.name, extended(key.plain)});
        keys.push_back({std::string("Shift+") + key.name, extended(key.plain)});
        keys.push_back({std::string("Control+") + key.name, extended(key.control)});
        keys.push_back({std::string("Alt+") + key.name, extended(key.alt)});
    }
    keys.push_back({"Enter", KeyEvent::character(code::enter)});
    keys.push_back({"Escape", KeyEvent::character(code::escape)});
    keys.push_back({"Backspace", KeyEvent::character(code::backspace)});
    keys.push_back({"Control+Backspace", KeyEvent::character(code::backspace)});
    keys.push_back({"Tab", KeyEvent::character(code::tab)});
    // Unlike plain Tab this is an extended key, which lets the program tell the two apart.
    keys.push_back({"Shift+Tab", extended(scan::shiftTab)});
    // Pause/Break, and Ctrl with it, which some browsers name Cancel.
    keys.push_back({"Pause", KeyEvent::breakKey()});
    keys.push_back({"Control+Pause", KeyEvent::breakKey()});
    keys.push_back({"Control+Cancel", KeyEvent::breakKey()});
    keys.push_back({"Cancel", KeyEvent::breakKey()});
    // Ctrl with a letter types its control character, as on the PC; Ctrl+\ stands in for Ctrl+Break.
    for (char letter = 'a'; letter <= 'z'; ++letter)
        keys.push_back(
            {std::string("Control+") + letter, KeyEvent::character(static_cast<std::uint8_t>(letter - 'a' + 1))});
    keys.push_back({"Control+\\", KeyEvent::breakKey()});
    // These carry on from the letters' codes 1 to 26: [ is 27, which is Escape, and ] is 29. The
    // 28 between them would be Ctrl+\, already given as a break.
    keys.push_back({"Control+[", KeyEvent::character(code::escape)});
    keys.push_back({"Control+]", KeyEvent::character(29)});
    // The name ends in a real blank, since the browser names the space bar by the character it
    // types.
    keys.push_back({"Control+ ", extended(scan::ctrlAt)});
    return keys;
}

std::string keyboardDescription() {
    // Appended piece by piece: the program builds it as it starts, before its first screen.
    std::string json = "{\"screen\":{\"rows\":" + std::to_string(screenRows) +
                       ",\"columns\":" + std::to_string(screenColumns) + "},\"keys\":[";
    const std::vector<NamedKey> keys = browserKeys();
    // A size estimate that saves regrowing, not a limit: 140 keys at 80 bytes reserve 11,200.
    json.reserve(keys.size() * 80);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeyEvent& key = keys[i].key;
        json.append(i == 0 ? "{\"name\":" : ",{\"name\":").append(jsonString(keys[i].name));
        json.append(",\"event\":{\"kind\":\"").append(kindName(key.kind)).append("\",\"code\":");
        // The flag is worked out from the event, not from the name or the kind text, so it agrees
        // with the program's own test.
        json.append(std::to_string(key.code)).append("},\"isBreak\":").append(isBreak(key) ? "true}" : "false}");
    }
    json.append("],\"touchKeys\":{");
    for (int number = 1; number <= 10; ++number) {
        // The quotes are part of name, so it serves as both label and value: "F1":"F1".
        const std::string name = "\"F" + std::to_string(number) + "\"";
        json.append(number == 1 ? "" : ",").append(name).append(":").append(name);
    }
    // The values must be names from the key list above, which is why Esc maps to Escape and Break
    // to Pause.
    json.append(",\"Enter\":\"Enter\",\"Esc\":\"Escape\",\"Break\":\"Pause\"},\"breakCharacters\":");
    // Each control character is put through the same conversion as typed text. Below 0x20 a
    // character is a single UTF-8 byte, so the cast loses nothing.
    std::string breakCharacters;
    for (char32_t c = 0; c < 0x20; ++c) {
        const auto key = keyFromCharacter(c);
        if (key && isBreak(*key)) breakCharacters += static_cast<char>(c);
    }
    return json.append(jsonString(breakCharacters)).append("}");
}

}  // namespace hr::page
