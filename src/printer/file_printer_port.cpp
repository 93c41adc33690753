#include "printer/file_printer_port.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "printer/timed_write.h"

namespace hr {

namespace {

constexpr std::uint8_t formFeed = 0x0c;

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

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string FilePrinterPort::whyNotUsable(const std::string& path) {
    // As the port opens it, but without O_CREAT: a file that is there is opened and left as it is.
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.valid()) return {};
    if (errno != ENOENT) return openFailure(errno);
    // Missing: it would be made in its folder.
    const std::string folder = folderOf(path);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return openFailure(errno);
    if (!S_ISDIR(info.st_mode)) return openFailure(ENOTDIR);
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? std::string() : openFailure(errno);
}

FilePrinterPort::FilePrinterPort(const std::string& path, std::chrono::milliseconds wait, WaitWatch* watch)
    : path_(path), forms_(path), wait_(wait), watch_(watch) {
    (void)open();
}

bool FilePrinterPort::open() {
    // Non-blocking: a pipe without a reader must not hang the start, nor one that stops reading a byte.
    UniqueFd fd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (!fd.valid()) {
        reason_ = openFailure(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        reason_ = std::strerror(errno);
        return false;
    }
    pipeGuard_ = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
    device_ = info.st_dev;
    inode_ = info.st_ino;
    fd_ = std::move(fd);
    return true;
}

bool FilePrinterPort::followPath() {
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_) return true;
    return open();
}

PortResult FilePrinterPort::send(std::span<const std::uint8_t> bytes) {
    // A look per form and sheet rather than per send: the items of a long schedule are thousands of sends.
    if (std::exchange(lookAtPath_, false) && fd_.valid() && !followPath()) {
        lookAtPath_ = true;
        return forms_.sent({0, deviceFault}, bytes.size());
    }
    const PortResult result = write(bytes);
    const auto taken = bytes.first(result.taken);
    if (std::ranges::find(taken, formFeed) != taken.end()) lookAtPath_ = true;
    return forms_.sent(result, bytes.size());
}

PortResult FilePrinterPort::write(std::span<const std::uint8_t> bytes) {
    if (!fd_.valid()) return {0, deviceFault};
    const TimedWrite written = writeWithin(fd_.get(), bytes, pipeGuard_, wait_, watch_);
    switch (written.result) {
        case TimedWrite::Result::sent: return {written.written, {}};
        case TimedWrite::Result::timedOut: return {written.written, deviceTimeout};
        case TimedWrite::Result::failed: break;
    }
    return {written.written, fileWriteFailure(written.error)};
}

}  // namespace hr
