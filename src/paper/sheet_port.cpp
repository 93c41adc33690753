#include "paper/sheet_port.h"

#include <utility>

namespace hr::paper {

namespace {

// Adds a port's bytes to the form it collects, handing each form on with
// `deliver` (which gives its status) once the form-feed line that closes it
// is in, and then starting the next. A form is as good as its delivery: the
// status is that of its last byte, and when it stops that byte, the bytes
// after it are not taken.
template <typename Deliver>
PortResult collectForms(std::vector<std::uint8_t>& form, std::span<const std::uint8_t> bytes, Deliver deliver) {
    PortStatus status;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        form.push_back(bytes[i]);
        status = {};
        if (!closesForm(form)) continue;
        status = deliver();
        form.clear();
        if (status.stopped()) return {i, status};
    }
    return {bytes.size(), status};
}

}  // namespace

PortResult SheetPort::send(std::span<const std::uint8_t> bytes) {
    if (!available()) return {0, deviceFault};
    return collectForms(pending_, bytes, [this] { return deliverForm(); });
}

void SheetPort::finish() {
    if (available()) (void)deliverForm();
    pending_.clear();
}

PortStatus SheetPort::deliverForm() {
    const std::vector<Page> sheets = printedPages(pending_);
    // Taken now: a delivery cut short is not tried again on the way out.
    pending_.clear();
    if (sheets.empty()) return {};
    const std::optional<FormKind> kind = std::exchange(kind_, std::nullopt);
    Delivery delivery = deliver(sheets, formName(kind));
    if (delivery.status.stopped()) return delivery.status;
    printed_.push_back({kind, std::move(delivery.destination)});
    return delivery.status;
}

}  // namespace hr::paper
