#include "printer/modules/pdf/system_paper.h"

#include <cstdlib>

#include <paper.h>

namespace hr::pages {

namespace {

constexpr double margin = 18;
constexpr double letterWidth = 612;
constexpr double letterHeight = 792;

}  // namespace

Paper systemPaper() {
    paperinit();
    char* name = systempapername();
    const struct paper* known = name ? paperinfo(name) : nullptr;
    if (!known) known = paperinfo(defaultpapername());
    Paper sheet{letterWidth, letterHeight, margin, margin, margin, margin};
    if (known) {
        sheet.width = paperpswidth(known);
        sheet.height = paperpsheight(known);
    }
    std::free(name);
    paperdone();
    return sheet;
}

}  // namespace hr::pages
