#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/single.h"

namespace hr {

// Item separators for print(): nextZone and tabTo as arguments.
struct Zone {};
inline constexpr Zone zone{};
struct Tab {
    int column;
};
// A number in a mask format, as a print() item: Using{".#### ", rate}.
struct Using {
    std::string_view mask;
    Single value;
};

// The output items of a character device that knows its column and its line
// width: the screen and the printer follow the same rules through this class.
class OutputChannel {
public:
    static constexpr int width = 80;

    virtual ~OutputChannel() = default;

    OutputChannel& printText(std::string_view text);
    OutputChannel& printNumber(Single value);
    OutputChannel& printUsing(std::string_view mask, Single value);
    OutputChannel& nextZone();
    OutputChannel& tabTo(int column);
    OutputChannel& endLine();

    // count line ends; at the start of a line, count empty lines.
    OutputChannel& blankLines(int count);
    // A line of length copies of c, ended.
    OutputChannel& rule(int length, char c = '-');
    // The form feed on a line of its own closes a printed form.
    OutputChannel& endForm();

    // A statement's items in order: texts are text items, numbers number items.
    template <typename... Items>
    OutputChannel& print(const Items&... items) {
        (printItem(items), ...);
        return *this;
    }

    // Characters already on the current line.
    virtual int column() const = 0;

protected:
    // One character; the device handles wrapping at the line end.
    virtual void sendChar(std::uint8_t c) = 0;
    // One new line (carriage return).
    virtual void sendNewLine() = 0;
    // Called before each item; a device that cannot take output raises here.
    virtual void beforeItem() {}
    // Called once an item's characters are all sent; a device that gathers them hands them on here.
    virtual void afterItem() {}
    // The characters one by one, with no test that they fit the line.
    void sendText(std::string_view text);

private:
    void printItem(std::string_view text) { printText(text); }
    void printItem(const char* text) { printText(text); }
    void printItem(const std::string& text) { printText(text); }
    void printItem(Single value) { printNumber(value); }
    void printItem(Zone) { nextZone(); }
    void printItem(Tab tab) { tabTo(tab.column); }
    void printItem(const Using& item) { printUsing(item.mask, item.value); }
};

}  // namespace hr
