#pragma once

#include "common/single.h"
#include "console/console.h"
#include "console/printer_channel.h"
#include "devices/clock.h"
#include "devices/printer_port.h"
#include "devices/terminal.h"
#include "shell/menu_labels.h"
#include "shell/menu_table.h"
#include "shell/places.h"
#include "shell/user_settings.h"

namespace hr {

// The run of the program and everything that lives for the whole of it.
class Program {
public:
    Program(Terminal& terminal, PrinterPort& printerPort, const Clock& clock, MenuTable menu);

    // Start-up, then the main menu loop; leaves only by ProgramEnd.
    [[noreturn]] void run();

    Console& console() { return console_; }
    PrinterChannel& printer() { return printer_; }
    UserSettings& settings() { return settings_; }
    MenuTable menu() const { return menu_; }
    const MenuLabels& menuLabels() const { return menuLabels_; }
    MenuLabels& menuLabels() { return menuLabels_; }
    Single& runningTotal() { return runningTotal_; }
    const Clock& clock() const { return clock_; }

    // The statement now running, named by the standard report: one of the
    // shell's places, or step n of the running menu function.
    void at(int placeNumber) { place_ = placeNumber; }
    void step(int number) { place_ = functionBase() + number; }
    int place() const { return place_; }
    // The first place of the menu function now running: that of its menu number.
    int functionBase() const { return place::functionBase(runningFunction_); }

    // An idle pause of count steps (2222 is about a second).
    void waitDelay(int count);
    // The pause of about a second that lets a refusal be read before the screen moves on.
    void pauseBriefly() { waitDelay(2222); }

private:
    Console console_;
    PrinterChannel printer_;
    const Clock& clock_;
    MenuTable menu_;
    UserSettings settings_;
    MenuLabels menuLabels_;
    Single runningTotal_ = 0.0f;
    int place_ = 0;
    int runningFunction_ = 0;
};

}  // namespace hr
