// Prints, as JSON, each worked-example form (and the 30-year schedule): the
// keys that print it from the main menu, its file name, and the sheets a line
// printer puts out for the bytes the native program sends to its port: what
// the browser test holds the web edition's print view and PDFs to.
#include <cstdio>
#include <string>
#include <vector>

#include "paper/form_names.h"
#include "support/worked_form_sheets.h"
#include "support/worked_forms.h"

namespace {

std::string jsonString(const std::string& utf8Text) {
    std::string quoted = "\"";
    for (const char c : utf8Text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\r') {
            quoted += "\\r";
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace

int main() {
    std::vector<hr::test::FormScript> forms = hr::test::workedForms;
    forms.push_back(hr::test::thirtyYearSchedule);
    std::string out;
    for (const hr::test::FormScript& form : forms) {
        std::string sheets;
        for (const hr::test::Sheet& sheet : hr::test::lineprinterSheets(hr::test::printedBytes(form))) {
            std::string lines;
            for (const std::string& line : sheet) lines += (lines.empty() ? "" : ",") + jsonString(line);
            sheets += (sheets.empty() ? "[" : ",[") + lines + "]";
        }
        out += std::string(out.empty() ? "" : ",\n") + "{\"name\":" + jsonString(form.name) +
               ",\"file\":" + jsonString(std::string(hr::paper::formName(form.kind).file)) +
               ",\"keys\":" + jsonString(form.keys) + ",\"afterPrintout\":" + jsonString(form.afterPrintout) +
               ",\"sheets\":[" + sheets + "]}";
    }
    std::printf("[%s]\n", out.c_str());
}
