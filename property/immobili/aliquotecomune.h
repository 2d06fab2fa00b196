#pragma once
// The rows of the rates table for one municipality (key1 = its cadastral
// code), as both property screens read them: the rate rows (record type A)
// with their codes and sub-codes, the deduction rows (D) and the C row. One
// reader and one set of lookups and lists, so that land and buildings offer
// and find a rate the same way.

#include <QString>
#include <vector>

#include "framework/importo.h"
#include "masks/engine/campi.h"

namespace qrv::immobili {

struct TAliquotaComune {
    QString Codice, SubCodice, Descrizione;
    calcoli::TImporto Aliquota;
    // The rate as the table holds it ("0,76"), shown in the lists; empty for
    // a row built in memory, whose decimal is shown instead.
    QString AliquotaTesto{};
};
struct TDetrazioneComune {
    QString CodAliquota, SubAliquota, Codice, Descrizione;
    calcoli::TImporto Detrazione;
};
struct TRigheComune {
    QString Comune;
    bool RigaC = false;                  // the municipality's C row is there
    bool DetrazioneFinoImposta = false;  // its c_detrmax is set
    std::vector<TAliquotaComune> Aliquote;
    std::vector<TDetrazioneComune> Detrazioni;
    bool Tabella = true;                 // the rates table exists at all
};

// Codes of the rates table compare without regard to case or blanks and,
// when both are numbers, by value ("01" is "1").
bool StessoCodiceAliquota(const QString& a, const QString& b);

// The rates table's rows of a municipality (read with bound values);
// Tabella false when the property index names no rates table or it is not
// in the database.
TRigheComune LeggiRigheComune(const QString& Comune);

// The rate row for a code and sub-code; nullptr when none.
const TAliquotaComune* TrovaAliquota(const std::vector<TAliquotaComune>& Aliquote, const QString& Codice,
                                     const QString& SubCodice);
// The code has exactly one rate row and its sub-code is empty: the sub-code
// list is then locked and a sub-code on the row is cleared.
bool AliquotaSenzaSubCodice(const std::vector<TAliquotaComune>& Aliquote, const QString& Codice);
// The rate codes (rows with an empty sub-code) and the sub-codes of a code,
// as the lists show them: "description (rate%)".
calcoli::TListaVoci VociCodiciAliquota(const std::vector<TAliquotaComune>& Aliquote);
calcoli::TListaVoci VociSubAliquota(const std::vector<TAliquotaComune>& Aliquote, const QString& Codice);

// The same over all the rows of the municipality.
inline const TAliquotaComune* TrovaAliquota(const TRigheComune& Righe, const QString& Codice, const QString& SubCodice)
{
    return TrovaAliquota(Righe.Aliquote, Codice, SubCodice);
}
inline bool AliquotaSenzaSubCodice(const TRigheComune& Righe, const QString& Codice)
{
    return AliquotaSenzaSubCodice(Righe.Aliquote, Codice);
}
inline calcoli::TListaVoci VociCodiciAliquota(const TRigheComune& Righe) { return VociCodiciAliquota(Righe.Aliquote); }
inline calcoli::TListaVoci VociSubAliquota(const TRigheComune& Righe, const QString& Codice)
{
    return VociSubAliquota(Righe.Aliquote, Codice);
}

} // namespace qrv::immobili
