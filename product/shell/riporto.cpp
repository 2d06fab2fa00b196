#include "product/shell/riporto.h"

#include <QHash>
#include <algorithm>
#include <functional>

#include "qrv_definizioni.h"

#include "database/dataapi.h"
#include "database/dbvalue.h"
#include "database/deffiles.h"
#include "database/resinfo.h"
#include "database/trasco.h"
#include "framework/importo.h"
#include "framework/messages.h"
#include "mainwindow/utilitadichiarazione.h"
#include "product/shell/anni.h"
#include "product/shell/servizi.h"

using qrv::calcoli::TImporto;

namespace {

constexpr int kRipFrontespizio = 3;
constexpr int kRipRN = 5;
constexpr int kRipRS2 = 8;
constexpr int kRipRX = 15;
constexpr int kRipAcconti = 16;
constexpr int kRipACDettaglio = 96;

constexpr TRiportoTabella kRiportate[] = {
    {3, "QRV-2025-FRD.TRC"},     {4, "QRV-2025-AMM.TRC"}, {5, "QRV-2025-rn.TRC"},
    {6, "QRV-2025-rf.trc"},      {7, "QRV-2025-rs.trc"},  {8, "QRV-2025-rs2.trc"},
    {33, "QRV-2025-tn.trc"},     {95, "qac-2025-anag.TRC"}, {96, "qac-2025-ac.TRC"},
};

// The tables whose compilation states the frontispiece's carry-over rebuilds,
// in this order: land, buildings and the other registry-linked tables.
constexpr int kStatiDopoFrontespizio[] = {50, 51, 93, 95, 96, 91, 90};

// This return's tax period ends in the year before the edition's.
constexpr int AnnoPeriodo = AnnoEdizione - 1;

// Rows read at a time by the corrections, as by the copy.
constexpr int kRigheBloccoRiporto = 500;

// Runs Fai on the rows of a select, a block of them at a time (the
// statement ends with its "order by", on columns no correction changes).
void perBlocchi(const QString& sql, const std::function<void(const std::vector<QStringList>&)>& Fai)
{
    for (int letti = 0;;) {
        qrv::TextResult r;
        if (!EseguiSelectTesto(sql + QStringLiteral(" limit %1 offset %2").arg(kRigheBloccoRiporto).arg(letti), {}, r))
            throw qrv::EEccezione(QStringLiteral("Lettura non riuscita: ") + sql);
        Fai(r.rows);
        letti += int(r.rows.size());
        if (int(r.rows.size()) < kRigheBloccoRiporto)
            return;
    }
}

// A correction that fails is reported under its name; the carry-over is
// then rolled back by the caller.
void correzione(const char* Nome, const std::function<void()>& Fai)
{
    try {
        Fai();
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QLatin1String(Nome));
        throw qrv::EAbort();
    }
}

// The period of each carried frontispiece moves on to this return's: its
// start and end dates, each distinct value at once, latest first so that a
// date moved is not moved again.
void spostaPeriodoRiportato()
{
    const QString tabella = GetNomeTabellaRes(kRipFrontespizio, 0);
    for (const char* c : {QRV_COL(3, "daperiodo"), QRV_COL(3, "aperiodo")}) {
        const QString campo = QLatin1String(c);
        qrv::TextResult r;
        if (!EseguiSelectTesto(QStringLiteral("select distinct ") + campo + QStringLiteral(" from ") + tabella, {}, r))
            throw qrv::EEccezione(QStringLiteral("Lettura non riuscita: ") + tabella);
        std::vector<QDate> date;
        for (const QStringList& riga : r.rows) {
            const QDate d = qrv::leggiData(riga.value(0));
            if (d.isValid() && DataPeriodoRiportata(d) != d)
                date.push_back(d);
        }
        std::sort(date.begin(), date.end(), std::greater<>());
        for (const QDate& d : date)
            if (!UpdateValoreCampo(tabella, campo, d, {campo}, {DataPeriodoRiportata(d)}))
                throw qrv::EEccezione(QStringLiteral("Scrittura non riuscita: ") + tabella);
    }
}

// An amount of last year's table of a section by taxpayer (the first row of
// each, the key's case aside): the sum of the columns given.
QHash<QString, TImporto> importiAnnoPrecedente(int IdRes, const QStringList& Colonne)
{
    QHash<QString, TImporto> importi;
    const QString inf = FileInfAnnoPrecedente();
    if (!EsisteTabellaIdRes(IdRes, inf, false))
        return importi;
    const QString tabella = GetNomeTabellaRes(IdRes, 0, inf);
    perBlocchi(QStringLiteral("select key1, ") + Colonne.join(QStringLiteral(", ")) + QStringLiteral(" from ") + tabella +
                   QStringLiteral(" order by key1"),
               [&](const std::vector<QStringList>& blocco) {
                   for (const QStringList& riga : blocco) {
                       const QString k = riga.value(0).trimmed().toUpper();
                       if (k.isEmpty() || importi.contains(k))
                           continue;
                       TImporto somma;
                       for (int i = 1; i < riga.size(); ++i)
                           somma = somma + TImporto::Da(riga.at(i));
                       importi.insert(k, somma);
                   }
               });
    return importi;
}

// RN of each carried taxpayer: the advances paid on last year's return and
// last year's credit from RX, when there are any.
void riportaAccontiECredito()
{
    const auto acconti =
        importiAnnoPrecedente(kRipAcconti, {QLatin1String(QRV_COL(16, "rata1irpeg")), QLatin1String(QRV_COL(16, "rata2irpeg"))});
    const auto crediti = importiAnnoPrecedente(kRipRX, {QLatin1String(QRV_COL(15, "rx001005"))});
    const QString tabella = GetNomeTabellaRes(kRipRN, 0);
    const QStringList campi{QLatin1String(QRV_COL(5, "rn2202")), QLatin1String(QRV_COL(5, "rn19"))};
    // A block of taxpayers read, its amounts written in one statement.
    perBlocchi(QStringLiteral("select distinct key1 from ") + tabella + QStringLiteral(" order by key1"),
               [&](const std::vector<QStringList>& blocco) {
                   std::vector<QVariantList> chiavi, valori;
                   for (const QStringList& riga : blocco) {
                       const QString k = riga.value(0);
                       const TImporto a = acconti.value(k.trimmed().toUpper());
                       const TImporto c = crediti.value(k.trimmed().toUpper());
                       if (a.Zero() && c.Zero())
                           continue;
                       chiavi.push_back({k});
                       valori.push_back({a.Zero() ? QVariant() : QVariant(a.Testo()), c.Zero() ? QVariant() : QVariant(c.Testo())});
                   }
                   if (!UpdateValoreCampoRighe(tabella, {QStringLiteral("key1")}, chiavi, campi, valori))
                       throw qrv::EEccezione(QStringLiteral("Scrittura non riuscita: ") + tabella);
               });
}

// The instalments of RS's second part: each line's number of instalments and
// the number of this year's one.
struct TRateRS2 {
    const char* Totale;
    const char* Rata;
};
constexpr TRateRS2 kRateRS2[] = {
    {QRV_COL(8, "rs_m370"), QRV_COL(8, "rs_m371")},     {QRV_COL(8, "rs_m2370"), QRV_COL(8, "rs_m2371")},
    {QRV_COL(8, "rs_m376"), QRV_COL(8, "rs_m377")},     {QRV_COL(8, "rs_m382"), QRV_COL(8, "rs_m383")},
    {QRV_COL(8, "rs_m388"), QRV_COL(8, "rs_m389")},     {QRV_COL(8, "rs_m6005"), QRV_COL(8, "rs_m6006")},
    {QRV_COL(8, "rs_m16005"), QRV_COL(8, "rs_m5003")},  {QRV_COL(8, "rs_m16006"), QRV_COL(8, "rs_m5008")},
    {QRV_COL(8, "rs_m16007"), QRV_COL(8, "rs_m3305")},  {QRV_COL(8, "rs_m8006"), QRV_COL(8, "rs_m8007")},
    {QRV_COL(8, "rs_m8014"), QRV_COL(8, "rs_m8015")},   {QRV_COL(8, "rs_m8022"), QRV_COL(8, "rs_m8023")},
    {QRV_COL(8, "rs_m8030"), QRV_COL(8, "rs_m8031")},
};

// Last year's instalment was the n-th of its total: this year's is the next,
// while there is one.
void avanzaRateRiportate()
{
    const QString tabella = GetNomeTabellaRes(kRipRS2, 0);
    QString colonne = QStringLiteral("key1, key2");
    for (const TRateRS2& r : kRateRS2)
        colonne += QStringLiteral(", ") + QLatin1String(r.Totale) + QStringLiteral(", ") + QLatin1String(r.Rata);
    QStringList rate;
    for (const TRateRS2& r : kRateRS2)
        rate << QLatin1String(r.Rata);
    // Every row read first (the select reads the counters the writes move
    // on), then each block's rows moved on in one statement.
    std::vector<std::vector<QVariantList>> chiavi(1), valori(1);
    perBlocchi(QStringLiteral("select ") + colonne + QStringLiteral(" from ") + tabella + QStringLiteral(" order by key1, key2"),
               [&](const std::vector<QStringList>& blocco) {
                   for (const QStringList& riga : blocco) {
                       QVariantList nuove;
                       bool una = false;
                       for (size_t i = 0; i < std::size(kRateRS2); ++i) {
                           const int totale = riga.value(int(2 + 2 * i)).trimmed().toInt();
                           const int rata = riga.value(int(3 + 2 * i)).trimmed().toInt();
                           nuove << (rata < totale ? QVariant(QString::number(rata + 1)) : QVariant());
                           una = una || rata < totale;
                       }
                       if (!una)
                           continue;
                       chiavi.back().push_back({riga.value(0), riga.value(1).trimmed().toInt()});
                       valori.back().push_back(std::move(nuove));
                   }
                   chiavi.emplace_back();
                   valori.emplace_back();
               });
    for (size_t b = 0; b < chiavi.size(); ++b)
        if (!UpdateValoreCampoRighe(tabella, {QStringLiteral("key1"), QStringLiteral("key2")}, chiavi[b], rate, valori[b]))
            throw qrv::EEccezione(QStringLiteral("Scrittura non riuscita: ") + tabella);
}

const TRiportoTabella* riportata(int IdTabella)
{
    for (const TRiportoTabella& t : kRiportate)
        if (t.IdRes == IdTabella)
            return &t;
    return nullptr;
}

} // namespace

std::span<const TRiportoTabella> TabelleRiportate()
{
    return kRiportate;
}

QDate DataPeriodoRiportata(const QDate& Data)
{
    if (Data.isValid() && (Data.year() == AnnoPeriodo - 1 || Data.year() == AnnoPeriodo - 2))
        return Data.addYears(1);
    return Data;
}

void RipresaAnnoPrecedente(int IdTabella)
{
    const TRiportoTabella* voce = riportata(IdTabella);
    if (!voce)
        return;
    const QString inf = FileInfAnnoPrecedente();
    if (inf.isEmpty() || !EsisteFileTabella(inf))
        return;
    const QString vecchia = GetNomeTabellaRes(IdTabella, 0, inf);
    const QString nuova = GetNomeTabellaRes(IdTabella, 0);
    // Nothing to carry: no question, no window.
    if (vecchia.isEmpty() || nuova.isEmpty() || GetNumeroRecord(vecchia) == 0 || GetNumeroRecord(nuova) > 0)
        return;
    if (IdTabella == kRipACDettaglio
        && ViewQueryMessaggioRighe({QStringLiteral("Si vogliono riportare in questa versione anche"),
                                    QStringLiteral("l'eventuale dettaglio del quadro AC?")},
                                   QStringLiteral("Riservato agli utenti dell'anno precedente"), mtWarning, {mbYes, mbNo}, mbNo)
               != mrYes)
        return;
    ApriAttesaGlobale(QString());
    bool riportato = false;
    try {
        // The corrections run inside the copy's transaction: one that fails
        // leaves the table as empty as the copy would.
        std::function<void()> completa;
        if (IdTabella == kRipFrontespizio)
            completa = [] { correzione("Elaboro Frontespizio", [] { spostaPeriodoRiportato(); }); };
        else if (IdTabella == kRipRN)
            completa = [] { correzione("riprendoacconti", [] { riportaAccontiECredito(); }); };
        else if (IdTabella == kRipRS2)
            completa = [] { correzione("TrascoOneriEnergia55", [] { avanzaRateRiportate(); }); };
        riportato = TrascoFiles(vecchia, nuova, QString::fromLatin1(voce->Mappa), false, true, completa);
    } catch (...) {
        riportato = false;
        GestisciEccezioneRighe(QStringLiteral("Ripresa 2024 2025"), {QStringLiteral("IdRes: ") + QString::number(IdTabella)});
    }
    if (riportato && IdTabella == kRipFrontespizio)
        for (int id : kStatiDopoFrontespizio)
            RicostuisciStatusCompletoByIdFile(id);
    ChiudiAttesaGlobale();
}

void InstallaServiziRiporto()
{
    auto& s = ServiziProdotto();
    s.RipresaAnnoPrecedente = RipresaAnnoPrecedente;
    // A table just made empty has no state to rebuild: no wait window at
    // each of a first start's tables.
    s.RicostuisciStatusCompletoByIdFile = [](int IdTabella) {
        const QString tabella = GetNomeTabellaRes(IdTabella, 0);
        if (IdTabella >= 3 && IdTabella <= 99 && !tabella.isEmpty() && EsisteTabella(tabella)
            && GetNumeroRecord(tabella) > 0)
            RicostuisciStatusCompletoByIdFile(IdTabella);
    };
    s.ImpostaStatiAnnoPrecedente = ImpostaStatiAnnoPrecedente;
}
