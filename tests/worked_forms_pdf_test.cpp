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
#include "support/worked_form_sheets.h"
#include "support/worked_forms.h"

namespace hr::test {
namespace {

namespace fs = std::filesystem;
// Sends printer bytes through a real PDF port and hands back the file it made. PAPERSIZE is set to
// a4 during a test because the pages are read back with the A4 grid, pdfPortOnA4.
class WorkedFormsAsPdf : public ::testing::Test {
protected:
    void SetUp() override {
        if (!havePdfTools()) GTEST_SKIP() << "pdftotext and pdfinfo are not installed (poppler-utils)";
        ::setenv("PAPERSIZE", "a4", 1);
        // mkdtemp writes the final name over the X's, so it needs a string of its own that it may
        // change.
        std::string pattern = (fs::temp_directory_path() / "hr-worked-pdf-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        ::unsetenv("PAPERSIZE");
        // TearDown also runs after a skipped SetUp, when no directory was made and dir_ is still
        // empty.
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // The form through a fresh PDF port; the one file it made.
    fs::path asPdf(const std::string& bytes) {
        // A new numbered directory for each form, so that the listing below finds only this form's
        // output.
        const fs::path dir = dir_ / std::to_string(++forms_);
        fs::create_directory(dir);
        auto port = openPrinterPort(PortChoice{PortChoice::Kind::pdf, dir.string()}, testPlaces()).port;
        EXPECT_TRUE(port->available());
        const PortResult result = port->send(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        EXPECT_EQ(result.taken, bytes.size());
        EXPECT_EQ(result.status, PortStatus{});
        // The form is finished before the directory is listed, so the count of one is taken on the
        // completed output.
        port->finish();
        std::vector<fs::path> made(fs::directory_iterator(dir), fs::directory_iterator{});
        // EXPECT and not ASSERT, since a fatal assertion cannot stand in a function that returns a
        // value; with no file the caller gets an empty path.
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
        // A wrong page count ends the test here, before pages are read that may not exist. Sheets
        // count from 0 and PDF pages from 1, hence the + 1 below.
        ASSERT_EQ(pdfPageCount(pdf), static_cast<int>(sheets.size()));
        for (size_t page = 0; page < sheets.size(); ++page)
            EXPECT_EQ(pdfPageLines(pdf, static_cast<int>(page) + 1, pdfPortOnA4), sheets[page]) << "sheet " << page + 1;
    }
}

// Each form tells the port what it is before its first byte, and only then.
TEST(WorkedForms, EachFormIsNamedToThePortBeforeItsFirstByte) {
    for (const FormScript& form : workedForms) {
        Session s;
        printOneForm(s, form);
        // The printer reset goes out ahead of the form, so the one start expected is at the
        // reset's length and not at 0.
        const size_t reset = std::string_view(printerReset).size();
        ASSERT_GT(s.port.bytes().size(), reset) << form.name;
        using Start = RecordingPrinterPort::FormStart;
        EXPECT_EQ(s.port.formStarts(), std::vector<Start>{(Start{reset, form.kind})}) << form.name;
    }
}

TEST_F(WorkedFormsAsPdf, EveryFormIsOneSheetButTheThirtyYearSchedule) {
    for (const FormScript& form : workedForms) EXPECT_EQ(lineprinterSheets(printedBytes(form)).size(), 1u) << form.name;
    // 364 lines: five full sheets and 34 lines on the sixth.
    const std::vector<Sheet> schedule = lineprinterSheets(printedBytes(thirtyYearSchedule));
    // A full sheet has 66 lines: 5 * 66 + 34 = 364. The assertion guards schedule[5].
    ASSERT_EQ(schedule.size(), 6u);
    EXPECT_EQ(schedule[5].size(), 34u);
}

}  // namespace
}  // namespace hr::test
