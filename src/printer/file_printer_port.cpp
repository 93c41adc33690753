#include "printer/file_printer_port.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

#include "printer/timed_write.h"

namespace hr {

FilePrinterPort::FilePrinterPort(const std::string& path, std::chrono::milliseconds wait, WaitWatch* watch)
    : forms_(path), wait_(wait), watch_(watch) {
    // Non-blocking: a pipe without a reader must not hang the start, nor one that stops reading a byte.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (!fd.valid()) return;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return;
    pipeGuard_ = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
    fd_ = std::move(fd);
}

PortResult FilePrinterPort::send(std::span<const std::uint8_t> bytes) {
    return forms_.sent(write(bytes), bytes.size());
}

PortResult FilePrinterPort::write(std::span<const std::uint8_t> bytes) {
    if (!fd_.valid()) return {0, {.timeout = false, .ioError = true, .paperOut = false}};
    const TimedWrite written = writeWithin(fd_.get(), bytes, pipeGuard_, wait_, watch_);
    switch (written.result) {
        case TimedWrite::Result::sent: return {written.written, {}};
        case TimedWrite::Result::timedOut:
            return {written.written, {.timeout = true, .ioError = false, .paperOut = false}};
        case TimedWrite::Result::failed: break;
    }
    // A full disk is the file's way of running out of paper.
    const bool full = written.error == ENOSPC || written.error == EDQUOT;
    return {written.written, {.timeout = false, .ioError = true, .paperOut = full}};
}

}  // namespace hr
