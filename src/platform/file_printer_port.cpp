#include "platform/file_printer_port.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hr {

FilePrinterPort::FilePrinterPort(const std::string& path, std::chrono::milliseconds wait, WaitWatch* watch)
    : wait_(wait), watch_(watch) {
    // Non-blocking: a pipe without a reader must not hang the start, nor one that stops reading a byte.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (!fd.valid()) return;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return;
    pipeGuard_ = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
    fd_ = std::move(fd);
}

PortStatus FilePrinterPort::send(std::uint8_t byte) {
    if (!fd_.valid()) return {.timeout = false, .ioError = true, .paperOut = false};
    const TimedWrite written = writeWithin(fd_.get(), byte, pipeGuard_, wait_, watch_);
    switch (written.result) {
        case TimedWrite::Result::sent: return {};
        case TimedWrite::Result::timedOut: return {.timeout = true, .ioError = false, .paperOut = false};
        case TimedWrite::Result::failed: break;
    }
    // A full disk is the file's way of running out of paper.
    const bool full = written.error == ENOSPC || written.error == EDQUOT;
    return {.timeout = false, .ioError = true, .paperOut = full};
}

}  // namespace hr
