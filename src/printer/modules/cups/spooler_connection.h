#pragma once

#include <chrono>
#include <memory>

#include <cups/cups.h>

namespace hr {

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpCloser>;

// Asked a few times a second while a wait for the spooler goes on: 1 to wait on, 0 to give up.
using KeepWaiting = http_timeout_cb_t;

// A connection to the spooler the client configuration names, as lp reaches
// it, made by `deadline`. Every wait of it, the name's lookup and the connect
// included, asks `keepWaiting` every `slice`; so do the waits of the requests
// sent on it later. Null when it cannot be made in time or was given up.
Connection connectToSpooler(std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds slice,
                            KeepWaiting keepWaiting, void* waiting);

}  // namespace hr
