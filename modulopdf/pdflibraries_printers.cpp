// The printers, through Qt's print support (CUPS underneath).
#include "modulopdf/pdflibraries.h"

#include <QDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

QString qrv::PdfLibraries::defaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

bool qrv::PdfLibraries::defaultPrinterDuplex() const
{
    const QPrinterInfo p = QPrinterInfo::defaultPrinter();
    return !p.isNull() && p.defaultDuplexMode() != QPrinter::DuplexNone;
}

bool qrv::PdfLibraries::choosePrinter(QWidget* parent, QString* name) const
{
    QPrinter printer;
    QPrintDialog dialogo(&printer, parent);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    if (name)
        *name = printer.printerName();
    return true;
}
