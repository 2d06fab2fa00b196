// The table-driven quadro writers and the per-return driver.
#include <gtest/gtest.h>

#include "supporto.h"

#include "filing/filetelematico.h"
#include "filing/intermediari.h"
#include "filing/quadritelematico.h"
#include "framework/globals.h"

using namespace supporto;

namespace {


struct Quadri {
    std::unique_ptr<TSorgenteMemoria> s = Ufficio();
    QTemporaryDir dir;
    Quadri(const QHash<int, QString>& fr = {}) { AggiungiContribuente(*s, CF, "ALFA SRL", fr); }
    void Sezione(int id, const QString& tabella, const QString& mappa, const QList<QStringList>& righe)
    {
        s->DefinisciTabella(id, tabella, {"key1", "key2", "a", "b"});
        if (!mappa.isEmpty())
            {
            const QString q = mappa.right(2).toUpper();
            s->DefinisciFile(mappa + ".DEF", q + "001001|3|NU|\n" + q + "001002|4|AN|\n");
        }
        for (const QStringList& r : righe)
            s->AggiungiRiga(tabella, QStringList{CF} + r);
    }
    // The work lines of one quadro, written in the given mode.
    QByteArrayList Righe(const QString& codice, TargetTelematico t = STAMPA)
    {
        auto w = t == STAMPA ? ScrittoreStampa(*s, dir.path()) : ScrittoreTelematico(*s, dir);
        w->IniziaDichiarazione(CF);
        ScrivoQuadro(*w, *CercaQuadroTelematico(codice));
        segnalazioni = Testi(w->Segnalazioni());
        return w->RigheDettaglio();
    }
    QStringList segnalazioni;
};

} // namespace

TEST(QuadriTelematico, OneModulePerRowFromItsOwnRow)
{
    Quadri q;
    q.Sezione(17, "rk", "qrv-2025-RK", {{"3", "30", "TERZO"}, {"1", "10", "PRIMO"}, {"2", "20", ""}});
    EXPECT_EQ(q.Righe("RK"), (QByteArrayList{"1|RK001001              10|", "1|RK001002PRIMO|",
                                             "2|RK001001              20|", "3|RK001001              30|",
                                             "3|RK001002TERZO|"}));
    EXPECT_TRUE(q.segnalazioni.isEmpty());
}

TEST(QuadriTelematico, GapInElementsIsRefused)
{
    Quadri q;
    q.Sezione(17, "rk", "qrv-2025-RK", {{"1", "10", ""}, {"3", "30", ""}});
    EXPECT_TRUE(q.Righe("RK").isEmpty());
    EXPECT_EQ(q.segnalazioni, QStringList{"Contribuente 01111111111, quadro RK: gli elementi del quadro non sono "
                                          "numerati da 1 senza interruzioni (elemento 3 al posto di 2)"});
}

TEST(QuadriTelematico, NoRowsNoMapNeeded)
{
    Quadri q;
    q.Sezione(17, "rk", "", {});
    EXPECT_TRUE(q.Righe("RK").isEmpty());
    EXPECT_TRUE(q.segnalazioni.isEmpty());
    // With rows, a missing map is told once, for the whole run.
    q.s->AggiungiRiga("rk", QStringList{CF, "1", "5"});
    EXPECT_TRUE(q.Righe("RK").isEmpty());
    EXPECT_EQ(q.segnalazioni, QStringList{"File di configurazione Telematico non trovato: qrv-2025-RK.DEF"});
}

TEST(QuadriTelematico, SingleModuleQuadri)
{
    Quadri q;
    q.Sezione(15, "rx", "qrv-2025-rx", {{"1", "10", ""}, {"2", "20", ""}});
    EXPECT_EQ(q.Righe("RX"), QByteArrayList{"1|RX001001              10|"});

    q.Sezione(5, "rn", "qrv-2025-RN", {{"1", "7", ""}});
    EXPECT_EQ(q.Righe("RN"), QByteArrayList{"1|RN001001               7|"});
    q.s->DefinisciTabella(33, "tn", {"key1", "key2", "acconti"});
    q.s->AggiungiRiga("tn", {CF, "1", "X"});
    EXPECT_TRUE(q.Righe("RN").isEmpty());  // the advances are in TN

    q.Sezione(79, "vo", "iva-2025-Q-VO", {{"1", "9", ""}});
    EXPECT_TRUE(q.Righe("IV").isEmpty());  // box VO not set
    Quadri conVO({{106, "X"}});            // key12
    conVO.Sezione(79, "vo", "iva-2025-Q-VO", {{"1", "9", ""}});
    EXPECT_EQ(conVO.Righe("IV"), QByteArrayList{"1|VO001001               9|"});
}

TEST(QuadriTelematico, ExtraFieldsOfRFAndRU)
{
    // The activity code is RF's first box: the map leaves it out.
    const QString mappaRf = "RF002001|3|NU|\n";
    Quadri q;
    q.Sezione(6, "rf", "qrv-2025-rf", {{"1", "10", ""}});
    q.s->DefinisciFile("qrv-2025-rf.DEF", mappaRf);
    EXPECT_EQ(q.Righe("RF"), (QByteArrayList{"1|RF001001620100|", "1|RF002001              10|"}));

    q.Sezione(89, "ru", "qrv-2025-RU", {{"1", "10", "CREDITO"}});
    q.s->DefinisciTabella(89, "ru", {"key1", "key2", "a", "b", "ru001000"});
    q.s->AggiungiRiga("ru", QStringList{CF, "1", "10", "", "A1"});
    EXPECT_EQ(q.Righe("RU", TELEMATICO), QByteArrayList{"1|RU001001              10|"});
    EXPECT_EQ(q.Righe("RU", STAMPA), (QByteArrayList{"1|RU001000A1|", "1|RU001001              10|"}));

    Quadri senza;
    senza.s->DefinisciTabella(0, "anagrafica", ColonneRegistro());  // the registry emptied
    senza.Sezione(6, "rf", "qrv-2025-rf", {{"1", "10", ""}});
    senza.s->DefinisciFile("qrv-2025-rf.DEF", mappaRf);
    EXPECT_EQ(senza.Righe("RF"), QByteArrayList{"1|RF002001              10|"});
    EXPECT_EQ(senza.segnalazioni, QStringList{"Contribuente 01111111111, quadro RF, campo RF001001: il codice fiscale "
                                              "01111111111 non è presente in Anagrafica centrale"});
    // Switched off as the registry's own warning is.
    for (bool* interruttore : {&PrgConf.CommandLine.ExpoSV, &PrgConf.Impostazioni.Globale.DisabilitaSchedaAC}) {
        *interruttore = true;
        EXPECT_EQ(senza.Righe("RF"), QByteArrayList{"1|RF002001              10|"});
        EXPECT_TRUE(senza.segnalazioni.isEmpty());
        *interruttore = false;
    }
}

TEST(QuadriTelematico, DriverFollowsTheSelectionAndNotesISA)
{
    Quadri q({{108, "X"}, {40, "X"}});  // key14: ISA; F40: RF is filled
    q.Sezione(6, "rf", "qrv-2025-rf", {{"1", "10", ""}});
    q.s->DefinisciFile("qrv-2025-rf.DEF", "RF002001|3|NU|\n");
    q.Sezione(17, "rk", "qrv-2025-RK", {{"1", "5", ""}});
    auto w = ScrittoreStampa(*q.s, q.dir.path());
    w->StringaElaborazione = "RK#";
    bool isa = false;
    EXPECT_TRUE(ElaboroDichiarazione(*w, CF, &isa));
    EXPECT_TRUE(isa);
    EXPECT_FALSE(QFile(NomeFileComodo(q.dir.path(), CF, "B")).size() > 0);  // no "FR#": no record B
    EXPECT_EQ(LeggiFile(NomeFileComodo(q.dir.path(), CF, "C")), "1|RK001001               5|\r\n");

    IntermediarioAttivo = {};
    TOpzioniTelematico o;
    o.CartellaTemp = q.dir.path();
    o.NomeRisultato = q.dir.filePath("RSC25");
    const TEsitoTelematico e = CreaFileTelematico(*q.s, {CF}, o);
    ASSERT_TRUE(e.Completato) << e.Riepilogo().join('\n').toStdString();
    EXPECT_EQ(e.ListaCodiciISA, QStringList{CF});
}

TEST(QuadriTelematico, LandAndBuildingsOnlyForNonResidentEntities)
{
    struct Caso {
        QString inizio, natura;
        bool nonResidente;
    };
    const Caso casi[] = {{"01/01/2024", "35", true},  {"07/10/2015", "30", true},  {"07/10/2015", "45", true},
                         {"2024-01-01", "40", true},  {"06/10/2015", "35", false}, {"01/01/2024", "29", false},
                         {"01/01/2024", "46", false}, {"", "35", false},           {"01/01/2024", "", false}};
    for (const Caso& c : casi) {
        Quadri q;
        q.s->DefinisciTabella(3, "fr", {"key1", "daperiodo"});
        q.s->AggiungiRiga("fr", QStringList{CF, c.inizio});
        q.s->DefinisciTabella(500, "altri", {"key1", "cod_nat_gi"});
        q.s->AggiungiRiga("altri", QStringList{CF, c.natura});
        q.s->DefinisciTabella(50, "terreni", {"key1", "key2", "soggirpef", "titolo"});
        q.s->AggiungiRiga("terreni", QStringList{CF, "1", "X", "2"});
        auto w = ScrittoreStampa(*q.s, q.dir.path());
        w->IniziaDichiarazione(CF);
        EXPECT_EQ(IsNonResidenteDal2015(*w), c.nonResidente) << c.inizio.toStdString() << " " << c.natura.toStdString();
        // Only such entities file their land.
        EXPECT_EQ(q.Righe("RA"), c.nonResidente ? QByteArrayList{"1|RA001002               2|"} : QByteArrayList{})
            << c.inizio.toStdString();
        EXPECT_TRUE(q.segnalazioni.isEmpty());
        EXPECT_TRUE(q.Righe("RB").isEmpty());  // no building rows
        EXPECT_TRUE(q.segnalazioni.isEmpty());
    }
    // Missing from the central registry: not such an entity.
    Quadri q;
    q.s->DefinisciTabella(3, "fr", {"key1", "daperiodo"});
    q.s->AggiungiRiga("fr", QStringList{CF, "01/01/2024"});
    q.s->DefinisciTabella(0, "anagrafica", ColonneRegistro());
    auto w = ScrittoreStampa(*q.s, q.dir.path());
    w->IniziaDichiarazione(CF);
    EXPECT_FALSE(IsNonResidenteDal2015(*w));
}

TEST(QuadriTelematico, ModuleCountAndPerKeyCallback)
{
    Quadri q({{108, "X"}});  // key14: ISA
    q.Sezione(7, "rs", "", {{"1", "5", ""}, {"2", "6", ""}});
    q.s->AggiungiRiga("rs", QStringList{"02222222222", "1"});
    auto w = ScrittoreStampa(*q.s, q.dir.path());
    EXPECT_EQ(ContaModuli(7), 0);  // no writer
    {
        TTelematicoCorrente corrente(*w);
        EXPECT_EQ(GetTelematicoCorrente(), w.get());
        w->IniziaDichiarazione(CF);
        EXPECT_EQ(ContaModuli(7), 2);
        EXPECT_EQ(ContaModuli(17), 0);  // no such table

        w->StringaElaborazione = "RX#";
        EXPECT_EQ(ElaboroDichiarazione(CF, 0, 0), 0);
        EXPECT_EQ(w->ListaCodiciISA, QStringList{CF});  // noted on the run's own writer
    }
    EXPECT_EQ(GetTelematicoCorrente(), nullptr);  // the run is over
    EXPECT_EQ(ContaModuli(7), 0);
    EXPECT_EQ(ContaModuli(*w, 7), 2);
}
