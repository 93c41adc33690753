/*
 * Fits the fixed form into a sheet's printable area with one scale for both directions, keeping
 * its proportions.
 */
#include "paper/form_placement.h"

#include <algorithm>

#include "paper/printed_pages.h"

namespace hr::paper {

FormPlacement placeForm(const Paper& paper) {
    // The floor of 1 keeps the scale positive when margins swallow the sheet.
    const double roomWidth = std::max(paper.width - paper.leftMargin - paper.rightMargin, 1.0);
    const double roomHeight = std::max(paper.height - paper.topMargin - paper.bottomMargin, 1.0);
    // Letter paper leaves 576 by 756, so height decides: 756 / 792, about 0.955.
    const double scale = std::min({1.0, roomWidth / formWidth, roomHeight / formHeight});
    return {
        .scale = scale,
        .left = paper.leftMargin + (roomWidth - formWidth * scale) / 2,
        .top = paper.topMargin + (roomHeight - formHeight * scale) / 2,
        .cellWidth = formWidth * scale / formColumns,
        .lineHeight = formHeight * scale / formLines,
    };
}

}  // namespace hr::paper
