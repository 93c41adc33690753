#include "printer/printer_port_selection.h"

#include <cstdlib>
#include <string_view>

#include "host/documents_directory.h"
#include "printer/device_printer_port.h"
#include "printer/file_printer_port.h"
#include "printer/looked_at_port.h"
#include "printer/no_printer_port.h"
#include "printer/port_module.h"
#include "text/printable_text.h"

namespace hr {

namespace {

std::string unknownForm(std::string_view value) {
    std::string message = std::string(printerSettingName) + "=\"" + printableText(value) + "\" is not understood; use ";
    for (size_t i = 0; i < printerSettingForms.size(); ++i) {
        // The last form is joined with "or", the others with commas: three forms read "a, b or c".
        if (i != 0) message += i + 1 == printerSettingForms.size() ? " or " : ", ";
        message += printerSettingForms[i].form;
    }
    return message;
}

// The target a value gives in form ("" for a form without one), or nullopt
// when the value is not of that form.
std::optional<std::string> targetIn(std::string_view value, std::string_view form) {
    const size_t colon = form.find(':');
    // A form without a colon must match the whole value; its empty target still counts as a match,
    // unlike nullopt.
    if (colon == std::string_view::npos) return value == form ? std::optional<std::string>("") : std::nullopt;
    const std::string_view prefix = form.substr(0, colon + 1);
    // The prefix keeps its colon, and something must follow it. With the form "x:NAME", "x:a:b"
    // gives "a:b", since only the form's first colon divides, while "x:" alone is refused.
    if (!value.starts_with(prefix) || value.size() == prefix.size()) return std::nullopt;
    return std::string(value.substr(prefix.size()));
}

}  // namespace

// Only a missing value means automatic; an empty one is matched against the forms like any other
// text. The first form that matches wins, so the table's order counts.
std::variant<PortChoice, std::string> parsePrinterSetting(const std::optional<std::string>& value) {
    if (!value) return PortChoice{PortChoice::Kind::automatic, {}};
    for (const PrinterSettingForm& form : printerSettingForms) {
        if (auto target = targetIn(*value, form.form)) return PortChoice{form.kind, std::move(*target)};
    }
    return unknownForm(*value);
}

// Tried in this order when nothing is chosen.
std::vector<std::string> defaultPrinterDevices() { return {"/dev/usb/lp0", "/dev/lp0"}; }

std::string defaultPdfDirectory() {
    const std::string documents = documentsDirectory();
    // Empty when there is no documents folder, which makes the automatic choice leave out PDF
    // files.
    return documents.empty() ? std::string() : documents + "/hearthreckoner";
}

PortPlaces PortPlaces::ofThisProgram() {
    return {defaultPrinterDevices(), portModuleDirectories(), defaultPdfDirectory()};
}

namespace {

// The setting as the user wrote it.
std::string settingText(const PortChoice& choice) {
    for (const PrinterSettingForm& form : printerSettingForms) {
        if (form.kind != choice.kind) continue;
        const std::string_view prefix = form.form.substr(0, form.form.find(':'));
        if (choice.target.empty()) return std::string(prefix);
        // A kind may have a form with a target and one without. A target that the bare form cannot
        // show is left for a later form of the same kind.
        if (form.form.find(':') != std::string_view::npos) return std::string(prefix) + ":" + choice.target;
    }
    return "unset";
}

OpenedPort fromModule(const char* module, const char* portName, const PortModuleRequest& request,
                      const PortPlaces& places, std::string where) {
    LoadedPort loaded = loadPortModule(module, request, places.moduleDirectories);
    // A port that was loaded may still be unavailable. It goes on with an empty notice, and its
    // own reason is read later; only a failed load writes the notice here.
    if (loaded.port) return {std::move(loaded.port), {}, std::move(where)};
    return {std::make_unique<NoPrinterPort>(), std::string(portName) + " is unavailable: " + loaded.failure,
            std::move(where)};
}

// The spooler's queue; its default queue is named as the spooler found it.
OpenedPort openSpooler(const std::string& queue, bool chosenByDefault, const PortPlaces& places, WaitWatch* watch) {
    if (!queue.empty()) {
        return fromModule("cups", "the spooler port", {queue, chosenByDefault, watch}, places,
                          "the spooler's queue " + queue);
    }
    OpenedPort opened =
        fromModule("cups", "the spooler port", {{}, chosenByDefault, watch}, places, "the spooler's default queue");
    // Only an available port is asked for its queue's name.
    const std::string found = opened.port->available() ? opened.port->queueName() : std::string();
    if (!found.empty()) opened.where += " " + found;
    return opened;
}

// Why a place an unset variable looked at was passed over.
std::string reasonFor(const OpenedPort& passed) {
    // A failed load has already put its reason in the notice; otherwise the port itself knows why.
    return passed.notice.empty() ? passed.where + ": " + passed.port->unavailableReason() : passed.notice;
}

// Unset: the first printer device that can be used, else the spooler's
// default queue, else PDF files in the documents folder. A place passed over
// is named in the notice only when none is left.
OpenedPort openFirstUsable(const PortPlaces& places, WaitWatch* watch, bool lookOnly) {
    std::vector<std::string> passedOver;
    for (const std::string& path : places.devices) {
        // A device that does not exist is not worth naming in the notice, so it is skipped without
        // a trace.
        if (!characterDeviceExists(path)) continue;
        std::unique_ptr<PrinterPort> device;
        // Both checks come before the port is made, so a path that fails either is not opened as a
        // printer. The null device then stands for that refusal below.
        if (!isOwnTerminal(path) && mayBePrinterDevice(path))
            device = std::make_unique<DevicePrinterPort>(path, byteWait, watch, lookOnly);
        if (device && device->available()) return {std::move(device), {}, "the printer device " + path};
        passedOver.push_back(path + ": " + (device ? device->unavailableReason() : "not a printer device"));
    }
    // A module that is missing is passed over quietly, unless none works.
    OpenedPort spooler = openSpooler({}, true, places, watch);
    if (spooler.port->available()) return spooler;
    passedOver.push_back(reasonFor(spooler));
    if (!places.pdfDirectory.empty()) {
        // Chosen by default, so the PDF port may make the folder at the first form instead of
        // requiring it now.
        OpenedPort pdf = fromModule("pdf", "the PDF port", {places.pdfDirectory, true, watch, lookOnly}, places,
                                    "PDF files in " + places.pdfDirectory);
        if (pdf.port->available()) return pdf;
        passedOver.push_back(reasonFor(pdf));
    }
    std::string notice = "no printer for this run: ";
    // The list holds at least the spooler's reason here. Two entries read "no printer for this
    // run: a; b".
    for (std::size_t i = 0; i < passedOver.size(); ++i) notice += (i == 0 ? "" : "; ") + passedOver[i];
    return {std::make_unique<NoPrinterPort>(), notice, "no printer"};
}

// Printed there, a form would be written over the program's own screen.
constexpr const char* ownTerminal = "the program's own terminal, not a printer";

OpenedPort openChosen(const PortChoice& choice, const PortPlaces& places, WaitWatch* watch, bool lookOnly) {
    using Kind = PortChoice::Kind;
    const std::string& target = choice.target;
    switch (choice.kind) {
        case Kind::file: {
            const std::string where = "the file " + target;
            // Checked before looking or opening, so both refuse the program's own terminal alike.
            if (isOwnTerminal(target)) return {std::make_unique<NoPrinterPort>(ownTerminal), {}, where};
            // Looking wraps only the verdict on the path; no file port is made.
            if (lookOnly) return {std::make_unique<LookedAtPort>(FilePrinterPort::whyNotUsable(target)), {}, where};
            return {std::make_unique<FilePrinterPort>(target, byteWait, watch), {}, where};
        }
        case Kind::device: {
            const std::string where = "the printer device " + target;
            if (isOwnTerminal(target)) return {std::make_unique<NoPrinterPort>(ownTerminal), {}, where};
            if (!mayBePrinterDevice(target))
                return {std::make_unique<NoPrinterPort>("not a printer device"), {}, where};
            return {std::make_unique<DevicePrinterPort>(target, byteWait, watch, lookOnly), {}, where};
        }
        case Kind::cups: return openSpooler(target, false, places, watch);
        case Kind::pdf:
            // Named by the user, so the folder must already be there: the PDF port does not make
            // it.
            return fromModule("pdf", "the PDF port", {target, false, watch, lookOnly}, places,
                              "PDF files in " + target);
        // Without a reason, so that a printer turned off on purpose brings no notice.
        case Kind::none: return {std::make_unique<NoPrinterPort>(), {}, "no printer"};
        case Kind::automatic: break;
    }
    return openFirstUsable(places, watch, lookOnly);
}

OpenedPort opened(const PortChoice& choice, const PortPlaces& places, WaitWatch* watch, bool lookOnly) {
    OpenedPort opened = openChosen(choice, places, watch, lookOnly);
    // A notice already written is kept, as it says more. Otherwise the port's reason is put after
    // the setting, as in "printer x:a: not a printer device"; an unavailable port that gives no
    // reason stays silent.
    if (opened.notice.empty() && !opened.port->available()) {
        const std::string reason = opened.port->unavailableReason();
        if (!reason.empty()) opened.notice = "printer " + settingText(choice) + ": " + reason;
    }
    return opened;
}

}  // namespace

OpenedPort openPrinterPort(const PortChoice& choice, const PortPlaces& places, WaitWatch* watch) {
    return opened(choice, places, watch, false);
}

OpenedPort lookAtPrinterPort(const PortChoice& choice, const PortPlaces& places) {
    // Nothing is printed when only looking, and no watch is passed, so no signal or typed break
    // ends a wait through one.
    return opened(choice, places, nullptr, true);
}

std::optional<std::string> printerSettingFromEnvironment() {
    // Copied, since the environment's own text may change later. A variable set to nothing gives
    // an empty string, not nullopt.
    if (const char* value = std::getenv(printerSettingName)) return std::string(value);
    return std::nullopt;
}

}  // namespace hr
