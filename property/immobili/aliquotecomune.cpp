/*
 * Loads one municipality's rows of the rates table into memory and answers questions about its
 * rates from that copy. LeggiRigheComune splits the database rows by record type into rates,
 * deductions and the C flags; the lookups and list builders then work on the rate vector without
 * going back to the database. Wherever rate codes are compared they go through
 * StessoCodiceAliquota, so a code offered by a list is also found by the lookup.
 */
#include "property/immobili/aliquotecomune.h"

#include "database/dataapi.h"
#include "property/aliquoteimu/righealiquote.h"

namespace qrv::immobili {

using calcoli::TImporto;
using calcoli::TListaVoci;

namespace {

constexpr int kIdResAliquote = 111;

bool stessoSubCodice(const QString& a, const QString& b)
{
    // Sub-codes compare as text only: "01" and "1" differ here, although they are equal as rate
    // codes.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString voceAliquota(const TAliquotaComune& a)
{
    const QString aliquota = a.AliquotaTesto.trimmed().isEmpty() ? a.Aliquota.Testo() : a.AliquotaTesto.trimmed();
    return a.Descrizione.trimmed() + QStringLiteral(" (") + aliquota + QStringLiteral("%)");
}

} // namespace

bool StessoCodiceAliquota(const QString& a, const QString& b)
{
    const QString x = a.trimmed(), y = b.trimmed();
    bool nx = false, ny = false;
    const int ix = x.toInt(&nx), iy = y.toInt(&ny);
    // Both must convert for the comparison by value; "01" against "1A" falls through to the text
    // comparison.
    if (nx && ny)
        return ix == iy;
    return x.compare(y, Qt::CaseInsensitive) == 0;
}

TRigheComune LeggiRigheComune(const QString& Comune)
{
    TRigheComune r;
    r.Comune = Comune.trimmed();
    const QString t = TabellaImmobili(kIdResAliquote);
    // Stored before the early return, so a caller can tell a missing table from a municipality
    // without rows.
    r.Tabella = !t.isEmpty() && EsisteTabella(t);
    if (!r.Tabella || r.Comune.isEmpty())
        return r;
    qrv::ResultSet rs;
    if (!EseguiSelectParametri(QStringLiteral("select tiporec, c_detrmax, a_codaliq, a_subaliq, a_aliquota, a_descraliq, "
                                              "d_codaliq, d_subaliq, d_coddetraz, d_detrazione, d_descrdetr from ")
                                   + t + QStringLiteral(" where upper(key1) = ? order by tiporec, key2"),
                               {r.Comune.toUpper()}, rs, false))
        return r;
    const auto v = [](const qrv::Row& riga, int i) {
        // Values are taken by position, so the indexes below must follow the column order of the
        // select.
        const QVariant& x = riga.at(size_t(i));
        return x.isNull() ? QString() : x.toString().trimmed();
    };
    for (const qrv::Row& riga : rs.rows) {
        const QString tipo = v(riga, 0).toUpper();
        if (tipo == QLatin1String("C")) {
            r.RigaC = true;
            r.DetrazioneFinoImposta = !v(riga, 1).isEmpty();
        } else if (tipo == QLatin1String("A")) {
            // The rate is kept twice: as an amount for computing and as the original text for the
            // lists.
            r.Aliquote.push_back({v(riga, 2), v(riga, 3), v(riga, 5), TImporto::Da(v(riga, 4)), v(riga, 4)});
        } else if (tipo == QLatin1String("D")) {
            r.Detrazioni.push_back({v(riga, 6), v(riga, 7), v(riga, 8), v(riga, 10), TImporto::Da(v(riga, 9))});
        }
    }
    return r;
}

const TAliquotaComune* TrovaAliquota(const std::vector<TAliquotaComune>& Aliquote, const QString& Codice,
                                     const QString& SubCodice)
{
    for (const TAliquotaComune& a : Aliquote)
        if (StessoCodiceAliquota(a.Codice, Codice) && stessoSubCodice(a.SubCodice, SubCodice))
            return &a;
    return nullptr;
}

bool AliquotaSenzaSubCodice(const std::vector<TAliquotaComune>& Aliquote, const QString& Codice)
{
    int n = 0;
    bool vuoto = false;
    for (const TAliquotaComune& a : Aliquote)
        if (StessoCodiceAliquota(a.Codice, Codice)) {
            ++n;
            // Overwritten at each match; it is meaningful only because the result also requires n
            // to be 1.
            vuoto = a.SubCodice.trimmed().isEmpty();
        }
    return n == 1 && vuoto;
}

TListaVoci VociCodiciAliquota(const std::vector<TAliquotaComune>& Aliquote)
{
    TListaVoci l;
    for (const TAliquotaComune& a : Aliquote)
        if (a.SubCodice.trimmed().isEmpty())
            l.append({a.Codice.trimmed(), voceAliquota(a)});
    return l;
}

TListaVoci VociSubAliquota(const std::vector<TAliquotaComune>& Aliquote, const QString& Codice)
{
    TListaVoci l;
    if (Codice.trimmed().isEmpty())
        return l;
    for (const TAliquotaComune& a : Aliquote)
        if (StessoCodiceAliquota(a.Codice, Codice))
            l.append({a.SubCodice.trimmed(), voceAliquota(a)});
    return l;
}

} // namespace qrv::immobili
