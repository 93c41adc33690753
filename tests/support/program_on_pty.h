#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hr::test {

// The program itself on an 80x25 pty of its own (xterm-256color), with
// settings added to its environment: its keys written, and what it writes to
// the terminal, standard error included, read as bytes.
class ProgramOnPty {
public:
    ProgramOnPty(const std::string& binary, const std::vector<std::string>& settings) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            ::unsetenv("LPDEST");
            ::unsetenv("PRINTER");
            ::setenv("TERM", "xterm-256color", 1);
            for (const std::string& setting : settings) {
                const auto equals = setting.find('=');
                ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
            }
            ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~ProgramOnPty() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    ProgramOnPty(const ProgramOnPty&) = delete;
    ProgramOnPty& operator=(const ProgramOnPty&) = delete;

    bool started() const { return pid_ > 0; }
    void write(std::string_view keys) { (void)!::write(master_, keys.data(), keys.size()); }

    // Reads until text has come, and takes what came up to its end; false when it did not come in time.
    bool waitFor(std::string_view text, std::chrono::seconds within = std::chrono::seconds(20)) {
        const auto giveUp = std::chrono::steady_clock::now() + within;
        for (;;) {
            if (const auto at = seen_.find(text); at != std::string::npos) {
                seen_.erase(0, at + text.size());
                return true;
            }
            if (std::chrono::steady_clock::now() >= giveUp) return false;
            (void)readSome(100);
        }
    }

    // The exit status once the program has ended, what it wrote meanwhile kept; -1 past the wait.
    int exitStatus(std::chrono::seconds within = std::chrono::seconds(20)) {
        const auto giveUp = std::chrono::steady_clock::now() + within;
        while (status_ < 0 && std::chrono::steady_clock::now() < giveUp) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            (void)readSome(50);
        }
        while (readSome(50)) {
        }
        return status_;
    }
    // What came and was not taken by waitFor.
    const std::string& seen() const { return seen_; }

private:
    bool readSome(int milliseconds) {
        pollfd in{.fd = master_, .events = POLLIN, .revents = 0};
        if (::poll(&in, 1, milliseconds) <= 0) return false;
        char chunk[4096];
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n <= 0) return false;
        seen_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    std::string seen_;
};

}  // namespace hr::test
