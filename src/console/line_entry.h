#pragma once

#include <string>
#include <string_view>

#include "common/single.h"
#include "console/console.h"

namespace hr {

// An entry read at the cursor: the prompt and "? ", the line edited up to
// Enter, and "?Redo from start" with the question again until the line is
// taken. Ctrl+C or Ctrl+Break end the program.
Single readNumber(Console& con, std::string_view prompt = "");
std::string readText(Console& con, std::string_view prompt = "");
// A pause: read as a number entry, whose figure is thrown away; Enter alone goes on.
void readEnter(Console& con);

}  // namespace hr
