// The shared checks of the product layer, the frontispiece's option boxes and
// the property work tables.
#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "product/shell/flagfrontespizio.h"
#include "product/shell/immobili.h"
#include "product/shell/servizi.h"
#include "product/shell/verifiche.h"
#include "tests/product/ambiente.h"

using namespace qrvtest;

TEST(VerificheProdotto, DateComparisons)
{
    struct Caso {
        const char* data;
        const char* riferimento;
        bool maggioreUguale;
        bool minore;
    };
    const Caso casi[] = {
        {"07/10/2015", "07/10/2015", true, false},
        {"06/10/2015", "07/10/2015", false, true},
        {"01/01/2016", "07/10/2015", true, false},
        {"31/12/2014", "01/01/2015", false, true},  // the year counts before the day
        {"", "07/10/2015", false, false},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(DataMaggioreUguale(c.data, c.riferimento), c.maggioreUguale) << c.data;
        EXPECT_EQ(DataMinoreDi(c.data, c.riferimento), c.minore) << c.data;
    }
    EXPECT_FALSE(DataMinoreDi("01/01/2020", ""));
}

class Verifiche : public ProdottoTest {};
QRV_DB_SUITE(Verifiche);

TEST_P(Verifiche, NonResidentSinceOctober2015NeedsBothThePeriodAndTheLegalNature)
{
    struct Caso {
        const char* daperiodo;
        const char* natura;
        bool atteso;
    };
    const Caso casi[] = {
        {"07/10/2015", "30", true}, {"01/01/2024", "45", true}, {"01/01/2024", "29", false},
        {"01/01/2024", "46", false}, {"06/10/2015", "35", false}, {"", "35", false},
        {"01/01/2024", "", false},  // an empty code reads as 0
    };
    anagrafica(QString());
    const QString fd = GetNomeTabellaRes(3), altro = GetNomeTabellaRes(500);
    for (const Caso& c : casi) {
        aggiorna(fd, {QStringLiteral("daperiodo")}, {c.daperiodo[0] ? QVariant(QString::fromLatin1(c.daperiodo)) : QVariant()});
        aggiorna(altro, {QStringLiteral("cod_nat_gi")}, {QString::fromLatin1(c.natura)});
        EXPECT_EQ(IsNonResidenteDal2015(), c.atteso) << c.daperiodo << " " << c.natura;
    }
    // A company without a frontispiece row is never one.
    EliminaRecords(fd, QStringLiteral("key1"), Contribuente);
    aggiorna(altro, {QStringLiteral("cod_nat_gi")}, {QStringLiteral("35")});
    EXPECT_FALSE(IsNonResidenteDal2015());
}

TEST_P(Verifiche, ATaxpayersRowReadsAsADatasetOfItsTextReadsIt)
{
    // The values of the row as a query of the text with the code written in
    // gives them through GetValoreCampo: a date, a text, an empty column and
    // a name in capitals.
    anagrafica(QString());
    const QString fd = GetNomeTabellaRes(3);
    aggiorna(fd, {QStringLiteral("daperiodo"), QStringLiteral("denominazi"), QStringLiteral("situazione")},
             {QStringLiteral("07/10/2015"), QStringLiteral("ROSSI SRL"), QVariant()});
    const QStringList campi{QStringLiteral("daperiodo"), QStringLiteral("denominazi"), QStringLiteral("situazione"),
                            QStringLiteral("DENOMINAZI")};
    QVariantList letti;
    bool trovata = false;
    ASSERT_TRUE(LeggiRigaDichiarante(fd, Contribuente, campi, letti, trovata));
    EXPECT_TRUE(trovata);
    TUniQuery* q = EseguiQuery(QStringLiteral("select ") + campi.join(QLatin1Char(',')) + QStringLiteral(" from ") + fd +
                               QStringLiteral(" where key1 = ") + Virgolette(Contribuente));
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(letti.size(), campi.size());
    for (qsizetype i = 0; i < campi.size(); ++i) {
        const QVariant atteso = GetValoreCampo(q, campi[i], QVariant());
        EXPECT_EQ(letti[i].typeId(), atteso.typeId()) << qPrintable(campi[i]);
        EXPECT_EQ(letti[i], atteso) << qPrintable(campi[i]);
    }
    ChiudiQuery(q);
    EXPECT_EQ(TestoValore(letti[0]), QStringLiteral("07/10/2015"));
    EXPECT_FALSE(letti[2].isValid());
    // Another code has no row; a table without a name is no read.
    ASSERT_TRUE(LeggiRigaDichiarante(fd, QStringLiteral("ALTRO"), campi, letti, trovata));
    EXPECT_FALSE(trovata);
    EXPECT_TRUE(letti.isEmpty());
    EXPECT_FALSE(LeggiRigaDichiarante(QString(), Contribuente, campi, letti, trovata));
}

// More shapes of read than the texts kept, each read twice, in turns: every
// statement is the text the builders make for its table and columns, and
// its values are those columns' values, whichever texts were kept or let go.
TEST_P(Verifiche, EveryShapeOfATaxpayersReadSendsItsOwnText)
{
    anagrafica(QString());
    const QString fd = GetNomeTabellaRes(3), rs = GetNomeTabellaRes(7);
    aggiorna(fd, {QStringLiteral("denominazi"), QStringLiteral("situazione"), QStringLiteral("traspare")},
             {QStringLiteral("ROSSI SRL"), QStringLiteral("1"), QStringLiteral("X")});
    inserisci(rs, {QStringLiteral("key1")}, {Contribuente});
    const QHash<QString, QString> valori{{"key1", Contribuente},       {"denominazi", "ROSSI SRL"},
                                         {"situazione", "1"},          {"traspare", "X"},
                                         {"consolida", QString()}};
    const QStringList colonne = valori.keys();
    struct Forma {
        QString tabella;
        QStringList campi;
    };
    // Every non-empty subset of the columns on the frontispiece (31), in
    // two orders for the pairs, and the key alone on RS.
    QList<Forma> forme;
    for (int maschera = 1; maschera < (1 << colonne.size()); ++maschera) {
        QStringList campi;
        for (int i = 0; i < colonne.size(); ++i)
            if (maschera & (1 << i))
                campi << colonne[i];
        forme << Forma{fd, campi};
        if (campi.size() == 2)
            forme << Forma{fd, {campi[1], campi[0]}};
    }
    forme << Forma{rs, {QStringLiteral("key1")}};
    QStringList inviate;
    qrv::DbConnection::setMonitor([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("select")))
            inviate << sql;
    });
    for (int giro = 0; giro < 2; ++giro)
        for (const Forma& f : forme) {
            inviate.clear();
            QVariantList letti;
            bool trovata = false;
            const QString caso = f.tabella + QLatin1Char(' ') + f.campi.join(QLatin1Char(','));
            ASSERT_TRUE(LeggiRigaDichiarante(f.tabella, Contribuente, f.campi, letti, trovata)) << qPrintable(caso);
            ASSERT_TRUE(trovata) << qPrintable(caso);
            ASSERT_EQ(inviate.size(), 1) << qPrintable(caso);
            // The monitor shows the statement with its value written in.
            EXPECT_EQ(inviate[0].toStdString(), (SQLSelect(f.campi) + SQLFrom(f.tabella) +
                                                 QStringLiteral("where key1 = '") + Contribuente + QLatin1Char('\''))
                                                    .toStdString())
                << qPrintable(caso);
            ASSERT_EQ(letti.size(), f.campi.size()) << qPrintable(caso);
            for (qsizetype i = 0; i < f.campi.size(); ++i)
                EXPECT_EQ(TestoValore(letti[i]), valori.value(f.campi[i])) << qPrintable(caso + f.campi[i]);
        }
    qrv::DbConnection::setMonitor(nullptr);
}

TEST_P(Verifiche, RS78DataAndAMissingRowReadAsAnEmptySection)
{
    const QString rs = GetNomeTabellaRes(7);
    // No RS row: the section is simply not filled in, as an empty row.
    EXPECT_TRUE(VerificaDatiRS78());
    inserisci(rs, {QStringLiteral("key1")}, {Contribuente});
    EXPECT_TRUE(VerificaDatiRS78());  // 0 >= 0

    struct Caso {
        const char* colonna;
        const char* valore;
        bool atteso;
    };
    // Start from a row where every condition fails (rf85eff < rf85pres), then one condition at a time.
    const Caso casi[] = {
        {"rf7801", "", false},   {"rf7801", "1", true},   {"statup", "X", true},   {"rf116004n", "1", true},
        {"impegno", "X", true},  {"rf7801b", "2", true},  {"rf7801b", "99", true}, {"rf7801b", "1", false},
        {"rf7801b", "4", false}, {"rf7805", "1", true},   {"rf7805", "2", false},
    };
    for (const Caso& c : casi) {
        aggiorna(rs, {"rf7801", "rf116004n", "rf7805", "rf85eff", "rf85pres", "statup", "rf7801b", "impegno"},
                 {"", "", "", 10.0, 20.0, "", "", ""});
        aggiorna(rs, {QString::fromLatin1(c.colonna)}, {QString::fromLatin1(c.valore)});
        EXPECT_EQ(VerificaDatiRS78(), c.atteso) << c.colonna << "=" << c.valore;
    }
    aggiorna(rs, {"rf85eff", "rf85pres"}, {20.0, 20.0});
    EXPECT_TRUE(VerificaDatiRS78());
}

TEST_P(Verifiche, ValuesInCPOrRFLine57)
{
    struct Caso {
        double cp1, cp7, rfa, rfb, rfd;
        bool atteso;
    };
    const Caso casi[] = {
        {100, -50, 0, 0, 0, true}, {100, -100, 0, 0, 0, false}, {0, 0, 10, -5, 0, true},
        {0, 0, 10, -10, 0, false}, {0, 0, 0, 0, 1, true},       {0, 0, 0, 0, 0, false},
    };
    EXPECT_FALSE(EsistonoValoriCPRF57());  // no rows at all
    inserisci(GetNomeTabellaRes(27), {QStringLiteral("key1")}, {Contribuente});
    inserisci(GetNomeTabellaRes(6), {QStringLiteral("key1")}, {Contribuente});
    for (const Caso& c : casi) {
        aggiorna(GetNomeTabellaRes(27), {"cp001001", "cp007001"}, {c.cp1, c.cp7});
        aggiorna(GetNomeTabellaRes(6), {"rf057003a", "rf057003b", "rf057003d"}, {c.rfa, c.rfb, c.rfd});
        EXPECT_EQ(EsistonoValoriCPRF57(), c.atteso) << c.cp1 << " " << c.cp7 << " " << c.rfa << " " << c.rfd;
    }
}

TEST_P(Verifiche, OptionBoxesOfTheFrontispiece)
{
    const QString fd = GetNomeTabellaRes(3);
    aggiorna(fd, {"key10", "key12", "key14", "key15"}, {"S", "", "X", "X"});
    // Any text counts as set; no message when it is.
    EXPECT_TRUE(CheckFlagFrontespizio(ffIndicatori, true));
    EXPECT_TRUE(CheckFlagFrontespizio(ffISA, false, Contribuente));
    // A missing box: false, told only when asked.
    EXPECT_FALSE(CheckFlagFrontespizio(ffAC, false));
    dialoghi().expect(QStringLiteral("Flag \"VO\" non inserito nel frontespizio"));
    EXPECT_FALSE(CheckFlagFrontespizio(ffVO, true));
    ASSERT_FALSE(dialoghi().shown().empty());
    EXPECT_EQ(dialoghi().shown().back().icon, qrv::DialogIcon::Warning);
    EXPECT_EQ(dialoghi().shown().back().text.split(QRegularExpression("\r?\n")),
              QStringList({"Flag \"VO\" non inserito nel frontespizio", "", "Verificare la sezione \"Tipo dichiarazione\""}));
    EXPECT_FALSE(CheckFlagFrontespizio(ffIVA, false, QStringLiteral("ALTRO")));
    // ISA wins over PARAMETRI.
    bool isa = false, parametri = true;
    CosaHoBarratoParametriOStudiFRD(Contribuente, isa, parametri);
    EXPECT_TRUE(isa);
    EXPECT_FALSE(parametri);
    EXPECT_TRUE(BarratoParametriOStudiFRD(Contribuente));
    double importo = -1;
    EXPECT_EQ(AvvisoIsaNonBarrato(importo), 0);
    EXPECT_EQ(importo, 0);
    aggiorna(fd, {"key14", "key15"}, {"", ""});
    EXPECT_FALSE(BarratoParametriOStudiFRD(Contribuente));
    dialoghi().expect(QStringLiteral("Non è stata barrata la casella \"ISA\" nel frontespizio"));
    AvvisoIsaNonBarrato(importo);
}

TEST_P(Verifiche, SumOfAColumnOverTheTaxpayersRows)
{
    EXPECT_EQ(SommaCampoDichiarante(QString(), QStringLiteral("rf062001")), 0);
    const QString rf = GetNomeTabellaRes(6);
    EXPECT_EQ(SommaCampoDichiarante(rf, QStringLiteral("rf062001")), 0);
    inserisci(rf, {"key1", "rf062001"}, {Contribuente, 125.5});
    inserisci(rf, {"key1", "rf062001"}, {QStringLiteral("ALTRO"), 1000.0});
    EXPECT_DOUBLE_EQ(SommaCampoDichiarante(rf, QStringLiteral("rf062001")), 125.5);
}

TEST_P(Verifiche, SectorStudiesTableMissingIsTold)
{
    dialoghi().expect(QStringLiteral("Tabella non ancora disponibile..."));
    VediTabellaStudi();
}

// Land and buildings flagged for the return, main elements each followed by
// their continuations, renumbered with the source's number kept.
TEST_P(Verifiche, PropertyWorkTablesKeepMainElementsWithTheirContinuations)
{
    const QString fab = GetNomeTabellaRes(51);
    struct Riga {
        int key2;
        const char* id;
        const char* continua;
        const char* irpef;
        const char* impresa;
    };
    const Riga righe[] = {
        {1, "F1", "", "X", ""},  {2, "F2", "", "", "X"},  // not for the return: its continuation stays out too
        {3, "C2", "F2", "X", "X"}, {4, "C1", "F1", "X", ""}, {5, "F3", "", "X", "X"}, {6, "C3", "F3", "X", ""},
        {7, "C1B", "F1", "X", ""},
    };
    for (const Riga& r : righe)
        inserisci(fab, {"key1", "key2", "idfabbrica", "idcontinua", "soggirpef", "soggimpr"},
                  {Contribuente, r.key2, r.id, r.continua, r.irpef, r.impresa});
    inserisci(fab, {"key1", "key2", "idfabbrica", "soggirpef"}, {QStringLiteral("ALTRO"), 1, "Z", "X"});

    auto ordine = [&](int tipo) {
        const QString t = QStringLiteral("#FabbricatiIrpef");
        EXPECT_TRUE(GeneraTabellaImmobiliIrpef(tipo, t));
        QStringList out;
        TUniQuery* q = EseguiQuery(QStringLiteral("select key2, key2orig from #FabbricatiIrpef order by key2"));
        for (q->First(); !q->Eof(); q->Next())
            out << q->Field(0)->AsString() + ":" + q->Field(1)->AsString();
        ChiudiQuery(q);
        EliminaTabella(t);
        return out.join(' ');
    };
    EXPECT_EQ(ordine(tiFabbricati), "1:1 2:4 3:7 4:5 5:6");
    EXPECT_EQ(ordine(tiFabbricatiSocieta), "1:2 2:3 3:5");  // soggimpr, not soggirpef

    // No land: an empty work table.
    ASSERT_TRUE(GeneraTabellaImmobiliIrpef(tiTerreni, QStringLiteral("#TerreniIrpef")));
    EXPECT_EQ(valore("select count(*) from #TerreniIrpef").toInt(), 0);
    EliminaTabella(QStringLiteral("#TerreniIrpef"));
}

// A taxpayer without flagged buildings has nothing to number: no work table
// is made or dropped, so the statements kept for a batch stay kept; an
// unflagged building keeps its numbers.
TEST_P(Verifiche, RentalReferencesOfATaxpayerWithoutFlaggedBuildingsMakeNoTable)
{
    const QString fab = GetNomeTabellaRes(51);
    inserisci(fab, {"key1", "key2", "idfabbrica", "soggirpef", "dataregist", "nordine"},
              {Contribuente, 1, QStringLiteral("F1"), "", QVariant(QDate(2024, 2, 1)), "99"});
    const quint64 prima = qrv::DbConnection::schemaGeneration();
    ScrivoRiferimentoAffitto(34);
    EXPECT_EQ(qrv::DbConnection::schemaGeneration(), prima);
    EXPECT_EQ(valore(QStringLiteral("select nordine from %1 where key2 = 1").arg(fab)).toString(), "99");
}

TEST_P(Verifiche, RentalReferencesAreNumberedByModule)
{
    const QString fab = GetNomeTabellaRes(51);
    for (int k = 1; k <= 36; ++k) {
        // Building 35 has only a rental code, 36 nothing; every other one a registration date.
        const QVariant data = k < 35 ? QVariant(QDate(2024, 2, 1)) : QVariant();
        const QString cin = k == 35 ? QStringLiteral("IT123") : QString();
        inserisci(fab, {"key1", "key2", "idfabbrica", "soggirpef", "dataregist", "codice_cin", "nordine"},
                  {Contribuente, k, QStringLiteral("F%1").arg(k), "X", data, cin, "99"});
    }
    ScrivoRiferimentoAffitto(34);
    auto riga = [&](int k) {
        QStringList v;
        for (const char* c : {"nordine", "nmodello", "nordine_cin", "nmodello_cin"})
            v << valore(QStringLiteral("select %1 from %2 where key2 = %3").arg(c, fab).arg(k)).toString();
        return v.join('/');
    };
    EXPECT_EQ(riga(1), "1/1//");
    EXPECT_EQ(riga(34), "34/1//");
    EXPECT_EQ(riga(35), "//1/2");  // the 35th starts module 2
    EXPECT_EQ(riga(36), "///");
}
