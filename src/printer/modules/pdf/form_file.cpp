#include "printer/modules/pdf/form_file.h"

#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hr {

namespace {

// Hidden, and named so that only ours are ever taken for ours.
constexpr std::string_view temporaryPrefix = ".hearthreckoner-";
constexpr std::string_view temporarySuffix = ".part";

bool isTemporaryName(std::string_view name) {
    return name.size() > temporaryPrefix.size() + temporarySuffix.size() && name.starts_with(temporaryPrefix) &&
           name.ends_with(temporarySuffix);
}

// Gives `from` the name `to` unless a file has that name: EEXIST then.
int renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot rename without replacing: a second name, then the first removed.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

// So that the new name outlasts a power cut as the file's bytes do.
void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

FormFile::FormFile(const std::string& directory) : directory_(directory) {
    // The permissions a file made in place gets (the umask's), unlike those of mkstemp.
    const std::string stem = directory + "/" + std::string(temporaryPrefix) + std::to_string(::getpid()) + "-";
    for (int sequence = 1; sequence < 10000; ++sequence) {
        temporary_ = stem + std::to_string(sequence) + std::string(temporarySuffix);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            if (errno == EEXIST) continue;
            return;
        }
        // Another run may have taken it for a stale one before it was locked: then another.
        struct stat info {};
        if (::flock(fd_, LOCK_EX) == 0 && ::fstat(fd_, &info) == 0 && info.st_nlink > 0) return;
        ::close(fd_);
        fd_ = -1;
    }
    errno = EEXIST;
}

FormFile::~FormFile() {
    if (fd_ < 0) return;
    if (!named_) ::unlink(temporary_.c_str());
    // The bytes are synced before the file is named; closing then can lose nothing.
    ::close(fd_);
}

int FormFile::publish(std::string_view stem, std::string& path) {
    if (::fsync(fd_) != 0) return errno;
    const std::string name = directory_ + "/" + std::string(stem);
    for (int sequence = 1; sequence < 10000; ++sequence) {
        path = name + (sequence == 1 ? "" : "-" + std::to_string(sequence)) + ".pdf";
        const int err = renameWithoutReplacing(temporary_, path);
        if (err == EEXIST) continue;
        if (err != 0) return err;
        named_ = true;
        syncDirectory(directory_);
        return 0;
    }
    return EEXIST;
}

void removeStaleTemporaries(const std::string& directory) {
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return;
    const int dir = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryName(entry->d_name)) continue;
        const int fd = ::openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // Locked: a run is writing it now.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlinkat(dir, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(listing);
}

}  // namespace hr
