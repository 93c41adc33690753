/*
 * Turns what curses reads from a terminal into PC key events: characters go through
 * keyFromCharacter, library key codes through keyFromCode. Two tables supply the escape sequences
 * to bind beforehand, modifiedKeys for cursor keys with Ctrl or Alt and fallbackKeySequences for
 * plain keys and modified function keys. Codes bound for the first table must come back to
 * keyFromCode in boundCodes, while the second uses curses's own KEY_ codes and needs no such list.
 * No function here calls curses; only its constants are used.
 */
#include "platform/terminal_keys.h"

#include <array>

#include "platform/cp437.h"

// Last: curses.h defines macros with common names.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace hr::detail {
namespace {

// A key the PC has no scan code for still has to differ from every character.
constexpr std::uint8_t unmappedScan = 0xFF;
constexpr std::uint8_t ctrlAtScan = 3;  // Ctrl+@ arrives as NUL
constexpr std::uint8_t shiftTabScan = 15;
constexpr std::uint8_t keypadCentreScan = 76;

// The number after the semicolon is xterm's modifier, 5 for Ctrl and 3 for Alt, and the digit
// ending the capability name agrees with it: kLFT5 goes with 1;5D.
constexpr std::array<ModifiedKey, 20> modifiedKeyTable = {{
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
    // A curses KEY_ constant, which keyFromCode knows without an entry in boundCodes.
    int code;
};
// Cursor keys come in a CSI form ([A) and an SS3 form (OA), since terminals switch between the two
// with their cursor key mode. Several texts may share one code, as four do for KEY_HOME.
constexpr std::array<Sequence, 38> commonSequences = {{
    {"\033[A", KEY_UP},      {"\033[B", KEY_DOWN},    {"\033[C", KEY_RIGHT},  {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},      {"\033OB", KEY_DOWN},    {"\033OC", KEY_RIGHT},  {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},    {"\033[F", KEY_END},     {"\033OH", KEY_HOME},   {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME},   {"\033[4~", KEY_END},    {"\033[7~", KEY_HOME},  {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},     {"\033[3~", KEY_DC},     {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
    {"\033[Z", KEY_BTAB},    {"\033OM", KEY_ENTER},   {"\033OP", KEY_F(1)},   {"\033OQ", KEY_F(2)},
    {"\033OR", KEY_F(3)},    {"\033OS", KEY_F(4)},    {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)},
    {"\033[13~", KEY_F(3)},  {"\033[14~", KEY_F(4)},  {"\033[15~", KEY_F(5)}, {"\033[17~", KEY_F(6)},
    {"\033[18~", KEY_F(7)},  {"\033[19~", KEY_F(8)},  {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)},
    {"\033[23~", KEY_F(11)}, {"\033[24~", KEY_F(12)},
}};

// xterm's modified F1-F12: CSI number ; modifier final. Shift, Ctrl, Ctrl+Shift
// and Alt are the terminfo groups F13-F24, F25-F36, F37-F48 and F49-F60.
struct FunctionKeyForm {
    const char* number;
    char final;
};
// The position is the key: index 0 is F1 and index 11 is F12. fallbackKeySequences computes the
// key code from it, so the order must stay.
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
// Pairs of xterm modifier and terminfo group. The modifier is 1 plus Shift 1, Alt 2 and Ctrl 4, so
// Ctrl+Shift is 1 + 1 + 4 = 6 and selects group 3.
constexpr std::array<std::pair<int, int>, 4> functionKeyModifiers = {{{2, 1}, {5, 2}, {6, 3}, {3, 4}}};

}  // namespace

std::span<const ModifiedKey> modifiedKeys() { return modifiedKeyTable; }

std::vector<KeySequence> fallbackKeySequences() {
    std::vector<KeySequence> sequences;
    sequences.reserve(commonSequences.size() + functionKeyModifiers.size() * functionKeyForms.size());
    for (const auto& sequence : commonSequences) sequences.push_back({sequence.text, sequence.code});
    for (const auto& [modifier, group] : functionKeyModifiers) {
        for (std::size_t key = 0; key < functionKeyForms.size(); ++key) {
            // Ctrl+F5 has key 4, modifier 5 and group 2, which gives the text ESC [15;5~ and the
            // code KEY_F(4 + 1 + 24) = KEY_F(29).
            sequences.push_back({std::string("\033[") + functionKeyForms[key].number + ";" + std::to_string(modifier) +
                                     functionKeyForms[key].final,
                                 KEY_F(static_cast<int>(key) + 1 + 12 * group)});
        }
    }
    return sequences;
}

// Splits the number into a modifier group of twelve and a key within it; numbers start at 1. For
// 29 that is group 2 and key 4, so 94 + 4 = 98; for 35 it is key 10, so 137 + 10 - 10 = 137.
std::uint8_t functionKeyScan(int number) {
    // F11 and F12 have a table of their own because their codes do not follow on from F10.
    // Ctrl+Shift repeats the Ctrl entry in both tables, so the two cannot be told apart
    // afterwards.
    constexpr std::array<int, 5> firstTen = {59, 84, 94, 94, 104};
    constexpr std::array<int, 5> elevenTwelve = {133, 135, 137, 137, 139};
    const auto group = static_cast<std::size_t>((number - 1) / 12);
    const int key = (number - 1) % 12;
    // Must come before the tables are indexed: 61 would give group 5, past their end.
    if (group >= firstTen.size()) return unmappedScan;
    const int code = key < 10 ? firstTen[group] + key : elevenTwelve[group] + key - 10;
    return static_cast<std::uint8_t>(code);
}

std::optional<KeyEvent> keyFromCharacter(std::wint_t ch) {
    switch (ch) {
        case 10:
        case 13: return KeyEvent::character(13);
        // Terminals differ in which of these two the Backspace key sends.
        case 8:
        case 127: return KeyEvent::character(8);
        case 28:  // Ctrl+Backslash stands in for Ctrl+Break
            return KeyEvent::breakKey();
        case 0: return KeyEvent::extended(ctrlAtScan);
        default: break;
    }
    // 127 was dealt with above, so whatever passes here is plain ASCII, control characters such as
    // Escape included.
    if (ch < 127) return KeyEvent::character(static_cast<std::uint8_t>(ch));
    // Beyond ASCII only what the code page shows above 127; its control glyphs would act as keys.
    const auto code = cp437::fromUnicode(static_cast<char32_t>(ch));
    // For example, U+00E9 is 130 in code page 437 and passes.
    if (code && *code >= 128) return KeyEvent::character(*code);
    return std::nullopt;
}

KeyEvent keyFromCode(int code, std::span<const std::pair<int, std::uint8_t>> boundCodes) {
    // KEY_F0 itself is left out because functionKeyScan counts from 1.
    if (code > KEY_F0 && code <= KEY_F(60)) return KeyEvent::extended(functionKeyScan(code - KEY_F0));
    switch (code) {
        case KEY_ENTER: return KeyEvent::character(13);
        case KEY_BACKSPACE: return KeyEvent::character(8);
        case KEY_BREAK: return KeyEvent::breakKey();
        case KEY_BTAB: return KeyEvent::extended(shiftTabScan);
        case KEY_LEFT:
        case KEY_SLEFT: return KeyEvent::extended(scan::left);
        case KEY_RIGHT:
        case KEY_SRIGHT: return KeyEvent::extended(scan::right);
        case KEY_UP:
        // Curses reports Shift+Up and Shift+Down as its scroll keys, KEY_SR and KEY_SF.
        case KEY_SR: return KeyEvent::extended(scan::up);
        case KEY_DOWN:
        case KEY_SF: return KeyEvent::extended(scan::down);
        case KEY_HOME:
        case KEY_SHOME:
        case KEY_A1: return KeyEvent::extended(scan::home);
        case KEY_END:
        case KEY_SEND:
        case KEY_C1: return KeyEvent::extended(scan::end);
        case KEY_PPAGE:
        case KEY_SPREVIOUS:
        case KEY_A3: return KeyEvent::extended(scan::pageUp);
        case KEY_NPAGE:
        case KEY_SNEXT:
        case KEY_C3: return KeyEvent::extended(scan::pageDown);
        case KEY_IC:
        case KEY_SIC: return KeyEvent::extended(scan::insert);
        case KEY_DC:
        case KEY_SDC: return KeyEvent::extended(scan::del);
        case KEY_B2: return KeyEvent::extended(keypadCentreScan);
        default: break;
    }
    for (const auto& [bound, scanCode] : boundCodes)
        if (bound == code) return KeyEvent::extended(scanCode);
    // An unknown key still gives an event, with a scan code that stands for no particular key.
    return KeyEvent::extended(unmappedScan);
}

}  // namespace hr::detail
