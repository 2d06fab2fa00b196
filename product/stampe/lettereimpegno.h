#pragma once
// Two batch commands of the common menu over the returns the user ticks:
// "Firma dichiarazione" ticks each return's signature flag and, when the
// engagement has a date, the intermediary's; "Lettera Impegno" prints, for
// each return entrusted to an intermediary, a one-page engagement letter on
// its template ("2025-letteraimpegno-red"), one PDF per return, listed in
// the run list of produced PDFs.

#include <QString>

#include "product/stampe/stampaperdichiarazione.h"

// The template of the letter and the kind of document its PDFs are.
inline constexpr const char* kModelloLetteraImpegno = "2025-letteraimpegno-red";
inline constexpr const char* kTipoLetteraImpegno = "Impegno";

// The flags of the return Key (its key1, in any case): key16 "X", and key17
// "X" when the date of the engagement (key5) is there. A key without a return
// changes nothing. Always 0.
int CallbackFirmaAutomatica(const QString& Key, bool Checked, bool Archivio);
// Asks, then runs CallbackFirmaAutomatica over the returns the user ticks.
void FirmaAutomatica();

// The letters of one run.
class TLettereImpegno : public TStampaPerDichiarazione {
public:
    using TStampaPerDichiarazione::TStampaPerDichiarazione;

    // The letter of the return Key: nothing for a return without an
    // intermediary (key4). Checked: the PDF goes to the documents folder;
    // Archivio: a copy to the document archive. Always 0.
    int CallbackLetteraImpegno(const QString& Key, bool Checked, bool Archivio);
    // The batch runner over the returns, "&Archivia" ticked at first; true
    // when the batch ran to its end.
    bool StampaSelezione();
};

// Command "Lettera Impegno": the batch over the program's database; the list
// of produced PDFs opens when the batch ran to its end and made letters.
void StampaLettereImpegno();
