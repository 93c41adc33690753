/*
 * Turns an error code into its fixed message. A code without a case gets a general text, so
 * callers receive a printable string for any value.
 */
#include "common/raised_error.h"

namespace hr {

const char* errorMessage(int code) {
    switch (code) {
        case errc::illegalFunctionCall: return "Illegal function call";
        case errc::overflow: return "Overflow";
        case errc::divisionByZero: return "Division by zero";
        case errc::deviceTimeout: return "Device Timeout";
        case errc::deviceFault: return "Device Fault";
        case errc::outOfPaper: return "Out of Paper";
        case errc::deviceUnavailable: return "Device Unavailable";
        default: return "Unprintable error";
    }
}

}  // namespace hr
