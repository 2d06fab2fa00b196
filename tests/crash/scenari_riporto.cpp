// The crash harness's case of the carry-over from last year: the worker
// carries last year's RF (the widest section) into this year's table over and
// over, emptying it between two runs, through the program's own carry-over.
// After the kill this year's table holds none of last year's rows or all of
// them, each with the carried-over mark: never a table copied in part.
#include <QCoreApplication>
#include <QDir>

#include "database/dataapi.h"
#include "database/deffiles.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "product/shell/anni.h"
#include "product/shell/riporto.h"
#include "tests/crash/scenari.h"

namespace crash {

namespace {

constexpr int kRigheRiporto = 600;
constexpr int kResRiporto = 6;
const QString kInfRiporto = QStringLiteral("qrv-2024.inf");

// A definition file stored as a start stores it.
bool memorizzaRiporto(const QString& nome)
{
    const QString t = GetNomeFileTabella(nome);
    return Definizioni().Esiste(nome) && (EsisteTabella(t) || CreaFileTabella(t)) &&
           AggiornaFileTabella(t, nome.toLower(), Definizioni().Testo(nome), QStringLiteral("20250101080000"));
}

int lavoraRiporto(const Motore& m)
{
    // The test edition's definitions, which the build writes beside the tests.
    Definizioni().AggiungiCartella(QCoreApplication::applicationDirPath() + QStringLiteral("/../../resources/precedente"));
    PrgConf.Dirs.Temp = m.cartella + QStringLiteral("/temp/");
    QDir().mkpath(PrgConf.Dirs.Temp);
    if (!AvviaProgramma(m))
        return 1;
    ImpostaAnniPrecedenti(QString(), QString());
    const char* mappa = nullptr;
    for (const TRiportoTabella& t : TabelleRiportate())
        if (t.IdRes == kResRiporto)
            mappa = t.Mappa;
    if (!mappa)
        return 1;
    if (!ImpiantoFatto()) {
        if (!memorizzaRiporto(kInfRiporto) || !memorizzaRiporto(QLatin1String(mappa)))
            return 1;
        // Last year's table, made and filled as that edition's start and sections did.
        if (!CreaResInfoList(kInfRiporto) || !CreaTabellaDaIdRes(kResRiporto, QString(), QString(), false, true))
            return 1;
        FreeResInfoList();
        if (!CreaResInfoList(PrgConf.NomeFileRes) || !CreaTabellaDaIdRes(kResRiporto, QString(), QString(), false, true))
            return 1;
    }
    const QString vecchia = GetNomeTabellaRes(kResRiporto, 0, kInfRiporto);
    const QString nuova = GetNomeTabellaRes(kResRiporto, 0);
    if (vecchia.isEmpty())
        return 1;
    if (!ImpiantoFatto()) {
        // In one operation of the engine, as the carry-over writes its rows.
        std::vector<qrv::Row> righe;
        for (int i = 1; i <= kRigheRiporto; ++i)
            righe.push_back({QStringLiteral("CR%1").arg(i, 14, 10, QChar('0')), i, 1000 + i, "C", "mario"});
        if (!GetUniDB()->InserisciRighe(vecchia, {"key1", "rf004001", "rf005001", "newstatus", "username"}, righe))
            return 1;
    }
    DiTabelle({kResRiporto});
    Pronto();
    for (int n = 1;; ++n) {
        if (!EseguiSQL(QStringLiteral("delete from ") + nuova))
            return 1;
        di(QStringLiteral("INIZIO %1").arg(n));
        RipresaAnnoPrecedente(kResRiporto);
        if (GetNumeroRecord(nuova) != kRigheRiporto)
            return 1;
        di(QStringLiteral("OK %1").arg(n));
    }
}

QStringList verificaRiporto(const Motore& m, const Esito& e)
{
    if (const QStringList guasto = GuastoDiFondo(m, &e); !guasto.isEmpty())
        return guasto;
    const QString tabella = TabelleDette(e).value(0);
    if (tabella.isEmpty())
        return e.ucciso ? QStringList() : QStringList{QStringLiteral("il lavoro non è partito")};
    const QStringList r = m.righe(QStringLiteral("select count(*), sum(case when username = 'mario VRZ-QRV' then 1 else 0 end), "
                                                 "sum(rf005001) from %1")
                                      .arg(tabella));
    const QStringList v = r.value(0).split('|');
    const int righe = v.value(0).toInt();
    if (righe == 0)
        return {};
    QStringList problemi;
    if (righe != kRigheRiporto)
        problemi << QStringLiteral("tabella riportata a metà: %1 righe di %2").arg(righe).arg(kRigheRiporto);
    if (v.value(1).toInt() != righe)
        problemi << QStringLiteral("righe senza il segno del riporto: %1 di %2").arg(righe - v.value(1).toInt()).arg(righe);
    const double attesa = 1000.0 * kRigheRiporto + kRigheRiporto * (kRigheRiporto + 1) / 2.0;
    if (righe == kRigheRiporto && v.value(2).toDouble() != attesa)
        problemi << QStringLiteral("importi riportati diversi: %1 invece di %2").arg(v.value(2)).arg(attesa);
    return problemi;
}

} // namespace

Scenario scenarioRiporto()
{
    Scenario s = ScenarioDaVuoto(QStringLiteral("riporto"),
            QStringLiteral("la tabella RF dell'anno precedente riportata di continuo in quella di quest'anno, svuotata "
                           "tra un riporto e l'altro: dopo l'uccisione nessuna riga o tutte, con il segno del riporto"),
            500, 4000, verificaRiporto);
    s.partenza = Partenza::Impiantata;
    s.passi = 2;
    return s;
}

int lavoraScenarioRiporto(const Motore& m) { return lavoraRiporto(m); }

} // namespace crash
