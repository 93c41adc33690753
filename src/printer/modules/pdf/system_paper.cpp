/*
 * Asks libpaper for the system's paper, then for its default; width and height are taken from what
 * it knows, and the rest stays as letterPaper has it.
 */
#include "printer/modules/pdf/system_paper.h"

#include <cstdlib>

#include <paper.h>

namespace hr::paper {

Paper systemPaper() {
    paperinit();
    char* name = systempapername();
    const struct paper* known = name ? paperinfo(name) : nullptr;
    if (!known) known = paperinfo(defaultpapername());
    Paper sheet = letterPaper;
    if (known) {
        sheet.width = paperpswidth(known);
        sheet.height = paperpsheight(known);
    }
    std::free(name);
    paperdone();
    return sheet;
}

}  // namespace hr::paper
