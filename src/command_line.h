#pragma once

namespace hr {

// What the command line asks of the program.
enum class Request { run, help, version, checkPrinter, usageError };

// The usage line, naming every option.
inline constexpr const char* usageLine = "Usage: hearthreckoner [-h | --help | -V | --version | --check-printer]";

// Reads the options by getopt_long's rules: short options bundled (-hV), long
// ones abbreviated where that is unambiguous, "--" ending them. -h wins over
// any other option and -V over --check-printer. An unknown option, an option
// given a value, or any operand is a usage error, said on standard error with
// the usage line.
Request readCommandLine(int argc, char* const argv[]);

}  // namespace hr
