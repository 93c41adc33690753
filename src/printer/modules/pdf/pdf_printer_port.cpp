#include "printer/modules/pdf/pdf_printer_port.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "paper/form_file_stem.h"
#include "paper/printed_pages.h"
#include "printer/modules/drawing/monospace_fonts.h"
#include "printer/modules/drawing/pdf_form_writer.h"
#include "printer/modules/pdf/form_file.h"
#include "printer/modules/pdf/system_paper.h"

namespace hr {

namespace {

bool writableDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

// Trailing slashes are dropped first: /a/b/ gives /a, /a gives / and a gives a dot. The root and
// the dot are their own parents, which is how a climb knows it has reached the top.
std::string parentOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Why files cannot be written in the directory, or empty when they can.
std::string whyNotUsable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "no such folder" : std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return "not a folder";
    return ::access(path.c_str(), W_OK | X_OK) == 0 ? "" : "not writable";
}

// Why the directory cannot be made, or empty when it is there or can be. Only
// trying tells: a file system can refuse what the permissions allow (/proc,
// and anything for root), so the first missing folder is made and removed again.
std::string whyNotMade(const std::string& path) {
    std::string missing;
    // Climbs until something exists, keeping the last name that did not. For /home/u/docs/x with
    // only /home/u there, missing ends as /home/u/docs, the one folder a trial mkdir can make
    // without its parents.
    for (std::string at = path;; at = parentOf(at)) {
        struct stat info {};
        if (::stat(at.c_str(), &info) == 0) {
            if (missing.empty()) return whyNotUsable(path);
            if (!S_ISDIR(info.st_mode)) return "cannot be made: " + at + " is not a folder";
            if (::mkdir(missing.c_str(), 0777) != 0)
                return "cannot be made (" + std::string(std::strerror(errno)) + ")";
            ::rmdir(missing.c_str());
            return {};
        }
        // ENOTDIR climbs too, so that the file standing in the way is reached and named.
        if (errno != ENOENT && errno != ENOTDIR) return "cannot be made (" + std::string(std::strerror(errno)) + ")";
        if (at == "/" || at == ".") return "cannot be made";
        missing = at;
    }
}

// What making a folder in `folder` would fail with, found without trying:
// its file system read-only, one of the kernel's own that holds no folders
// of a user's (what mkdir says there), or the permissions; 0 where it would not.
int mkdirFailureSeen(const std::string& folder) {
    struct statvfs mounted {};
    if (::statvfs(folder.c_str(), &mounted) == 0 && (mounted.f_flag & ST_RDONLY) != 0) return EROFS;
    struct statfs kind {};
    if (::statfs(folder.c_str(), &kind) == 0) {
        if (kind.f_type == PROC_SUPER_MAGIC) return ENOENT;
        if (kind.f_type == SYSFS_MAGIC || kind.f_type == DEVPTS_SUPER_MAGIC) return EPERM;
    }
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

// The same as far as can be seen without trying: the nearest folder that is
// there must be one where the user may make folders.
std::string whyNotMadeAsFarAsSeen(const std::string& path) {
    for (std::string at = path;; at = parentOf(at)) {
        struct stat info {};
        if (::stat(at.c_str(), &info) == 0) {
            if (at == path) return whyNotUsable(path);
            if (!S_ISDIR(info.st_mode)) return "cannot be made: " + at + " is not a folder";
            if (const int err = mkdirFailureSeen(at); err != 0)
                return "cannot be made (" + std::string(std::strerror(err)) + ")";
            return {};
        }
        if (errno != ENOENT && errno != ENOTDIR) return "cannot be made (" + std::string(std::strerror(errno)) + ")";
        if (at == "/" || at == ".") return "cannot be made";
    }
}

// Makes the directory and its missing parents; 0 or the errno of the failure.
int makeDirectories(const std::string& path) {
    if (writableDirectory(path)) return 0;
    if (const std::string parent = parentOf(path); parent != path) {
        if (const int err = makeDirectories(parent); err != 0) return err;
    }
    // EEXIST counts as made: a parent such as /home may be there without being writable, and still
    // hold the folder wanted.
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST ? 0 : errno;
}

// A folder gone, replaced by a file or made read-only while the program runs
// is a printer the user can put right, as a full disk is: paper out, which
// the run survives, and the next form goes there once the folder is back.
PortStatus writeFailure(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
        case EACCES:
        case EPERM:
        case EROFS: return outOfPaper;
        default: return fileWriteFailure(err);
    }
}

}  // namespace

PdfPrinterPort::PdfPrinterPort(std::string directory, bool makeDirectory, bool lookOnly)
    : directory_(std::move(directory)),
      makeDirectory_(makeDirectory),
      reason_(!makeDirectory_ ? whyNotUsable(directory_)
              : lookOnly      ? whyNotMadeAsFarAsSeen(directory_)
                              : whyNotMade(directory_)) {
    if (reason_.empty()) {
        fonts_ = std::make_unique<paper::MonospaceFonts>();
        if (!fonts_->found()) reason_ = "no monospace font";
    }
    available_ = reason_.empty();
    if (available_ && !lookOnly) removeStaleTemporaries(directory_);
}

PdfPrinterPort::~PdfPrinterPort() = default;

paper::SheetPort::Delivery PdfPrinterPort::deliver(const std::vector<paper::Page>& sheets, paper::FormName name) {
    if (!paper_) paper_ = paper::systemPaper();
    if (makeDirectory_) {
        if (const int err = makeDirectories(directory_); err != 0) return failed(writeFailure(err));
    }
    FormFile file(directory_);
    if (file.fd() < 0) return failed(writeFailure(errno));
    int err = paper::writePdfForm(file.fd(), sheets, *paper_, *fonts_, std::string(name.title));
    std::string path;
    if (err == 0) err = file.publish(paper::formFileStem(name.file, std::time(nullptr)), path);
    if (err != 0) return failed(writeFailure(err));
    return deliveredTo(path);
}

}  // namespace hr
