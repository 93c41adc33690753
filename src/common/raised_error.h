#pragma once

#include <exception>
#include <string>

namespace hr {

// Error codes the program raises.
namespace errc {
inline constexpr int illegalFunctionCall = 5;
inline constexpr int overflow = 6;
inline constexpr int divisionByZero = 11;
inline constexpr int deviceTimeout = 24;
inline constexpr int deviceFault = 25;
inline constexpr int outOfPaper = 27;
inline constexpr int deviceUnavailable = 68;
}  // namespace errc

// The message the standard report shows for a code.
const char* errorMessage(int code);

// A numbered error that abandons the statement that raised it. The place is
// filled in by the program's current place when the raiser does not know it (0).
class RaisedError : public std::exception {
public:
    explicit RaisedError(int code, int place = 0) : code_(code), place_(place) {}
    int code() const { return code_; }
    int place() const { return place_; }
    const char* what() const noexcept override { return errorMessage(code_); }

private:
    int code_;
    int place_;
};

}  // namespace hr
