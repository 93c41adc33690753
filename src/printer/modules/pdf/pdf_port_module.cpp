// The PDF port as a module of its own, so that only a run that prints to PDF
// files loads cairo, fontconfig and libpaper.

#include "printer/modules/module_abi.h"
#include "printer/modules/pdf/pdf_printer_port.h"

extern "C" hr::PrinterPort* HEARTHRECKONER_PORT_ENTRY(const hr::PortModuleRequest& request) {
    try {
        // The program's own folder is made at the first form; one the user names must be there.
        return new hr::PdfPrinterPort(request.target, request.chosenByDefault, request.lookOnly);
    } catch (...) {
        return nullptr;
    }
}
