/*
 * Prints a reminder that tells a client when to apply for a mortgage and which papers to bring.
 * Tables hold the prompts and the fixed checklist lines; one loop stores each answer through a
 * member pointer, and printChecklist prints the two halves of the list around the fee line. All
 * answers are in one MemoEntries before the form is started, so no question interrupts the
 * printing.
 */
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/line_entry.h"
#include "reports/reports.h"
#include "shell/printer_gate.h"
#include "shell/program.h"

namespace hr {

namespace {

// What the realtor types; printed exactly as typed.
struct MemoEntries {
    std::string clientName;
    // Printed twice, in the FROM line and in the closing line with the phone number.
    std::string realtorName;
    std::string realtorPhone;
    std::string appointmentDate;
    std::string appointmentTime;
    // Kept as text because nothing is calculated from it. The form puts the dollar sign in front,
    // so 275.00 typed here prints as $275.00.
    std::string applicationFeeText;
};

// One question and the place for its answer. The member pointer names a field without naming an
// object, which lets the table be a constant while each run fills its own MemoEntries.
struct MemoEntry {
    std::string_view text;
    std::string MemoEntries::*field;
};

// The order of the rows is the order of the questions. A new row is asked without a change to the
// loop, but its answer reaches the paper only if runApplicationMemo prints the field.
constexpr std::array memoEntries{
    MemoEntry{"Client's Name ", &MemoEntries::clientName},
    MemoEntry{"Realtor's Name ", &MemoEntries::realtorName},
    MemoEntry{"Realtor's Phone Number ", &MemoEntries::realtorPhone},
    MemoEntry{"Date Application is to be taken ", &MemoEntries::appointmentDate},
    MemoEntry{"Time Application is to be taken ", &MemoEntries::appointmentTime},
    MemoEntry{"APPLICATION FEE ", &MemoEntries::applicationFeeText},
};

// A fixed line of the checklist, tabulated to its column first unless that is 0.
struct ChecklistLine {
    // 0 means that no tab is sent and the text starts where the line starts.
    int column;
    // An empty text makes a blank line, since the line is ended all the same.
    std::string_view text;
};

// The list is split in two because the fee line between the halves carries typed text, which a
// constant table cannot hold.
constexpr std::array checklistBeforeFee{
    ChecklistLine{0, "Name, Address and Phone Number of Present Employer"},
    ChecklistLine{0, ""},
    ChecklistLine{0, "If with present employeer less than 2 years:"},
    ChecklistLine{0, "  Name, Address and Phone Number of Previous Employeer"},
    ChecklistLine{0, ""},
    ChecklistLine{0, "Present Home Address"},
    ChecklistLine{0, "If there less than 2 years, Previous Home Address"},
    ChecklistLine{0, ""},
    ChecklistLine{0, "W-2 Forms from the past 2 years."},
    ChecklistLine{0, ""},
    ChecklistLine{0, "Name, Address, Account Number and Balance of --"},
    ChecklistLine{25, "Checking Accounts"},
    ChecklistLine{25, "Savings Accounts"},
    ChecklistLine{25, "IRA Accounts"},
    ChecklistLine{25, "Certificates of Deposit"},
    ChecklistLine{25, "Car Loans"},
    ChecklistLine{25, "Present Home Mortgage"},
    ChecklistLine{25, "Credit Cards"},
    ChecklistLine{25, "Other Loans"},
    ChecklistLine{0, ""},
    ChecklistLine{0, "Original Signed Contract on property mortgage is for"},
    ChecklistLine{0, ""},
    ChecklistLine{0, "Contract on Sale of Present Home if it is to be used as a"},
    ChecklistLine{10, "down payment source"},
    ChecklistLine{0, ""},
};

// The first four rows belong to the fee line printed just before them: they say what the fee
// includes, so this table must follow it directly.
constexpr std::array checklistAfterFee{
    ChecklistLine{25, "Includes:"},
    ChecklistLine{25, "Application Processing"},
    ChecklistLine{25, "Home Appraisal"},
    ChecklistLine{25, "Credit Report"},
    ChecklistLine{0, ""},
    ChecklistLine{0, "Credit References --"},
    ChecklistLine{10, "Name, Address & Account Numbers of Satisfied Loans"},
    ChecklistLine{0, ""},
    ChecklistLine{0, "Other Assets - Life insurance, Stocks, Bonds, Etc"},
    ChecklistLine{0, ""},
    ChecklistLine{0, "If part of income is derived from Alimony Payments --"},
    ChecklistLine{10, "Copy of divorce decree"},
    ChecklistLine{0, ""},
    ChecklistLine{0, "If paying alimony --"},
    ChecklistLine{10, "Recent cancelled check of Alimony & Child Support"},
    ChecklistLine{10, "If paid through a court, name & address of court."},
    ChecklistLine{0, ""},
    ChecklistLine{0, "If you've ever been Bankrupt, Copy of Bankruptcy Papers."},
};

// Prints the rows in table order, one line each. A row {25, "Car Loans"} is tabbed to column 25
// first, while a row with column 0 goes out without a tab.
void printChecklist(PrinterChannel& out, std::span<const ChecklistLine> lines) {
    for (const ChecklistLine& line : lines) {
        if (line.column != 0) out.tabTo(line.column);
        out.print(line.text).endLine();
    }
}

}  // namespace

void runApplicationMemo(Program& program) {
    Console& con = program.console();
    PrinterChannel& out = program.printer();
    MemoEntries memo;

    program.step(1);
    con.clearScreen();
    con.hideKeyLine();

    program.step(2);
    // The printer is checked before the first question, so that nobody types six answers for a
    // memo that cannot be printed.
    if (refusedWithoutPrinter(program, PrinterGate{"THIS FUNCTION REQUIRES A PRINTER ", "HIT <--' TO CONTINUE "})) {
        return;
    }

    program.step(3);
    con.blankLines(2);
    con.print("A P P L Y I N G    F O R   Y O U R   M O R T G A G E    L O A N").endLine();

    program.step(4);
    for (const MemoEntry& entry : memoEntries) {
        con.endLine();
        con.print(entry.text);
        // The member access binds first: entry.field is looked up, and then .* applies it to memo.
        // The answer is stored unchecked, so an empty one leaves a gap in the printed sentence.
        memo.*entry.field = readText(con);
    }

    program.step(5);
    con.locate(23, 1);
    con.print("Adjust paper, hit <--' to print").endLine();
    // Serves as a pause for the paper; the number read is not used.
    readNumber(con);

    program.step(6);
    out.startForm(FormKind::applicationMemo);
    out.print("           M O R T G A G E   A P P L I C A T I O N    M E M O").endLine();
    out.rule(79, '-');
    out.endLine();
    out.print("TO:   ", memo.clientName).endLine();
    out.print("FROM:  ", memo.realtorName).endLine();
    out.endLine();
    // With 10:30 and May 5 typed, this reads "at 10:30 on May 5,". The time is printed before the
    // date although it is asked after it.
    out.print("This is to remind you that at ", memo.appointmentTime, " on ", memo.appointmentDate, ",").endLine();
    out.print("you have an appointment to apply for your mortgage loan.").endLine();
    out.endLine();
    out.print("So that your loan may be processed without delay, you should bring the ").endLine();
    out.print("following information with you:").endLine();
    out.rule(79, '-');
    out.blankLines(2);

    program.step(7);
    printChecklist(out, checklistBeforeFee);
    program.step(8);
    // This line has to stand between the two lists, as the second one opens with what the fee
    // includes.
    out.print("Application Fee of $", memo.applicationFeeText).endLine();
    program.step(9);
    printChecklist(out, checklistAfterFee);
    out.rule(79, '-');
    out.blankLines(2);

    program.step(10);
    out.print("In case of any questions call me, ", memo.realtorName, " at ", memo.realtorPhone).endLine();
    out.endForm();
    out.endForm();

    program.step(11);
    con.programMenuKeys();
}

}  // namespace hr
