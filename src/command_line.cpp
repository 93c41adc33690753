#include "command_line.h"

#include <getopt.h>

#include <cstdio>
#include <vector>

#include "text/printable_text.h"

namespace hr {

Request readCommandLine(int argc, char* const argv[]) {
    // getopt names the program by argv[0] in its messages; they name it as the
    // program's own messages do, however it was started. The copy is also what
    // getopt may reorder.
    char name[] = "hearthreckoner";
    std::vector<char*> args{name};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    const int count = static_cast<int>(args.size());
    args.push_back(nullptr);

    constexpr int checkPrinterOption = 256;  // no short form
    const option options[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {"check-printer", no_argument, nullptr, checkPrinterOption},
        {nullptr, 0, nullptr, 0},
    };
    bool help = false;
    bool version = false;
    bool checkPrinter = false;
    bool faulty = false;
    optind = 0;  // glibc's way to start a scan afresh
    opterr = 1;  // getopt says what is wrong itself, in the standard words
    for (int c; (c = getopt_long(count, args.data(), "hV", options, nullptr)) != -1;) {
        switch (c) {
            case 'h': help = true; break;
            case 'V': version = true; break;
            case checkPrinterOption: checkPrinter = true; break;
            default: faulty = true; break;
        }
    }
    // The program takes no operands; the first is named.
    if (!faulty && optind < count) {
        std::fprintf(stderr, "hearthreckoner: extra operand '%s'\n",
                     printableText(args[static_cast<std::size_t>(optind)]).c_str());
        faulty = true;
    }
    if (faulty) {
        std::fprintf(stderr, "%s\n", usageLine);
        return Request::usageError;
    }
    if (help) return Request::help;
    if (version) return Request::version;
    return checkPrinter ? Request::checkPrinter : Request::run;
}

}  // namespace hr
