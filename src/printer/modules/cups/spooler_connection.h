#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <cups/cups.h>

#include "devices/wait_watch.h"

namespace hr {

// A connection to the spooler that the client configuration names, as lp
// reaches it. Some of the library's waits ask no one whether to go on (the
// name's lookup, the connect, the wait for a request's first answer), so the
// library is called only on a helper thread, one call after another, while
// the caller's thread waits for it: until the call is done, the deadline has
// passed or the watch ends the wait, looked at every slice and at once when
// one of its descriptors is ready. A call given up on ends on its own soon
// after, and the connection is closed with it.
class SpoolerConnection {
public:
    using Clock = std::chrono::steady_clock;

    // Connects by `deadline`. What the watch (null: none) throws comes through.
    SpoolerConnection(Clock::time_point deadline, std::chrono::milliseconds slice, WaitWatch* watch);
    ~SpoolerConnection();
    SpoolerConnection(const SpoolerConnection&) = delete;
    SpoolerConnection& operator=(const SpoolerConnection&) = delete;

    // Connected, and no call given up on.
    explicit operator bool() const { return link_ != nullptr; }

    // What call(http) gives, run on the helper thread; nothing when the deadline
    // passed first, and then the connection is gone. What the watch throws comes
    // through, the connection gone as well. The call must own all it uses: it may
    // outlive this wait.
    template <typename Call>
    std::optional<std::invoke_result_t<Call&, http_t*>> ask(Call call) {
        using Result = std::invoke_result_t<Call&, http_t*>;
        auto result = std::make_shared<std::optional<Result>>();
        if (!run([call = std::move(call), result](http_t* http) mutable { *result = call(http); })) {
            return std::nullopt;
        }
        return std::move(*result);
    }

private:
    struct Link;
    bool run(std::function<void(http_t*)> call);
    // Starts the work on a new helper and waits for it; false when given up on.
    bool start(std::function<void(Link&)> work);
    bool waitForHelper();
    void giveUp();

    std::shared_ptr<Link> link_;
    WaitWatch* watch_;
};

}  // namespace hr
