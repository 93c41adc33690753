// The spooler port against a real CUPS server that the test starts itself:
// its own configuration, spool and socket in a temporary directory, raw
// queues whose device is socket://127.0.0.1:PORT, and a listener of the
// test's own on that port that keeps each job's bytes. Where the PDF printer
// driver is installed, a queue of it too, writing its PDF files into the
// temporary directory: the server runs in a mount namespace of its own in
// which the driver's configuration file is the test's.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cups/cups.h>

#include "devices/form_kind.h"
#include "paper/form_names.h"
#include "devices/wait_watch.h"
#include "printer/modules/cups/cups_printer_port.h"
#include "printer/printer_port_selection.h"
#include "support/checks.h"
#include "support/pdf_reading.h"
#include "support/port_places.h"
#include "support/program_on_pty.h"
#include "support/worked_form_sheets.h"
#include "support/worked_forms.h"

namespace hr {
namespace {

namespace fs = std::filesystem;
using test::flags;
using test::testPlaces;
using Kind = PortChoice::Kind;

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

const Bytes resetBytes{27, 64, 13, 10};

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A socket listening on 127.0.0.1 at a port of the system's choice; the address is that port's.
struct LoopbackListener {
    int fd = -1;  // -1: none could be made
    sockaddr_in address{};
};

LoopbackListener listenOnLoopback(int backlog) {
    LoopbackListener listener{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0), {}};
    listener.address.sin_family = AF_INET;
    listener.address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto* address = reinterpret_cast<sockaddr*>(&listener.address);
    socklen_t length = sizeof listener.address;
    if (listener.fd >= 0 && (::bind(listener.fd, address, length) != 0 || ::listen(listener.fd, backlog) != 0 ||
                             ::getsockname(listener.fd, address, &length) != 0)) {
        ::close(std::exchange(listener.fd, -1));
    }
    return listener;
}

// Accepts connections on 127.0.0.1 and keeps what each one sent until it closed.
class JobListener {
public:
    JobListener() {
        const LoopbackListener listener = listenOnLoopback(8);
        fd_ = listener.fd;
        if (fd_ < 0) return;
        port_ = ntohs(listener.address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~JobListener() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }

    int port() const { return port_; }

    // The next job that arrived, waiting at most `wait` for it.
    std::optional<Bytes> nextJob(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_for(lock, wait, [this] { return !jobs_.empty(); })) return std::nullopt;
        Bytes job = std::move(jobs_.front());
        jobs_.erase(jobs_.begin());
        return job;
    }

private:
    void run() {
        while (!stop_) {
            pollfd entry{.fd = fd_, .events = POLLIN, .revents = 0};
            if (::poll(&entry, 1, 100) <= 0) continue;
            const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            Bytes job;
            const auto giveUp = std::chrono::steady_clock::now() + 30s;
            while (!stop_ && std::chrono::steady_clock::now() < giveUp) {
                pollfd in{.fd = connection, .events = POLLIN, .revents = 0};
                if (::poll(&in, 1, 100) <= 0) continue;
                std::uint8_t chunk[4096];
                const ssize_t n = ::read(connection, chunk, sizeof chunk);
                if (n <= 0) break;
                job.insert(job.end(), chunk, chunk + n);
            }
            ::close(connection);
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            arrived_.notify_all();
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Bytes> jobs_;
};

// A private cupsd: nothing of the system's spooler is read or touched.
class PrivateCupsServer {
public:
    PrivateCupsServer() {
        if (::geteuid() != 0) {
            skipReason_ = "a private cupsd needs root";
            return;
        }
        if (::access(cupsd, X_OK) != 0 || ::access("/usr/lib/cups/backend/socket", X_OK) != 0) {
            skipReason_ = "cupsd or its socket backend is not installed (tools/install-deps.sh installs cups)";
            return;
        }
        if (listener_.port() == 0) {
            skipReason_ = "no loopback port for the printer's listener";
            return;
        }
        std::string pattern = "/tmp/hr-cups-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            skipReason_ = "no temporary directory";
            return;
        }
        dir_ = pattern;
        // The backend runs as lp and must reach the spool inside.
        ::chmod(dir_.c_str(), 0755);
        writeConfiguration();
        start();
    }

    ~PrivateCupsServer() {
        cupsSetServer(nullptr);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            if (!reaped(5s)) {
                ::kill(pid_, SIGKILL);
                (void)reaped(5s);
            }
        }
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    const std::string& skipReason() const { return skipReason_; }
    std::string socketPath() const { return (dir_ / "cups.sock").string(); }
    // Empty when the PDF queue is there.
    const std::string& pdfSkipReason() const { return pdfSkipReason_; }
    fs::path pdfOutput() const { return dir_ / "pdf-out"; }
    // The document of job `id` as the spooler got it.
    fs::path jobDocument(int id) const {
        char name[32];
        std::snprintf(name, sizeof name, "d%05d-001", id);
        return dir_ / "spool" / name;
    }
    JobListener& listener() { return listener_; }

    // The name of job `id`, empty when there is no such job.
    std::string jobName(int id) const {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        std::string name;
        for (int i = 0; i < count; ++i) {
            if (jobs[i].id == id && jobs[i].title) name = jobs[i].title;
        }
        cupsFreeJobs(count, jobs);
        return name;
    }

    // Waits until more than `completedBefore` jobs are done, then takes the PDF
    // files the driver made out of its folder, so that the next job's are the only ones there.
    std::vector<fs::path> driverOutput(int completedBefore) const {
        for (const auto giveUp = std::chrono::steady_clock::now() + 60s;
             jobCount(CUPS_WHICHJOBS_COMPLETED) <= completedBefore && std::chrono::steady_clock::now() < giveUp;) {
            std::this_thread::sleep_for(100ms);
        }
        std::vector<fs::path> pdfs;
        for (const auto& entry : fs::directory_iterator(pdfOutput())) {
            pdfs.push_back(dir_ / entry.path().filename());
            fs::rename(entry.path(), pdfs.back());
        }
        return pdfs;
    }

    // Every job the server has seen, finished or not.
    int jobCount(int which = CUPS_WHICHJOBS_ALL) const {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, which);
        cupsFreeJobs(count, jobs);
        return count;
    }

private:
    static constexpr const char* cupsd = "/usr/sbin/cupsd";
    static constexpr const char* pdfBackend = "/usr/lib/cups/backend/cups-pdf";
    static constexpr const char* pdfDriverConf = "/etc/cups/cups-pdf.conf";
    static constexpr const char* pdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";

    // Puts the test's configuration over the PDF driver's, for this process only.
    static bool ownPdfDriverConf(const char* conf) {
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount(conf, pdfDriverConf, nullptr, MS_BIND, nullptr) == 0;
    }

    // Whether the server can be given a PDF queue that writes only here.
    std::string pdfQueueProblem(const std::string& conf) const {
        for (const char* path : {pdfBackend, pdfDriverConf, pdfPpd, "/usr/bin/gs"}) {
            if (::access(path, F_OK) != 0) return std::string(path) + " is missing (printer-driver-cups-pdf)";
        }
        const pid_t probe = ::fork();
        if (probe == 0) ::_exit(ownPdfDriverConf(conf.c_str()) ? 0 : 1);
        int status = 1;
        if (probe < 0 || ::waitpid(probe, &status, 0) != probe || status != 0) {
            return "no mount namespace for the PDF driver's configuration";
        }
        return {};
    }

    void writeConfiguration() {
        for (const char* sub : {"spool", "tmp", "cache", "state", "log", "ppd"}) {
            std::filesystem::create_directories(dir_ / sub);
        }
        // Each job's document is kept in the spool, to be read back as the spooler got it.
        std::ofstream(dir_ / "cupsd.conf") << "LogLevel debug\nPreserveJobFiles Yes\n"
                                           << "Listen " << socketPath() << "\n"
                                           << "Browsing No\nWebInterface No\nDefaultAuthType None\n"
                                           << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                           << "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                           << "  </Limit>\n</Policy>\n";
        std::ofstream files(dir_ / "cups-files.conf");
        files << "ServerRoot " << dir_.string() << "\n";
        for (const auto& [key, sub] :
             {std::pair{"RequestRoot", "spool"}, {"TempDir", "tmp"}, {"CacheDir", "cache"}, {"StateDir", "state"}}) {
            files << key << " " << (dir_ / sub).string() << "\n";
        }
        for (const char* log : {"AccessLog", "ErrorLog", "PageLog"}) {
            files << log << " " << (dir_ / "log" / log).string() << "\n";
        }
        files << "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nSystemGroup root\nFileDevice No\n";
        // Queues without a driver are raw: the bytes reach the device unchanged.
        const std::string device = "socket://127.0.0.1:" + std::to_string(listener_.port());
        std::ofstream printers(dir_ / "printers.conf");
        printers << queue("DefaultPrinter", "lineprinter", device, "Idle", "")
                 << queue("Printer", "empty", device, "Idle", "media-empty-error")
                 << queue("Printer", "stopped", device, "Stopped", "");

        // The filters run as lp and need a place for their temporary files.
        ::chmod((dir_ / "tmp").c_str(), 01777);
        const std::string pdfConf = (dir_ / "cups-pdf.conf").string();
        std::ofstream(pdfConf) << "Out " << pdfOutput().string() << "\nAnonDirName " << pdfOutput().string()
                               << "\nSpool " << (dir_ / "cups-pdf-spool").string() << "\nLog "
                               << (dir_ / "log").string() << "\nGrp root\nLabel 1\n";
        pdfSkipReason_ = pdfQueueProblem(pdfConf);
        if (!pdfSkipReason_.empty()) return;
        for (const fs::path& made : {pdfOutput(), dir_ / "cups-pdf-spool"}) {
            fs::create_directories(made);
            ::chmod(made.c_str(), 01777);
        }
        // The driver's A4 queue, and one whose default paper is letter.
        fs::copy_file(pdfPpd, dir_ / "ppd" / "pdf.ppd");
        std::ifstream a4(pdfPpd);
        std::ofstream letter(dir_ / "ppd" / "pdf-letter.ppd");
        for (std::string line; std::getline(a4, line);) {
            for (const char* keyword : {"PageSize", "PageRegion", "ImageableArea", "PaperDimension"}) {
                if (line == "*Default" + std::string(keyword) + ": A4")
                    line = "*Default" + std::string(keyword) + ": Letter";
            }
            letter << line << "\n";
        }
        // Text read back from the PDF needs the driver's cairo renderer.
        for (const char* name : {"pdf", "pdf-letter"}) {
            printers << "<Printer " << name << ">\nDeviceURI cups-pdf:/\nState Idle\nType 4\nAccepting Yes\n"
                     << "Shared No\nOption pdftops-renderer pdftocairo\n</Printer>\n";
        }
    }

    static std::string queue(const char* tag, const char* name, const std::string& device, const char* state,
                             const char* reason) {
        std::ostringstream out;
        out << "<" << tag << " " << name << ">\nDeviceURI " << device << "\nState " << state << "\n";
        if (*reason) out << "Reason " << reason << "\n";
        out << "Type 4\nAccepting Yes\nShared No\n</" << tag << ">\n";
        return out.str();
    }

    void start() {
        const std::string conf = (dir_ / "cupsd.conf").string();
        const std::string files = (dir_ / "cups-files.conf").string();
        const std::string log = (dir_ / "log" / "cupsd.out").string();
        const pid_t parent = ::getpid();
        const std::string pdfConf = (dir_ / "cups-pdf.conf").string();
        const bool withPdfQueue = pdfSkipReason_.empty();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Never outlive the test run.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(127);
            if (withPdfQueue && !ownPdfDriverConf(pdfConf.c_str())) ::_exit(127);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            ::execl(cupsd, cupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid_ < 0) {
            skipReason_ = "cannot fork cupsd";
            return;
        }
        const auto giveUp = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < giveUp) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                std::ifstream in(log);
                skipReason_ = "cupsd stopped at once: " + std::string(std::istreambuf_iterator<char>(in), {});
                return;
            }
            if (answers()) {
                cupsSetServer(socketPath().c_str());
                return;
            }
            std::this_thread::sleep_for(50ms);
        }
        skipReason_ = "cupsd did not answer on " + socketPath();
    }

    bool answers() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = socketPath();
        if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
        path.copy(address.sun_path, path.size());
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    }

    bool reaped(std::chrono::milliseconds wait) {
        const auto giveUp = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < giveUp) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    JobListener listener_;
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    std::string skipReason_;
    std::string pdfSkipReason_ = "not set up";
};

// The PDF driver's paper has no margins: the form at 10 and 6 to the inch, centred.
constexpr test::FormGrid a4{.left = 9.49, .top = 25, .cellWidth = 7.2, .lineHeight = 12};
constexpr test::FormGrid letter{.left = 18, .top = 0, .cellWidth = 7.2, .lineHeight = 12};

// The bytes in one run; the status of the last, or of the one the port did not take.
PortStatus sendAll(PrinterPort& port, const Bytes& bytes) {
    const PortResult result = port.send(bytes);
    EXPECT_EQ(result.taken == bytes.size(), !result.status.stopped());
    return result.status;
}

class CupsPort : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A default named in the environment would win over the server's.
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
        server_ = std::make_unique<PrivateCupsServer>();
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (!server_->skipReason().empty()) GTEST_SKIP() << "no private CUPS server: " << server_->skipReason();
    }

    static JobListener& listener() { return server_->listener(); }

    static inline std::unique_ptr<PrivateCupsServer> server_;
};

TEST_F(CupsPort, OnAQueueWithoutPaperEachFormIsOneJobOfTheTextItPrints) {
    CupsPrinterPort port("lineprinter", 10s);
    ASSERT_TRUE(port.available());
    const int jobsBefore = server_->jobCount();

    EXPECT_EQ(flags(sendAll(port, resetBytes)), "ok");
    const Bytes first = bytesOf("LOAN AMORTIZATION\r\n  1   512.33\r\n\x0c\r\n");
    const Bytes body(first.begin(), first.end() - 1);
    EXPECT_EQ(flags(sendAll(port, body)), "ok");
    EXPECT_EQ(server_->jobCount(), jobsBefore) << "no job before the form-feed line is complete";
    EXPECT_EQ(flags(sendAll(port, {first.back()})), "ok");
    EXPECT_EQ(server_->jobCount(), jobsBefore + 1);
    // The reset prints nothing, and the job ends with the last line of the form.
    EXPECT_EQ(listener().nextJob(30s), bytesOf("LOAN AMORTIZATION\n  1   512.33"));

    // The memo's second form-feed line makes no job of its own; the name is in UTF-8.
    EXPECT_EQ(flags(sendAll(port, bytesOf("Client: M\x81ller \xb3\r\n\x0c\r\n\x0c\r\n"))), "ok");
    EXPECT_EQ(listener().nextJob(30s), bytesOf("Client: M\u00fcller \u2502"));

    // A form feed inside a line starts a sheet but ends no job; double width is written once.
    EXPECT_EQ(flags(sendAll(port, bytesOf("\x0e"
                                          "CLOSING COSTS\x0c more\r\n\x0c\r\n"))),
              "ok");
    EXPECT_EQ(listener().nextJob(30s), bytesOf("CLOSING COSTS\f more"));
    EXPECT_EQ(server_->jobCount(), jobsBefore + 3);
    // A raw queue tells no paper to draw the form on: its forms go as text, said once at the end.
    EXPECT_EQ(port.closingNotice(),
              "the spooler got forms as plain text, without double width: the queue tells no paper size");
    EXPECT_EQ(port.printedForms().size(), 3u);
}

TEST_F(CupsPort, ResetAloneNeverBecomesAJobButAnUnfinishedFormDoesAtTheEnd) {
    const int jobsBefore = server_->jobCount();
    {
        CupsPrinterPort port("lineprinter", 10s);
        EXPECT_EQ(flags(sendAll(port, resetBytes)), "ok");
        EXPECT_EQ(flags(sendAll(port, resetBytes)), "ok");
        port.finish();
    }
    EXPECT_EQ(server_->jobCount(), jobsBefore);

    CupsPrinterPort port("lineprinter", 10s);
    Bytes unfinished = resetBytes;
    const Bytes text = bytesOf("MEMO\r\nBring your W-2 forms");
    unfinished.insert(unfinished.end(), text.begin(), text.end());
    EXPECT_EQ(flags(sendAll(port, unfinished)), "ok");
    port.finish();
    EXPECT_EQ(server_->jobCount(), jobsBefore + 1);
    EXPECT_EQ(listener().nextJob(30s), bytesOf("MEMO\nBring your W-2 forms"));
}

TEST_F(CupsPort, QueueStateMapsToPrinterErrorsAndTheFormIsNotQueued) {
    const Bytes form = bytesOf("X\r\n\x0c\r\n");
    const struct {
        const char* queue;
        const char* status;
    } cases[] = {
        {"empty", "ioError paperOut"},
        {"stopped", "timeout"},
    };
    for (const auto& c : cases) {
        const int jobsBefore = server_->jobCount();
        CupsPrinterPort port(c.queue, 10s);
        ASSERT_TRUE(port.available()) << c.queue;
        // The form's last byte is refused, and the next form is not taken at all.
        Bytes twoForms = form;
        twoForms.insert(twoForms.end(), form.begin(), form.end());
        const PortResult result = port.send(twoForms);
        EXPECT_EQ(flags(result.status), c.status) << c.queue;
        EXPECT_EQ(result.taken, form.size() - 1) << c.queue;
        EXPECT_EQ(server_->jobCount(), jobsBefore) << c.queue;
        EXPECT_TRUE(port.printedForms().empty()) << c.queue;
    }
}

TEST_F(CupsPort, SpoolerThatStopsAnsweringIsATimeOut) {
    CupsPrinterPort port("lineprinter", 2s);
    ASSERT_TRUE(port.available());
    const std::string missing = server_->socketPath() + ".gone";
    cupsSetServer(missing.c_str());
    const PortStatus status = sendAll(port, bytesOf("X\r\n\x0c\r\n"));
    cupsSetServer(server_->socketPath().c_str());
    EXPECT_EQ(flags(status), "timeout");
}

// A spooler that takes the connection and never answers; `backlog` connections at the most.
class SilentSpooler {
public:
    explicit SilentSpooler(std::string path, int backlog = 8) : path_(std::move(path)) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        ::unlink(path_.c_str());
        listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(fd_, backlog) == 0;
    }
    ~SilentSpooler() {
        if (fd_ >= 0) ::close(fd_);
        ::unlink(path_.c_str());
    }
    bool listening() const { return listening_; }

private:
    std::string path_;
    int fd_ = -1;
    bool listening_ = false;
};

// Silent at the start, the lookup given up on: each new form asks again, and
// the first one after the spooler answers is queued; so is one after a silence later.
TEST_F(CupsPort, ASpoolerSilentAtTheStartOrLaterPrintsTheNextFormOnceItAnswers) {
    const std::string silentPath = server_->socketPath() + ".silent-start";
    const SilentSpooler silent(silentPath);
    ASSERT_TRUE(silent.listening());
    const auto silence = [&] { cupsSetServer(silentPath.c_str()); };
    const auto answer = [&] { cupsSetServer(server_->socketPath().c_str()); };
    const int jobsBefore = server_->jobCount();

    silence();
    CupsPrinterPort port("lineprinter", 1s);
    EXPECT_FALSE(port.available());
    EXPECT_EQ(port.unavailableReason(), "spooler not reachable at " + silentPath);
    port.formStarts(FormKind::loanComparison);
    EXPECT_FALSE(port.available()) << "still silent at the next form";

    answer();
    port.formStarts(FormKind::loanComparison);
    ASSERT_TRUE(port.available());
    EXPECT_EQ(port.unavailableReason(), "");
    EXPECT_EQ(flags(sendAll(port, bytesOf("FIRST\r\n\x0c\r\n"))), "ok");
    EXPECT_EQ(listener().nextJob(30s), bytesOf("FIRST"));

    silence();
    port.formStarts(FormKind::loanComparison);
    EXPECT_EQ(flags(sendAll(port, bytesOf("LOST\r\n\x0c\r\n"))), "timeout");
    answer();
    port.formStarts(FormKind::loanComparison);
    EXPECT_EQ(flags(sendAll(port, bytesOf("SECOND\r\n\x0c\r\n"))), "ok");
    EXPECT_EQ(listener().nextJob(30s), bytesOf("SECOND"));
    EXPECT_EQ(server_->jobCount(), jobsBefore + 2);
    EXPECT_EQ(port.printedForms().size(), 2u);
}

// The program started while no spooler is at CUPS_SERVER: the start-up reset
// finds the printer unavailable and the run goes on; once the spooler is there,
// the next form reaches the queue, the job is named at the end, and no reason
// is left on standard error.
TEST_F(CupsPort, AProgramStartedWhileTheSpoolerIsAwayPrintsTheNextFormOnceItIsThere) {
    const std::string later = server_->socketPath() + ".later";
    ::unlink(later.c_str());
    test::ProgramOnPty program(HEARTHRECKONER_TEST_BINARY, {"HEARTHRECKONER_PRINTER=cups:lineprinter",
                                                            "CUPS_SERVER=" + later});
    ASSERT_TRUE(program.started());
    const auto step = [&](std::string_view keys, std::string_view then) {
        program.write(keys);
        return program.waitFor(then);
    };
    ASSERT_TRUE(program.waitFor("continue"));
    ASSERT_TRUE(step("\r", "Color") && step("n", "Printer") && step("y", "Top of Form"));
    ASSERT_TRUE(step("\r", "IS YOUR PRINTER TURNED ON?") && program.waitFor("continue"));
    ASSERT_TRUE(step("\r", "MAIN MENU"));

    ASSERT_EQ(::symlink(server_->socketPath().c_str(), later.c_str()), 0);
    ASSERT_TRUE(step("6\r", "INITIAL DEBT") && step("1200\r0\r1\r", "F1 TO PRINT"));
    ASSERT_TRUE(step("\x1bOP", "BEGIN PRINTING") && step("\r", "CONTINUE")) << program.seen();
    const std::optional<Bytes> job = listener().nextJob(30s);
    ASSERT_TRUE(job.has_value());
    EXPECT_NE(std::string(job->begin(), job->end()).find("AMORTIZATION SCHEDULE"), std::string::npos);

    ASSERT_TRUE(step("\r", "MAIN MENU") && step("10\r", "END PROGRAM") && step("4\r", "Hit the Y"));
    program.write("Y");
    EXPECT_EQ(program.exitStatus(), 0);
    EXPECT_NE(program.seen().find("Amortization schedule: queue lineprinter, job "), std::string::npos)
        << program.seen();
    EXPECT_EQ(program.seen().find("not reachable"), std::string::npos) << program.seen();
    ::unlink(later.c_str());
}

struct Interrupted {};

// Stands for the program's signals and keyboard: the second look throws.
class SecondLookWatch : public WaitWatch {
public:
    std::span<const int> descriptors() const override { return {}; }
    void check() override {
        if (++checks > 1) throw Interrupted{};
    }
    int checks = 0;
};

TEST_F(CupsPort, AWaitForTheSpoolerEndsAsTheWatchSaysAndTheFormIsNotTriedAgain) {
    SecondLookWatch watch;
    CupsPrinterPort port("lineprinter", 20s, &watch);
    ASSERT_TRUE(port.available());
    const SilentSpooler silent(server_->socketPath() + ".silent");
    ASSERT_TRUE(silent.listening());
    cupsSetServer((server_->socketPath() + ".silent").c_str());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(sendAll(port, bytesOf("X\r\n\x0c\r\n")), Interrupted);
    // A few slices of waiting, not the whole wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    const int checks = watch.checks;
    port.finish();
    EXPECT_EQ(watch.checks, checks) << "the form went to the spooler again";
    cupsSetServer(server_->socketPath().c_str());
}

// Stands for the program's signals: a descriptor that a signal makes ready, and the end it brings.
class SignalledWatch : public WaitWatch {
public:
    SignalledWatch() {
        if (::pipe2(fds_.data(), O_CLOEXEC) != 0) fds_ = {-1, -1};
    }
    ~SignalledWatch() override {
        for (const int fd : fds_) ::close(fd);
    }
    std::span<const int> descriptors() const override { return {fds_.data(), 1}; }
    void check() override {
        pollfd in{.fd = fds_[0], .events = POLLIN, .revents = 0};
        if (::poll(&in, 1, 0) > 0) throw Interrupted{};
    }
    void signal() { (void)!::write(fds_[1], "s", 1); }

private:
    std::array<int, 2> fds_{};
};

// A signal at a random moment of a lookup or of a job, the spooler silent: the
// wait ends at once, never after the library's own wait of a second.
TEST_F(CupsPort, ASignalEndsAWaitForASilentSpoolerAtOnce) {
    const std::string silentPath = server_->socketPath() + ".silent-signals";
    const SilentSpooler silent(silentPath, 64);
    ASSERT_TRUE(silent.listening());
    std::mt19937 random(33);
    std::uniform_int_distribution<int> moment(0, 1200);
    for (int run = 0; run < 20; ++run) {
        const bool lookup = run % 2 == 0;
        SignalledWatch watch;
        std::optional<CupsPrinterPort> port;
        if (!lookup) {
            port.emplace("lineprinter", 20s, &watch);
            ASSERT_TRUE(port->available());
        }
        cupsSetServer(silentPath.c_str());
        const std::chrono::milliseconds delay(moment(random));
        std::chrono::steady_clock::time_point signalled;
        std::thread signaller([&] {
            std::this_thread::sleep_for(delay);
            signalled = std::chrono::steady_clock::now();
            watch.signal();
        });
        try {
            if (lookup) {
                const CupsPrinterPort looking("lineprinter", 20s, &watch);
            } else {
                sendAll(*port, bytesOf("X\r\n\x0c\r\n"));
            }
            ADD_FAILURE() << "run " << run << ": the wait did not end";
        } catch (const Interrupted&) {
        }
        const auto ended = std::chrono::steady_clock::now();
        signaller.join();
        cupsSetServer(server_->socketPath().c_str());
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(ended - signalled);
        EXPECT_LT(took, 500ms) << "run " << run << (lookup ? ", the lookup" : ", a job") << ": signalled after "
                               << delay.count() << " ms, ended " << took.count() << " ms later";
    }
}

TEST_F(CupsPort, SelectionFindsQueuesAndTheDefault) {
    const PortPlaces places = testPlaces({"/nonexistent/lp0"});
    const OpenedPort named = openPrinterPort(PortChoice{Kind::cups, "LinePrinter"}, places);
    EXPECT_TRUE(named.port->available());
    EXPECT_EQ(named.notice, "");
    EXPECT_EQ(named.where, "the spooler's queue LinePrinter");
    const OpenedPort missing = openPrinterPort(PortChoice{Kind::cups, "no-such-queue"}, places);
    EXPECT_FALSE(missing.port->available());
    EXPECT_EQ(missing.notice, "printer cups:no-such-queue: no such queue");

    // The default queue, asked for or by an unset variable, is the one that prints, and is named.
    for (const PortChoice& choice : {PortChoice{Kind::cups, ""}, PortChoice{Kind::automatic, ""}}) {
        const OpenedPort opened = openPrinterPort(choice, places);
        ASSERT_TRUE(opened.port->available());
        EXPECT_EQ(opened.notice, "");
        EXPECT_EQ(opened.where, "the spooler's default queue lineprinter");
        EXPECT_EQ(flags(sendAll(*opened.port, bytesOf("DEFAULT\r\n\x0c\r\n"))), "ok");
        EXPECT_EQ(listener().nextJob(30s), bytesOf("DEFAULT"));
    }

    // No spooler at all, and no PDF folder: nothing to print on.
    const std::string gone = server_->socketPath() + ".gone";
    cupsSetServer(gone.c_str());
    const OpenedPort unreachable = openPrinterPort(PortChoice{Kind::cups, "lineprinter"}, places);
    EXPECT_FALSE(unreachable.port->available());
    EXPECT_EQ(unreachable.notice, "printer cups:lineprinter: spooler not reachable at " + gone);
    const OpenedPort unset = openPrinterPort(PortChoice{Kind::automatic, ""}, places);
    EXPECT_FALSE(unset.port->available());
    EXPECT_EQ(unset.notice, "no printer for this run: the spooler's default queue: spooler not reachable at " + gone);
    cupsSetServer(server_->socketPath().c_str());
}

// What the program's --check-printer prints, and its status.
struct CheckedPrinter {
    int status = -1;
    std::string out;
    std::string err;
};

CheckedPrinter checkPrinter(const std::string& setting, const std::string& server) {
    const fs::path out = fs::temp_directory_path() / ("hr-check-out-" + std::to_string(::getpid()));
    const fs::path err = fs::temp_directory_path() / ("hr-check-err-" + std::to_string(::getpid()));
    const std::string command = "env -u LPDEST -u PRINTER HEARTHRECKONER_PRINTER='" + setting + "' CUPS_SERVER='" +
                                server + "' '" + HEARTHRECKONER_TEST_BINARY + "' --check-printer >'" + out.string() +
                                "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    const auto text = [](const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    CheckedPrinter checked{WIFEXITED(status) ? WEXITSTATUS(status) : -1, text(out), text(err)};
    fs::remove(out);
    fs::remove(err);
    return checked;
}

// A loopback port that nothing listens on: a connect there is refused at once.
std::string refusingServer() {
    const LoopbackListener listener = listenOnLoopback(1);
    if (listener.fd < 0) return {};
    ::close(listener.fd);
    return "127.0.0.1:" + std::to_string(ntohs(listener.address.sin_port));
}

TEST_F(CupsPort, CheckPrinterSaysWhereFormsGoAndWhyNot) {
    const std::string server = server_->socketPath();
    const std::string refusing = refusingServer();
    ASSERT_FALSE(refusing.empty());
    const struct {
        std::string setting;
        std::string server;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"cups:lineprinter", server, 0, "printer: the spooler's queue lineprinter (ready)\n", ""},
        {"cups", server, 0, "printer: the spooler's default queue lineprinter (ready)\n", ""},
        {"cups:NOSUCH", server, 1, "printer: the spooler's queue NOSUCH (unavailable)\n",
         "hearthreckoner: printer cups:NOSUCH: no such queue\n"},
        // The spooler named as CUPS_SERVER names it, with its port.
        {"cups:lineprinter", refusing, 1, "printer: the spooler's queue lineprinter (unavailable)\n",
         "hearthreckoner: printer cups:lineprinter: spooler not reachable at " + refusing + "\n"},
        // A queue's name is shown escaped, as an unknown setting is.
        {"cups:Q\x1b]0;x\x07", server, 1, "printer: the spooler's queue Q\\x1b]0;x\\x07 (unavailable)\n",
         "hearthreckoner: printer cups:Q\\x1b]0;x\\x07: no such queue\n"},
    };
    for (const auto& c : cases) {
        const CheckedPrinter checked = checkPrinter(c.setting, c.server);
        EXPECT_EQ(checked.status, c.status) << c.setting;
        EXPECT_EQ(checked.out, c.out) << c.setting;
        EXPECT_EQ(checked.err, c.err) << c.setting;
    }
}

// A spooler whose connect never completes: a socket whose queue of
// connections is full, so that the system answers no further one.
class UnansweredConnect {
public:
    UnansweredConnect() {
        LoopbackListener listener = listenOnLoopback(0);
        listener_ = listener.fd;
        if (listener_ < 0) return;
        // The one connection the queue holds.
        filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (filler_ < 0 ||
            ::connect(filler_, reinterpret_cast<sockaddr*>(&listener.address), sizeof listener.address) != 0) {
            return;
        }
        server_ = "127.0.0.1:" + std::to_string(ntohs(listener.address.sin_port));
    }
    ~UnansweredConnect() {
        if (filler_ >= 0) ::close(filler_);
        if (listener_ >= 0) ::close(listener_);
    }
    // CUPS_SERVER for it; empty when it could not be set up.
    const std::string& server() const { return server_; }

private:
    int listener_ = -1;
    int filler_ = -1;
    std::string server_;
};

// Looking the queue up waits no longer than a job, and as the watch says,
// whether the spooler never answers or never even takes the connection.
TEST_F(CupsPort, TheLookupOfAQueueIsBoundedAndEndsAsTheWatchSays) {
    const std::string silentPath = server_->socketPath() + ".silent-lookup";
    const SilentSpooler silent(silentPath);
    ASSERT_TRUE(silent.listening());
    const UnansweredConnect unanswered;
    ASSERT_FALSE(unanswered.server().empty());
    for (const std::string& spooler : {silentPath, unanswered.server()}) {
        cupsSetServer(spooler.c_str());
        for (const std::optional<std::string>& queue :
             {std::optional<std::string>("lineprinter"), std::optional<std::string>()}) {
            const std::string what = spooler + " " + queue.value_or("(default)");
            auto start = std::chrono::steady_clock::now();
            const CupsPrinterPort bounded(queue, 1s);
            EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << what;
            EXPECT_FALSE(bounded.available()) << what;
            // Named as set, its port included.
            EXPECT_EQ(bounded.unavailableReason(), "spooler not reachable at " + spooler) << what;

            // Opened as the program opens it: what the watch throws comes through the module, at once.
            SecondLookWatch watch;
            start = std::chrono::steady_clock::now();
            EXPECT_THROW(openPrinterPort(PortChoice{Kind::cups, queue.value_or("")}, testPlaces(), &watch), Interrupted)
                << what;
            EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << what;
        }
    }
    cupsSetServer(server_->socketPath().c_str());
}

// The forms a page printer gets through the PDF printer driver: one sheet
// each, no blank sheet, the name as typed, the form where the paper has room.
TEST_F(CupsPort, PagePrinterPrintsEachFormOnItsOwnSheetsAndNothingAfter) {
    if (!server_->pdfSkipReason().empty()) GTEST_SKIP() << "no PDF queue: " << server_->pdfSkipReason();
    if (!test::havePdfTools()) GTEST_SKIP() << "pdftotext and pdfinfo are not installed (poppler-utils)";
    std::vector<std::string> memo{"", "            APPLYING FOR YOUR MORTGAGE LOAN", "", "Client: M\x81ller"};
    for (int i = 5; i <= 62; ++i) {
        memo.push_back(i % 4 == 0 ? "" : "  " + std::to_string(i) + ". Bring item " + std::to_string(i));
    }
    std::vector<std::string> fullPage;
    for (int i = 1; i <= 66; ++i) fullPage.push_back(std::to_string(i) + std::string(76, i % 2 ? '-' : '=') + "|");
    const auto bytesOfForm = [](const std::vector<std::string>& lines, int formFeeds) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        for (int i = 0; i < formFeeds; ++i) bytes += "\x0c\r\n";
        return bytesOf(bytes);
    };
    // Prints on the queue and gives the PDF files the driver made of it.
    const auto print = [&](const char* queue, const Bytes& bytes) {
        const int before = server_->jobCount(CUPS_WHICHJOBS_COMPLETED);
        CupsPrinterPort port(queue, 10s);
        EXPECT_TRUE(port.available()) << queue;
        EXPECT_EQ(flags(sendAll(port, resetBytes)), "ok");
        EXPECT_EQ(flags(sendAll(port, bytes)), "ok");
        return server_->driverOutput(before);
    };

    const auto memoPdfs = print("pdf", bytesOfForm(memo, 2));
    ASSERT_EQ(memoPdfs.size(), 1u) << "one file for the form, none for its second form feed";
    memo[3] = "Client: M\u00fcller";
    while (memo.back().empty()) memo.pop_back();
    EXPECT_EQ(test::pdfPageCount(memoPdfs[0]), 1);
    EXPECT_EQ(test::pdfPageLines(memoPdfs[0], 1, a4), memo);

    for (const auto& [queue, grid] : {std::pair{"pdf", a4}, {"pdf-letter", letter}}) {
        const auto pagePdfs = print(queue, bytesOfForm(fullPage, 1));
        ASSERT_EQ(pagePdfs.size(), 1u) << queue;
        EXPECT_EQ(test::pdfPageCount(pagePdfs[0]), 1) << queue;
        EXPECT_EQ(test::pdfPageLines(pagePdfs[0], 1, grid), fullPage) << queue;
    }
}

// Each worked form through the PDF printer driver: one job named by what the
// form is, whose document is the PDF our page code drew on the queue's paper,
// and the driver's sheets show the form line for line, double width as double.
TEST_F(CupsPort, EachWorkedFormIsOneJobOfOurPdfNamedByWhatItIs) {
    if (!server_->pdfSkipReason().empty()) GTEST_SKIP() << "no PDF queue: " << server_->pdfSkipReason();
    if (!test::havePdfTools()) GTEST_SKIP() << "pdftotext and pdfinfo are not installed (poppler-utils)";
    CupsPrinterPort port("pdf", 10s);
    ASSERT_TRUE(port.available());
    EXPECT_EQ(flags(sendAll(port, resetBytes)), "ok");
    for (const test::FormScript& form : test::workedForms) {
        SCOPED_TRACE(form.name);
        const std::string bytes = test::printedBytes(form);
        const std::vector<test::Sheet> sheets = test::lineprinterSheets(bytes);
        const int completed = server_->jobCount(CUPS_WHICHJOBS_COMPLETED);
        const int jobsBefore = server_->jobCount();
        port.formStarts(form.kind);
        EXPECT_EQ(flags(sendAll(port, bytesOf(bytes))), "ok");
        EXPECT_EQ(server_->jobCount(), jobsBefore + 1);
        const std::string title(paper::formName(form.kind).title);

        const std::vector<PrintedForm> printed = port.printedForms();
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.back().kind, form.kind);
        int job = 0;
        ASSERT_EQ(std::sscanf(printed.back().destination.c_str(), "queue pdf, job %d", &job), 1)
            << printed.back().destination;
        EXPECT_EQ(printed.back().destination, "queue pdf, job " + std::to_string(job));
        EXPECT_EQ(server_->jobName(job), title);

        const std::string document = server_->jobDocument(job).string();
        EXPECT_EQ(test::pdfInfo(document, "Title"), title);
        EXPECT_EQ(test::pdfInfo(document, "Creator"), "HEARTHRECKONER");
        const std::vector<fs::path> pages = server_->driverOutput(completed);
        ASSERT_EQ(pages.size(), 1u);
        for (const std::string& pdf : {document, pages[0].string()}) {
            ASSERT_EQ(test::pdfPageCount(pdf), static_cast<int>(sheets.size())) << pdf;
            for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
                EXPECT_EQ(test::pdfPageLines(pdf, static_cast<int>(sheet) + 1, a4), sheets[sheet]) << pdf;
            }
        }
        if (form.kind == FormKind::ownershipCosts) {
            // Each letter of the heading takes two columns on the page.
            const std::vector<std::string> page = test::pdfPageLines(pages[0], 1, a4);
            ASSERT_GT(page.size(), 2u);
            EXPECT_EQ(page[2], "      E S T I M A T E D   C O S T   O F   H O M E   O W N E R S H I P");
        }
    }
    EXPECT_EQ(port.printedForms().size(), test::workedForms.size());
    EXPECT_EQ(port.closingNotice(), "");
}

// With no spooler, an unset variable prints PDF files into the documents
// folder, made at the first form.
TEST(PrinterPortSelectionWithoutSpooler, UnsetPrintsPdfFilesIntoTheDocumentsFolder) {
    if (!test::havePdfTools()) GTEST_SKIP() << "pdftotext and pdfinfo are not installed (poppler-utils)";
    std::string pattern = (fs::temp_directory_path() / "hr-docs-XXXXXX").string();
    const fs::path home = ::mkdtemp(pattern.data());
    const std::string noSpooler = (home / "no-spooler.sock").string();
    cupsSetServer(noSpooler.c_str());

    const fs::path folder = home / "Documents" / "hearthreckoner";
    ::setenv("PAPERSIZE", "a4", 1);
    const OpenedPort opened = openPrinterPort(PortChoice{Kind::automatic, ""}, testPlaces({}, folder.string()));
    ASSERT_TRUE(opened.port->available());
    EXPECT_EQ(opened.notice, "");
    EXPECT_EQ(sendAll(*opened.port, resetBytes), PortStatus{});
    EXPECT_FALSE(fs::exists(home / "Documents")) << "made at the first form, not before";
    EXPECT_EQ(sendAll(*opened.port, bytesOf("  RECEIPT\r\n\x0c\r\n")), PortStatus{});
    std::vector<fs::path> pdfs;
    for (const auto& entry : fs::directory_iterator(folder)) pdfs.push_back(entry.path());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(test::pdfPageLines(pdfs[0], 1, test::pdfPortOnA4), std::vector<std::string>{"  RECEIPT"});
    ::unsetenv("PAPERSIZE");

    // A documents folder that cannot be made leaves no printer, and says why.
    std::ofstream(home / "plain") << "x";
    const std::string unreachable = "the spooler's default queue: spooler not reachable at " + noSpooler;
    const struct {
        std::string folder;
        std::string why;
    } unmade[] = {
        {(home / "plain" / "hr").string(), "cannot be made: " + (home / "plain").string() + " is not a folder"},
        // A file system that refuses what the permissions allow (root may make folders anywhere else).
        {"/proc/hr-none/hearthreckoner", "cannot be made (No such file or directory)"},
    };
    for (const auto& c : unmade) {
        const OpenedPort none = openPrinterPort(PortChoice{Kind::automatic, ""}, testPlaces({}, c.folder));
        EXPECT_FALSE(none.port->available()) << c.folder;
        EXPECT_EQ(none.notice, "no printer for this run: " + unreachable + "; PDF files in " + c.folder + ": " + c.why);
    }
    cupsSetServer(nullptr);
    fs::remove_all(home);
}

}  // namespace
}  // namespace hr
