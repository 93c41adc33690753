#include "printer/mapped_append.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hr {

namespace {

off_t fileSize(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_size : -1;
}

off_t fileSizeLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
    return static_cast<off_t>(limit.rlim_cur);
}

}  // namespace

MappedAppend::MappedAppend(int fd) : fd_(fd), sizeLimit_(fileSizeLimit()) {}

MappedAppend::Result MappedAppend::reserve() {
    if (refused_) return Result::refused;
    if (!inStretch_) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? Result::busy : refuse();
        inStretch_ = true;
        next_ = end_ = fileSize(fd_);
        if (next_ < 0) return refuse();
    } else if (fileSize(fd_) != end_) {
        return refuse();  // a writer that does not lock appended after our room
    }
    off_t newEnd = end_ + room;
    // Reaching past the size limit would raise SIGXFSZ before the byte that
    // really crosses it; the plain writes find that byte.
    if (sizeLimit_ >= 0 && newEnd > sizeLimit_) newEnd = sizeLimit_;
    if (newEnd <= end_) return refuse();
    // The disk space first, so that a full disk is found here and not as a
    // fault on a store into the mapping.
    if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, end_, newEnd - end_) != 0) return refuse();
    if (::ftruncate(fd_, newEnd) != 0) return refuse();
    end_ = newEnd;
    unmap();
    const auto page = static_cast<off_t>(::sysconf(_SC_PAGESIZE));
    mapStart_ = next_ - next_ % page;
    mapLength_ = static_cast<std::size_t>(end_ - mapStart_);
    void* mapped = ::mmap(nullptr, mapLength_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, mapStart_);
    if (mapped == MAP_FAILED) return refuse();
    map_ = static_cast<std::uint8_t*>(mapped);
    return Result::stored;
}

MappedAppend::Result MappedAppend::refuse() {
    endStretch();
    refused_ = true;
    return Result::refused;
}

void MappedAppend::rest() {
    endStretch();
    refused_ = false;
}

void MappedAppend::endStretch() {
    unmap();
    if (!inStretch_) return;
    // Give back the room not used, as long as nobody wrote after it; that also
    // frees blocks a failed reservation left behind the end.
    if (next_ >= 0 && fileSize(fd_) == end_) (void)::ftruncate(fd_, next_);
    (void)::flock(fd_, LOCK_UN);
    inStretch_ = false;
    next_ = end_ = 0;
}

void MappedAppend::unmap() {
    if (map_ == nullptr) return;
    ::munmap(map_, mapLength_);
    map_ = nullptr;
    mapLength_ = 0;
}

}  // namespace hr
