#pragma once

#include "paper/form_placement.h"

namespace hr::paper {

// The system's default paper size (libpaper: PAPERSIZE, PAPERCONF,
// /etc/papersize), with a quarter-inch margin all round that printers
// commonly cannot print on. Letter when the system names no size it knows.
Paper systemPaper();

}  // namespace hr::paper
