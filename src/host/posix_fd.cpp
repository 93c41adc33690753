/*
 * Moving a descriptor leaves -1 behind, so only the new owner closes it.
 */
#include "host/posix_fd.h"

#include <unistd.h>

namespace hr {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Self-assignment would otherwise close the descriptor and keep its stale number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace hr
