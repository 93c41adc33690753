#pragma once

#include <map>
#include <vector>

#include <cairo.h>

namespace hr::paper {

// The fonts a form is drawn in: the monospace font that fontconfig finds,
// and for a glyph that font lacks, the font fontconfig finds for that glyph.
class MonospaceFonts {
public:
    MonospaceFonts();
    ~MonospaceFonts();
    MonospaceFonts(const MonospaceFonts&) = delete;
    MonospaceFonts& operator=(const MonospaceFonts&) = delete;

    // False when fontconfig finds no font at all.
    bool found() const;
    cairo_font_face_t* monospace() const;
    // The face that draws c.
    cairo_font_face_t* faceFor(char32_t c);

private:
    struct Face;
    std::size_t fallbackFor(char32_t c);

    std::vector<Face> faces_;  // the monospace font first
    std::map<char32_t, std::size_t> chosen_;
};

}  // namespace hr::paper
