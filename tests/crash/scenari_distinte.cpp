// The crash scenario of the breakdown lists: one list saved again and again
// by the program's own save, each time with other lines; after the kill the
// list must be one generation whole, the last acknowledged or the next.
#include <QDir>

#include "database/dbresources.h"
#include "property/f24/distintedati.h"
#include "tests/crash/scenari.h"

namespace crash {

namespace {

// Sets up, runs and checks a loop that keeps overwriting one breakdown list. Preparation makes a
// table with two lists, the worker points ScriviRigheDistinta at that table and announces each
// save before and after it, and the check reads both lists back. No record of the written rows is
// kept: they follow from the generation number alone, so generazioneDistinta supplies both the
// rows to save and the rows to expect.
const QString kTabellaDistinteCrash = QStringLiteral("prova_distinte");
const TChiaveDistinta kChiaveDistinteCrash{QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("RU512Altri"),
                                           QStringLiteral("20250630102030045")};

// Generation n has n % 7 + 3 lines "G<n>-<i>" of i + n/100 each.
QList<TRigaDistinta> generazioneDistinta(int n)
{
    QList<TRigaDistinta> righe;
    // Generation 8 has 8 % 7 + 3 = 4 lines, G8-1 to G8-4, of 1.08 to 4.08. The count changes at
    // each step, falling from nine to three at a multiple of seven, so the saves both lengthen and
    // shorten the list. The qint64 keeps n * 10000 from overflowing an int past n = 214748.
    for (int i = 1; i <= n % 7 + 3; ++i)
        righe.append({QStringLiteral("G%1-%2").arg(n).arg(i),
                      qrv::calcoli::TImporto(i) + qrv::calcoli::TImporto::DaMilionesimi(qint64(n) * 10000)});
    return righe;
}

void preparaDistinte(const Motore& m)
{
    QDir().mkpath(m.cartella);
    m.crea();
    m.esegui(QStringLiteral("create table ") + kTabellaDistinteCrash +
             QStringLiteral(" (key1 varchar(16), key2 varchar(20), key42 varchar(17), descriz varchar(100), "
                            "importo decimal(15,5) default 0)"));
    // Generation 0, and another list that the saves must never touch.
    for (const auto& [key42, n] : {std::pair{kChiaveDistinteCrash.Key42, 0}, std::pair{QStringLiteral("altra"), 0}})
        for (const TRigaDistinta& r : generazioneDistinta(n))
            m.esegui(QStringLiteral("insert into %1 values ('%2', '%3', '%4', '%5', %6)")
                         .arg(kTabellaDistinteCrash, kChiaveDistinteCrash.CodiceFiscale, kChiaveDistinteCrash.IdRigo,
                              key42, r.Descrizione, r.Importo.Testo()));
}

int lavoraDistinte(const Motore& m)
{
    connetti(m);
    // A copy taken before the replacement, so that the lambda can pass other ids to the former
    // function; looked up through dbResources() at call time, it would call itself without end.
    const auto nomi = qrv::dbResources().nomeTabella;
    qrv::dbResources().nomeTabella = [nomi](int id, bool b, const QString& f) {
        return id == IdResDistinte ? kTabellaDistinteCrash : nomi(id, b, f);
    };
    di(QStringLiteral("PRONTO"));
    for (int n = 1;; ++n) {
        // A kill between a finished save and its OK leaves generation n stored with n - 1
        // acknowledged, which is why the check also accepts ultimo + 1.
        di(QStringLiteral("INIZIO %1").arg(n));
        if (!ScriviRigheDistinta(kChiaveDistinteCrash, generazioneDistinta(n)))
            return 1;
        di(QStringLiteral("OK %1").arg(n));
    }
}

// The generation the lines of one list are, or -1 when they are not one whole.
int generazioneLetta(const QStringList& righe)
{
    if (righe.isEmpty())
        return -1;
    // "G8-1|1.08" gives "G8" and then 8. Text without a number gives 0, and the full comparison
    // below settles it.
    const int n = righe.first().section('|', 0, 0).section('-', 0, 0).mid(1).toInt();
    QStringList attese;
    for (const TRigaDistinta& r : generazioneDistinta(n))
        attese << r.Descrizione + QLatin1Char('|') + r.Importo.Testo();
    QStringList lette;
    for (const QString& r : righe)
        lette << r.section('|', 0, 0) + QLatin1Char('|') +
                     qrv::calcoli::TImporto::Da(r.section('|', 1, 1)).Testo();
    // The select sets no order, so both sides are sorted; duplicates stay in, so a row stored
    // twice fails just as a missing one does.
    lette.sort();
    attese.sort();
    return lette == attese ? n : -1;
}

QStringList verificaDistinte(const Motore& m, const Esito& e)
{
    if (const QStringList guasto = GuastoDiFondo(m, &e); !guasto.isEmpty())
        return guasto;
    const int ultimo = e.ultimoConfermato();
    auto lista = [&m](const QString& key42) {
        return m.righe(QStringLiteral("select descriz, importo from %1 where key42 = '%2'")
                           .arg(kTabellaDistinteCrash, key42));
    };
    QStringList problemi;
    const QStringList righe = lista(kChiaveDistinteCrash.Key42);
    const int n = generazioneLetta(righe);
    if (n < 0)
        problemi << QStringLiteral("distinta scritta a metà: %1").arg(righe.join(QLatin1Char(';')));
    else if (n != ultimo && n != ultimo + 1)
        problemi << QStringLiteral("distinta della generazione %1, confermata la %2").arg(n).arg(ultimo);
    // This list differs from the saved one in key42 alone, so it shows a save that overlooks that
    // key. Emptied, it reads as -1 and is reported too.
    if (generazioneLetta(lista(QStringLiteral("altra"))) != 0)
        problemi << QStringLiteral("l'altra distinta è stata toccata");
    return problemi;
}

} // namespace

Scenario scenarioDistinte()
{
    return {QStringLiteral("distinte"),
            QStringLiteral("una distinta salvata di continuo con righe diverse: dopo l'uccisione le righe di prima o "
                           "quelle nuove, intere; le altre distinte intatte"),
            preparaDistinte,
            [](const Motore& m) { return QStringList{QStringLiteral("lavora"), QStringLiteral("distinte")} + m.argomenti(); },
            100,
            1500,
            verificaDistinte,
            {},
            Partenza::Preparata,
            3};
}

int lavoraScenarioDistinte(const Motore& m) { return lavoraDistinte(m); }

} // namespace crash
