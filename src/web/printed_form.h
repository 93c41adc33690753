#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "paper/form_placement.h"
#include "paper/printed_pages.h"

namespace hr::page {

// A printed form as the page's print view takes it:
//   {"title", "fileName",
//    "sheets": [sheet: [line: [run: {"column" from 0, "text", "wide"}]]]}, every sheet its 66 lines.
// A run holds the glyphs from its column on, blanks between marks
// kept, trailing blanks dropped; a wide run's glyphs each cover two columns.
std::string printedForm(const std::vector<paper::Page>& sheets, std::string_view title, std::string_view fileName);

// A paper a saved PDF may be on and the form's place on it, in points, as the
// page's "papers" take them: width, height, and the form's left, top,
// cellWidth and lineHeight (passed as numbers: JSON text would round them).
inline constexpr std::size_t paperFigures = 6;
std::array<double, paperFigures> paperFiguresOf(const paper::Paper& sheet);

}  // namespace hr::page
