/*
 * Joins the program, built with Emscripten, to the JavaScript object Module.hrPage. The EM_JS
 * functions call the page and return at once; the EM_ASYNC_JS ones suspend the C++ caller until
 * the page's promise settles, while the browser goes on handling events. Text crosses as UTF-8 in
 * the program's memory, often holding JSON, and numbers as plain arguments or arrays the script
 * reads and writes through the heap views. The functions in hr::page wrap these calls in C++
 * types.
 */
#include "web/browser_page.h"

#include <emscripten.h>

#include <array>

// Each call is answered by the page's object given to the program as hrPage.
// clang-format off
EM_JS(void, hr_page_start, (const char* description), {
    Module.hrPage.start(JSON.parse(UTF8ToString(description)));
});
// The length bounds the read, so the text needs no terminating null.
EM_JS(void, hr_page_show, (const char* update, int length), {
    Module.hrPage.show(JSON.parse(UTF8ToString(update, length)));
});
// Each item two numbers: a key's kind (1 character, 2 extended, 3 break) and code,
// or 0 and a character's code point.
EM_JS(int, hr_page_take_typed, (int* items, int most), {
    const kinds = { character: 1, extended: 2, break: 3 };
    const { typed } = Module.hrPage.takeTyped({ most });
    typed.forEach((item, i) => {
        const at = (items >> 2) + 2 * i;
        if (item.key) {
            // HEAP32 is indexed in ints of four bytes, hence the shift of the address: with items
            // at 4096, item 3 goes to indexes 1030 and 1031.
            HEAP32[at] = kinds[item.key.kind];
            HEAP32[at + 1] = item.key.code;
        } else {
            HEAP32[at] = 0;
            // The whole code point, not a UTF-16 half: U+1F600 gives 128512, where charCodeAt
            // would give 55357.
            HEAP32[at + 1] = item.character.codePointAt(0);
        }
    });
    return typed.length;
});
EM_JS(int, hr_page_take_break, (), {
    return Module.hrPage.takeBreak({}).taken ? 1 : 0;
});
EM_ASYNC_JS(void, hr_page_wait_for_typing, (), {
    await Module.hrPage.waitForTyping({});
});
EM_ASYNC_JS(void, hr_page_sleep, (int milliseconds), {
    await Module.hrPage.sleep({ milliseconds });
});
EM_ASYNC_JS(void, hr_page_breathe, (), {
    await Module.hrPage.breathe({});
});
EM_JS(void, hr_page_error_tone, (), {
    Module.hrPage.errorTone({});
});
// String.fromCodePoint throws a RangeError for a value above 0x10FFFF, so the caller must pass a
// real code point.
EM_JS(void, hr_page_refuse_character, (int character), {
    Module.hrPage.refuseCharacter({ character: String.fromCodePoint(character) });
});
EM_JS(void, hr_page_name_keys, (const char* names), {
    Module.hrPage.nameKeys({ names: JSON.parse(UTF8ToString(names)) });
});
EM_JS(void, hr_page_show_key_labels, (const char* labels), {
    Module.hrPage.showKeyLabels({ labels: JSON.parse(UTF8ToString(labels)) });
});
// The kind is an index into these names, so their order must agree with the numbers waitBegins
// chooses.
EM_JS(void, hr_page_wait_begins, (int kind, const char* letters), {
    Module.hrPage.waitBegins({ kind: ["number", "text", "enter", "key"][kind], letters: UTF8ToString(letters) });
});
// papers points at twelve doubles, six for letter and then six for A4, each in the order unpacked
// here. The shift by 3 turns the byte address into an index of eight-byte doubles.
EM_JS(void, hr_page_print_form, (const char* form, int length, const double* papers), {
    const paper = (first) => {
        const [width, height, left, top, cellWidth, lineHeight] = HEAPF64.subarray(first, first + 6);
        return { width, height, form: { left, top, cellWidth, lineHeight } };
    };
    const printed = JSON.parse(UTF8ToString(form, length));
    printed.papers = { letter: paper(papers >> 3), a4: paper((papers >> 3) + 6) };
    Module.hrPage.printForm(printed);
});
// The reason arrives as the number of its EndReason value, so these names must stand in that
// enumeration's order.
EM_JS(void, hr_page_ended, (int status, int reason, const char* message), {
    Module.hrPage.ended({ status, reason: ["confirmed", "break", "fault"][reason], message: UTF8ToString(message) });
});
EM_ASYNC_JS(void, hr_page_wait_for_restart, (), {
    await Module.hrPage.waitForRestart({});
});
// clang-format on

namespace hr::page {

// Copied into a string because a string_view promises no terminating null, which the script needs
// to find the end.
void start(std::string_view description) { hr_page_start(std::string(description).c_str()); }

void show(std::string_view update) { hr_page_show(update.data(), static_cast<int>(update.size())); }

// Hands out at most 1024 items a call, however many are asked for; a caller that wants more calls
// again.
std::vector<Typed> takeTyped(std::size_t most) {
    constexpr std::size_t atOnce = 1024;
    std::array<int, 2 * atOnce> items{};
    // The smaller value is taken before the cast, so a huge most cannot turn into a negative int.
    // It also keeps the script within items, which has two ints for each.
    const int count = hr_page_take_typed(items.data(), static_cast<int>(std::min(most, atOnce)));
    std::vector<Typed> typed;
    typed.reserve(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        const int kind = items[2 * i];
        const int value = items[2 * i + 1];
        if (kind == 0) {
            typed.push_back({false, {}, static_cast<char32_t>(value)});
            continue;
        }
        const auto code = static_cast<std::uint8_t>(value);
        // Kind 3 falls to the last branch, where the code is not used.
        const KeyEvent key = kind == 1   ? KeyEvent::character(code)
                             : kind == 2 ? KeyEvent::extended(code)
                                         : KeyEvent::breakKey();
        typed.push_back({true, key, 0});
    }
    return typed;
}

bool takeBreak() { return hr_page_take_break() != 0; }

void waitForTyping() { hr_page_wait_for_typing(); }

void sleep(std::chrono::milliseconds length) { hr_page_sleep(static_cast<int>(length.count())); }

void breathe() { hr_page_breathe(); }

double millisecondsNow() { return emscripten_get_now(); }

void errorTone() { hr_page_error_tone(); }

void refuseCharacter(char32_t character) { hr_page_refuse_character(static_cast<int>(character)); }

void showKeyLabels(std::string_view labels) { hr_page_show_key_labels(std::string(labels).c_str()); }

void nameKeys(std::string_view names) { hr_page_name_keys(std::string(names).c_str()); }

void waitBegins(const Wait& wait) {
    // 3 is "key", kept for a wait that is not for an entry; the entry kinds give 0 for a number, 1
    // for text and 2 for the rest, "enter".
    int kind = 3;
    if (wait.kind == Wait::Kind::entry) kind = wait.entry == EntryKind::number ? 0 : wait.entry == EntryKind::text ? 1 : 2;
    hr_page_wait_begins(kind, wait.letters.c_str());
}

// The script reads both buffers before it returns from this call, so they need to live no longer
// than that.
void printForm(std::string_view form, const std::array<double, 12>& papers) {
    hr_page_print_form(form.data(), static_cast<int>(form.size()), papers.data());
}

void ended(int status, EndReason reason, const std::string& message) {
    hr_page_ended(status, static_cast<int>(reason), message.c_str());
}

void waitForRestart() { hr_page_wait_for_restart(); }

}  // namespace hr::page
