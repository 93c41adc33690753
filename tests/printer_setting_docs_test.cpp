#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "printer/printer_port_selection.h"
#include "support/source_files.h"

namespace hr {
namespace {

using test::sourceFile;

std::string lowered(std::string_view text) {
    std::string low(text);
    std::ranges::transform(low, low.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return low;
}

// The items of the manual page's list of the variable's forms, as they read
// once the mdoc macros are dropped: ".It Cm file : Ns Ar path" is "file:path".
std::vector<std::string> manualPageForms(const std::string& page) {
    std::istringstream lines(page);
    std::string line;
    while (std::getline(lines, line) && line != ".It Ev " + std::string(printerSettingName)) {
    }
    std::vector<std::string> forms;
    while (std::getline(lines, line) && line != ".El") {
        if (!line.starts_with(".It ")) continue;
        std::istringstream words(line.substr(4));
        std::string form;
        for (std::string word; words >> word;) {
            const bool macro = word.size() >= 2 && std::isupper(static_cast<unsigned char>(word[0])) &&
                               std::ranges::all_of(word.substr(1), [](unsigned char c) { return std::islower(c); });
            if (!macro) form += word;
        }
        forms.push_back(form);
    }
    return forms;
}

// The README keeps only the synopsis line; the forms' meaning is the manual page's.
TEST(PrinterSettingDocs, ReadmeShowsTheSynopsisOfEveryForm) {
    std::string synopsis = std::string(printerSettingName) + "=";
    for (const PrinterSettingForm& form : printerSettingForms)
        synopsis += std::string(&form == printerSettingForms.data() ? "" : " | ") + std::string(form.form);
    EXPECT_NE(sourceFile("README.md").find(synopsis + "\n"), std::string::npos) << synopsis;
}

TEST(PrinterSettingDocs, ManualPageListsExactlyTheForms) {
    std::vector<std::string> expected;
    for (const PrinterSettingForm& form : printerSettingForms) expected.push_back(lowered(form.form));
    EXPECT_EQ(manualPageForms(sourceFile("doc/hearthreckoner.1.in")), expected);
}

}  // namespace
}  // namespace hr
