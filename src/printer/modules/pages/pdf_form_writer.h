#pragma once

#include <vector>

#include "printer/modules/pages/form_placement.h"
#include "printer/modules/pdf/monospace_fonts.h"
#include "printer/modules/pages/printed_pages.h"

namespace hr::pages {

// Writes the sheets to fd as a PDF, one page of the paper's size for each
// sheet with the form placed on it as placeForm says. Gives 0, or the errno
// of the write that failed (EIO when the drawing itself failed).
int writePdfForm(int fd, const std::vector<Page>& sheets, const Paper& paper, MonospaceFonts& fonts);

}  // namespace hr::pages
