#pragma once

#include <string>

#include "devices/screen_image.h"

namespace hr::page {

// What the page must change to show now where it shows shown (nothing shown
// yet when null), as the object its show call takes:
//   {"rows": [{"row": 1-25, "text": the row's 80 glyphs,
//              "runs": [{"length", "foreground" 0-15, "background" 0-7, "blink"}]}],
//    "cursor": {"row", "column", "visible", "shape": "underline" | "block"},
//    "border": 0-15}
// Only the rows that changed are listed; empty when nothing did.
std::string screenUpdate(const ScreenImage* shown, const ScreenImage& now);

// The object for a first show: every row.
inline std::string wholeScreen(const ScreenImage& now) { return screenUpdate(nullptr, now); }

}  // namespace hr::page
