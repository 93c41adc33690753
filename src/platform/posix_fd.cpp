#include "platform/posix_fd.h"

#include <cerrno>
#include <csignal>
#include <ctime>

#include <pthread.h>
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

}  // namespace hr
