/*
 * Builds the table that maps the byte sequences of a terminal's keys to key events, and turns
 * single characters into the same kind of events. keySequences fills the table first from the
 * terminal's entry, through the lookup it is given, and then from the fixed tables below;
 * functionKeyScan supplies the scan codes for the numbered function keys. keyFromCharacter covers
 * the keys that arrive as one character, which the table leaves out. No state is kept between
 * calls, so the functions need no particular order.
 */
#include "terminal/terminal_keys.h"

#include <array>

#include "text/cp437.h"

namespace hr {
namespace {

constexpr std::uint8_t keypadCentreScan = 76;

struct NamedKey {
    const char* name;
    KeyEvent key;
};

constexpr KeyEvent extended(std::uint8_t scanCode) { return {KeyEvent::Kind::extended, scanCode}; }
constexpr KeyEvent character(std::uint8_t code) { return {KeyEvent::Kind::character, code}; }

// The entry's keys by their terminfo names (shifted forms act as the plain key).
constexpr std::array<NamedKey, 28> entryKeys = {{
    {"kcuu1", extended(scan::up)},       {"kri", extended(scan::up)},        {"kcud1", extended(scan::down)},
    {"kind", extended(scan::down)},      {"kcub1", extended(scan::left)},    {"kLFT", extended(scan::left)},
    {"kcuf1", extended(scan::right)},    {"kRIT", extended(scan::right)},    {"khome", extended(scan::home)},
    {"kHOM", extended(scan::home)},      {"ka1", extended(scan::home)},      {"kend", extended(scan::end)},
    {"kEND", extended(scan::end)},       {"kc1", extended(scan::end)},       {"kpp", extended(scan::pageUp)},
    {"kPRV", extended(scan::pageUp)},    {"ka3", extended(scan::pageUp)},    {"knp", extended(scan::pageDown)},
    {"kNXT", extended(scan::pageDown)},  {"kc3", extended(scan::pageDown)},  {"kich1", extended(scan::insert)},
    {"kIC", extended(scan::insert)},     {"kdch1", extended(scan::del)},     {"kDC", extended(scan::del)},
    {"kb2", extended(keypadCentreScan)}, {"kcbt", extended(scan::shiftTab)}, {"kent", character(code::enter)},
    {"kbs", character(code::backspace)},
}};

// Modified cursor keys have no standard terminfo names, only the extended
// ones; the xterm sequence is the fallback when the entry lacks them
// (TERM=screen inside tmux, for one).
struct ModifiedKey {
    // The name handed to the lookup; the sequence below goes into the table whatever the lookup
    // returns.
    const char* capability;
    const char* sequence;
    std::uint8_t scan;
};
constexpr std::array<ModifiedKey, 20> modifiedKeys = {{
    {"kLFT5", "\033[1;5D", scan::ctrlLeft},
    {"kRIT5", "\033[1;5C", scan::ctrlRight},
    {"kEND5", "\033[1;5F", scan::ctrlEnd},
    {"kNXT5", "\033[6;5~", scan::ctrlPageDown},
    {"kHOM5", "\033[1;5H", scan::ctrlHome},
    {"kPRV5", "\033[5;5~", 132},
    {"kUP5", "\033[1;5A", 141},
    {"kDN5", "\033[1;5B", 145},
    {"kIC5", "\033[2;5~", 146},
    {"kDC5", "\033[3;5~", 147},
    {"kHOM3", "\033[1;3H", 151},
    {"kUP3", "\033[1;3A", 152},
    {"kPRV3", "\033[5;3~", 153},
    {"kLFT3", "\033[1;3D", 155},
    {"kRIT3", "\033[1;3C", 157},
    {"kEND3", "\033[1;3F", 159},
    {"kDN3", "\033[1;3B", 160},
    {"kNXT3", "\033[6;3~", 161},
    {"kIC3", "\033[2;3~", 162},
    {"kDC3", "\033[3;3~", 163},
}};

// Sequences xterm, tmux, screen and the VT220 family send for the plain keys.
struct Sequence {
    const char* text;
    KeyEvent key;
};
constexpr std::array<Sequence, 38> commonSequences = {{
    {"\033[A", extended(scan::up)},
    {"\033[B", extended(scan::down)},
    {"\033[C", extended(scan::right)},
    {"\033[D", extended(scan::left)},
    {"\033OA", extended(scan::up)},
    {"\033OB", extended(scan::down)},
    {"\033OC", extended(scan::right)},
    {"\033OD", extended(scan::left)},
    {"\033[H", extended(scan::home)},
    {"\033[F", extended(scan::end)},
    {"\033OH", extended(scan::home)},
    {"\033OF", extended(scan::end)},
    {"\033[1~", extended(scan::home)},
    {"\033[4~", extended(scan::end)},
    {"\033[7~", extended(scan::home)},
    {"\033[8~", extended(scan::end)},
    {"\033[2~", extended(scan::insert)},
    {"\033[3~", extended(scan::del)},
    {"\033[5~", extended(scan::pageUp)},
    {"\033[6~", extended(scan::pageDown)},
    {"\033[Z", extended(scan::shiftTab)},
    {"\033OM", character(code::enter)},
    {"\033OP", extended(59)},
    {"\033OQ", extended(60)},
    {"\033OR", extended(61)},
    {"\033OS", extended(62)},
    {"\033[11~", extended(59)},
    {"\033[12~", extended(60)},
    {"\033[13~", extended(61)},
    {"\033[14~", extended(62)},
    {"\033[15~", extended(63)},
    {"\033[17~", extended(64)},
    {"\033[18~", extended(65)},
    {"\033[19~", extended(66)},
    {"\033[20~", extended(67)},
    {"\033[21~", extended(68)},
    {"\033[23~", extended(133)},
    {"\033[24~", extended(134)},
}};

// xterm's modified F1-F12: CSI number ; modifier final. Shift, Ctrl, Ctrl+Shift
// and Alt are the terminfo groups F13-F24, F25-F36, F37-F48 and F49-F60.
struct FunctionKeyForm {
    // The text between CSI and the semicolon. F1 to F4 share the number 1 and differ only in the
    // final letter, while the others differ in the number and all end in a tilde.
    const char* number;
    char final;
};
// The position in this array is the key's number less one, and keySequences computes the scan code
// from it, so the order must stay F1 to F12.
constexpr std::array<FunctionKeyForm, 12> functionKeyForms = {{
    {"1", 'P'},
    {"1", 'Q'},
    {"1", 'R'},
    {"1", 'S'},
    {"15", '~'},
    {"17", '~'},
    {"18", '~'},
    {"19", '~'},
    {"20", '~'},
    {"21", '~'},
    {"23", '~'},
    {"24", '~'},
}};
// Each pair is xterm's modifier number, then how many groups of twelve to add to the key's number.
// The two do not run in the same order: Alt is modifier 3 but group 4.
constexpr std::array<std::pair<int, int>, 4> functionKeyModifiers = {{{2, 1}, {5, 2}, {6, 3}, {3, 4}}};

}  // namespace

std::vector<KeySequence> keySequences(const CapabilityLookup& capability) {
    std::vector<KeySequence> sequences;
    // An upper limit, 60 + 28 + 40 + 38 + 48 = 214 entries, since add may leave some out. It only
    // saves reallocation.
    sequences.reserve(60 + entryKeys.size() + 2 * modifiedKeys.size() + commonSequences.size() +
                      functionKeyModifiers.size() * functionKeyForms.size());
    const auto add = [&sequences](std::string text, KeyEvent key) {
        // Drops both the empty string of an absent capability and one-byte sequences: a kbs of
        // 0x7F is skipped here, and keyFromCharacter makes the same backspace of it.
        if (text.size() > 1) sequences.push_back({std::move(text), key});
    };
    for (int number = 1; number <= 60; ++number)
        add(capability(("kf" + std::to_string(number)).c_str()), extended(functionKeyScan(number)));
    for (const auto& [name, key] : entryKeys) add(capability(name), key);
    for (const auto& key : modifiedKeys) {
        add(capability(key.capability), extended(key.scan));
        // Added even when the entry has the capability, so either form is recognised. Where both
        // are the same text the entry is doubled, but both name the same key.
        add(key.sequence, extended(key.scan));
    }
    for (const auto& sequence : commonSequences) add(sequence.text, sequence.key);
    for (const auto& [modifier, group] : functionKeyModifiers) {
        for (std::size_t key = 0; key < functionKeyForms.size(); ++key) {
            // Ctrl+F5, for example, has key 4, modifier 5 and group 2: the text is ESC [15;5~ and
            // the number 4 + 1 + 24 = 29, which gives scan code 98.
            add(std::string("\033[") + functionKeyForms[key].number + ";" + std::to_string(modifier) +
                    functionKeyForms[key].final,
                extended(functionKeyScan(static_cast<int>(key) + 1 + 12 * group)));
        }
    }
    return sequences;
}

std::uint8_t functionKeyScan(int number) {
    // One element for each group: plain, Shift, Ctrl, Ctrl+Shift, Alt. The Ctrl+Shift values
    // repeat the Ctrl ones, so those two give the same key. F11 and F12 need their own row because
    // their codes do not follow on from F10's.
    constexpr std::array<int, 5> firstTen = {59, 84, 94, 94, 104};
    constexpr std::array<int, 5> elevenTwelve = {133, 135, 137, 137, 139};
    const auto group = static_cast<std::size_t>((number - 1) / 12);
    const int key = (number - 1) % 12;
    // Must come before the arrays are indexed: number 61 is the first to give group 5, one past
    // their end. Numbers count from 1.
    if (group >= firstTen.size()) return unmappedScan;
    // Number 36 is group 2, key 11, so 137 + 11 - 10 = 138.
    const int code = key < 10 ? firstTen[group] + key : elevenTwelve[group] + key - 10;
    return static_cast<std::uint8_t>(code);
}

std::optional<KeyEvent> keyFromCharacter(char32_t ch) {
    // What the terminal sends, which the PC's keys differ from.
    switch (ch) {
        case U'\n':
        case U'\r': return KeyEvent::character(code::enter);
        case U'\b':
        case U'\x7f': return KeyEvent::character(code::backspace);
        case U'\x1c':  // Ctrl+Backslash stands in for Ctrl+Break
            return KeyEvent::breakKey();
        case 0: return KeyEvent::extended(scan::ctrlAt);  // Ctrl+@ arrives as NUL
        default: break;
    }
    // 127 has already become backspace above. The remaining control codes pass unchanged, so
    // Ctrl+C goes on as character 3.
    if (ch < 127) return KeyEvent::character(static_cast<std::uint8_t>(ch));
    // Beyond ASCII only what the code page shows above 127; its control glyphs would act as keys.
    const auto code = cp437::fromUnicode(ch);
    // An e with an acute accent, U+00E9, is code 130 and passes; the left arrow, U+2190, is code
    // 27 and would read as Escape, so it gives nothing.
    if (code && *code >= 128) return KeyEvent::character(*code);
    return std::nullopt;
}

}  // namespace hr
