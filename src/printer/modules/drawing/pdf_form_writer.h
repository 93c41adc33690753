#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "paper/form_placement.h"
#include "paper/printed_pages.h"
#include "printer/modules/drawing/monospace_fonts.h"

namespace hr::paper {

// Takes the next bytes of a PDF as they are made; gives 0, or an errno that ends the writing.
using PdfBytes = std::function<int(std::span<const unsigned char>)>;

// Draws the sheets as a PDF titled `title`, one page of the paper's size for
// each sheet with the form placed on it as placeForm says, handing the bytes
// to `out`. Gives 0, or the errno that `out` gave (EIO when the drawing
// itself failed).
int writePdfForm(const PdfBytes& out, const std::vector<Page>& sheets, const Paper& paper, MonospaceFonts& fonts,
                 const std::string& title);

// The same written to fd.
int writePdfForm(int fd, const std::vector<Page>& sheets, const Paper& paper, MonospaceFonts& fonts,
                 const std::string& title);

}  // namespace hr::paper
