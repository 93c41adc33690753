#pragma once

#include <string>

#include "common/raised_error.h"
#include "devices/printer_port.h"

namespace hr::test {

// The code of the error f raises, 0 when it raises none.
template <typename F>
int raisedCode(F&& f) {
    try {
        f();
    } catch (const RaisedError& e) {
        return e.code();
    }
    return 0;
}

// A status as its flags, so that a mismatch reads plainly.
inline std::string flags(const PortStatus& s) {
    std::string shown;
    if (s.timeout) shown += "timeout ";
    if (s.ioError) shown += "ioError ";
    if (s.paperOut) shown += "paperOut ";
    return shown.empty() ? "ok" : shown.substr(0, shown.size() - 1);
}

}  // namespace hr::test
