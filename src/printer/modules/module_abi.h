#pragma once

#include <string>

#include "devices/printer_port.h"
#include "devices/wait_watch.h"

namespace hr {

// What the program asks of a printer module when it opens its port.
struct PortModuleRequest {
    // The queue (spooler) or the directory (PDF); empty: the module's default.
    std::string target;
    // PDF: the directory need not exist yet; it is made at the first form.
    bool makeTarget = false;
    // What the port's waits keep to (a signal, a break typed); it outlives the port.
    WaitWatch* watch = nullptr;
};

// The one symbol each printer module exports. The version in its name keeps
// a module of another build from being taken for one of this build.
inline constexpr const char* portModuleEntryName = "hearthreckoner_printer_port_v1";

}  // namespace hr

// Opens the module's port; null when it cannot be made. The caller owns it.
extern "C" __attribute__((visibility("default"))) hr::PrinterPort* hearthreckoner_printer_port_v1(
    const hr::PortModuleRequest& request);
