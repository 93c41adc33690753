#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "paper/form_placement.h"

// The page the program runs in (page/hearthreckoner-page.js): its terminal,
// its keyboard, its speaker. Waiting calls hand the page's thread back to the
// browser until what they wait for has come.
namespace hr::page {

// Sends bytes to the page's terminal.
void write(std::string_view bytes);
// What was typed, in the order typed, in UTF-8: one key, or one run of pasted
// text, or at most most characters of it (each makes at most one key); empty
// when nothing is waiting. The page keeps the rest.
struct Typed {
    std::string text;
    bool whole = true;  // the key or the run ends here: nothing of it waits
};
Typed takeTyped(std::size_t most);
// Takes out the first Ctrl+C or Ctrl+\ of what the page still keeps; false when none is.
bool takeBreak();
// Until something is typed.
void waitForTyping();
// An idle wait: the page keeps taking keys meanwhile.
void sleep(std::chrono::milliseconds length);
// Hands the page's thread back for a moment, though keys are waiting: the
// page draws what was written and takes the keys pressed meanwhile. No wait
// (the print view keeps to the next).
void breathe();
// The page's clock, in milliseconds (the C++ clocks bring in far more code).
double millisecondsNow();
void errorTone();
// The colour (0-15) round the 80x25 screen.
void showBorder(int colour);
// What the touch keys type: a JSON object of each key's name ("F1".."F10",
// "Enter", "Esc", "Break") and the bytes the program reads for it.
void describeKeys(std::string_view keys);
// The key line's labels for the touch keys: a JSON array of ten strings.
void showKeyLabels(std::string_view labels);
// The entry now open takes a number (else any text): the device's keyboard to offer.
void entryTakesNumber(bool number);
// A paper a PDF saved in the page may be on, and where the form lands on it.
struct SavedPaper {
    paper::Paper sheet;
    paper::FormPlacement form;
};
// Hands the page a printed form's sheets (as sheetText writes them), titled
// and named for saving as given. Its print view shows them before the
// program next waits (for a key, a pause, a new run), and that wait begins
// when the user closes it. A saved PDF is on letter paper or on A4, as is the
// custom where the page is.
void printForm(std::string_view sheets, std::string_view title, std::string_view fileName,
                     const SavedPaper& letter, const SavedPaper& a4);
// The run is over with this status; the last screen stays. message says why
// when the program could not go on.
void ended(int status, const std::string& message);
// Until the page's button asks for a new run.
void waitForRestart();

}  // namespace hr::page
