/*
 * Checks how printer port modules are found, loaded and refused, and what the user is told when
 * that fails. loadPortModule is tried directly against good, missing and broken module
 * directories, giving back either a port or a failure text. openPrinterPort is then run with a
 * place that holds no modules, to see those failure texts carried into the notice of the opened
 * port.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "printer/port_module.h"
#include "printer/printer_port_selection.h"
#include "support/port_places.h"

namespace hr {
namespace {

using Kind = PortChoice::Kind;

TEST(PortModule, LoadsFromTheFirstDirectoryThatHoldsIt) {
    // The first directory does not exist, so success here shows that the search goes on to the
    // next one instead of stopping.
    const LoadedPort loaded =
        loadPortModule("pdf", {"/nonexistent", false}, {"/nonexistent/modules", HEARTHRECKONER_TEST_MODULE_DIR});
    ASSERT_NE(loaded.port, nullptr) << loaded.failure;
    EXPECT_EQ(loaded.failure, "");
    // Loading and being usable are separate: the module gives a port and no failure text, yet the
    // port reports itself unavailable.
    EXPECT_FALSE(loaded.port->available());  // its directory is missing
}

TEST(PortModule, SaysWhyWhenTheModuleOrItsLibraryIsNotInstalled) {
    // The message lists the directories in the order they were searched, so both must appear.
    const LoadedPort missing = loadPortModule("pdf", {}, {"/nonexistent/a", "/nonexistent/b"});
    EXPECT_EQ(missing.port, nullptr);
    EXPECT_EQ(missing.failure, "hearthreckoner-pdf.so is not installed (looked in /nonexistent/a, /nonexistent/b)");

    const LoadedPort broken = loadPortModule("needs-absent", {}, {HEARTHRECKONER_TEST_BROKEN_MODULE_DIR});
    EXPECT_EQ(broken.port, nullptr);
    EXPECT_EQ(broken.failure,
              "hearthreckoner-needs-absent.so cannot be loaded: libhr_absent_library.so: cannot open shared object "
              "file: No such file or directory");

    // One left from another version is refused before anything of it is called.
    const std::string directory = HEARTHRECKONER_TEST_BROKEN_MODULE_DIR;
    const LoadedPort stale = loadPortModule("stale", {}, {directory});
    EXPECT_EQ(stale.port, nullptr);
    EXPECT_EQ(stale.failure,
              directory + "/hearthreckoner-stale.so is not a printer module of this version of the program");
}

TEST(PortModule, SelectionTellsTheUserWhichPortIsMissingAndWhy) {
    // With no module to load, nothing should be made at the last path; the end of the test checks
    // that.
    const PortPlaces noModules{{}, {"/nonexistent"}, "/tmp/hr-never-made"};
    const struct {
        PortChoice choice;
        std::string notice;
    } cases[] = {
        {{Kind::cups, ""},
         "the spooler port is unavailable: hearthreckoner-cups.so is not installed (looked in /nonexistent)"},
        {{Kind::pdf, "/tmp"},
         "the PDF port is unavailable: hearthreckoner-pdf.so is not installed (looked in /nonexistent)"},
        {{Kind::automatic, ""},
         "no printer for this run: "
         "the spooler port is unavailable: hearthreckoner-cups.so is not installed (looked in /nonexistent); "
         "the PDF port is unavailable: hearthreckoner-pdf.so is not installed (looked in /nonexistent)"},
        {{Kind::file, "/dev/null"}, ""},
        {{Kind::none, ""}, ""},
    };
    for (const auto& c : cases) {
        const OpenedPort opened = openPrinterPort(c.choice, noModules);
        // The port is dereferenced for each choice, so openPrinterPort must give a port object
        // even when the module is missing. Of these choices only the file one, on /dev/null, is
        // usable.
        EXPECT_EQ(opened.port->available(), c.choice.kind == Kind::file) << c.notice;
        EXPECT_EQ(opened.notice, c.notice);
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/hr-never-made"));
}

}  // namespace
}  // namespace hr
