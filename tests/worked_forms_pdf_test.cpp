// The worked-example forms as the program prints them, through the PDF port,
// read back from the PDF onto the form's grid.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "printer/printer_port_selection.h"
#include "support/pdf_reading.h"
#include "support/port_places.h"
#include "support/session.h"
#include "support/worked_forms.h"

namespace hr::test {
namespace {

namespace fs = std::filesystem;
using Sheet = std::vector<std::string>;

constexpr size_t resetBytes = 4;
constexpr int linesPerSheet = 66;

// The bytes of one form as the program sends them, the start-up reset left out.
std::string printedBytes(const FormScript& form) {
    Session s;
    s.terminal.keepSnapshots(false);
    s.terminal.type(Session::startupKeys(false, true));
    form.typeInto(s.terminal);
    s.run();
    return s.port.text().substr(resetBytes);
}

// What a line printer puts on its sheets for these bytes: a carriage return goes
// back to the first column, a line feed down a line and over the fold after 66,
// a form feed to the top of the next sheet; after code 14 every character of the
// line takes two columns; the reset prints nothing. Trailing blanks and empty lines at a sheet's foot dropped.
std::vector<Sheet> lineprinterSheets(const std::string& bytes) {
    std::vector<Sheet> sheets(1, Sheet(1));
    size_t column = 0;
    bool wide = false;
    bool escape = false;
    auto newLine = [&] {
        if (sheets.back().size() == linesPerSheet) sheets.emplace_back();
        sheets.back().emplace_back();
    };
    for (const char c : bytes) {
        if (std::exchange(escape, false)) continue;  // ESC @, the reset, prints nothing
        switch (c) {
            case '\r':
                column = 0;
                wide = false;
                break;
            case '\n': newLine(); break;
            case '\f': sheets.emplace_back(1); break;
            case '\x0e': wide = true; break;
            case '\x1b': escape = true; break;
            default: {
                std::string& line = sheets.back().back();
                if (line.size() < column) line.resize(column, ' ');
                line.replace(column, 1, 1, c);
                column += wide ? 2 : 1;
            }
        }
    }
    for (Sheet& sheet : sheets) {
        for (std::string& line : sheet) line.erase(line.find_last_not_of(' ') + 1);
        while (!sheet.empty() && sheet.back().empty()) sheet.pop_back();
    }
    while (!sheets.empty() && sheets.back().empty()) sheets.pop_back();  // the sheet after the last form feed
    return sheets;
}

class WorkedFormsAsPdf : public ::testing::Test {
protected:
    void SetUp() override {
        if (!havePdfTools()) GTEST_SKIP() << "pdftotext and pdfinfo are not installed (poppler-utils)";
        ::setenv("PAPERSIZE", "a4", 1);
        std::string pattern = (fs::temp_directory_path() / "hr-worked-pdf-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        ::unsetenv("PAPERSIZE");
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // The form through a fresh PDF port; the one file it made.
    fs::path asPdf(const std::string& bytes) {
        const fs::path dir = dir_ / std::to_string(++forms_);
        fs::create_directory(dir);
        auto port = openPrinterPort(PortChoice{PortChoice::Kind::pdf, dir.string()}, testPlaces()).port;
        EXPECT_TRUE(port->available());
        const PortResult result = port->send(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        EXPECT_EQ(result.taken, bytes.size());
        EXPECT_EQ(result.status, PortStatus{});
        port->finish();
        std::vector<fs::path> made(fs::directory_iterator(dir), fs::directory_iterator{});
        EXPECT_EQ(made.size(), 1u);
        return made.empty() ? fs::path() : made.front();
    }

    fs::path dir_;
    int forms_ = 0;
};

TEST_F(WorkedFormsAsPdf, EachFormReadsBackLineForLineOnItsSheets) {
    std::vector<FormScript> forms = workedForms;
    forms.push_back(thirtyYearSchedule);
    for (const FormScript& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string bytes = printedBytes(form);
        const std::vector<Sheet> sheets = lineprinterSheets(bytes);
        const fs::path pdf = asPdf(bytes);
        ASSERT_EQ(pdfPageCount(pdf), static_cast<int>(sheets.size()));
        for (size_t page = 0; page < sheets.size(); ++page)
            EXPECT_EQ(pdfPageLines(pdf, static_cast<int>(page) + 1, pdfPortOnA4), sheets[page]) << "sheet " << page + 1;
    }
}

TEST_F(WorkedFormsAsPdf, EveryFormIsOneSheetButTheThirtyYearSchedule) {
    for (const FormScript& form : workedForms) EXPECT_EQ(lineprinterSheets(printedBytes(form)).size(), 1u) << form.name;
    // 364 lines: five full sheets and 34 lines on the sixth.
    const std::vector<Sheet> schedule = lineprinterSheets(printedBytes(thirtyYearSchedule));
    ASSERT_EQ(schedule.size(), 6u);
    EXPECT_EQ(schedule[5].size(), 34u);
}

}  // namespace
}  // namespace hr::test
