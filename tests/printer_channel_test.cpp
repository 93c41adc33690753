#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/raised_error.h"
#include "console/printer_channel.h"
#include "support/checks.h"
#include "support/recording_printer_port.h"

namespace hr::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(PrinterChannel, ResetFormFeedAndLineBreaks) {
    RecordingPrinterPort port;
    PrinterChannel printer(port);
    printer.resetPrinter();
    EXPECT_EQ(port.bytes(), (Bytes{27, 64, 13, 10}));
    EXPECT_EQ(printer.column(), 0);

    RecordingPrinterPort feed;
    PrinterChannel p2(feed);
    p2.printText("\f").endLine();
    EXPECT_EQ(feed.bytes(), (Bytes{12, 13, 10}));

    RecordingPrinterPort lines;
    PrinterChannel p3(lines);
    p3.printText(std::string(79, 'a')).endLine();
    EXPECT_EQ(lines.bytes(), bytesOf(std::string(79, 'a') + "\r\n"));
    RecordingPrinterPort full;
    PrinterChannel p4(full);
    p4.printText(std::string(80, 'a')).endLine();
    EXPECT_EQ(full.bytes(), bytesOf(std::string(80, 'a') + "\r\n\r\n"));
}

TEST(PrinterChannel, FormStepsSendTheirLines) {
    RecordingPrinterPort port;
    PrinterChannel printer(port);
    printer.print("R", Using{".#### ", 9.5f}, "X").blankLines(2);
    printer.rule(5, '~').endForm();
    EXPECT_EQ(port.text(), "R%9.5000 X\r\n\r\n~~~~~\r\n\f\r\n");
    EXPECT_EQ(printer.column(), 0);
}

TEST(PrinterChannel, ItemRulesUseThePrintersOwnColumn) {
    RecordingPrinterPort port;
    PrinterChannel printer(port);
    printer.print("COST", Single(1500.0f), zone, "X", Tab{40}, "Y").endLine();
    EXPECT_EQ(port.text(), "COST 1500     X" + std::string(24, ' ') + "Y\r\n");
    // Double width and escape bytes do not move the column.
    RecordingPrinterPort ctl;
    PrinterChannel p2(ctl);
    p2.printText(
        "\x0e\x1b"
        "AB");
    EXPECT_EQ(p2.column(), 2);
}

TEST(PrinterChannel, StatusesMapToTheirErrors) {
    struct Case {
        PortStatus status;
        int code;
    };
    for (Case c : {Case{{false, true, true}, errc::outOfPaper}, Case{{false, true, false}, errc::deviceFault},
                   Case{{true, false, false}, errc::deviceTimeout}, Case{{true, true, false}, errc::deviceFault},
                   Case{{false, false, true}, 0}}) {
        RecordingPrinterPort port;
        port.failAt(1, c.status);
        PrinterChannel printer(port);
        EXPECT_EQ(raisedCode([&] { printer.printText("A"); }), c.code);
    }
}

TEST(PrinterChannel, UnavailablePortRaises68BeforeAnyByte) {
    RecordingPrinterPort port(false);
    PrinterChannel printer(port);
    EXPECT_EQ(raisedCode([&] { printer.printText(""); }), errc::deviceUnavailable);
    EXPECT_EQ(raisedCode([&] { printer.endLine(); }), errc::deviceUnavailable);
    EXPECT_TRUE(port.bytes().empty());
}

TEST(PrinterChannel, TheColumnSurvivesAFailureInTheMiddleOfALine) {
    RecordingPrinterPort port;
    port.failAt(10, PortStatus{true, false, false});
    PrinterChannel printer(port);
    EXPECT_EQ(raisedCode([&] { printer.printText("ABCDEFGHIJKL"); }), errc::deviceTimeout);
    EXPECT_EQ(port.text(), "ABCDEFGHI");
    EXPECT_EQ(printer.column(), 9);
    printer.printText("Z").endLine();
    EXPECT_EQ(port.text(), "ABCDEFGHIZ\r\n");
}

}  // namespace
}  // namespace hr::test
