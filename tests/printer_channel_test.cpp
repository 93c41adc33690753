/*
 * Drives PrinterChannel against a recording port and compares the exact bytes sent, the column the
 * channel keeps and the error codes it raises. Text, print items and form steps pass through the
 * channel, which adds line breaks at column 80 and hands the bytes to the port. Faults are planted
 * at a chosen byte with failAt, counted from 1 over the life of the port. The column after a fault
 * must agree with the bytes the port took, since later items are laid out from it.
 */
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
    // A line of 80 gets two line ends, one for the full row and one for endLine, where a line of
    // 79 gets just one.
    EXPECT_EQ(full.bytes(), bytesOf(std::string(80, 'a') + "\r\n\r\n"));
}

TEST(PrinterChannel, FormStepsSendTheirLines) {
    RecordingPrinterPort port;
    PrinterChannel printer(port);
    // The format has no place before the point, so 9.5 does not fit and comes out as "%9.5000"
    // with the percent sign as the overflow mark. The first of the two blank lines ends the line
    // that "X" left open, so one empty line shows.
    printer.print("R", Using{".#### ", 9.5f}, "X").blankLines(2);
    printer.rule(5, '~').endForm();
    EXPECT_EQ(port.text(), "R%9.5000 X\r\n\r\n~~~~~\r\n\f\r\n");
    EXPECT_EQ(printer.column(), 0);
}

TEST(PrinterChannel, ItemRulesUseThePrintersOwnColumn) {
    RecordingPrinterPort port;
    PrinterChannel printer(port);
    // "COST" and " 1500 " fill 10 columns, and the zone pads to 14, so "X" is the 15th character.
    // Tab counts from 1: 24 spaces bring the line to 39 and "Y" is the 40th.
    printer.print("COST", Single(1500.0f), zone, "X", Tab{40}, "Y").endLine();
    EXPECT_EQ(port.text(), "COST 1500     X" + std::string(24, ' ') + "Y\r\n");
    // Double width and escape bytes do not move the column.
    RecordingPrinterPort ctl;
    PrinterChannel p2(ctl);
    // The literal is split so that "AB" is not read as more digits of the hex escape. Four bytes
    // go out and two of them count.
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
    // The flags are time-out, I/O error and paper out, in that order. An I/O error together with a
    // time-out counts as a device fault, and paper out without an I/O error raises nothing.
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
    // An empty text has no byte to send and still raises, so availability is checked before the
    // item is looked at.
    EXPECT_EQ(raisedCode([&] { printer.printText(""); }), errc::deviceUnavailable);
    EXPECT_EQ(raisedCode([&] { printer.endLine(); }), errc::deviceUnavailable);
    EXPECT_TRUE(port.bytes().empty());
}

TEST(PrinterChannel, AnItemsBytesGoToThePortInOneCall) {
    RecordingPrinterPort port;
    PrinterChannel printer(port);
    printer.printText(std::string(85, 'a'));
    // The 85 characters and the break after the 80th, 87 bytes together, go out in a single send.
    EXPECT_EQ(port.sends(), 1u);
    EXPECT_EQ(port.text(), std::string(80, 'a') + "\r\n" + std::string(5, 'a'));
    printer.print(Single(2.5f), zone, Tab{40}).endLine();
    // Four more sends: one each for the number, the zone, the tab and the line end.
    EXPECT_EQ(port.sends(), 5u);
    EXPECT_EQ(printer.column(), 0);
}

// A fault at byte k of an item leaves the column where the bytes before it put it.
TEST(PrinterChannel, AFaultSetsTheColumnToWhereTheBytesTakenLeftIt) {
    // After "aaaaa" the 77 characters would reach column 82, so that item starts on a new line.
    // The 82 characters do not fit on any line; they start at column 0 and are broken after the
    // 80th.
    const std::string b77(77, 'b'), b80(80, 'b'), b82(82, 'b');
    const struct {
        const char* name;
        std::string before, item;
        size_t failAt;  // in the item, from 1
        std::string taken;
        int column;
    } cases[] = {
        {"new line's carriage return", "aaaaa", b77, 1, "", 5}, {"new line's line feed", "aaaaa", b77, 2, "\r", 0},
        {"printable byte", "aaaaa", b77, 5, "\r\nbb", 2},       {"break's carriage return", "", b82, 81, b80, 80},
        {"break's line feed", "", b82, 82, b80 + "\r", 0},      {"byte after the break", "", b82, 84, b80 + "\r\nb", 1},
    };
    for (const auto& c : cases) {
        RecordingPrinterPort port;
        PrinterChannel printer(port);
        printer.printText(c.before);
        // The port counts from its first byte, so the bytes already printed are added: after
        // "aaaaa", byte 1 of the item is byte 6 of the port.
        port.failAt(c.before.size() + c.failAt, PortStatus{true, false, false});
        EXPECT_EQ(raisedCode([&] { printer.printText(c.item); }), errc::deviceTimeout) << c.name;
        EXPECT_EQ(port.text(), c.before + c.taken) << c.name;
        EXPECT_EQ(printer.column(), c.column) << c.name;
    }
    // A line end whose line feed fails still returned the carriage.
    RecordingPrinterPort port;
    // Byte 4 is the line feed, after "A", "B" and the carriage return.
    port.failAt(4, PortStatus{false, true, true});
    PrinterChannel printer(port);
    printer.printText("AB");
    EXPECT_EQ(raisedCode([&] { printer.endLine(); }), errc::outOfPaper);
    EXPECT_EQ(printer.column(), 0);
    printer.printText("C").endLine();
    // The failed line feed is not sent again; "C" follows the bare carriage return.
    EXPECT_EQ(port.text(), "AB\rC\r\n");
}

TEST(PrinterChannel, TheColumnSurvivesAFailureInTheMiddleOfALine) {
    RecordingPrinterPort port;
    port.failAt(10, PortStatus{true, false, false});
    PrinterChannel printer(port);
    EXPECT_EQ(raisedCode([&] { printer.printText("ABCDEFGHIJKL"); }), errc::deviceTimeout);
    EXPECT_EQ(port.text(), "ABCDEFGHI");
    EXPECT_EQ(printer.column(), 9);
    // The rest of the failed item is dropped, not kept for later: "Z" goes straight after "I", at
    // column 9.
    printer.printText("Z").endLine();
    EXPECT_EQ(port.text(), "ABCDEFGHIZ\r\n");
}

}  // namespace
}  // namespace hr::test
