#include "printer/file_printer_port.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

#include "printer/timed_write.h"

namespace hr {

namespace {

// Why the file could not be opened for the printer's bytes.
std::string openFailure(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR: return "no such folder";
        case EACCES:
        case EPERM:
        case EROFS: return "not writable";
        case EISDIR: return "a folder, not a file";
        case ENXIO: return "a pipe that nobody reads";
        default: return std::strerror(err);
    }
}

}  // namespace

FilePrinterPort::FilePrinterPort(const std::string& path, std::chrono::milliseconds wait, WaitWatch* watch)
    : forms_(path), wait_(wait), watch_(watch) {
    // Non-blocking: a pipe without a reader must not hang the start, nor one that stops reading a byte.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (!fd.valid()) {
        reason_ = openFailure(errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        reason_ = std::strerror(errno);
        return;
    }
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
