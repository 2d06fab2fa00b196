#include "product/calcoli/calcoloprospettosoci.h"

#include "framework/importo.h"
#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

// The company's totals of TN's first row, in the order of ColonneTN().
const char* const kTotaliTN[] = {
    QRV_COL(33, "tn1501"), QRV_COL(33, "tn1602"), QRV_COL(33, "tn0901"), QRV_COL(33, "tn1301"),
    QRV_COL(33, "tn1402"), QRV_COL(33, "tn1701"), QRV_COL(33, "tn2201"), QRV_COL(33, "tn2202"),
    QRV_COL(33, "tn2203"), QRV_COL(33, "tn2205"), QRV_COL(33, "tn2301"), QRV_COL(33, "tn2302"),
    QRV_COL(33, "tn2303"), QRV_COL(33, "tn2305"), QRV_COL(33, "tn2401"), QRV_COL(33, "tn2402"),
    QRV_COL(33, "tn2403"), QRV_COL(33, "tn2405"),
};
constexpr int kNumTotaliTN = int(std::size(kTotaliTN));

// Lines 30 to 33: the shareholder's tax code, share of the profits, share of
// the losses, income or loss.
const char* const kSociTN[4][4] = {
    {QRV_COL(33, "tn_m176"), QRV_COL(33, "tn3002"), QRV_COL(33, "tn3003"), QRV_COL(33, "tn_m179")},
    {QRV_COL(33, "tn_m181"), QRV_COL(33, "tn3102"), QRV_COL(33, "tn3103"), QRV_COL(33, "tn_m184")},
    {QRV_COL(33, "tn_m186"), QRV_COL(33, "tn3202"), QRV_COL(33, "tn3203"), QRV_COL(33, "tn_m189")},
    {QRV_COL(33, "tn_m191"), QRV_COL(33, "tn3302"), QRV_COL(33, "tn3303"), QRV_COL(33, "tn_m194")},
};

// The prospect's amount columns that are a total's share, with the total's
// place in kTotaliTN (-1: RF's minimum income).
struct TQuotaProspetto {
    const char* Colonna;
    int Totale;
};
const TQuotaProspetto kQuote[] = {
    {QRV_COL(63, "rigo6"), -1},     {QRV_COL(63, "rigo7"), 0},      {QRV_COL(63, "redd11"), 8},
    {QRV_COL(63, "redd12"), 9},     {QRV_COL(63, "redd21"), 12},    {QRV_COL(63, "redd22"), 13},
    {QRV_COL(63, "redd31"), 16},    {QRV_COL(63, "redd32"), 17},    {QRV_COL(63, "rigo8"), 1},
    {QRV_COL(63, "rigo9"), 2},      {QRV_COL(63, "rigo10"), 3},     {QRV_COL(63, "altricred"), 4},
    {QRV_COL(63, "ace"), 5},
};
// The foreign states and years, copied as they are.
const std::pair<const char*, int> kTestiTotali[] = {
    {QRV_COL(63, "stato1"), 6}, {QRV_COL(63, "anno1"), 7},  {QRV_COL(63, "stato2"), 10},
    {QRV_COL(63, "anno2"), 11}, {QRV_COL(63, "stato3"), 14}, {QRV_COL(63, "anno3"), 15},
};

QVariant numeroOVuoto(const QString& Testo)
{
    return Testo.trimmed().isEmpty() ? QVariant() : QVariant(ImportoProspetto(Testo));
}

} // namespace

double ImportoProspetto(const QString& Testo)
{
    return TImporto::Da(Testo.trimmed()).ToDouble();
}

const QStringList& ColonneCreditiRS()
{
    static const QStringList c{QRV_COL(7, "rs114002"), QRV_COL(7, "rs114003"), QRV_COL(7, "rs114004"),
                               QRV_COL(7, "rs114006"), QRV_COL(7, "rs115002"), QRV_COL(7, "rs115003"),
                               QRV_COL(7, "rs115004"), QRV_COL(7, "rs115006")};
    return c;
}

const QStringList& ColonneImportiRM()
{
    static const QStringList c{QRV_COL(24, "rm0101"), QRV_COL(24, "rm0105"), QRV_COL(24, "rm0201"),
                               QRV_COL(24, "rm0205"), QRV_COL(24, "rm0301"), QRV_COL(24, "rm0305"),
                               QRV_COL(24, "rm0401"), QRV_COL(24, "rm0405")};
    return c;
}

const QStringList& ColonneTN()
{
    static const QStringList c = [] {
        QStringList l;
        for (const char* t : kTotaliTN)
            l << QString::fromLatin1(t);
        for (const auto& socio : kSociTN)
            for (const char* s : socio)
                l << QString::fromLatin1(s);
        return l;
    }();
    return c;
}

QList<TCreditoProspetto> CreditiProspetto(const QList<QStringList>& RigheRS, const QList<QStringList>& RigheRM)
{
    QList<TCreditoProspetto> crediti;
    for (int r = 0; r < RigheRS.size() && r < 3; ++r) {
        const QStringList& riga = RigheRS[r];
        for (int linea = 0; linea < 2; ++linea) {
            const int b = linea * 4;
            const QString codice = riga.value(b).trimmed();
            if (codice.isEmpty())
                continue;
            crediti.append({codice, riga.value(b + 1).trimmed(), riga.value(b + 2).trimmed(),
                            ImportoProspetto(riga.value(b + 3)), 0});
        }
    }
    for (const QStringList& rm : RigheRM)
        for (TCreditoProspetto& c : crediti)
            for (int linea = 0; linea < 4; ++linea)
                if (rm.value(linea * 2).trimmed() == c.Codice)
                    c.Importo16 = ImportoProspetto(rm.value(linea * 2 + 1));
    return crediti;
}

QList<TRigaProspetto> RigheProspettoSoci(const TDatiProspettoSoci& Dati)
{
    const QList<TCreditoProspetto> crediti = CreditiProspetto(Dati.RigheRS, Dati.RigheRM);
    const int k = crediti.isEmpty() ? 1 : int(crediti.size());
    QStringList totali;
    QList<TRigaProspetto> righe;
    for (int r = 0; r < Dati.RigheTN.size(); ++r) {
        const QStringList& tn = Dati.RigheTN[r];
        if (r == 0)
            totali = tn.mid(0, kNumTotaliTN);
        for (int socio = 0; socio < 4; ++socio) {
            const int b = kNumTotaliTN + socio * 4;
            const QString codiceFiscale = tn.value(b).trimmed();
            if (codiceFiscale.isEmpty())
                continue;
            const double quota = ImportoProspetto(tn.value(b + 1));
            for (int n = 0; n < k; ++n) {
                TRigaProspetto riga{{QString::fromLatin1(QRV_COL(63, "pr0000")), codiceFiscale}};
                if (n == 0) {
                    riga.append({QString::fromLatin1(QRV_COL(63, "rigo1")), numeroOVuoto(tn.value(b + 3))});
                    riga.append({QString::fromLatin1(QRV_COL(63, "rigo2")), numeroOVuoto(tn.value(b + 1))});
                    riga.append({QString::fromLatin1(QRV_COL(63, "rigo3")), numeroOVuoto(tn.value(b + 2))});
                    for (const TQuotaProspetto& q : kQuote) {
                        const double base =
                            q.Totale < 0 ? Dati.RedditoMinimo : ImportoProspetto(totali.value(q.Totale));
                        riga.append({QString::fromLatin1(q.Colonna), base * quota / 100});
                    }
                    // TN keeps an empty year as 0, which is no year.
                    for (const auto& [colonna, totale] : kTestiTotali) {
                        const QString t = totali.value(totale).trimmed();
                        const bool vuoto = t.isEmpty() || t == QLatin1String("0");
                        riga.append({QString::fromLatin1(colonna), vuoto ? QVariant() : QVariant(t)});
                    }
                }
                if (n < crediti.size()) {
                    const TCreditoProspetto& c = crediti[n];
                    riga.append({QString::fromLatin1(QRV_COL(63, "rigo12")), c.Codice});
                    riga.append({QString::fromLatin1(QRV_COL(63, "rigo13")), c.Col13});
                    riga.append({QString::fromLatin1(QRV_COL(63, "rigo14")), c.Col14});
                    riga.append({QString::fromLatin1(QRV_COL(63, "rigo15")), c.Importo15});
                    riga.append({QString::fromLatin1(QRV_COL(63, "rigo16")), c.Importo16});
                }
                righe.append(riga);
            }
        }
    }
    return righe;
}

} // namespace qrv::calcoli
