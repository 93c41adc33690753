#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "devices/form_kind.h"
#include "paper/form_names.h"
#include "devices/wait_watch.h"
#include "printer/deferred_printer_port.h"
#include "printer/device_printer_port.h"
#include "printer/file_printer_port.h"
#include "printer/no_printer_port.h"
#include "printer/printer_port_selection.h"
#include "support/checks.h"
#include "support/port_places.h"
#include "support/small_disk.h"

namespace hr {
namespace {

using test::flags;
using test::testPlaces;

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Kind = PortChoice::Kind;

// Includes a zero byte, 255 and control codes, which would be lost or changed if the bytes were
// handled as C strings or passed through text translation.
const Bytes sampleBytes{27, 64, 13, 10, 'A', 0, 14, 255, 12, 13, 10};

// The status of bytes that must all be taken, or of the first that is not.
std::string sent(PrinterPort& port, const Bytes& bytes) {
    const PortResult result = port.send(bytes);
    // A short count with a status that does not stop would hide lost bytes, so it gets a text of
    // its own that matches no expected status.
    if (result.taken != bytes.size() && !result.status.stopped()) return "stopped short without a reason";
    return flags(result.status);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
Bytes readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Reads what is there now from a non-blocking descriptor.
Bytes drain(int fd) {
    Bytes got;
    std::uint8_t chunk[4096];
    // Ends on 0, when no writer is left, and on -1, which a non-blocking descriptor gives when it
    // has nothing to read now.
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) got.insert(got.end(), chunk, chunk + n);
    return got;
}

// A fresh folder for one scope, removed with its contents when the scope ends.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hr-port-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs a buffer it may change.
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    // Makes a named pipe without opening it, so it has no reader until a test opens one.
    std::filesystem::path fifo(const char* name) const {
        auto p = path / name;
        ::mkfifo(p.c_str(), 0600);
        return p;
    }
};

// A terminal line standing in for a serial printer.
struct PseudoTerminal {
    // Non-blocking, so that drain returns when nothing is left. O_NOCTTY keeps the terminal from
    // becoming the test process's controlling one.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    std::string slave;
    PseudoTerminal() {
        // On failure the slave name stays empty, and the tests check for that before they use the
        // line.
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        slave = ::ptsname(master);
        // Raw mode stops the line from changing or acting on the bytes: by default a terminal may
        // turn a line feed into two bytes and give control codes a meaning.
        termios raw{};
        ::tcgetattr(master, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(master, TCSANOW, &raw);
    }
    ~PseudoTerminal() { closeMaster(); }
    // Hangs up the line. A test may call this early; setting the descriptor to -1 keeps the
    // destructor from closing the number a second time.
    void closeMaster() {
        if (master >= 0) ::close(master);
        master = -1;
    }
};

// --- selection ---

TEST(PrinterPortSelection, ReadsEveryKnownForm) {
    // Only the first colon separates the kind from its target, so a path may hold colons itself. A
    // missing setting means automatic, while an empty one is refused in the next test.
    const struct {
        std::optional<std::string> value;
        PortChoice choice;
    } cases[] = {
        {std::nullopt, {Kind::automatic, ""}},
        {"none", {Kind::none, ""}},
        {"cups", {Kind::cups, ""}},
        {"cups:office", {Kind::cups, "office"}},
        {"file:/tmp/out.prn", {Kind::file, "/tmp/out.prn"}},
        {"file:relative:with:colons", {Kind::file, "relative:with:colons"}},
        {"device:/dev/usb/lp0", {Kind::device, "/dev/usb/lp0"}},
        {"pdf:/home/agent/forms", {Kind::pdf, "/home/agent/forms"}},
    };
    for (const auto& c : cases) {
        // The result holds either the choice or the message for the user, and the type it holds
        // tells which.
        const auto parsed = parsePrinterSetting(c.value);
        ASSERT_TRUE(std::holds_alternative<PortChoice>(parsed)) << c.value.value_or("(unset)");
        EXPECT_EQ(std::get<PortChoice>(parsed), c.choice) << c.value.value_or("(unset)");
    }
}

TEST(PrinterPortSelection, RefusesOtherValuesWithOneLineNamingTheForms) {
    // Covers kinds without their target, wrong case, a leading blank, unknown names and a valid
    // word followed by a second line.
    for (const std::string value : {"", "file:", "device:", "cups:", "pdf:", "PDF:/tmp", "None", "CUPS", " none",
                                    "file", "lpt1", "printer:/dev/lp0", "none\nfile:/etc/passwd"}) {
        const auto parsed = parsePrinterSetting(value);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << value;
        const std::string& message = std::get<std::string>(parsed);
        // The last value holds a line feed itself, so it must be escaped for the message to stay
        // on one line.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_NE(message.find("HEARTHRECKONER_PRINTER"), std::string::npos) << message;
        EXPECT_NE(message.find("file:PATH, device:PATH, cups, cups:QUEUE, pdf:DIR or none"), std::string::npos)
            << message;
    }
}

// The value is echoed as written where it is printable UTF-8; control
// characters, C1 ones included, and bytes that are no UTF-8 are escaped.
TEST(PrinterPortSelection, TheRefusedValueIsEchoedWithWhatIsNotPrintableEscaped) {
    // C2 9B is well-formed UTF-8 but encodes a C1 control character, so both bytes are escaped. E2
    // 82 is a sequence cut short and C0 AF an overlong one; neither is valid UTF-8. The two bytes
    // of the u with umlaut pass unchanged.
    const struct {
        std::string value;
        std::string shown;
    } cases[] = {
        {"none\nfile:/etc/passwd", "none\\x0afile:/etc/passwd"},
        {"file\x1b[2J", "file\\x1b[2J"},
        {"M\xc3\xbcller", "M\xc3\xbcller"},
        {"lpt\xff"
         "1",
         "lpt\\xff1"},
        {"cups\xc2\x9b"
         "2J",
         "cups\\xc2\\x9b2J"},
        {"pdf\xe2\x82", "pdf\\xe2\\x82"},
        {"x\xc0\xaf", "x\\xc0\\xaf"},
    };
    for (const auto& c : cases) {
        const auto parsed = parsePrinterSetting(c.value);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.shown;
        EXPECT_TRUE(
            std::get<std::string>(parsed).starts_with("HEARTHRECKONER_PRINTER=\"" + c.shown + "\" is not understood"))
            << std::get<std::string>(parsed);
    }
}

// Each says why, once, with the setting as the user wrote it.
TEST(PrinterPortSelection, UnreachablePrinterGivesUnavailablePortForTheRunAndItsReason) {
    TempDir dir;
    // A plain file serves three cases: as the parent of a path, as a device and as a folder.
    std::ofstream(dir.path / "plain") << "x";
    const std::string d = dir.path.string();
    // The pipes are made while the table is built, and no one opens them for reading. /dev/null is
    // a character device, so being one is not enough to be taken as a printer.
    const struct {
        PortChoice choice;
        std::string notice;
    } cases[] = {
        {{Kind::none, ""}, ""},
        {{Kind::file, d + "/missing-dir/out.prn"}, "printer file:" + d + "/missing-dir/out.prn: no such folder"},
        {{Kind::file, d + "/plain/out.prn"}, "printer file:" + d + "/plain/out.prn: no such folder"},
        {{Kind::file, d}, "printer file:" + d + ": a folder, not a file"},
        {{Kind::file, dir.fifo("unread-file").string()},
         "printer file:" + d + "/unread-file: a pipe that nobody reads"},
        {{Kind::device, d + "/missing"}, "printer device:" + d + "/missing: no such device"},
        {{Kind::device, d + "/plain"}, "printer device:" + d + "/plain: not a printer device"},
        {{Kind::device, "/dev/null"}, "printer device:/dev/null: not a printer device"},
        {{Kind::device, dir.fifo("unread").string()}, "printer device:" + d + "/unread: a pipe that nobody reads"},
        {{Kind::pdf, d + "/missing"}, "printer pdf:" + d + "/missing: no such folder"},
        {{Kind::pdf, d + "/plain"}, "printer pdf:" + d + "/plain: not a folder"},
    };
    for (const auto& c : cases) {
        const OpenedPort opened = openPrinterPort(c.choice, testPlaces());
        // The port is dereferenced even on failure, so an unreachable printer must still give a
        // port object, one that reports itself unavailable.
        EXPECT_FALSE(opened.port->available()) << c.choice.target;
        EXPECT_EQ(opened.notice, c.notice) << c.choice.target;
    }
    const OpenedPort usable = openPrinterPort(PortChoice{Kind::file, d + "/out.prn"}, testPlaces());
    EXPECT_TRUE(usable.port->available());
    EXPECT_EQ(usable.notice, "");
    // The place is given in words fit for a message, not in the form of the setting.
    EXPECT_EQ(usable.where, "the file " + d + "/out.prn");
}

// Only a printer's device is taken; one that is something else, or cannot be opened, is passed over.
TEST(PrinterPortSelection, UnsetTakesTheFirstPrinterDeviceThatExists) {
    TempDir dir;
    std::ofstream(dir.path / "plain") << "x";
    // Stands last in the device list, after a missing path, a plain file and /dev/null, so each of
    // those has to be passed over to reach it.
    PseudoTerminal serialLine;
    ASSERT_FALSE(serialLine.slave.empty());
    const OpenedPort opened = openPrinterPort(
        PortChoice{Kind::automatic, ""},
        testPlaces({(dir.path / "missing").string(), (dir.path / "plain").string(), "/dev/null", serialLine.slave}));
    // The concrete type shows that automatic choice took the device and did not fall back to
    // another kind of port.
    EXPECT_NE(dynamic_cast<DevicePrinterPort*>(opened.port.get()), nullptr);
    EXPECT_TRUE(opened.port->available());
    EXPECT_EQ(opened.where, "the printer device " + serialLine.slave);
    EXPECT_EQ(opened.notice, "");
    EXPECT_EQ(defaultPrinterDevices(), (std::vector<std::string>{"/dev/usb/lp0", "/dev/lp0"}));
}

TEST(PrinterPortSelection, FileChoiceAppendsToTheFile) {
    TempDir dir;
    const auto path = dir.path / "out.prn";
    // Goes from the setting's text to the open port in one step. The port is moved out of the
    // temporary result and outlives it.
    const auto port =
        openPrinterPort(std::get<PortChoice>(parsePrinterSetting("file:" + path.string())), testPlaces()).port;
    ASSERT_TRUE(port->available());
    EXPECT_EQ(sent(*port, {27, 64, 13, 10}), "ok");
    EXPECT_EQ(readAll(path), (Bytes{27, 64, 13, 10}));
}

// Sets environment variables for one scope, and puts back what was there.
class Environment {
public:
    // A variable that was not set before is removed again, not set to an empty string, since the
    // two can mean different things to code that reads it.
    ~Environment() {
        for (const auto& [name, old] : saved_) {
            if (old) {
                ::setenv(name.c_str(), old->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    void set(const std::string& name, const std::optional<std::string>& value) {
        // Saves just the first time a name is set, so setting it twice still brings back the value
        // from before the scope.
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name.c_str());
            // The value is copied before the change below, because setenv may invalidate the
            // pointer getenv gave.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

private:
    // An empty optional marks a variable that was not set.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(PrinterPortSelection, UnsetPdfFolderIsHearthreckonerInTheUsersDocumentsFolder) {
    TempDir home;
    const std::string h = home.path.string();
    // An absolute path in the variable wins. A relative one is passed over for the line in
    // user-dirs.dirs, where $HOME is expanded. A commented line counts as absent, and then
    // Documents in the home folder is used.
    const struct {
        std::optional<std::string> documentsVariable;
        std::optional<std::string> userDirsLine;
        std::string folder;
    } cases[] = {
        {"/srv/docs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "/srv/docs/hearthreckoner"},
        {"relative/docs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", h + "/Dokumente/hearthreckoner"},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"/data/papers\"", "/data/papers/hearthreckoner"},
        {std::nullopt, "# XDG_DOCUMENTS_DIR=\"/commented/out\"", h + "/Documents/hearthreckoner"},
        {std::nullopt, std::nullopt, h + "/Documents/hearthreckoner"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so the variables are back to their old values before the next
        // one starts.
        Environment environment;
        environment.set("HOME", h);
        environment.set("XDG_CONFIG_HOME", h + "/config");
        environment.set("XDG_DOCUMENTS_DIR", c.documentsVariable);
        // Clears the file of the case before; otherwise the case without a user-dirs.dirs would
        // read the old one.
        std::filesystem::remove_all(home.path / "config");
        if (c.userDirsLine) {
            std::filesystem::create_directories(home.path / "config");
            std::ofstream(home.path / "config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                                   << *c.userDirsLine << "\n";
        }
        EXPECT_EQ(defaultPdfDirectory(), c.folder) << c.userDirsLine.value_or("no user-dirs.dirs");
    }
}

// Every entry under dir with its kind, size, mode and times of change, one a line.
std::string fileSystemState(const std::filesystem::path& dir) {
    std::string state;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        state += entry.path().string() + " " + std::to_string(info.st_mode) + " " + std::to_string(info.st_size) +
                 " " + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " " +
                 std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec) + "\n";
    }
    return state;
}

// --check-printer makes, empties and removes nothing, and still says whether each could be used.
TEST(PrinterPortSelection, CheckPrinterLeavesTheFileSystemAsItWas) {
    TempDir dir;
    const std::string d = dir.path.string();
    std::ofstream(dir.path / "printed.prn") << "forms printed before";
    std::filesystem::create_directories(dir.path / "forms");
    std::filesystem::create_directories(dir.path / "documents" / "hearthreckoner");
    // What a run cut short leaves: a run that prints removes these.
    for (const char* folder : {"forms", "documents/hearthreckoner"}) {
        std::ofstream(dir.path / folder / ".hearthreckoner-1-1.part") << "half";
    }
    const struct {
        std::string setting;  // empty: unset
        std::string documents;
        int status;
    } cases[] = {
        {"file:" + d + "/new.prn", "", 0},
        {"file:" + d + "/printed.prn", "", 0},
        {"file:" + d + "/no-folder/new.prn", "", 1},
        {"pdf:" + d + "/forms", "", 0},
        {"", d + "/documents", 0},
        {"", d + "/no-documents/papers", 0},
    };
    const std::string before = fileSystemState(dir.path);
    for (const auto& c : cases) {
        // No spooler: an unset setting comes to the PDF folder.
        const std::string setting =
            c.setting.empty() ? "-u HEARTHRECKONER_PRINTER" : "HEARTHRECKONER_PRINTER='" + c.setting + "'";
        const std::string command = "env -u LPDEST -u PRINTER " + setting + " CUPS_SERVER=" + d +
                                    "/no-spooler.sock XDG_CACHE_HOME=" + d + "-cache XDG_DOCUMENTS_DIR='" +
                                    c.documents + "' '" + HEARTHRECKONER_TEST_BINARY +
                                    "' --check-printer >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        const std::string what = c.setting.empty() ? "unset, documents in " + c.documents : c.setting;
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << what;
        EXPECT_EQ(fileSystemState(dir.path), before) << what;
    }
    std::filesystem::remove_all(d + "-cache");
}

TEST(PrinterPortSelection, ThePortIsOpenedAtTheFirstUseOnlyAndOnce) {
    TempDir dir;
    const auto path = dir.path / "out.prn";
    int opened = 0;
    // The port takes a function that opens the real one. Counting its calls shows when the opening
    // happens and that it happens once.
    DeferredPrinterPort port([&] {
        ++opened;
        return openPrinterPort(std::get<PortChoice>(parsePrinterSetting("file:" + path.string())), testPlaces()).port;
    });
    port.finish();  // a run that never printed reaches no printer
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Asking whether the port is available counts as a use and opens it; the send and the second
    // finish go to the same port.
    ASSERT_TRUE(port.available());
    EXPECT_EQ(sent(port, {27, 64}), "ok");
    port.finish();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(readAll(path), (Bytes{27, 64}));

    // Once open, it says what the port says.
    DeferredPrinterPort missing([&] {
        return openPrinterPort(std::get<PortChoice>(parsePrinterSetting("file:" + (dir.path / "no/out.prn").string())),
                               testPlaces())
            .port;
    });
    // No reason is given before the first use, because nothing has been tried yet. The call to
    // available() opens the port and so brings the reason.
    EXPECT_EQ(missing.unavailableReason(), "");
    EXPECT_FALSE(missing.available());
    EXPECT_EQ(missing.unavailableReason(), "no such folder");
}

// --- file: ---

TEST(PrinterPortFile, AppendsTheBytesExactlyAsSentWhateverElseHappensToTheFile) {
    TempDir dir;
    const auto path = dir.path / "out.prn";
    // Text already in the file has to stay in front of what the port adds.
    std::ofstream(path) << "old";
    FilePrinterPort port(path.string());
    ASSERT_TRUE(port.available());
    Bytes expected{'o', 'l', 'd'};
    // In the file as soon as they are taken, a long run as well as a short one.
    Bytes longRun;
    // Repeats the 11 sample bytes up to 200,000, long enough to show a write that was taken in
    // part and not continued.
    for (std::size_t i = 0; i < 200'000; ++i) longRun.push_back(sampleBytes[i % sampleBytes.size()]);
    for (const Bytes& bytes : {sampleBytes, longRun, Bytes{'Z'}}) {
        const PortResult result = port.send(bytes);
        ASSERT_EQ(flags(result.status), "ok");
        ASSERT_EQ(result.taken, bytes.size());
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        // Read back while the port is still open, so bytes held in a buffer until finish would be
        // missed here.
        ASSERT_EQ(readAll(path), expected);
    }
    // What another program appended meanwhile stays, and the port goes on after it.
    std::ofstream(path, std::ios::app) << "more";
    EXPECT_EQ(sent(port, {'X'}), "ok");
    expected.insert(expected.end(), {'m', 'o', 'r', 'e', 'X'});
    EXPECT_EQ(readAll(path), expected);
    // Emptied in the middle of a form: the form goes on at the new end, with nothing before it.
    std::filesystem::resize_file(path, 0);
    EXPECT_EQ(sent(port, sampleBytes), "ok");
    EXPECT_EQ(readAll(path), sampleBytes);
    port.finish();
    EXPECT_EQ(readAll(path), sampleBytes);
}

// A printer file moved away, deleted or replaced between two forms, as a log
// is rotated: the next form is made whole in a new file at the path, and the
// old file keeps what was printed into it.
TEST(PrinterPortFile, AFileMovedOrDeletedIsOpenedAgainAtThePathForTheNextForm) {
    // Both texts end with a form feed and its line end, which is what makes them count as whole
    // forms.
    const Bytes first = {'F', 'I', 'R', 'S', 'T', '\r', '\n', '\x0c', '\r', '\n'};
    const Bytes second = {'S', 'E', 'C', 'O', 'N', 'D', '\r', '\n', '\x0c', '\r', '\n'};
    const struct {
        const char* what;
        // Applied between the two forms while the port still holds its file open. On POSIX the old
        // descriptor stays usable after a rename or a removal, so writing on would succeed and the
        // form would go astray.
        void (*change)(const std::filesystem::path& path);
        Bytes keptAside;  // what the moved file holds
        Bytes atPath;     // what the path holds before the second form
    } cases[] = {
        {"deleted", [](const std::filesystem::path& path) { std::filesystem::remove(path); }, {}, {}},
        {"moved",
         [](const std::filesystem::path& path) { std::filesystem::rename(path, path.string() + ".1"); },
         first,
         {}},
        {"replaced",
         [](const std::filesystem::path& path) {
             std::filesystem::rename(path, path.string() + ".1");
             std::ofstream(path) << "new";
         },
         first,
         {'n', 'e', 'w'}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto path = dir.path / "out.prn";
        FilePrinterPort port(path.string());
        port.formStarts(FormKind::loanComparison);
        EXPECT_EQ(sent(port, first), "ok") << c.what;
        c.change(path);
        port.formStarts(FormKind::closingCostEstimate);
        EXPECT_EQ(sent(port, second), "ok") << c.what;
        // The new form goes after what the path already holds: in the replaced case the file reads
        // "new" and then the second form.
        Bytes expected = c.atPath;
        expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_EQ(readAll(path), expected) << c.what;
        // A deleted file leaves nothing under the second name, so there is nothing to compare.
        if (!c.keptAside.empty()) {
            EXPECT_EQ(readAll(path.string() + ".1"), c.keptAside) << c.what;
        }
        // Both forms count as printed, even where the file that held the first is gone.
        EXPECT_EQ(port.printedForms().size(), 2u) << c.what;
    }

    // Its folder gone: the form is refused rather than lost, and the next one prints once it is back.
    TempDir dir;
    const auto folder = dir.path / "forms";
    std::filesystem::create_directory(folder);
    FilePrinterPort port((folder / "out.prn").string());
    // Sent without formStarts, so these bytes belong to no announced form and the list stays empty
    // further down.
    EXPECT_EQ(sent(port, first), "ok");
    std::filesystem::remove_all(folder);
    port.formStarts(FormKind::loanComparison);
    const PortResult refused = port.send(second);
    EXPECT_EQ(flags(refused.status), "ioError");
    // None of the form's bytes is taken, so no part of it vanishes into the removed file.
    EXPECT_EQ(refused.taken, 0u);
    EXPECT_TRUE(port.printedForms().empty());
    std::filesystem::create_directory(folder);
    port.formStarts(FormKind::closingCostEstimate);
    EXPECT_EQ(sent(port, second), "ok");
    EXPECT_EQ(readAll(folder / "out.prn"), second);
    // Only the form printed after the folder came back is listed; the refused one leaves no trace.
    EXPECT_EQ(port.printedForms().size(), 1u);
}

// The forms of a file are counted by kind, in the order each kind first came, and
// a refused one is not counted: a few lines at the end however long the run.
TEST(PrinterPortFile, FormsAreCountedByKindAndARefusedOneIsNot) {
    TempDir dir;
    const auto folder = dir.path / "forms";
    std::filesystem::create_directory(folder);
    const std::string path = (folder / "out.prn").string();
    FilePrinterPort port(path);
    const Bytes form = {'F', '\r', '\n', '\x0c', '\r', '\n'};
    for (const FormKind kind : {FormKind::applicationMemo, FormKind::loanComparison, FormKind::applicationMemo}) {
        port.formStarts(kind);
        EXPECT_EQ(sent(port, form), "ok");
    }
    std::filesystem::remove_all(folder);
    for (const FormKind kind : {FormKind::loanComparison, FormKind::ownershipCosts}) {
        port.formStarts(kind);
        EXPECT_EQ(flags(port.send(form).status), "ioError");
    }
    std::filesystem::create_directory(folder);
    port.formStarts(FormKind::closingCostEstimate);
    EXPECT_EQ(sent(port, form), "ok");
    std::vector<std::string> lines;
    for (const PrintedForm& printed : port.printedForms()) lines.push_back(paper::printedFormLine(printed));
    EXPECT_EQ(lines, (std::vector<std::string>{"Application memo (2 forms): " + path, "Loan comparison: " + path,
                                               "Closing-cost estimate: " + path}));
}

// Runs body in a child process and gives its exit status, -1 when it did not end normally.
template <typename Body>
int inChild(Body body) {
    const pid_t child = ::fork();
    // _exit ends the child without running the exit handlers or flushing the stream buffers it
    // inherited, which would repeat the parent's output.
    if (child == 0) ::_exit(body());
    int status = 0;
    // A child ended by a signal gives -1, so a crash cannot pass for the expected 0.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Sends runs of 100 bytes until one stops; the count taken, the failure, and
// whether the file then holds exactly the bytes taken.
struct FirstFailure {
    // Bytes taken over all runs, the flags of the last send, and whether the file equals the bytes
    // taken.
    std::size_t sent = 0;
    std::string status;
    bool fileExact = false;
};

FirstFailure sendUntilFailure(const std::filesystem::path& path, std::size_t most) {
    FilePrinterPort port(path.string());
    FirstFailure got;
    Bytes taken;
    // The limit ends the loop when no send fails; the caller then sees a count and status it does
    // not expect.
    while (got.sent < most) {
        Bytes run;
        // The letter depends on the position in the whole file, so a lost or repeated byte shifts
        // the rest and shows up. The second run starts at 100 % 26 = 22, the letter "w".
        for (std::size_t i = 0; i < 100; ++i) run.push_back(static_cast<std::uint8_t>('a' + (got.sent + i) % 26));
        const PortResult result = port.send(run);
        got.sent += result.taken;
        got.status = flags(result.status);
        // Keeps just the part the port says it took, so that the file is checked against the
        // port's own count.
        taken.insert(taken.end(), run.begin(), run.begin() + static_cast<std::ptrdiff_t>(result.taken));
        if (result.taken < run.size()) break;
    }
    got.fileExact = readAll(path) == taken;
    return got;
}

// The failing byte is the one that does not fit, in the middle of a run:
// a full disk is out of paper, a file size limit a fault.
TEST(PrinterPortFile, TheByteThatDoesNotFitIsTheOneThatFails) {
    TempDir dir;
    const int full = test::onSmallDisk(dir.path, "8k", [&] {
        const FirstFailure got = sendUntilFailure(dir.path / "out.prn", 100'000);
        return got.sent == 8192 && got.status == "ioError paperOut" && got.fileExact ? 0 : 1;
    });
    if (full == test::noSmallDisk) GTEST_SKIP() << "no mount namespace for a small file system (it takes root)";
    EXPECT_EQ(full, 0);

    const int limited = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{.rlim_cur = 1000, .rlim_max = RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
        const FirstFailure got = sendUntilFailure(dir.path / "limited.prn", 5000);
        return got.sent == 1000 && got.status == "ioError" && got.fileExact ? 0 : 1;
    });
    EXPECT_EQ(limited, 0);
}

TEST(PrinterPortFile, FullDiskIsPaperOutAndOtherFailuresAreFaults) {
    // On Linux each write to /dev/full fails for lack of space, so the paper-out case needs no
    // full disk.
    FilePrinterPort full("/dev/full");
    ASSERT_TRUE(full.available());
    EXPECT_EQ(sent(full, {'A'}), "ioError paperOut");

    // A pipe whose reader has gone: a fault, and the program lives on.
    TempDir dir;
    const auto fifo = dir.fifo("pipe");
    // Opened before the port: opening a pipe for writing without blocking fails while nobody has
    // it open for reading.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    FilePrinterPort pipe(fifo.string());
    ASSERT_TRUE(pipe.available());
    EXPECT_EQ(sent(pipe, {'A'}), "ok");
    ::close(reader);
    // Writing to a pipe without a reader raises SIGPIPE, which ends a process by default; getting
    // a status back shows that the program outlived it.
    EXPECT_EQ(sent(pipe, {'B'}), "ioError");
}

TEST(PrinterPortFile, PipeWithoutReaderIsUnavailableRatherThanAHang) {
    TempDir dir;
    // An ordinary open for writing would wait until a reader came, so the test itself would hang
    // if the port opened the pipe that way.
    FilePrinterPort port(dir.fifo("nobody").string());
    EXPECT_FALSE(port.available());
    EXPECT_FALSE(NoPrinterPort().available());
}

// --- device: ---

TEST(PrinterPortDevice, CharacterDeviceWithoutPrinterResetTakesTheBytesUnchanged) {
    PseudoTerminal tty;
    ASSERT_FALSE(tty.slave.empty());
    DevicePrinterPort port(tty.slave, 1s);
    ASSERT_TRUE(port.available());
    EXPECT_EQ(sent(port, sampleBytes), "ok");
    Bytes got;
    // The bytes may arrive in pieces, so this reads up to 100 times with 10 ms between tries,
    // about a second, before the comparison fails.
    for (int i = 0; i < 100 && got.size() < sampleBytes.size(); ++i) {
        const Bytes more = drain(tty.master);
        got.insert(got.end(), more.begin(), more.end());
        if (got.size() < sampleBytes.size()) ::usleep(10'000);
    }
    EXPECT_EQ(got, sampleBytes);
}

// How a child process holds the terminal `own`: as its controlling terminal
// only, or as its standard input or output only.
enum class Holds { controlling, input, output };

// Runs body in a new session that holds `slave` so; what body returns, read
// back from the child.
template <typename Body>
std::string inSessionHolding(const std::string& slave, Holds holds, Body body) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        if (::setsid() < 0) ::_exit(1);
        // Opened without O_NOCTTY by a session leader, it becomes the controlling terminal.
        const int tty = ::open(slave.c_str(), O_RDWR | (holds == Holds::controlling ? 0 : O_NOCTTY));
        if (tty < 0) ::_exit(1);
        if (holds == Holds::input) ::dup2(tty, STDIN_FILENO);
        if (holds == Holds::output) ::dup2(tty, STDOUT_FILENO);
        const std::string said = body();
        (void)!::write(out[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string said;
    char chunk[512];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::waitpid(child, nullptr, 0);
    return said;
}

// The program's own terminal, by any name, is refused with its reason; another terminal is a serial line.
TEST(PrinterPortDevice, TheProgramsOwnTerminalIsRefusedWithItsReason) {
    PseudoTerminal own;
    PseudoTerminal other;
    ASSERT_FALSE(own.slave.empty());
    ASSERT_FALSE(other.slave.empty());
    const std::string refused = ": the program's own terminal, not a printer";
    const struct {
        Holds holds;
        Kind kind;
        std::string path;
        bool ours;
    } cases[] = {
        {Holds::controlling, Kind::device, "/dev/tty", true},   {Holds::controlling, Kind::device, own.slave, true},
        {Holds::controlling, Kind::device, other.slave, false}, {Holds::input, Kind::device, own.slave, true},
        {Holds::input, Kind::device, "/dev/stdin", true},       {Holds::output, Kind::device, own.slave, true},
        {Holds::output, Kind::device, "/proc/self/fd/1", true}, {Holds::output, Kind::device, other.slave, false},
        // Nor as a file, which would be the same bytes on the same screen.
        {Holds::controlling, Kind::file, "/dev/tty", true},     {Holds::output, Kind::file, "/dev/stdout", true},
    };
    for (const auto& c : cases) {
        const std::string said = inSessionHolding(own.slave, c.holds, [&] {
            const OpenedPort opened = openPrinterPort(PortChoice{c.kind, c.path}, testPlaces());
            return std::string(opened.port->available() ? "ready" : "unavailable") + "|" + opened.notice;
        });
        const std::string setting = (c.kind == Kind::file ? "file:" : "device:") + c.path;
        const std::string expected = c.ours ? "unavailable|printer " + setting + refused : "ready|";
        EXPECT_EQ(said, expected) << setting << " held as " << static_cast<int>(c.holds);
    }

    // --check-printer says the same, with its status.
    const std::string checked = inSessionHolding(own.slave, Holds::controlling, [] {
        // Standard error first: standard output, a pipe, is written only at the exit.
        const std::string command = std::string("HEARTHRECKONER_PRINTER=device:/dev/tty '") +
                                    HEARTHRECKONER_TEST_BINARY + "' --check-printer 2>&1; echo \"status $?\"";
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char chunk[512];
            for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
            ::pclose(pipe);
        }
        return out;
    });
    EXPECT_EQ(checked, "hearthreckoner: printer device:/dev/tty" + refused +
                           "\nprinter: the printer device /dev/tty (unavailable)\nstatus 1\n");
}

TEST(PrinterPortDevice, PipeWithAReaderGetsTheBytes) {
    TempDir dir;
    const auto fifo = dir.fifo("lp");
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    DevicePrinterPort port(fifo.string(), 1s);
    ASSERT_TRUE(port.available());
    EXPECT_EQ(sent(port, sampleBytes), "ok");
    EXPECT_EQ(drain(reader), sampleBytes);
    ::close(reader);
}

// The file and device ports carry the bytes and nothing else; where a form
// went is their path, for each form that went out whole.
TEST(PrinterPortFileAndDevice, NameTheirPathForEachFormThatWentOutWhole) {
    using Make = std::unique_ptr<PrinterPort> (*)(const std::string&);
    // Both ports are made through the same kind of function, so one body checks that they treat
    // forms alike.
    const std::pair<const char*, Make> ports[] = {
        {"file",
         [](const std::string& path) -> std::unique_ptr<PrinterPort> {
             return std::make_unique<FilePrinterPort>(path, 1s);
         }},
        {"device",
         [](const std::string& path) -> std::unique_ptr<PrinterPort> {
             return std::make_unique<DevicePrinterPort>(path, 1s);
         }},
    };
    for (const auto& [name, make] : ports) {
        SCOPED_TRACE(name);
        TempDir dir;
        const auto fifo = dir.fifo("lp");
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        const auto port = make(fifo.string());
        ASSERT_TRUE(port->available());
        EXPECT_EQ(sent(*port, {27, 64, 13, 10}), "ok");
        // Bytes sent before the first formStarts belong to no form, even when they end a line.
        EXPECT_TRUE(port->printedForms().empty()) << "the reset is no form";
        port->formStarts(FormKind::applicationMemo);
        EXPECT_EQ(sent(*port, {'M', 12, 13, 10}), "ok");
        port->formStarts(FormKind::loanComparison);
        // The form is announced and its first byte taken, but its closing form feed is still to
        // come.
        EXPECT_EQ(sent(*port, {'L'}), "ok");
        EXPECT_EQ(drain(reader), (Bytes{27, 64, 13, 10, 'M', 12, 13, 10, 'L'}));
        // The reader goes: the rest of the loan comparison is refused.
        ::close(reader);
        EXPECT_EQ(sent(*port, {12, 13, 10}), "ioError");
        // The loan comparison lost its end and is left out, although its first byte reached the
        // reader.
        EXPECT_EQ(port->printedForms(), (std::vector<PrintedForm>{{FormKind::applicationMemo, fifo.string()}}));
    }
}

TEST(PrinterPortDevice, WriteFailuresMapToPaperOutOrFault) {
    DevicePrinterPort full("/dev/full", 50ms);
    ASSERT_TRUE(full.available());
    EXPECT_EQ(sent(full, {'A'}), "ioError paperOut");

    PseudoTerminal tty;
    ASSERT_FALSE(tty.slave.empty());
    DevicePrinterPort hungUp(tty.slave, 50ms);
    ASSERT_TRUE(hungUp.available());
    // The port holds the other end open, so the hang-up comes after a good start and shows at the
    // next write.
    tty.closeMaster();
    EXPECT_EQ(sent(hungUp, {'A'}), "ioError");

    TempDir dir;
    const auto fifo = dir.fifo("lp");
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    DevicePrinterPort pipe(fifo.string(), 50ms);
    ASSERT_TRUE(pipe.available());
    ::close(reader);
    EXPECT_EQ(sent(pipe, {'A'}), "ioError");
}

// --- waiting for a byte ---

// The two ports that write to a descriptor, on the same path.
std::unique_ptr<PrinterPort> portOn(Kind kind, const std::filesystem::path& path, std::chrono::milliseconds wait,
                                    WaitWatch* watch = nullptr) {
    // Any kind but file gives a device port; the callers pass just these two.
    if (kind == Kind::file) return std::make_unique<FilePrinterPort>(path.string(), wait, watch);
    return std::make_unique<DevicePrinterPort>(path.string(), wait, watch);
}

// A named pipe that holds one page and whose reader does not read until told.
struct StalledPipe {
    // The order of these members matters: the path needs the folder, and the reader needs the
    // path. The reader also has to be open before a port can open the pipe for writing.
    TempDir dir;
    std::filesystem::path path = dir.fifo("lp");
    int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    // A pipe normally holds far more; at 4096 bytes it fills after one page, so a short form is
    // enough to make the port wait.
    StalledPipe() { ::fcntl(reader, F_SETPIPE_SZ, 4096); }
    ~StalledPipe() { ::close(reader); }
    // Leaves the pipe full, so the next writer cannot place even one byte. The bytes stay after
    // this writer closes because the reader is still open.
    void fill() const {
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        const std::uint8_t page[4096] = {};
        // Ends when a write gives -1: the descriptor is non-blocking, so a full pipe is an error
        // and not a wait.
        while (::write(writer, page, sizeof page) > 0) {
        }
        ::close(writer);
    }
};

TEST(PrinterPortWait, APipeThatStopsTakingBytesTimesOutWithinTheWait) {
    for (const Kind kind : {Kind::file, Kind::device}) {
        StalledPipe pipe;
        ASSERT_GE(pipe.reader, 0);
        const auto port = portOn(kind, pipe.path, 50ms);
        ASSERT_TRUE(port->available());
        // A mebibyte against a pipe of one page: some bytes go in, and the rest meets a reader
        // that never reads.
        const PortResult result = port->send(Bytes(1u << 20, 'x'));
        EXPECT_EQ(flags(result.status), "timeout") << (kind == Kind::file ? "file:" : "device:");
        EXPECT_GT(result.taken, 0u);
        EXPECT_LT(result.taken, 1u << 20);
        // Once the reader catches up, bytes flow again.
        EXPECT_EQ(drain(pipe.reader).size(), result.taken);
        EXPECT_EQ(sent(*port, {'y'}), "ok");
    }
}

TEST(PrinterPortWait, TheWaitIsForTheNextByteAndEachByteTakenStartsItAfresh) {
    for (const Kind kind : {Kind::file, Kind::device}) {
        StalledPipe pipe;
        ASSERT_GE(pipe.reader, 0);
        // Longer than the 150 ms between two pages but shorter than the 900 ms the six take
        // together, so a wait counted from the start of the send would time out.
        const auto port = portOn(kind, pipe.path, 500ms);
        ASSERT_TRUE(port->available());
        // A slow printer: a page every 150 ms, six pages in all, longer than the wait.
        std::size_t read = 0;
        std::thread printer([&] {
            for (int page = 0; page < 6; ++page) {
                std::this_thread::sleep_for(150ms);
                // Written by the thread alone; the test reads it after join, so no lock is needed.
                read += drain(pipe.reader).size();
            }
        });
        const Bytes form(6 * 4096, 'x');
        EXPECT_EQ(sent(*port, form), "ok") << (kind == Kind::file ? "file:" : "device:");
        printer.join();
        // The send returns once the last bytes are in the pipe, so some may still be there when
        // the thread has stopped reading.
        EXPECT_EQ(read + drain(pipe.reader).size(), form.size());
    }
}

// A type of its own, so the expected exception can come from nowhere but the watch.
struct Interrupted {};

// Stands for the program's signals and keyboard: a descriptor that is ready
// from the start, and a check that lets the first look go and throws after.
class ReadyWatch : public WaitWatch {
public:
    ReadyWatch() {
        // The byte is never read, so the read end stays ready for as long as the watch lives.
        if (::pipe(fds_) != 0 || ::write(fds_[1], "!", 1) != 1) ADD_FAILURE() << "no ready pipe";
    }
    ~ReadyWatch() override {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    // Offers just the read end, the first of the two descriptors.
    std::span<const int> descriptors() const override { return {fds_, 1}; }
    void check() override {
        // With checks at 0 the first call counts to 1 and returns; the second counts to 2 and
        // throws.
        if (++checks > 1) throw Interrupted{};
    }
    int checks = 0;

private:
    int fds_[2] = {-1, -1};
};

TEST(PrinterPortWait, TheWatchEndsTheWaitLongBeforeTheTimeOut) {
    using Clock = std::chrono::steady_clock;
    for (const Kind kind : {Kind::file, Kind::device}) {
        StalledPipe pipe;
        ASSERT_GE(pipe.reader, 0);
        ReadyWatch watch;
        // The watch is passed by address and belongs to the test, declared before the port so that
        // it outlives it.
        const auto port = portOn(kind, pipe.path, 20s, &watch);
        ASSERT_TRUE(port->available());
        // Filled after the port is open and before the send, so that the single byte cannot be
        // taken and the port has to wait.
        pipe.fill();
        const auto start = Clock::now();
        EXPECT_THROW(port->send(Bytes{'x'}), Interrupted) << (kind == Kind::file ? "file:" : "device:");
        // Woken by the watch's descriptor, not by the end of the wait.
        EXPECT_LT(Clock::now() - start, 10s);
        // The first look let the send go on and the second ended it. A higher count would mean
        // that the exception had been swallowed.
        EXPECT_EQ(watch.checks, 2);
    }
}

}  // namespace
}  // namespace hr
