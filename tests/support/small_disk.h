#pragma once

#include <filesystem>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hr::test {

// What onSmallDisk gives when this machine cannot mount a file system of its own.
inline constexpr int noSmallDisk = 77;

// Runs body in a child process with a tiny file system of `size` (tmpfs
// syntax, "8k") mounted on dir in a mount namespace of the child's own, so
// that a full disk can be tried without touching the machine's; the exit
// status is what body returned, noSmallDisk when the mount could not be made,
// -1 when the child did not end normally.
template <typename Body>
int onSmallDisk(const std::filesystem::path& dir, const std::string& size, Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("hr-full", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
            ::_exit(noSmallDisk);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace hr::test
