#include "printer/modules/cups/spooler_connection.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace hr {

// What the caller's thread and the helper share; whichever lets go of it last
// closes the connection.
struct SpoolerConnection::Link {
    Link(Clock::time_point until, std::chrono::milliseconds waitSlice)
        : deadline(until), slice(waitSlice), done(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Link() {
        if (http) httpClose(http);
        if (done >= 0) ::close(done);
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Asked by the library every slice of the waits that ask at all: 1 to wait on.
    static int keepGoing(http_t*, void* self) {
        const auto* link = static_cast<const Link*>(self);
        return !link->givenUp && Clock::now() < link->deadline ? 1 : 0;
    }

    void connect(const std::string& host, int port, http_encryption_t encryption) {
        // A wait of 0 makes the connection without connecting it, so that its waits are bounded first.
        http = httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, encryption, 1, 0, nullptr);
        if (!http) return;
        httpSetTimeout(http, std::chrono::duration<double>(slice).count(), keepGoing, this);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || httpReconnect2(http, static_cast<int>(left), nullptr) != 0) {
            httpClose(std::exchange(http, nullptr));
        }
    }

    const Clock::time_point deadline;
    const std::chrono::milliseconds slice;
    const int done;  // ready when a call has ended
    std::atomic<bool> givenUp{false};
    std::mutex mutex;
    bool busy = false;       // a call is under way
    http_t* http = nullptr;  // the helper's while a call is under way
};

SpoolerConnection::SpoolerConnection(Clock::time_point deadline, std::chrono::milliseconds slice, WaitWatch* watch)
    : link_(std::make_shared<Link>(deadline, slice)), watch_(watch) {
    if (link_->done < 0) {
        link_.reset();
        return;
    }
    // The client configuration is this thread's (the library keeps it per thread).
    const std::string host = cupsServer();
    const int port = ippPort();
    const http_encryption_t encryption = cupsEncryption();
    if (start([host, port, encryption](Link& link) { link.connect(host, port, encryption); }) && !link_->http) {
        link_.reset();
    }
}

SpoolerConnection::~SpoolerConnection() = default;

bool SpoolerConnection::run(std::function<void(http_t*)> call) {
    return link_ && start([call = std::move(call)](Link& link) { call(link.http); });
}

bool SpoolerConnection::start(std::function<void(Link&)> work) {
    {
        const std::lock_guard lock(link_->mutex);
        link_->busy = true;
    }
    try {
        std::thread([link = link_, work = std::move(work)] {
            work(*link);
            const std::lock_guard lock(link->mutex);
            link->busy = false;
            const std::uint64_t one = 1;
            (void)!::write(link->done, &one, sizeof one);
        }).detach();
    } catch (const std::system_error&) {
        link_.reset();
        return false;
    }
    return waitForHelper();
}

bool SpoolerConnection::waitForHelper() {
    std::vector<pollfd> ready;
    for (;;) {
        {
            const std::lock_guard lock(link_->mutex);
            if (!link_->busy) {
                std::uint64_t count = 0;
                (void)!::read(link_->done, &count, sizeof count);
                return true;
            }
        }
        const auto left = link_->deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            giveUp();
            return false;
        }
        ready.assign(1, {link_->done, POLLIN, 0});
        if (watch_ != nullptr) {
            for (const int fd : watch_->descriptors()) ready.push_back({fd, POLLIN, 0});
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::min<Clock::duration>(left, link_->slice));
        // A call that is done needs no look at the watch: what came meanwhile waits for the next.
        if (::poll(ready.data(), ready.size(), static_cast<int>(wait.count())) > 0 && ready.front().revents != 0) {
            continue;
        }
        if (watch_ == nullptr) continue;
        try {
            watch_->check();
        } catch (...) {
            giveUp();
            throw;
        }
    }
}

// The helper finishes the call on its own; its library waits end at their next slice.
void SpoolerConnection::giveUp() {
    link_->givenUp = true;
    link_.reset();
}

}  // namespace hr
