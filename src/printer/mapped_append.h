#pragma once

#include <cstddef>
#include <cstdint>

#include <sys/types.h>

namespace hr {

// Appends to a regular file through a shared mapping of room reserved at its
// end, so that a byte costs a store instead of a system call. A byte stored is
// in the file at once, as after write(2), and the disk space for it was taken
// before it was formed; until `rest`, the file also holds the rest of the
// reserved room as zero bytes after it.
//
// A stretch of appends holds an exclusive lock on the file, so that two copies
// of the program printing to one file take turns: while another holds it, the
// file is busy. The append is refused when room cannot be reserved (a full
// disk, a file size limit, a file system without reservations or locks) or
// when another writer has appended meanwhile; the caller then writes the byte
// the plain way, which tells exactly why it fails, until the next rest.
class MappedAppend {
public:
    // fd: a regular file open for reading and writing; it stays the caller's.
    explicit MappedAppend(int fd);
    MappedAppend(const MappedAppend&) = delete;
    MappedAppend& operator=(const MappedAppend&) = delete;
    ~MappedAppend() { rest(); }

    enum class Result { stored, busy, refused };

    // Result::stored when the byte is in the file.
    Result append(std::uint8_t byte) {
        if (next_ == end_) {
            if (const Result r = reserve(); r != Result::stored) return r;
        }
        map_[next_ - mapStart_] = byte;
        ++next_;
        return Result::stored;
    }

    // Ends the stretch: the file ends at the last byte appended, the lock is
    // let go, and the next append tries the mapping again.
    void rest();

    // Room reserved at a time: more than any one form needs.
    static constexpr off_t room = 64 * 1024;

private:
    Result reserve();
    Result refuse();
    void endStretch();
    void unmap();

    int fd_;
    off_t sizeLimit_;  // the process's file size limit, or -1
    bool inStretch_ = false;
    bool refused_ = false;  // plain writes until the next rest
    std::uint8_t* map_ = nullptr;
    std::size_t mapLength_ = 0;
    off_t mapStart_ = 0;  // file offset of map_[0], a page boundary
    off_t next_ = 0;      // file offset of the next byte
    off_t end_ = 0;       // end of the room reserved; the file's size meanwhile
};

}  // namespace hr
