#pragma once

namespace hr::paper {

// A sheet of paper in points (1/72 inch), with the margins its printer cannot print on.
struct Paper {
    double width = 0;
    double height = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;
};

// The quarter inch all round that printers commonly cannot print on.
inline constexpr double commonMargin = 18;
inline constexpr Paper letterPaper{612, 792, commonMargin, commonMargin, commonMargin, commonMargin};
inline constexpr Paper a4Paper{595.28, 841.89, commonMargin, commonMargin, commonMargin, commonMargin};

// Where the line printer's 8 by 11 inch form lands on a sheet: at full size
// where the printable area has room for it, else scaled down only as far as
// the margins need, and centred in the printable area. Points from the top left.
struct FormPlacement {
    double scale = 1;
    double left = 0;
    double top = 0;
    double cellWidth = 0;   // one column
    double lineHeight = 0;  // one line
};

// The form's own size in points at full size.
inline constexpr double formWidth = 576;
inline constexpr double formHeight = 792;

FormPlacement placeForm(const Paper& paper);

}  // namespace hr::paper
