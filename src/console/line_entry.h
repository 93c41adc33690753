#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "console/console.h"

namespace hr {

// One entry on the screen, from the cursor behind "? " up to Enter: the
// buffer, its edit position and where it began.
class LineEditor {
public:
    explicit LineEditor(Console& con);

    // Edits until Enter and answers the text typed; Ctrl+C or Ctrl+Break end the program.
    std::string run();

private:
    std::pair<int, int> cellOf(size_t i);
    void draw(size_t from, size_t to);
    void blank(size_t from, size_t to);
    bool typeChars(const std::string& text);
    void tab();
    void erase();
    void leaveEntry();
    [[noreturn]] void quit();

    Console& con_;
    int startRow_;
    int startCol_;
    std::string buffer_;
    size_t pos_ = 0;
    bool insert_ = false;
};

}  // namespace hr
