/*
 * Carries the printer's bytes to a character device or named pipe and turns failures into port
 * statuses. The constructor opens the path and keeps either the descriptor or a reason; without a
 * descriptor every write answers with a fault and takes no bytes. A send passes through the timed
 * write, and the line status is consulted only when that stops short. The free functions judge a
 * path by its device type and number, not by how it is spelled.
 */
#include "printer/device_printer_port.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "printer/timed_write.h"

namespace hr {

namespace {

// With LP_PERRORP 0x08 and LP_POUTPA 0x20, a status of 0x08 reports nothing wrong, 0x28 reports
// paper out, and 0 reports a fault.
PortStatus fromLineStatus(int status) {
    // The error line is active low; paper out is active high.
    const bool fault = (status & LP_PERRORP) == 0;
    const bool paperOut = (status & LP_POUTPA) != 0;
    return {.timeout = false, .ioError = fault, .paperOut = paperOut};
}

// The character devices of the parallel printer driver (lp) and of the USB printer class (usblp).
constexpr unsigned parallelPrinterMajor = 6;
constexpr unsigned usbMajor = 180;
constexpr unsigned usbPrinterMinors = 16;

// Why the device could not be opened.
std::string openFailure(const std::string& path, int err) {
    switch (err) {
        case ENOENT:
        case ENODEV: return "no such device";
        // A non-blocking open for writing gives ENXIO both for a pipe without a reader and for a
        // device node with nothing behind it, so the file type has to decide.
        case ENXIO: {
            struct stat info {};
            const bool pipe = ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
            return pipe ? "a pipe that nobody reads" : "no such device";
        }
        case EACCES:
        case EPERM:
        case EROFS: return "not writable";
        case EBUSY: return "in use";
        default: return std::strerror(err);
    }
}

}  // namespace

bool characterDeviceExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

bool mayBePrinterDevice(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return true;
    if (S_ISFIFO(info.st_mode)) return true;
    if (!S_ISCHR(info.st_mode)) return false;
    const unsigned major = ::major(info.st_rdev);
    // USB major 180 is shared with other drivers, so the minor counts too: 180:0 to 180:15 pass
    // here, while 180:16 must prove to be a serial line below.
    if (major == parallelPrinterMajor || (major == usbMajor && ::minor(info.st_rdev) < usbPrinterMinors)) return true;
    // Any other device only as a serial line.
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    // A failed open counts as a possible printer; /dev/null opens but is no terminal, so it is
    // turned down.
    return !fd.valid() || ::isatty(fd.get()) == 1;
}

namespace {

// The controlling terminal's device number (Linux: /proc/self/stat's tty_nr), if there is one.
std::optional<dev_t> controllingTerminal() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The command's name, in parentheses, may hold blanks and parentheses itself.
    const auto end = text.rfind(')');
    if (end == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(end + 1));
    std::string state;
    long long parent = 0;
    long long group = 0;
    long long session = 0;
    unsigned long long number = 0;
    if (!(fields >> state >> parent >> group >> session >> number) || number == 0) return std::nullopt;
    // The major sits in bits 8 to 19, the minor in bits 0 to 7 and 20 to 31: 0x8803 gives major
    // 136, minor 3.
    const auto major = static_cast<unsigned>((number >> 8) & 0xfff);
    const auto minor = static_cast<unsigned>((number & 0xff) | ((number >> 12) & 0xfff00));
    return ::makedev(major, minor);
}

}  // namespace

bool isOwnTerminal(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
    // /dev/tty is whichever terminal controls the process that opens it.
    constexpr unsigned ttyMajor = 5;
    if (info.st_rdev == ::makedev(ttyMajor, 0)) return true;
    if (const std::optional<dev_t> controlling = controllingTerminal(); controlling && *controlling == info.st_rdev)
        return true;
    // Standard input or output may be a terminal other than the controlling one, so both are
    // compared by device number as well.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
        struct stat own {};
        if (::isatty(fd) == 1 && ::fstat(fd, &own) == 0 && S_ISCHR(own.st_mode) && own.st_rdev == info.st_rdev)
            return true;
    }
    return false;
}

DevicePrinterPort::DevicePrinterPort(const std::string& path, std::chrono::milliseconds wait, WaitWatch* watch,
                                     bool lookOnly)
    : forms_(path), wait_(wait), watch_(watch) {
    // The descriptor stays local until every check has passed, so an early return closes it and
    // leaves the port unavailable.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        reason_ = openFailure(path, errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        reason_ = std::strerror(errno);
        return;
    }
    if (!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        reason_ = "not a printer device";
        return;
    }
    pipeGuard_ = S_ISFIFO(info.st_mode);
    // The port's initialise signal; devices without it (USB, pipes) refuse, which is fine.
    if (!lookOnly) (void)::ioctl(fd.get(), LPRESET);
    fd_ = std::move(fd);
}

PortResult DevicePrinterPort::send(std::span<const std::uint8_t> bytes) {
    return forms_.sent(write(bytes), bytes.size());
}

PortResult DevicePrinterPort::write(std::span<const std::uint8_t> bytes) {
    if (!fd_.valid()) return {0, deviceFault};
    const TimedWrite written = writeWithin(fd_.get(), bytes, pipeGuard_, wait_, watch_);
    switch (written.result) {
        case TimedWrite::Result::sent: return {written.written, {}};
        case TimedWrite::Result::timedOut: return {written.written, timedOut()};
        case TimedWrite::Result::failed: break;
    }
    return {written.written, writeFailed(written.error)};
}

// A fault on the line replaces the time-out, while paper out is added to it: 0x28 gives time-out
// with paper out, 0 gives the fault alone.
PortStatus DevicePrinterPort::timedOut() {
    if (const auto status = lineStatus()) {
        const PortStatus line = fromLineStatus(*status);
        if (line.ioError) return line;
        return {.timeout = true, .ioError = false, .paperOut = line.paperOut};
    }
    return deviceTimeout;
}

PortStatus DevicePrinterPort::writeFailed(int err) {
    // The parallel driver refuses a write with ENOSPC when the paper is out.
    if (err == ENOSPC) return outOfPaper;
    if (const auto status = lineStatus()) {
        const PortStatus line = fromLineStatus(*status);
        if (line.ioError) return line;
    }
    return deviceFault;
}

std::optional<int> DevicePrinterPort::lineStatus() {
    if (!hasLineStatus_) return std::nullopt;
    int status = 0;
    if (::ioctl(fd_.get(), LPGETSTATUS, &status) == 0) return status;
    // These errors mean the device does not know the request, so it is not asked again; after any
    // other error the next failure asks anew.
    if (errno == ENOTTY || errno == EINVAL) hasLineStatus_ = false;
    return std::nullopt;
}

}  // namespace hr
