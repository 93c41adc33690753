#pragma once

#include <string>

#include "devices/printer_port.h"
#include "devices/wait_watch.h"

namespace hr {

// What the program asks of a printer module when it opens its port: what was
// chosen, and how. Each module makes of it what its port needs.
struct PortModuleRequest {
    // The queue (spooler) or the directory (PDF); empty: none named.
    std::string target;
    // The program chose this port itself, as its default; the user named none.
    bool chosenByDefault = false;
    // What the port's waits keep to (a signal, a break typed); it outlives the port.
    WaitWatch* watch = nullptr;
    // Only looked at (--check-printer): the port says whether it could be used
    // and makes, empties and removes nothing.
    bool lookOnly = false;
};

}  // namespace hr

// The one symbol each printer module exports. The build names it after the
// program's version (HEARTHRECKONER_PORT_ENTRY, hearthreckoner_printer_port_3_0_0),
// so that a module of another version, whose request and port may be laid out
// otherwise, is never called.
#ifndef HEARTHRECKONER_PORT_ENTRY
#error "HEARTHRECKONER_PORT_ENTRY names the module entry; link hearthreckoner_module_abi"
#endif

#define HEARTHRECKONER_NAME_TEXT(name) #name
#define HEARTHRECKONER_ENTRY_TEXT(name) HEARTHRECKONER_NAME_TEXT(name)

namespace hr {
inline constexpr const char* portModuleEntryName = HEARTHRECKONER_ENTRY_TEXT(HEARTHRECKONER_PORT_ENTRY);
}  // namespace hr

// Opens the module's port; null when it cannot be made. The caller owns it.
// What the request's watch throws while the port is opened comes through.
extern "C" __attribute__((visibility("default"))) hr::PrinterPort* HEARTHRECKONER_PORT_ENTRY(
    const hr::PortModuleRequest& request);
