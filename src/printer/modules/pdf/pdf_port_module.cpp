// The PDF port as a module of its own, so that only a run that prints to PDF
// files loads cairo, fontconfig and libpaper.

#include "printer/modules/module_abi.h"
#include "printer/modules/pdf/pdf_printer_port.h"

extern "C" hr::PrinterPort* hearthreckoner_printer_port_v1(const hr::PortModuleRequest& request) {
    try {
        return new hr::PdfPrinterPort(request.target, request.makeTarget);
    } catch (...) {
        return nullptr;
    }
}
