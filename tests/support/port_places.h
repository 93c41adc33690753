#pragma once

#include <string>
#include <utility>
#include <vector>

#include "printer/printer_port_selection.h"

namespace hr::test {

// The places the tests open ports from: this build's printer modules, and
// only the devices and PDF folder a test names.
inline PortPlaces testPlaces(std::vector<std::string> devices = {}, std::string pdfDirectory = {}) {
    return {std::move(devices), {HEARTHRECKONER_TEST_MODULE_DIR}, std::move(pdfDirectory)};
}

}  // namespace hr::test
