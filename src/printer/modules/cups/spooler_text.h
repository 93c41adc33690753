#pragma once

#include <string>
#include <vector>

#include "paper/printed_pages.h"

namespace hr::paper {

// The sheets as a plain-text job in UTF-8 for the spooler's text filter: each
// line without its trailing blanks, a form feed between sheets and none after
// the last, so that the filter puts out exactly these sheets. The filter has
// no double width: a wide glyph is written once.
std::string spoolerText(const std::vector<Page>& pages);

}  // namespace hr::paper
