#include "printer/printer_port_selection.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "printer/device_printer_port.h"
#include "host/documents_directory.h"
#include "printer/file_printer_port.h"
#include "printer/no_printer_port.h"
#include "printer/port_module.h"

namespace hr {

namespace {

// The value is echoed in the message, so its control characters are shown
// escaped to keep the message on one line.
std::string printable(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code == 127) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", code);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string unknownForm(std::string_view value) {
    std::string message = std::string(printerSettingName) + "=\"" + printable(value) + "\" is not understood; use ";
    for (size_t i = 0; i < printerSettingForms.size(); ++i) {
        if (i != 0) message += i + 1 == printerSettingForms.size() ? " or " : ", ";
        message += printerSettingForms[i].form;
    }
    return message;
}

// The target a value gives in form ("" for a form without one), or nullopt
// when the value is not of that form.
std::optional<std::string> targetIn(std::string_view value, std::string_view form) {
    const size_t colon = form.find(':');
    if (colon == std::string_view::npos) return value == form ? std::optional<std::string>("") : std::nullopt;
    const std::string_view prefix = form.substr(0, colon + 1);
    if (!value.starts_with(prefix) || value.size() == prefix.size()) return std::nullopt;
    return std::string(value.substr(prefix.size()));
}

}  // namespace

std::variant<PortChoice, std::string> parsePrinterSetting(const std::optional<std::string>& value) {
    if (!value) return PortChoice{PortChoice::Kind::automatic, {}};
    for (const PrinterSettingForm& form : printerSettingForms) {
        if (auto target = targetIn(*value, form.form)) return PortChoice{form.kind, std::move(*target)};
    }
    return unknownForm(*value);
}

std::vector<std::string> defaultPrinterDevices() { return {"/dev/usb/lp0", "/dev/lp0"}; }

std::string defaultPdfDirectory() {
    const std::string documents = documentsDirectory();
    return documents.empty() ? std::string() : documents + "/hearthreckoner";
}

PortPlaces PortPlaces::ofThisProgram() {
    return {defaultPrinterDevices(), portModuleDirectories(), defaultPdfDirectory()};
}

OpenedPort openPrinterPort(const PortChoice& choice, const PortPlaces& places, WaitWatch* watch) {
    using Kind = PortChoice::Kind;
    const auto fromModule = [&](const char* module, const char* portName, PortModuleRequest request) -> OpenedPort {
        LoadedPort loaded = loadPortModule(module, request, places.moduleDirectories);
        if (loaded.port) return {std::move(loaded.port), {}};
        return {std::make_unique<NoPrinterPort>(), std::string(portName) + " is unavailable: " + loaded.failure};
    };
    switch (choice.kind) {
        case Kind::file: return {std::make_unique<FilePrinterPort>(choice.target, byteWait, watch), {}};
        case Kind::device: return {std::make_unique<DevicePrinterPort>(choice.target, byteWait, watch), {}};
        case Kind::cups: return fromModule("cups", "the spooler port", {choice.target, false, watch});
        case Kind::pdf: return fromModule("pdf", "the PDF port", {choice.target, false, watch});
        case Kind::none: return {std::make_unique<NoPrinterPort>(), {}};
        case Kind::automatic: break;
    }
    for (const std::string& path : places.devices) {
        if (characterDeviceExists(path)) return {std::make_unique<DevicePrinterPort>(path, byteWait, watch), {}};
    }
    // A fallback whose module is missing is passed over quietly, unless none works.
    OpenedPort spooler = fromModule("cups", "the spooler port", {{}, true, watch});
    if (spooler.port->available()) return spooler;
    std::string missing = spooler.notice;
    if (!places.pdfDirectory.empty()) {
        OpenedPort pdf = fromModule("pdf", "the PDF port", {places.pdfDirectory, true, watch});
        if (pdf.port->available()) return pdf;
        if (!pdf.notice.empty()) missing += (missing.empty() ? "" : "; ") + pdf.notice;
    }
    return {std::make_unique<NoPrinterPort>(), missing.empty() ? "" : "no printer for this run: " + missing};
}

std::optional<std::string> printerSettingFromEnvironment() {
    if (const char* value = std::getenv(printerSettingName)) return std::string(value);
    return std::nullopt;
}

}  // namespace hr
