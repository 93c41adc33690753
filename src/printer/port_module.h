#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "printer/modules/module_abi.h"
#include "devices/printer_port.h"

namespace hr {

// A port opened from a printer module, or why there is none.
struct LoadedPort {
    std::unique_ptr<PrinterPort> port;  // null when the module could not give one
    std::string failure;                // then: why, in one line
};

// The file name of the printer module called name ("cups", "pdf").
std::string portModuleFile(std::string_view name);

// Where printer modules are looked for: beside the executable (the build
// tree), then in the installed module directory relative to it.
std::vector<std::string> portModuleDirectories();

// Loads the module from the first directory that holds it and opens its port.
// A module stays loaded for the rest of the run: the libraries it brings keep
// state of their own that must not be unmapped under them.
LoadedPort loadPortModule(std::string_view name, const PortModuleRequest& request,
                          const std::vector<std::string>& directories);

}  // namespace hr
