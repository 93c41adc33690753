#include "printer/modules/cups/spooler_connection.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace hr {

namespace {

using Clock = std::chrono::steady_clock;

// The library looks a name up and connects without asking anyone whether
// to go on, so both are done on a helper thread that this one waits for in
// slices. A helper given up on finishes on its own and closes what it made.
struct Attempt {
    std::string host;
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
    Clock::time_point deadline;
    std::chrono::milliseconds slice{};

    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool givenUp = false;
    http_t* http = nullptr;
};

// A handshake made while connecting waits no longer than the deadline.
int beforeDeadline(http_t*, void* attempt) { return Clock::now() < static_cast<Attempt*>(attempt)->deadline ? 1 : 0; }

void connect(const std::shared_ptr<Attempt>& attempt) {
    // A wait of 0 makes the connection without connecting it, so that its waits are bounded first.
    http_t* http =
        httpConnect2(attempt->host.c_str(), attempt->port, nullptr, AF_UNSPEC, attempt->encryption, 1, 0, nullptr);
    if (http) {
        httpSetTimeout(http, std::chrono::duration<double>(attempt->slice).count(), beforeDeadline, attempt.get());
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(attempt->deadline - Clock::now());
        if (left.count() <= 0 || httpReconnect2(http, static_cast<int>(left.count()), nullptr) != 0) {
            httpClose(std::exchange(http, nullptr));
        }
    }
    const std::lock_guard lock(attempt->mutex);
    if (attempt->givenUp) {
        if (http) httpClose(http);
        return;
    }
    attempt->http = http;
    attempt->finished = true;
    attempt->done.notify_one();
}

}  // namespace

Connection connectToSpooler(Clock::time_point deadline, std::chrono::milliseconds slice, KeepWaiting keepWaiting,
                            void* waiting) {
    auto attempt = std::make_shared<Attempt>();
    // The client configuration is this thread's (the library keeps it per thread).
    attempt->host = cupsServer();
    attempt->port = ippPort();
    attempt->encryption = cupsEncryption();
    attempt->deadline = deadline;
    attempt->slice = slice;
    try {
        std::thread(connect, attempt).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    std::unique_lock lock(attempt->mutex);
    while (!attempt->done.wait_for(lock, slice, [&] { return attempt->finished; })) {
        lock.unlock();
        const bool goOn = Clock::now() < deadline && keepWaiting(nullptr, waiting) != 0;
        lock.lock();
        if (!goOn) {
            attempt->givenUp = true;
            if (attempt->http) httpClose(std::exchange(attempt->http, nullptr));
            return nullptr;
        }
    }
    Connection http(std::exchange(attempt->http, nullptr));
    if (http) httpSetTimeout(http.get(), std::chrono::duration<double>(slice).count(), keepWaiting, waiting);
    return http;
}

}  // namespace hr
