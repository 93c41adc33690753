#pragma once

#include <string_view>

namespace hr {

// Whether a locale's name says its characters are UTF-8 ("C.UTF-8", "de_DE.utf8@euro").
bool namesUtf8(std::string_view localeName);

// Whether typed text and the screen's glyphs are UTF-8. UTF-8 is done by the
// program itself, so a locale that names it is not loaded; any other one is,
// for its encoding. Only the character type: numbers are formatted elsewhere
// and must keep the C rules.
bool takeLocaleCharacters();

}  // namespace hr
