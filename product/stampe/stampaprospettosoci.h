#pragma once
// The print of the shareholders' prospects over the returns the user ticks:
// one PDF per taxpayer with prospect rows, one page per shareholder on the
// template "qrv-2020-ps", listed in the run list of produced PDFs.

#include <QString>

#include "product/stampe/stampaperdichiarazione.h"

inline constexpr const char* kModelloProspettoSoci = "qrv-2020-ps";
inline constexpr const char* kTipoProspettoSoci = "Prospetto Soci";

// The prospects of one run.
class TStampaProspettoSoci : public TStampaPerDichiarazione {
public:
    using TStampaPerDichiarazione::TStampaPerDichiarazione;

    // The prospect of the return Key (its key1): no PDF without prospect
    // rows. Checked: the PDF goes to the documents folder; Archivio: a copy
    // to the document archive. Always 0.
    int CallbackStampaProspettoSoci(const QString& Key, bool Checked, bool Archivio);
    // The batch runner over the returns, "&Archivia stampa" its main box;
    // true when the batch ran to its end.
    bool StampaSelezione();
};

// The value of an amount as the page shows it: rounded to whole units, then
// with two decimals after a comma ("1234.56" -> "1235,00"); zero or empty
// shows nothing.
QString ImportoArrotondatoProspetto(const QString& Valore);

// Command "Prospetto soci": the batch over the program's database; the list
// of produced PDFs opens when the batch ran to its end and made prospects.
void ArchiviaStampaProspettoSoci();
