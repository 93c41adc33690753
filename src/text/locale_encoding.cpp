/*
 * Decides whether characters are UTF-8, first from the environment's locale name, then from the
 * locale it loads.
 */
#include "text/locale_encoding.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace hr {

bool namesUtf8(std::string_view localeName) {
    const auto dot = localeName.find('.');
    if (dot == std::string_view::npos) return false;
    std::string codeset;
    // In "de_DE.utf8@euro" the dot is at 5 and the '@' at 10, leaving four characters, compared as
    // "UTF8".
    for (const char c : localeName.substr(dot + 1, localeName.find('@', dot) - dot - 1))
        if (c != '-') codeset += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return codeset == "UTF8";
}

bool takeLocaleCharacters() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        if (namesUtf8(value)) return true;
        // The first variable set overrides the later ones, so they are not consulted.
        break;
    }
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace hr
