// The spooler port against a real CUPS server that the test starts itself:
// its own configuration, spool and socket in a temporary directory, raw
// queues whose device is socket://127.0.0.1:PORT, and a listener of the
// test's own on that port that keeps each job's bytes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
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
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cups/cups.h>

#include "platform/cups_printer_port.h"
#include "platform/printer_port_selection.h"
#include "platform/wait_watch.h"
#include "support/checks.h"

namespace hr {
namespace {

using test::flags;

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

const Bytes resetBytes{27, 64, 13, 10};

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Accepts connections on 127.0.0.1 and keeps what each one sent until it closed.
class JobListener {
public:
    JobListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 8) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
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
    JobListener& listener() { return listener_; }

    // Every job the server has seen, finished or not.
    int jobCount() const {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        cupsFreeJobs(count, jobs);
        return count;
    }

private:
    static constexpr const char* cupsd = "/usr/sbin/cupsd";

    void writeConfiguration() {
        for (const char* sub : {"spool", "tmp", "cache", "state", "log", "ppd"}) {
            std::filesystem::create_directories(dir_ / sub);
        }
        std::ofstream(dir_ / "cupsd.conf") << "LogLevel debug\n"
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
        std::ofstream(dir_ / "printers.conf") << queue("DefaultPrinter", "lineprinter", device, "Idle", "")
                                              << queue("Printer", "empty", device, "Idle", "media-empty-error")
                                              << queue("Printer", "stopped", device, "Stopped", "");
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
        pid_ = ::fork();
        if (pid_ == 0) {
            // Never outlive the test run.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(127);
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
};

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

    static PortStatus sendAll(PrinterPort& port, const Bytes& bytes) {
        PortStatus last;
        for (const std::uint8_t b : bytes) {
            last = port.send(b);
            if (last.timeout || last.ioError) break;
        }
        return last;
    }

    static JobListener& listener() { return server_->listener(); }

    static inline std::unique_ptr<PrivateCupsServer> server_;
};

TEST_F(CupsPort, EachFormIsOneJobAndTheResetRidesWithTheFirst) {
    CupsPrinterPort port("lineprinter", 10s);
    ASSERT_TRUE(port.available());
    const int jobsBefore = server_->jobCount();

    EXPECT_EQ(flags(sendAll(port, resetBytes)), "ok");
    const Bytes first = bytesOf("LOAN AMORTIZATION\r\n  1   512.33\r\n\x0c\r\n");
    const Bytes body(first.begin(), first.end() - 1);
    EXPECT_EQ(flags(sendAll(port, body)), "ok");
    EXPECT_EQ(server_->jobCount(), jobsBefore) << "no job before the form-feed line is complete";
    EXPECT_EQ(flags(port.send(first.back())), "ok");
    EXPECT_EQ(server_->jobCount(), jobsBefore + 1);

    Bytes expected = resetBytes;
    expected.insert(expected.end(), first.begin(), first.end());
    EXPECT_EQ(listener().nextJob(30s), expected);

    // A form feed inside a line does not end the job; only the form-feed line does.
    const Bytes second = bytesOf(
        "\x0e"
        "CLOSING COSTS\x0c more\r\n\x0c\r\n");
    EXPECT_EQ(flags(sendAll(port, second)), "ok");
    EXPECT_EQ(listener().nextJob(30s), second);
    EXPECT_EQ(server_->jobCount(), jobsBefore + 2);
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
    EXPECT_EQ(listener().nextJob(30s), unfinished);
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
        EXPECT_EQ(flags(sendAll(port, form)), c.status) << c.queue;
        EXPECT_EQ(server_->jobCount(), jobsBefore) << c.queue;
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

// A spooler that takes the connection and never answers.
class SilentSpooler {
public:
    explicit SilentSpooler(std::string path) : path_(std::move(path)) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        ::unlink(path_.c_str());
        listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(fd_, 8) == 0;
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

TEST_F(CupsPort, SelectionFindsQueuesAndTheDefault) {
    const auto named = openPrinterPort(PortChoice{PortChoice::Kind::cups, "lineprinter"});
    EXPECT_TRUE(named->available());
    EXPECT_FALSE(openPrinterPort(PortChoice{PortChoice::Kind::cups, "no-such-queue"})->available());

    for (const PortChoice& choice :
         {PortChoice{PortChoice::Kind::cups, ""}, PortChoice{PortChoice::Kind::automatic, ""}}) {
        const auto port = openPrinterPort(choice, {"/nonexistent/lp0"});
        const auto* spooler = dynamic_cast<CupsPrinterPort*>(port.get());
        ASSERT_NE(spooler, nullptr);
        EXPECT_EQ(spooler->queueName(), "lineprinter");
    }

    // No spooler at all: nothing to print on.
    const std::string missing = server_->socketPath() + ".gone";
    cupsSetServer(missing.c_str());
    EXPECT_FALSE(openPrinterPort(PortChoice{PortChoice::Kind::cups, "lineprinter"})->available());
    EXPECT_FALSE(openPrinterPort(PortChoice{PortChoice::Kind::automatic, ""}, {})->available());
    cupsSetServer(server_->socketPath().c_str());
}

}  // namespace
}  // namespace hr
