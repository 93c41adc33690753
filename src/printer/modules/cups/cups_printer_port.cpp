#include "printer/modules/cups/cups_printer_port.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

#include <cups/cups.h>

#include "paper/form_placement.h"
#include "paper/printed_pages.h"
#include "printer/modules/cups/spooler_connection.h"
#include "printer/modules/cups/spooler_text.h"
#include "printer/modules/drawing/monospace_fonts.h"
#include "printer/modules/drawing/pdf_form_writer.h"

namespace hr {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait for the spooler looks at the watch, when none of its descriptors is ready before.
constexpr std::chrono::milliseconds watchSlice{100};
constexpr const char* pdfFormat = "application/pdf";
// The text filter reads the job in the charset that its format names.
constexpr const char* textFormat = "text/plain;charset=utf-8";
// A queue that tells no margins of its own gets a quarter inch.
constexpr double defaultMargin = 18;

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

bool isFailure(ipp_status_t status) { return status < IPP_STATUS_OK || status > IPP_STATUS_OK_EVENTS_COMPLETE; }

// A spooler that is away, busy or turning jobs down is one that does not
// answer for now; any other refusal means the job cannot be written.
PortStatus refusal(http_t* http, ipp_status_t status) {
    switch (status) {
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        case IPP_STATUS_ERROR_BUSY:
        case IPP_STATUS_ERROR_TEMPORARY: return deviceTimeout;
        default: break;
    }
    switch (http ? httpError(http) : 0) {
        case ETIMEDOUT:
        case ECONNREFUSED:
        case ECONNRESET:
        case EPIPE:
        case ENETUNREACH:
        case EHOSTUNREACH: return deviceTimeout;
        default: return deviceFault;
    }
}

// Splits "media-empty-error" into its reason and severity suffix.
std::pair<std::string_view, std::string_view> splitReason(std::string_view keyword) {
    for (std::string_view suffix : {"-error", "-warning", "-report"}) {
        if (keyword.size() > suffix.size() && keyword.ends_with(suffix)) {
            return {keyword.substr(0, keyword.size() - suffix.size()), suffix};
        }
    }
    return {keyword, {}};
}

std::optional<int> integerIn(ipp_t* collection, const char* name) {
    ipp_attribute_t* attribute = collection ? ippFindAttribute(collection, name, IPP_TAG_INTEGER) : nullptr;
    if (!attribute) return std::nullopt;
    return ippGetInteger(attribute, 0);
}

ipp_t* collectionIn(ipp_t* message, const char* name) {
    ipp_attribute_t* attribute = message ? ippFindAttribute(message, name, IPP_TAG_BEGIN_COLLECTION) : nullptr;
    return attribute ? ippGetCollection(attribute, 0) : nullptr;
}

// The queue's default paper, from its media collection (sizes and margins in
// hundredths of a millimetre) or else from its media name.
std::optional<paper::Paper> queuePaper(ipp_t* response) {
    const auto points = [](int hundredthsOfMm) { return hundredthsOfMm * 72.0 / 2540.0; };
    ipp_t* media = collectionIn(response, "media-col-default");
    ipp_t* size = collectionIn(media, "media-size");
    std::optional<int> width = integerIn(size, "x-dimension");
    std::optional<int> height = integerIn(size, "y-dimension");
    if (!width || !height) {
        ipp_attribute_t* name = ippFindAttribute(response, "media-default", IPP_TAG_ZERO);
        const char* keyword = name ? ippGetString(name, 0, nullptr) : nullptr;
        const pwg_media_t* known = keyword ? pwgMediaForPWG(keyword) : nullptr;
        if (!known) return std::nullopt;
        width = known->width;
        height = known->length;
    }
    if (*width <= 0 || *height <= 0) return std::nullopt;
    const auto margin = [&](const char* name) {
        const std::optional<int> value = integerIn(media, name);
        return value ? points(std::max(*value, 0)) : defaultMargin;
    };
    return paper::Paper{points(*width),
                        points(*height),
                        margin("media-left-margin"),
                        margin("media-right-margin"),
                        margin("media-top-margin"),
                        margin("media-bottom-margin")};
}

struct QueueReport {
    PortStatus status;
    std::optional<paper::Paper> paper;
};

// What the queue's own state says about printing now, and its paper.
QueueReport queueState(http_t* http, const char* printerUri) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri);
    static constexpr const char* wanted[] = {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs",
                                             "media-col-default", "media-default"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    const IppMessage response(cupsDoRequest(http, request, "/"));
    if (!response || isFailure(ippGetStatusCode(response.get()))) return {refusal(http, cupsLastError()), {}};

    bool unreachable = false;
    if (ipp_attribute_t* reasons = ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(reasons); ++i) {
            const char* text = ippGetString(reasons, i, nullptr);
            if (!text) continue;
            const auto [reason, severity] = splitReason(text);
            if ((reason == "media-empty" || reason == "media-needed") && (severity.empty() || severity == "-error")) {
                return {outOfPaper, {}};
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
    return {unreachable ? deviceTimeout : PortStatus{}, queuePaper(response.get())};
}

// A number for the text filter, rounded the way that keeps 80 columns and 66 lines in.
std::string decimal(double value, bool roundUp) {
    const double rounded = roundUp ? std::ceil(value * 10000) / 10000 : std::floor(value * 100) / 100;
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", rounded);
    return text;
}

struct JobOptions {
    cups_option_t* list = nullptr;
    int count = 0;
    JobOptions() = default;
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;
    ~JobOptions() { cupsFreeOptions(count, list); }
    void add(const char* name, const std::string& value) { count = cupsAddOption(name, value.c_str(), count, &list); }
};

// For the text filter: 10 characters and 6 lines per inch, the form centred on
// the queue's paper within its margins, scaled down only where the paper has
// no room for it.
void addTextLayout(JobOptions& options, const std::optional<paper::Paper>& paper) {
    if (!paper) {
        options.add("cpi", "10");
        options.add("lpi", "6");
        return;
    }
    const paper::FormPlacement form = paper::placeForm(*paper);
    options.add("cpi", decimal(10 / form.scale, true));
    options.add("lpi", decimal(6 / form.scale, true));
    options.add("page-left", decimal(form.left, false));
    options.add("page-right", decimal(paper->width - form.left - paper::formWidth * form.scale, false));
    options.add("page-top", decimal(form.top, false));
    options.add("page-bottom", decimal(paper->height - form.top - paper::formHeight * form.scale, false));
}

// The queue's address; the port is the caller's, whose client configuration names the spooler.
std::string queueUri(const std::string& queue, int port) {
    std::array<char, HTTP_MAX_URI> uri{};
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr, "localhost", port,
                     "/printers/%s", queue.c_str());
    return uri.data();
}

// The spooler as the client configuration names it, its port included: the
// library's name for it leaves the port out. A socket's path has none.
std::string spoolerName() {
    const std::string host = cupsServer();
    if (host.empty() || host.front() == '/') return host;
    const std::string port = std::to_string(ippPort());
    return host.find(':') == std::string::npos ? host + ":" + port : "[" + host + "]:" + port;
}

std::string unreachable(const std::string& server) { return "spooler not reachable at " + server; }

// Why a lookup found no queue: the spooler said there is none, or it did not answer in time.
std::string lookUpFailure(http_t* http, const char* notFound, bool outOfTime, const std::string& server) {
    if (outOfTime) return unreachable(server);
    const ipp_status_t status = cupsLastError();
    if (status == IPP_STATUS_ERROR_NOT_FOUND) return notFound;
    if (refusal(http, status).timeout) return unreachable(server);
    return std::string("the spooler refused: ") + cupsLastErrorString();
}

// What a lookup found: the queue as the spooler names it, else why there is none.
struct FoundQueue {
    std::string name;
    std::string failure;
};

// The queue asked for, or else the default as lp finds it: LPDEST, PRINTER,
// lpoptions, else the spooler's. The default's name alone is asked for: a
// fuller lookup opens connections of its own, unbounded.
FoundQueue findQueue(http_t* http, const std::optional<std::string>& asked, const std::string& server, int port,
                     Clock::time_point deadline) {
    std::string name;
    if (asked) {
        name = *asked;
    } else if (const char* found = cupsGetDefault2(http)) {
        name = std::string(found).substr(0, std::string_view(found).find('/'));  // less any instance
    }
    const auto notFound = [&] {
        return FoundQueue{{}, lookUpFailure(http, asked ? "no such queue" : "no default queue",
                                            Clock::now() >= deadline, server)};
    };
    if (name.empty()) return notFound();
    // Asked of the spooler itself: the library's own lookup of a name goes on to browse the network.
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queueUri(name, port).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    const IppMessage response(cupsDoRequest(http, request, "/"));
    if (!response || isFailure(ippGetStatusCode(response.get()))) return notFound();
    ipp_attribute_t* printerName = ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME);
    const char* text = printerName ? ippGetString(printerName, 0, nullptr) : nullptr;
    return {text ? text : name, {}};
}

struct JobOutcome {
    PortStatus status;
    int id = 0;
};

// One job of one document: PDF pages already laid out on the queue's paper, or
// text for the spooler's filter to lay out.
JobOutcome submitJob(http_t* http, const std::string& queue, const std::string& title,
                     const std::optional<paper::Paper>& paper, const std::string& bytes, bool drawn) {
    const char* name = queue.c_str();
    JobOptions options;
    if (drawn) {
        // The pages are already laid out on the queue's paper.
        options.add("print-scaling", "none");
    } else {
        addTextLayout(options, paper);
    }
    const int jobId = cupsCreateJob(http, name, title.c_str(), options.count, options.list);
    if (jobId <= 0) return {refusal(http, cupsLastError())};

    PortStatus outcome;
    if (cupsStartDocument(http, name, jobId, title.c_str(), drawn ? pdfFormat : textFormat, 1) !=
        HTTP_STATUS_CONTINUE) {
        outcome = refusal(http, cupsLastError());
    } else {
        const http_status_t written = cupsWriteRequestData(http, bytes.data(), bytes.size());
        const ipp_status_t finished = cupsFinishDocument(http, name);
        if (written != HTTP_STATUS_CONTINUE || isFailure(finished)) outcome = refusal(http, finished);
    }
    // Half a form must not come out later on its own.
    if (outcome.stopped()) {
        (void)cupsCancelJob2(http, name, jobId, 0);
        return {outcome};
    }
    return {{}, jobId};
}

}  // namespace

// A form as the job's document: its bytes and their format.
struct CupsPrinterPort::Document {
    std::string bytes;
    bool drawn = false;  // a PDF, else plain text
};

CupsPrinterPort::CupsPrinterPort(const std::optional<std::string>& queue, std::chrono::milliseconds wait,
                                 WaitWatch* watch)
    : asked_(queue), wait_(wait), watch_(watch) {
    lookUp();
}

void CupsPrinterPort::formStarts(FormKind kind) {
    SheetPort::formStarts(kind);
    // The spooler may answer now where it did not before: each form asks again.
    if (queue_.empty()) lookUp();
}

void CupsPrinterPort::lookUp() {
    deadline_ = Clock::now() + wait_;
    // Named here: the library keeps the client configuration per thread, and the helper has its own.
    const std::string server = spoolerName();
    const int port = ippPort();
    const std::optional<std::string>& queue = asked_;
    SpoolerConnection spooler(deadline_, watchSlice, watch_);
    std::optional<FoundQueue> found;
    if (spooler) {
        found = spooler.ask([queue, server, port, deadline = deadline_](http_t* http) {
            return findQueue(http, queue, server, port, deadline);
        });
    }
    if (!found) {
        reason_ = unreachable(server);
        return;
    }
    queue_ = std::move(found->name);
    reason_ = std::move(found->failure);
}

CupsPrinterPort::~CupsPrinterPort() = default;

// The form drawn as the PDF files draw it, on the queue's paper; plain text
// where it cannot be drawn.
CupsPrinterPort::Document CupsPrinterPort::document(const std::vector<paper::Page>& sheets,
                                                    const std::optional<paper::Paper>& paper,
                                                    const std::string& title) {
    if (!fonts_) fonts_ = std::make_unique<paper::MonospaceFonts>();
    const char* missing = !fonts_->found() ? "no monospace font was found"
                          : !paper         ? "the queue tells no paper size"
                                           : nullptr;
    if (!missing) {
        Document pdf{{}, true};
        const paper::PdfBytes append = [&pdf](std::span<const unsigned char> bytes) {
            pdf.bytes.append(bytes.begin(), bytes.end());
            return 0;
        };
        if (paper::writePdfForm(append, sheets, *paper, *fonts_, title) == 0) return pdf;
        missing = "a form could not be drawn";
    }
    if (notice_.empty()) {
        notice_ = std::string("the spooler got forms as plain text, without double width: ") + missing;
    }
    return {paper::spoolerText(sheets), false};
}

// What the watch throws ends the send: the program is ending, and the form is
// dropped, not tried again on the way out.
paper::SheetPort::Delivery CupsPrinterPort::deliver(const std::vector<paper::Page>& sheets, paper::FormName name) {
    deadline_ = Clock::now() + wait_;
    return exchange(sheets, std::string(name.title));
}

paper::SheetPort::Delivery CupsPrinterPort::exchange(const std::vector<paper::Page>& sheets, const std::string& title) {
    const std::string uri = queueUri(queue_, ippPort());
    SpoolerConnection spooler(deadline_, watchSlice, watch_);
    if (!spooler) return failed(deviceTimeout);
    const std::optional<QueueReport> queue =
        spooler.ask([uri](http_t* http) { return queueState(http, uri.c_str()); });
    if (!queue) return failed(deviceTimeout);
    if (queue->status.stopped()) return failed(queue->status);

    // Drawn on this thread, whose fonts and notice they are.
    Document form = document(sheets, queue->paper, title);
    const std::optional<JobOutcome> job =
        spooler.ask([name = queue_, title, paper = queue->paper, bytes = std::move(form.bytes),
                     drawn = form.drawn](http_t* http) { return submitJob(http, name, title, paper, bytes, drawn); });
    if (!job) return failed(deviceTimeout);
    if (job->status.stopped()) return failed(job->status);
    return deliveredTo("queue " + queue_ + ", job " + std::to_string(job->id));
}

}  // namespace hr
