/*
 * Asks fontconfig for a monospace font at construction and, when a character is missing from it,
 * for a further font that has that character. Each match is kept as a pattern with the cairo face
 * made from it, both owned until destruction. Both face getters read the first entry, so found()
 * must be true before they are called.
 */
#include "printer/modules/drawing/monospace_fonts.h"

#include <cstring>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

namespace hr::paper {

struct MonospaceFonts::Face {
    FcPattern* pattern = nullptr;
    cairo_font_face_t* face = nullptr;
};

namespace {

// The best monospace match, or, given a character, the best match that has it.
FcPattern* bestMatch(const char32_t* needed) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("monospace"));
    if (!pattern) return nullptr;
    FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    if (needed) {
        // The pattern takes its own reference to the set, so this one is released right after the
        // add.
        FcCharSet* set = FcCharSetCreate();
        FcCharSetAddChar(set, *needed);
        FcPatternAddCharSet(pattern, FC_CHARSET, set);
        FcCharSetDestroy(set);
    }
    // Fontconfig expects both substitutions, the configuration's rules and then the defaults,
    // before a match is asked for.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

bool hasGlyph(const FcPattern* pattern, char32_t c) {
    FcCharSet* set = nullptr;
    return FcPatternGetCharSet(pattern, FC_CHARSET, 0, &set) == FcResultMatch && FcCharSetHasChar(set, c);
}

// One file can hold several fonts, so the index within it must agree as well as the path.
bool sameFile(const FcPattern* a, const FcPattern* b) {
    FcChar8* fileA = nullptr;
    FcChar8* fileB = nullptr;
    int indexA = 0;
    int indexB = 0;
    FcPatternGetInteger(a, FC_INDEX, 0, &indexA);
    FcPatternGetInteger(b, FC_INDEX, 0, &indexB);
    return FcPatternGetString(a, FC_FILE, 0, &fileA) == FcResultMatch &&
           FcPatternGetString(b, FC_FILE, 0, &fileB) == FcResultMatch &&
           std::strcmp(reinterpret_cast<const char*>(fileA), reinterpret_cast<const char*>(fileB)) == 0 &&
           indexA == indexB;
}

}  // namespace

MonospaceFonts::MonospaceFonts() {
    if (FcPattern* match = bestMatch(nullptr)) {
        faces_.push_back({match, cairo_ft_font_face_create_for_pattern(match)});
    }
}

MonospaceFonts::~MonospaceFonts() {
    for (const Face& face : faces_) {
        cairo_font_face_destroy(face.face);
        FcPatternDestroy(face.pattern);
    }
}

bool MonospaceFonts::found() const { return !faces_.empty(); }

cairo_font_face_t* MonospaceFonts::monospace() const { return faces_.front().face; }

cairo_font_face_t* MonospaceFonts::faceFor(char32_t c) {
    if (hasGlyph(faces_.front().pattern, c)) return monospace();
    // The lookup runs once per character, even when it ends at the monospace font (index 0). An
    // index is stored because it stays right when faces_ grows, and entries are never removed.
    auto [chosen, isNew] = chosen_.try_emplace(c, 0);
    if (isNew) chosen->second = fallbackFor(c);
    return faces_[chosen->second].face;
}

std::size_t MonospaceFonts::fallbackFor(char32_t c) {
    FcPattern* match = bestMatch(&c);
    if (!match) return 0;
    // No font has it: the monospace font draws its missing-glyph box.
    if (!hasGlyph(match, c)) {
        FcPatternDestroy(match);
        return 0;
    }
    // A font already held is used again, so characters from the same font get the same face
    // pointer, and callers can compare faces by pointer.
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        if (sameFile(faces_[i].pattern, match)) {
            FcPatternDestroy(match);
            return i;
        }
    }
    faces_.push_back({match, cairo_ft_font_face_create_for_pattern(match)});
    return faces_.size() - 1;
}

}  // namespace hr::paper
