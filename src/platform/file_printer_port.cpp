#include "platform/file_printer_port.h"

#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hr {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

namespace {

int plainWrite(int fd, std::uint8_t byte) {
    for (;;) {
        const ssize_t n = ::write(fd, &byte, 1);
        if (n == 1) return 0;
        if (n == 0) return EAGAIN;
        if (errno != EINTR) return errno;
    }
}

// SIGPIPE is held back for the one write and, if this write raised it, taken
// off again, so that neither the signal's disposition nor the mask changes.
int guardedWrite(int fd, std::uint8_t byte) {
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &before);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;

    const int err = plainWrite(fd, byte);
    if (err == EPIPE && !alreadyPending) {
        const timespec noWait{};
        while (sigtimedwait(&pipeOnly, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return err;
}

}  // namespace

int writeOneByte(int fd, std::uint8_t byte, bool pipeGuard) {
    return pipeGuard ? guardedWrite(fd, byte) : plainWrite(fd, byte);
}

FilePrinterPort::FilePrinterPort(const std::string& path) {
    // O_NONBLOCK only for the open itself: a pipe without a reader must not hang the start.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (!fd.valid()) return;
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) < 0) return;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return;
    pipeGuard_ = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
    fd_ = std::move(fd);
}

PortStatus FilePrinterPort::send(std::uint8_t byte) {
    if (!fd_.valid()) return {.timeout = false, .ioError = true, .paperOut = false};
    const int err = writeOneByte(fd_.get(), byte, pipeGuard_);
    if (err == 0) return {};
    // A full disk is the file's way of running out of paper.
    const bool full = err == ENOSPC || err == EDQUOT;
    return {.timeout = false, .ioError = true, .paperOut = full};
}

}  // namespace hr
