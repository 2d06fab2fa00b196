// Routines on the returns and on the register of filing files, on both
// engines.
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "framework/globals.h"
#include "mainwindow/alberoquadri.h"
#include "mainwindow/finestraprincipale.h"
#include "mainwindow/registrotelematici.h"
#include "mainwindow/utilitadichiarazione.h"
#include "platform/inifile.h"
#include "tests/mainwindow/ambiente.h"

using namespace qrvtest;

namespace {

class Utilita : public MainWindowTest {};

// A code goes into the count statement as a literal of the program's SQL:
// quotes in it stay part of the value.
TEST_P(Utilita, CountStatementTakesTheCodeAsALiteral)
{
    TMemIniFile ini;
    ini.SetText(QStringLiteral("[G]\nName1=QT\nIdRes1=10\nValue1=10\nName2=QE\nIdRes2=11\nName3=NO\nIdRes3=77\n"));
    const TAlberoQuadri a = LeggiAlberoQuadri(ini);
    EXPECT_TRUE(SQLNumeroElementi(a, QString()).isEmpty());
    const QString strano = QStringLiteral("AB\"C' or 1=1 --");
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("qrv_2025_qe"), {QStringLiteral("key1"), QStringLiteral("key2")}, {strano, 1}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("qrv_2025_qe"), {QStringLiteral("key1"), QStringLiteral("key2")},
                                  {QStringLiteral("ALTRO"), 1}));
    TUniQuery* q = EseguiQuery(SQLNumeroElementi(a, strano));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->FieldNames().join(",").toLower(), "id10,id11");
    q->First();
    EXPECT_EQ(q->Field(0)->AsInteger(), 0);
    EXPECT_EQ(q->Field(1)->AsInteger(), 1);
    ChiudiQuery(q);
}

// Carried-over states of every return, and the rebuild of one section's
// state for every taxpayer under the shared wait window.
TEST_P(Utilita, StatesAfterCarryOverAndRebuild)
{
    for (const char* cf : {"11111111111", "22222222222"})
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("qrv_2025_fd"), {QStringLiteral("key1"), QStringLiteral("statosq")},
                                      {QString::fromUtf8(cf), QStringLiteral("VVCVVVVVVCOR")}));
    ImpostaStatiAnnoPrecedente(3, {10});
    EXPECT_EQ(ReadStatusSQ(QStringLiteral("11111111111")).left(12), "VVOVVVVVVVVO");
    ImpostaStatiAnnoPrecedente(10, {});  // other tables: nothing
    EXPECT_EQ(ReadStatusSQ(QStringLiteral("22222222222")).left(12), "VVOVVVVVVVVO");

    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("qrv_2025_qt"), {QStringLiteral("key1")}, {QStringLiteral("22222222222")}));
    RicostuisciStatusCompletoByIdFile(10);
    EXPECT_EQ(ReadStatusSQ(QStringLiteral("22222222222")).mid(9, 1), "C");
    EXPECT_EQ(ReadStatusSQ(QStringLiteral("11111111111")).mid(9, 1), "V");
    EXPECT_EQ(LivelloAttesaGlobale(), 0);
}

// The register numbers its files per product from 1; a file given with its
// folder is stored by name, and its control state is found in any case.
TEST_P(Utilita, RegisterOfFilingFiles)
{
    ASSERT_TRUE(CreaTabellaDaIdRes(496, QString(), QString(), false, false));
    ServiziRegistro().CodiceFiscaleIntermediario = [] { return QStringLiteral("RSSMRA80A01H501U"); };
    const QString tabella = GetNomeTabellaRes(496);
    ASSERT_TRUE(InsertValoreCampo(tabella, {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("nomefile")},
                                  {QStringLiteral("ALT"), 7, QStringLiteral("ALTRO.TXT")}));
    EXPECT_EQ(ProssimaChiaveRegistroTelematici(), 0);
    MemorizzaRegistroTelematici(QStringLiteral("/tmp/invii/QRV0001.TXT"));
    MemorizzaRegistroTelematici(QStringLiteral("QRV0002.TXT"));
    EXPECT_EQ(ProssimaChiaveRegistroTelematici(), 2);
    EXPECT_TRUE(EsisteNelRegistroTelematici(QStringLiteral("/altrove/QRV0001.TXT")));
    EXPECT_TRUE(EsisteNelRegistroTelematici(QStringLiteral("ALTRO.TXT")));
    EXPECT_FALSE(EsisteNelRegistroTelematici(QStringLiteral("QRV0003.TXT")));
    MemorizzaDataControlloNelRegistroTelematici(QStringLiteral("qrv0001.txt"), QStringLiteral("CONFORME"));
    const QString riga = scalarOf("select key2 || \"|\" || intermed || \"|\" || stcontroll || \"|\" || dtcreazion from " + tabella +
                                  " where nomefile = \"QRV0001.TXT\"")
                             .toString();
    EXPECT_EQ(riga, "1|RSSMRA80A01H501U|CONFORME|" + QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(scalarOf("select stcontroll from " + tabella + " where key2 = 2").toString(), "DA CONTROLLARE");
    ServiziRegistro() = TServiziRegistro{};
}

// The return stamp is written only in the definitive mode and on a verified
// return; the print line names the office from the central registry.
TEST_P(Utilita, StampAndPreparedBy)
{
    const QString cf = QStringLiteral("12345678903");
    AggiungiSocieta(cf, QStringLiteral("Alfa srl"), true);
    MemorizzaTarga(cf, true, QStringLiteral("T1"));
    PrgConf.Definitiva.Valore = true;
    MemorizzaTarga(cf, true, QStringLiteral("T2"));
    EXPECT_EQ(SQLGetValoreCampo("qrv_2025_fd", "key1", cf, "key97", QString()).toString(), QString());
    ASSERT_TRUE(SetDichiarazioneVerificata(cf, true, true));
    MemorizzaTarga(cf, true, QStringLiteral("T3"));
    MemorizzaTarga(cf, false, QStringLiteral("S3"));
    EXPECT_EQ(SQLGetValoreCampo("qrv_2025_fd", "key1", cf, "key97", QString()).toString(), "T3");
    EXPECT_EQ(SQLGetValoreCampo("qrv_2025_fd", "key1", cf, "key98", QString()).toString(), "S3");

    EXPECT_EQ(GetElaboratoDa(true), QString());
    ServiziRegistro().CodiceFiscaleStudio = [] { return QStringLiteral("99999999999"); };
    EXPECT_EQ(GetElaboratoDa(true), QString());
    AggiungiSocieta(QStringLiteral("99999999999"), QStringLiteral("Studio Bianchi"), false);
    EXPECT_EQ(GetElaboratoDa(true), "ELABORATO DA: STUDIO BIANCHI ");
    EXPECT_EQ(GetElaboratoDa(false), "STUDIO BIANCHI ");
    ServiziRegistro() = TServiziRegistro{};
}

QRV_DB_SUITE(Utilita);

} // namespace
