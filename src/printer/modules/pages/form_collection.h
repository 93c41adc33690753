#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "devices/printer_port.h"
#include "printer/modules/pages/printed_pages.h"

namespace hr::pages {

// Adds a port's bytes to the form it collects, handing each form on with
// `deliver` (which gives its status) once the form-feed line that closes it
// is in, and then starting the next. A form is as good as its delivery: the
// status is that of its last byte, and when it stops that byte, the bytes
// after it are not taken. `deliver` reads the form from `form` and leaves it
// to be emptied here.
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

}  // namespace hr::pages
