/*
 * Collects printer bytes into a form and hands each form to the CUPS spooler as one text job.
 * send() gathers bytes until the form-feed line arrives, and finish() takes what is left over;
 * both go through submit(), which sets the deadline and calls exchange() for the talk with the
 * spooler. While the library waits, it calls back into keepWaiting(), which shares deadline_ and
 * interruption_ with submit(). Spooler and queue troubles are reduced to a time-out, a device
 * fault or paper out.
 */
#include "platform/cups_printer_port.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <string_view>
#include <utility>

#include <cups/cups.h>

namespace hr {

namespace {

constexpr std::array<std::uint8_t, 4> resetBytes{27, 64, 13, 10};
constexpr std::array<std::uint8_t, 3> formFeedLine{12, 13, 10};
constexpr const char* jobTitle = "HEARTHRECKONER form";
// How often a wait for the spooler asks the watch whether to go on.
constexpr std::chrono::milliseconds watchSlice{100};

constexpr PortStatus okStatus{};
constexpr PortStatus timeoutStatus{.timeout = true, .ioError = false, .paperOut = false};
constexpr PortStatus faultStatus{.timeout = false, .ioError = true, .paperOut = false};
// Paper out also sets ioError, so a test of timeout or ioError catches it without looking at
// paperOut.
constexpr PortStatus paperOutStatus{.timeout = false, .ioError = true, .paperOut = true};

bool closesForm(const std::vector<std::uint8_t>& bytes) {
    // The size test comes first because stepping back three bytes from the end of a shorter buffer
    // would be undefined.
    return bytes.size() >= formFeedLine.size() &&
           std::equal(formFeedLine.begin(), formFeedLine.end(), bytes.end() - formFeedLine.size());
}

bool onlyResets(const std::vector<std::uint8_t>& bytes) {
    // Whole four-byte groups are compared, so 27 64 13 10 twice over is true and five bytes are
    // false. An empty buffer is true as well, which keeps finish() from submitting an empty job.
    if (bytes.size() % resetBytes.size() != 0) return false;
    for (auto at = bytes.begin(); at != bytes.end(); at += resetBytes.size()) {
        if (!std::equal(resetBytes.begin(), resetBytes.end(), at)) return false;
    }
    return true;
}

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Connection = std::unique_ptr<http_t, HttpCloser>;
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

// Success is a range, not one value: warnings such as ignored attributes still count as done. The
// lower bound catches the library's negative status.
bool failed(ipp_status_t status) { return status < IPP_STATUS_OK || status > IPP_STATUS_OK_EVENTS_COMPLETE; }

// A spooler that is away, busy or turning jobs down is one that does not
// answer for now; any other refusal means the job cannot be written.
PortStatus refusal(http_t* http, ipp_status_t status) {
    switch (status) {
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        case IPP_STATUS_ERROR_BUSY:
        case IPP_STATUS_ERROR_TEMPORARY: return timeoutStatus;
        default: break;
    }
    // Reached when the IPP status settles nothing; the connection's last socket error then tells
    // an absent spooler from a real refusal.
    switch (http ? httpError(http) : 0) {
        case ETIMEDOUT:
        case ECONNREFUSED:
        case ECONNRESET:
        case EPIPE:
        case ENETUNREACH:
        case EHOSTUNREACH: return timeoutStatus;
        default: return faultStatus;
    }
}

// Splits "media-empty-error" into its reason and severity suffix.
std::pair<std::string_view, std::string_view> splitReason(std::string_view keyword) {
    for (std::string_view suffix : {"-error", "-warning", "-report"}) {
        // The strict size test leaves a keyword that is nothing but a suffix whole, so the reason
        // is never empty because of the split.
        if (keyword.size() > suffix.size() && keyword.ends_with(suffix)) {
            return {keyword.substr(0, keyword.size() - suffix.size()), suffix};
        }
    }
    return {keyword, {}};
}

// What the queue's own state says about printing now.
PortStatus queueState(http_t* http, const char* printerUri) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri);
    static constexpr const char* wanted[] = {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    // cupsDoRequest frees the request itself, so only the response needs an owner.
    const IppMessage response(cupsDoRequest(http, request, "/"));
    if (!response || failed(ippGetStatusCode(response.get()))) return refusal(http, cupsLastError());

    bool unreachable = false;
    if (ipp_attribute_t* reasons = ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(reasons); ++i) {
            const char* text = ippGetString(reasons, i, nullptr);
            if (!text) continue;
            const auto [reason, severity] = splitReason(text);
            // A reason without a suffix counts as an error, while "media-empty-warning" does not
            // stop the form. Paper out returns at once and so outranks an unreachable state found
            // before or after it.
            if ((reason == "media-empty" || reason == "media-needed") && (severity.empty() || severity == "-error")) {
                return paperOutStatus;
            }
            if (reason == "offline" || reason == "paused" || reason == "shutdown" || reason == "timed-out") {
                unreachable = true;
            }
        }
    }
    if (ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM)) {
        if (ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) unreachable = true;
    }
    if (ipp_attribute_t* accepting = ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
        if (!ippGetBoolean(accepting, 0)) unreachable = true;
    }
    // An attribute missing from the response leaves the flag alone, so a queue that reports
    // nothing bad counts as ready.
    return unreachable ? timeoutStatus : okStatus;
}

}  // namespace

CupsPrinterPort::CupsPrinterPort(const std::optional<std::string>& queue, std::chrono::milliseconds wait,
                                 WaitWatch* watch)
    : wait_(wait), watch_(watch) {
    // A null name asks for the default destination. If none is found, queue_ stays empty, and
    // send() then refuses bytes as a device fault.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue ? queue->c_str() : nullptr, nullptr);
    if (dest && dest->name) queue_ = dest->name;
    cupsFreeDests(dest ? 1 : 0, dest);
}

PortStatus CupsPrinterPort::send(std::uint8_t byte) {
    if (queue_.empty()) return faultStatus;
    pending_.push_back(byte);
    // Bytes inside a form report success unsent; the outcome of the whole form falls on the 10
    // that ends 12 13 10. The buffer is cleared either way, so a failed form is not sent with the
    // next one.
    if (!closesForm(pending_)) return okStatus;
    const PortStatus status = submit();
    pending_.clear();
    return status;
}

void CupsPrinterPort::finish() {
    if (!queue_.empty() && !onlyResets(pending_)) (void)submit();
    pending_.clear();
}

PortStatus CupsPrinterPort::submit() {
    // One deadline covers the whole exchange: with a wait of 30 s, a connection that took 10 s
    // leaves 20 s for the waits after it.
    deadline_ = std::chrono::steady_clock::now() + wait_;
    interruption_ = nullptr;
    const PortStatus outcome = exchange();
    if (interruption_) {
        // The program is ending: the form is not tried again on the way out.
        pending_.clear();
        // The exchange empties the member before the throw, so a later submit does not meet the
        // old exception.
        std::rethrow_exception(std::exchange(interruption_, nullptr));
    }
    return outcome;
}

// Called by the library each time a slice of waiting has passed: 1 to wait on.
// Nothing may be thrown through the library, so the watch's word is kept for submit().
int CupsPrinterPort::keepWaiting() {
    // Once interrupted, later waits in the same exchange end at once without asking the watch
    // again.
    if (interruption_ || std::chrono::steady_clock::now() >= deadline_) return 0;
    if (watch_ == nullptr) return 1;
    try {
        watch_->check();
    } catch (...) {
        interruption_ = std::current_exception();
        return 0;
    }
    return 1;
}

PortStatus CupsPrinterPort::exchange() {
    const char* name = queue_.c_str();
    // The library takes milliseconds as an int, so the wait is capped at a day, 86,400,000 ms,
    // which fits.
    const int waitMs = static_cast<int>(std::min<long long>(wait_.count(), 24LL * 3600 * 1000));
    // The spooler the client configuration names, as lp reaches it, but with a bounded wait.
    const Connection http(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, waitMs, nullptr));
    if (!http) return timeoutStatus;
    // The timeout is given in seconds, so a slice of 100 ms becomes 0.1; the callback then decides
    // whether the next slice is waited out.
    httpSetTimeout(
        http.get(), std::chrono::duration<double>(watchSlice).count(),
        [](http_t*, void* port) { return static_cast<CupsPrinterPort*>(port)->keepWaiting(); }, this);

    std::array<char, HTTP_MAX_URI> uri{};
    // This URI names the queue within the request and does not choose the server connected to.
    // Assembling it escapes the name: a queue "a b" ends as /printers/a%20b.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr, "localhost",
                     ippPort(), "/printers/%s", name);
    const PortStatus state = queueState(http.get(), uri.data());
    // Checked before the job is created, so a queue that cannot print now leaves no job behind to
    // cancel.
    if (state.timeout || state.ioError) return state;

    const int jobId = cupsCreateJob(http.get(), name, jobTitle, 0, nullptr);
    if (jobId <= 0) return refusal(http.get(), cupsLastError());

    PortStatus outcome = okStatus;
    // The final 1 marks this as the job's last document, so the spooler need not wait for more.
    // HTTP_STATUS_CONTINUE is the go-ahead to send data.
    if (cupsStartDocument(http.get(), name, jobId, jobTitle, CUPS_FORMAT_TEXT, 1) != HTTP_STATUS_CONTINUE) {
        outcome = refusal(http.get(), cupsLastError());
    } else {
        const http_status_t written =
            cupsWriteRequestData(http.get(), reinterpret_cast<const char*>(pending_.data()), pending_.size());
        // Called even after a failed write, because it closes the request that was started and
        // fetches the spooler's answer. If that answer reads as success despite the failed write,
        // refusal() goes by the socket error.
        const ipp_status_t finished = cupsFinishDocument(http.get(), name);
        if (written != HTTP_STATUS_CONTINUE || failed(finished)) outcome = refusal(http.get(), finished);
    }
    // Half a form must not come out later on its own.
    if (outcome.timeout || outcome.ioError) (void)cupsCancelJob2(http.get(), name, jobId, 0);
    return outcome;
}

}  // namespace hr
