#include "printer/file_printer_port.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hr {

namespace {

constexpr int openFlags = O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool isRegular(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// A regular file (or none yet) opened for reading too, which its mapping
// needs. Anything else is not opened so: a pipe opened for reading and writing
// would have a reader, itself, and never report that nobody reads.
UniqueFd openForMapping(const std::string& path) {
    struct stat info {};
    const bool missing = ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
    if (!missing && !S_ISREG(info.st_mode)) return {};
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | openFlags, 0666));
    if (fd.valid() && !isRegular(fd.get())) return {};  // replaced meanwhile
    return fd;
}

}  // namespace

FilePrinterPort::FilePrinterPort(const std::string& path, std::chrono::milliseconds wait, WaitWatch* watch)
    : wait_(wait), watch_(watch) {
    if (UniqueFd fd = openForMapping(path); fd.valid()) {
        fd_ = std::move(fd);
        mapped_.emplace(fd_.get());
        return;
    }
    // Non-blocking: a pipe without a reader must not hang the start, nor one that stops reading a byte.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | openFlags, 0666));
    if (!fd.valid()) return;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return;
    pipeGuard_ = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
    fd_ = std::move(fd);
}

PortStatus FilePrinterPort::send(std::uint8_t byte) {
    if (!fd_.valid()) return {.timeout = false, .ioError = true, .paperOut = false};
    using Mapped = MappedAppend::Result;
    if (mapped_ && mapped_->append(byte) == Mapped::stored) return {};
    // Another copy of the program printing to the same file is a busy printer.
    const auto attempt = [&] {
        if (mapped_) {
            switch (mapped_->append(byte)) {
                case Mapped::stored: return 0;
                case Mapped::busy: return EAGAIN;
                case Mapped::refused: break;
            }
        }
        return writeOneByte(fd_.get(), byte, pipeGuard_);
    };
    const TimedWrite written = retryWithin(attempt, fd_.get(), wait_, watch_);
    switch (written.result) {
        case TimedWrite::Result::sent: return {};
        case TimedWrite::Result::timedOut: return {.timeout = true, .ioError = false, .paperOut = false};
        case TimedWrite::Result::failed: break;
    }
    // A full disk is the file's way of running out of paper.
    const bool full = written.error == ENOSPC || written.error == EDQUOT;
    return {.timeout = false, .ioError = true, .paperOut = full};
}

void FilePrinterPort::atRest() {
    if (mapped_) mapped_->rest();
}

}  // namespace hr
