// The PDF port as the program loads it, with forms built from the bytes the
// printer channel sends, read back with the PDF tools.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "devices/form_kind.h"
#include "printer/printer_port_selection.h"
#include "support/checks.h"
#include "support/pdf_reading.h"
#include "support/port_places.h"
#include "support/small_disk.h"

namespace hr {
namespace {

namespace fs = std::filesystem;
using test::flags;
using test::FormGrid;
using test::pdfPageCount;
using test::pdfPageLines;
using test::testPlaces;
using Kind = PortChoice::Kind;
using Lines = std::vector<std::string>;

const std::string resetBytes = "\x1b@\r\n";
const std::string formFeedLine = "\x0c\r\n";

// A form as the channel sends it: each line and its line end, then the form-feed line.
std::string formBytes(const Lines& lines, int formFeeds = 1) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    for (int i = 0; i < formFeeds; ++i) bytes += formFeedLine;
    return bytes;
}

// Lines as the PDF tools read them back: no trailing blanks, no trailing empty lines.
Lines readBack(Lines lines) {
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// A page of the ownership-cost kind: a title, labels and figures in
// columns, blank lines, and text down to the 66th line.
Lines fullPage() {
    Lines lines;
    lines.push_back("                     ESTIMATED COSTS AND TAX BENEFITS");
    lines.push_back("");
    for (int i = 3; i <= 65; ++i) {
        if (i % 7 == 0) {
            lines.emplace_back();
            continue;
        }
        std::string label = "Item " + std::to_string(i);
        label.resize(30, ' ');
        lines.push_back(label + "$ " + std::to_string(i * 1234 % 99999) + ".5  " + std::to_string(i * 7));
    }
    lines.push_back(std::string(15, ' ') + std::string(64, '-') + "|");  // 80 columns, the last one used
    return lines;
}

// A memo of 62 lines whose client's name has a code above 127.
Lines memoLines() {
    Lines lines{"", "                       APPLYING FOR YOUR MORTGAGE LOAN", "", "Client: M\x81ller", ""};
    for (int i = 6; i <= 62; ++i)
        lines.push_back(i % 5 == 0 ? "" : "  " + std::to_string(i) + ". Bring item " + std::to_string(i));
    return lines;
}

// A schedule of 360 periods under a heading, one line each.
Lines scheduleLines() {
    Lines lines{"LOAN AMORTIZATION SCHEDULE", "", "PMT#   PAYMENT   INTEREST   PRINCIPAL   BALANCE", ""};
    for (int period = 1; period <= 360; ++period) {
        char row[81];
        std::snprintf(row, sizeof row, "%4d   %7.2f   %8.2f   %9.2f   %9.2f", period, 877.57, 833.33 - period,
                      44.24 + period, 100000.0 - period * 44.0);
        lines.push_back(row);
    }
    return lines;
}

constexpr FormGrid a4 = test::pdfPortOnA4;

// A form's file name for the minute of `moment`, without its number and ending.
std::string minuteName(const std::string& form, std::time_t moment) {
    std::tm local{};
    ::localtime_r(&moment, &local);
    char minute[32];
    std::strftime(minute, sizeof minute, "%Y-%m-%d-%H%M", &local);
    return form + "-" + minute;
}
constexpr FormGrid letter = test::pdfPortOnLetter;

class PdfPort : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::havePdfTools()) GTEST_SKIP() << "pdftotext and pdfinfo are not installed (poppler-utils)";
        ::setenv("PAPERSIZE", "a4", 1);
        std::string pattern = (fs::temp_directory_path() / "hr-pdf-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        ::unsetenv("PAPERSIZE");
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::unique_ptr<PrinterPort> open(const fs::path& dir) const {
        return openPrinterPort(PortChoice{Kind::pdf, dir.string()}, testPlaces()).port;
    }

    // The bytes in one run; "ok" when the port took them all, else why it stopped.
    static std::string sendAll(PrinterPort& port, const std::string& bytes) {
        const PortResult result = port.send(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        return result.taken == bytes.size() ? "ok" : flags(result.status);
    }

    // The files the port says it made, in the order it made them.
    static std::vector<fs::path> printedPaths(const PrinterPort& port) {
        std::vector<fs::path> paths;
        for (const PrintedForm& form : port.printedForms()) paths.emplace_back(form.destination);
        return paths;
    }

    // The files in the directory, oldest name first.
    std::vector<fs::path> files() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) found.push_back(entry.path());
        std::ranges::sort(found);
        return found;
    }

    fs::path dir_;
};

TEST_F(PdfPort, EachFormIsOneFileWithTheFormsLinesOnItsPages) {
    const auto port = open(dir_);
    ASSERT_TRUE(port->available());
    const Lines page = fullPage();
    const Lines memo = memoLines();
    const Lines schedule = scheduleLines();
    EXPECT_EQ(sendAll(*port, resetBytes + formBytes(page)), "ok");
    EXPECT_EQ(sendAll(*port, formBytes(memo, 2)), "ok");
    EXPECT_EQ(sendAll(*port, formBytes(schedule) + resetBytes), "ok");
    port->finish();

    ASSERT_EQ(files().size(), 3u);
    const std::vector<fs::path> pdfs = printedPaths(*port);
    ASSERT_EQ(pdfs.size(), 3u);
    for (const fs::path& pdf : pdfs) {
        EXPECT_TRUE(std::regex_match(pdf.filename().string(), std::regex(R"(form-\d{4}-\d\d-\d\d-\d{4}(-\d+)?\.pdf)")))
            << pdf;
        EXPECT_EQ(test::pdfInfo(pdf, "Title"), "HEARTHRECKONER form");
    }
    EXPECT_EQ(pdfPageCount(pdfs[0]), 1);
    EXPECT_EQ(test::pdfInfo(pdfs[0], "Page size"), "595.276 x 841.89 pts (A4)");
    EXPECT_EQ(pdfPageLines(pdfs[0], 1, a4), readBack(page));

    Lines memoText = memo;
    memoText[3] = "Client: M\u00fcller";
    EXPECT_EQ(pdfPageCount(pdfs[1]), 1);
    EXPECT_EQ(pdfPageLines(pdfs[1], 1, a4), readBack(memoText));

    // 364 lines: five full sheets of 66 and 34 lines on the sixth.
    ASSERT_EQ(pdfPageCount(pdfs[2]), 6);
    for (int sheet = 0; sheet < 6; ++sheet) {
        const auto first = schedule.begin() + sheet * 66;
        const Lines expected(first, sheet == 5 ? schedule.end() : first + 66);
        EXPECT_EQ(pdfPageLines(pdfs[2], sheet + 1, a4), readBack(expected)) << "sheet " << sheet + 1;
    }
}

TEST_F(PdfPort, FormIsPlacedOnTheSystemsPaperSize) {
    ::setenv("PAPERSIZE", "letter", 1);
    const auto port = open(dir_);
    ASSERT_TRUE(port->available());
    const Lines page = fullPage();
    EXPECT_EQ(sendAll(*port, formBytes(page)), "ok");
    const auto pdfs = files();
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(test::pdfInfo(pdfs[0], "Page size"), "612 x 792 pts (letter)");
    EXPECT_EQ(pdfPageLines(pdfs[0], 1, letter), readBack(page));
}

TEST_F(PdfPort, ResetsAndLineEndsAloneMakeNoFileAndNoFileIsOverwritten) {
    const auto port = open(dir_);
    ASSERT_TRUE(port->available());
    EXPECT_EQ(sendAll(*port, resetBytes + formFeedLine + "\r\n" + formFeedLine), "ok");
    EXPECT_TRUE(files().empty());

    // Files already named for this minute and the next stay as they are.
    std::vector<fs::path> taken;
    const std::time_t now = std::time(nullptr);
    for (std::time_t minute = now; minute <= now + 60; minute += 60) {
        for (const char* suffix : {"", "-2"}) {
            taken.push_back(dir_ / (minuteName("form", minute) + suffix + ".pdf"));
            std::ofstream(taken.back()) << "mine";
        }
    }
    EXPECT_EQ(sendAll(*port, formBytes({"ONE"})), "ok");
    EXPECT_EQ(sendAll(*port, formBytes({"TWO"})), "ok");
    port->finish();
    for (const fs::path& mine : taken) {
        std::ifstream in(mine);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "mine") << mine;
    }
    ASSERT_EQ(files().size(), taken.size() + 2);
    const std::vector<fs::path> made = printedPaths(*port);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(pdfPageLines(made[0], 1, a4), Lines{"ONE"});
    EXPECT_EQ(pdfPageLines(made[1], 1, a4), Lines{"TWO"});
}

// A run killed while it writes a PDF (here by the file size limit, in the
// middle of the file) leaves no file under a form's name, only a temporary of
// ours; the next start of the port removes it, but not one a run still
// writes, nor a file that is not ours.
TEST_F(PdfPort, AKillWhileAFileIsWrittenLeavesNoFileUnderAFormsName) {
    const auto port = open(dir_);
    ASSERT_TRUE(port->available());
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit small{4096, 4096};
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::signal(SIGXFSZ, SIG_DFL);
        port->formStarts(FormKind::amortizationSchedule);
        (void)sendAll(*port, formBytes(scheduleLines()));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the child was not cut short: " << status;
    std::vector<fs::path> left = files();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].filename().string().starts_with(".hearthreckoner-")) << left[0];

    const fs::path writing = dir_ / ".hearthreckoner-1-1.part";
    const fs::path notOurs = dir_ / ".notes.part";
    std::ofstream(writing) << "being written";
    std::ofstream(notOurs) << "kept";
    const int held = ::open(writing.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const auto next = open(dir_);
    ASSERT_TRUE(next->available());
    ::close(held);
    EXPECT_EQ(files(), (std::vector<fs::path>{writing, notOurs}));
}

TEST_F(PdfPort, EachFileIsNamedAndTitledByWhatTheFormIs) {
    const auto port = open(dir_);
    ASSERT_TRUE(port->available());
    const struct {
        std::optional<FormKind> kind;
        const char* file;
        const char* title;
    } cases[] = {
        {FormKind::ownershipCosts, "ownership-costs", "Ownership costs"},
        {FormKind::amortizationSchedule, "amortization-schedule", "Amortization schedule"},
        {FormKind::loanComparison, "loan-comparison", "Loan comparison"},
        {FormKind::closingCostEstimate, "closing-cost-estimate", "Closing-cost estimate"},
        {FormKind::applicationMemo, "application-memo", "Application memo"},
        // A second of a kind in the same minute is numbered, and a kind is told for one form only.
        {FormKind::amortizationSchedule, "amortization-schedule", "Amortization schedule"},
        {std::nullopt, "form", "HEARTHRECKONER form"},
    };
    const std::time_t start = std::time(nullptr);
    for (const auto& c : cases) {
        if (c.kind) port->formStarts(*c.kind);
        EXPECT_EQ(sendAll(*port, resetBytes + formBytes({c.title})), "ok") << c.file;
    }
    const std::time_t end = std::time(nullptr);
    const std::vector<PrintedForm> printed = port->printedForms();
    ASSERT_EQ(printed.size(), std::size(cases));
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(printed[i].kind, c.kind) << c.file;
        const std::string number = i == 5 ? "-2" : "";
        const std::string name = fs::path(printed[i].destination).filename().string();
        EXPECT_TRUE(name == minuteName(c.file, start) + number + ".pdf" || name == minuteName(c.file, end) + ".pdf")
            << name;
        EXPECT_EQ(fs::path(printed[i].destination).parent_path(), dir_);
        EXPECT_EQ(test::pdfInfo(printed[i].destination, "Title"), c.title);
        EXPECT_EQ(pdfPageLines(printed[i].destination, 1, a4), Lines{c.title});
    }
    EXPECT_EQ(files().size(), std::size(cases));
}

// A PDF folder on a full disk.
TEST_F(PdfPort, FullDiskIsOutOfPaperAndLeavesNoHalfFile) {
    const int result = test::onSmallDisk(dir_, "8k", [&] {
        const auto port = open(dir_);
        const std::string status = port->available() ? sendAll(*port, formBytes(fullPage())) : "unavailable";
        const bool left = !fs::is_empty(dir_) || !port->printedForms().empty();
        return status == "ioError paperOut" ? (left ? 2 : 0) : 1;
    });
    if (result == test::noSmallDisk) GTEST_SKIP() << "no mount namespace for a small file system (it takes root)";
    EXPECT_EQ(result, 0) << "1: not out of paper; 2: a file was left or named";
}

// Makes dir read-only for this process: a read-only bind mount in a mount
// namespace of the process's own where permissions bind no one (root), else
// its mode. False when neither can be done.
bool makeReadOnly(const fs::path& dir) {
    if (::geteuid() != 0) return ::chmod(dir.c_str(), 0555) == 0;
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

bool makeWritable(const fs::path& dir) {
    if (::geteuid() != 0) return ::chmod(dir.c_str(), 0755) == 0;
    return ::umount(dir.c_str()) == 0;
}

// The folder removed, replaced by a file or made read-only while the port
// runs: the form then is paper out (a printer error the run survives) and
// leaves nothing in the folder; once the folder is back the next form is
// written whole. Each case in a child process of its own, for its mounts.
TEST_F(PdfPort, AFolderGoneReplacedOrReadOnlyIsOutOfPaperAndTheNextFormIsWrittenOnceItIsBack) {
    const auto removed = [](const fs::path& dir) { return fs::remove_all(dir) > 0; };
    const auto replacedByFile = [](const fs::path& dir) {
        fs::remove_all(dir);
        std::ofstream(dir) << "not a folder";
        return fs::is_regular_file(dir);
    };
    const auto madeAgain = [](const fs::path& dir) {
        fs::remove(dir);
        return fs::create_directory(dir);
    };
    const struct {
        const char* what;
        bool (*fault)(const fs::path&);
        bool (*mend)(const fs::path&);
    } cases[] = {
        {"removed", +removed, +madeAgain},
        {"replaced by a file", +replacedByFile, +madeAgain},
        {"made read-only", makeReadOnly, makeWritable},
    };
    const Lines before{"BEFORE"};
    const Lines after = fullPage();
    std::string unmade;  // the faults this machine cannot make
    for (const auto& c : cases) {
        const pid_t child = ::fork();
        if (child == 0) {
            const auto port = open(dir_);
            if (!port->available() || sendAll(*port, formBytes(before)) != "ok") ::_exit(1);
            const std::size_t filesBefore = files().size();
            if (!c.fault(dir_)) ::_exit(77);
            if (sendAll(*port, formBytes({"DURING"})) != "ioError paperOut") ::_exit(2);
            if (!c.mend(dir_)) ::_exit(77);
            if (files().size() > filesBefore) ::_exit(3);
            if (sendAll(*port, formBytes(after)) != "ok") ::_exit(4);
            const std::vector<fs::path> made = printedPaths(*port);
            if (made.size() != 2 || pdfPageLines(made[1], 1, a4) != readBack(after)) ::_exit(5);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        if (WEXITSTATUS(status) == 77) {
            unmade += std::string(unmade.empty() ? "" : ", ") + c.what;
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << c.what << ": 1 the first form; 2 not out of paper; 3 a file left; 4 the next form; 5 not whole";
        fs::remove_all(dir_);
        fs::create_directory(dir_);
    }
    if (!unmade.empty()) GTEST_SKIP() << "no mount namespace to make the folder so: " << unmade;
}

}  // namespace
}  // namespace hr
