#include "platform/file_printer_port.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hr {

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
