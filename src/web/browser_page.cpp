/*
 * Passes calls from the program to the page's script object and brings its answers back. The EM_JS
 * bodies run as JavaScript and see only numbers and addresses in the module's memory, so each
 * wrapper in hr::page turns views, flags and durations into those. The bodies declared with
 * EM_ASYNC_JS suspend the C++ caller until the page's promise settles, and the browser goes on
 * handling events meanwhile.
 */
#include "web/browser_page.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

// Each call is answered by the object the page script gives the module as hrPage.
// clang-format off
EM_JS(void, hr_page_write, (const char* bytes, int length), {
    Module.hrPage.write(HEAPU8.slice(bytes, bytes + length));
});
// Returns the bytes put in buffer without the closing zero, which size must leave room for. When
// nothing is typed it returns 0 and leaves whole unwritten, so the caller must set that
// beforehand.
EM_JS(int, hr_page_take_typed, (char* buffer, int size, int most, int* whole), {
    const typed = Module.hrPage.takeTyped(most);
    if (typed === null) return 0;
    HEAP32[whole >> 2] = typed.whole ? 1 : 0;
    return stringToUTF8(typed.text, buffer, size);
});
EM_JS(int, hr_page_take_break, (), {
    return Module.hrPage.takeBreak() ? 1 : 0;
});
EM_ASYNC_JS(void, hr_page_wait_for_typing, (), {
    await Module.hrPage.typing();
});
EM_ASYNC_JS(void, hr_page_sleep, (int milliseconds), {
    await Module.hrPage.sleep(milliseconds);
});
EM_ASYNC_JS(void, hr_page_breathe, (), {
    await Module.hrPage.breathe();
});
EM_JS(void, hr_page_error_tone, (), {
    Module.hrPage.errorTone();
});
EM_JS(void, hr_page_show_border, (int colour), {
    Module.hrPage.showBorder(colour);
});
EM_JS(void, hr_page_describe_keys, (const char* keys), {
    Module.hrPage.describeKeys(JSON.parse(UTF8ToString(keys)));
});
EM_JS(void, hr_page_show_key_labels, (const char* labels), {
    Module.hrPage.showKeyLabels(JSON.parse(UTF8ToString(labels)));
});
EM_JS(void, hr_page_entry_takes_number, (int number), {
    Module.hrPage.entryTakesNumber(number !== 0);
});
// A double takes 8 bytes, so the shift by 3 turns the address into an index into HEAPF64. Letter
// fills numbers 0 to 5 and A4 fills 6 to 11, in the order printForm stores them.
EM_JS(void, hr_page_print_form, (const char* sheets, int sheetsLength, const char* title, int titleLength,
                                 const char* fileName, int fileNameLength, const double* papers), {
    const at = papers >> 3;
    const paper = (first) => {
        const [width, height, left, top, cellWidth, lineHeight] = HEAPF64.subarray(at + first, at + first + 6);
        return { width, height, left, top, cellWidth, lineHeight };
    };
    Module.hrPage.printForm(UTF8ToString(sheets, sheetsLength), UTF8ToString(title, titleLength),
                            UTF8ToString(fileName, fileNameLength), { letter: paper(0), a4: paper(6) });
});
EM_JS(void, hr_page_ended, (int status, const char* message), {
    Module.hrPage.ended(status, UTF8ToString(message));
});
EM_ASYNC_JS(void, hr_page_wait_for_restart, (), {
    await Module.hrPage.restart();
});
// clang-format on

namespace hr::page {

// The JavaScript side slices the bytes, which copies them, so the caller may clear or reuse its
// buffer as soon as this returns.
void write(std::string_view bytes) { hr_page_write(bytes.data(), static_cast<int>(bytes.size())); }

Typed takeTyped(std::size_t most) {
    // A quarter of the buffer in characters always fits as UTF-8; a longer paste comes in parts.
    std::array<char, 4096> buffer{};
    const auto asked = static_cast<int>(std::min(most, buffer.size() / 4));
    // Stays 1 when nothing was typed, so an empty answer counts as whole.
    int whole = 1;
    const int length = hr_page_take_typed(buffer.data(), static_cast<int>(buffer.size()), asked, &whole);
    return {std::string(buffer.data(), static_cast<std::size_t>(length)), whole != 0};
}

bool takeBreak() { return hr_page_take_break() != 0; }

void waitForTyping() { hr_page_wait_for_typing(); }

void sleep(std::chrono::milliseconds length) { hr_page_sleep(static_cast<int>(length.count())); }

void breathe() { hr_page_breathe(); }

double millisecondsNow() { return emscripten_get_now(); }

void errorTone() { hr_page_error_tone(); }

void showBorder(int colour) { hr_page_show_border(colour); }

// The JavaScript side reads up to a zero byte, which a string_view need not have, hence the copy;
// it lives until the call returns.
void describeKeys(std::string_view keys) { hr_page_describe_keys(std::string(keys).c_str()); }

void showKeyLabels(std::string_view labels) { hr_page_show_key_labels(std::string(labels).c_str()); }

void entryTakesNumber(bool number) { hr_page_entry_takes_number(number ? 1 : 0); }

void printForm(std::string_view sheets, std::string_view title, std::string_view fileName,
                     const SavedPaper& letter, const SavedPaper& a4) {
    std::array<double, 12> papers{};
    // The six values must keep the order in which the JavaScript body unpacks them, and letter
    // must come before A4; a swap would still compile but misplace the form.
    for (std::size_t at = 0; const SavedPaper* saved : {&letter, &a4}) {
        for (const double value : {saved->sheet.width, saved->sheet.height, saved->form.left, saved->form.top,
                                   saved->form.cellWidth, saved->form.lineHeight})
            papers[at++] = value;
    }
    hr_page_print_form(sheets.data(), static_cast<int>(sheets.size()), title.data(),
                              static_cast<int>(title.size()), fileName.data(), static_cast<int>(fileName.size()),
                              papers.data());
}

void ended(int status, const std::string& message) { hr_page_ended(status, message.c_str()); }

void waitForRestart() { hr_page_wait_for_restart(); }

}  // namespace hr::page
