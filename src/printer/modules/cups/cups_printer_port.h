#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/wait_watch.h"
#include "paper/form_placement.h"
#include "paper/printed_pages.h"
#include "paper/sheet_port.h"

namespace hr::paper {
class MonospaceFonts;
}

namespace hr {

// A queue of the print spooler (CUPS). Each printed form becomes one job,
// its sheets drawn as a PDF by the same page code as the PDF files: double
// width and the glyphs of codes above 127 as code page 437 shows them; 10
// characters and 6 lines per inch, the form centred on the queue's paper
// within its margins. The job is named by what the form is. Where the form cannot
// be drawn (no monospace font, the queue tells no paper) it goes as plain
// text in UTF-8 laid out by the spooler's text filter, and the port says so
// when the program ends.
//
// The queue is looked up on the spooler that the client configuration
// names (CUPS_SERVER, client.conf) at start; while it is not found the port
// is unavailable and says why (no such queue, no default queue, spooler not
// reachable, the spooler named with its port), and each new form looks it up
// again, so that a spooler that answers later prints the forms from then on.
// The lookup waits as a job does, the name's resolution and the connect
// included, and what the watch throws ends it.
// Jobs go to that spooler over a fresh connection each. At each job the
// queue's state is read: media empty or needed is paper out; stopped,
// offline or a spooler that does not answer is a time-out; a job that cannot
// be created or written is an I/O fault. A form that fails is dropped.
// A job's whole exchange with the spooler takes at most `wait`. The library
// runs on a helper thread, and the port's own thread watches the while: what
// the watch throws (a signal, a break typed) ends the send at once.
class CupsPrinterPort : public paper::SheetPort {
public:
    static constexpr std::chrono::milliseconds defaultWait{30'000};

    // No queue: the spooler's default queue.
    explicit CupsPrinterPort(const std::optional<std::string>& queue, std::chrono::milliseconds wait = defaultWait,
                             WaitWatch* watch = nullptr);
    ~CupsPrinterPort() override;

    bool available() const override { return !queue_.empty(); }
    // finish() submits a form left unfinished; it must be called before the program ends.
    std::string unavailableReason() const override { return reason_; }
    std::string closingNotice() const override { return notice_; }
    std::string queueName() const override { return queue_; }
    void formStarts(FormKind kind) override;

private:
    void lookUp();
    struct Document;
    Delivery deliver(const std::vector<paper::Page>& sheets, paper::FormName name) override;
    Delivery exchange(const std::vector<paper::Page>& sheets, const std::string& title);
    Document document(const std::vector<paper::Page>& sheets, const std::optional<paper::Paper>& paper,
                      const std::string& title);

    std::optional<std::string> asked_;  // none: the default queue
    std::string queue_;                 // as the spooler names it; empty while not found
    std::string reason_;
    std::chrono::milliseconds wait_;
    WaitWatch* watch_;
    std::unique_ptr<paper::MonospaceFonts> fonts_;  // looked for at the first form
    std::string notice_;
    std::chrono::steady_clock::time_point deadline_;  // of the job under way
};

}  // namespace hr
