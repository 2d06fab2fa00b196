// The breakdown lists of amount fields: their table as a start makes it, the
// count and the exact total, the save in one piece, and the window opened
// from the button of an amount field of a section form, as a section puts it
// there (a fixture section with an amount field and a breakdown-id field).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "framework/events.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/engine/campi.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "masks/engine/maskform.h"
#include "masks/engine/maskobj.h"
#include "masks/widgets/lockforms.h"
#include "platform/dialogs.h"
#include "property/f24/distinte.h"
#include "property/f24/distintedati.h"
#include "property/f24/distinteform.h"
#include "tests/support/db/fixturedb.h"
#include "tests/property/distinteprova.h"
#include "tests/support/tastiera.h"
#include "tests/support/xlsxlettura.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

// The fixture section: amount field 201 (to the cent) whose breakdown id is
// kept in field 202, under the row id the section chooses.
// An id among the sections' that the shipped index leaves free.
constexpr int kResDist = 48;
constexpr int kImportoDist = 201;
constexpr int kKey42Dist = 202;
const QString kRigoDist = QStringLiteral("PR1Altri");
const QString kRealeDist = QStringLiteral("01234567890");
const QString kTabellaDist = QStringLiteral("prova_2025_distinta");

const char* kResDistFixture = R"([globale]
FileDBF=prova_2025_distinta
FileMSK=prova-2025-distinta.msk
Titolo=Quadro di prova delle distinte

[key1]
Posizione=1
TipoCampo=A
LenCampo=16
IdMask=0

[pr001001]
Posizione=2
TipoCampo=N
LenCampo=15
TipoInput=2
IdMask=201
Descrizione=Altri importi

[pr001002]
Posizione=3
TipoCampo=A
LenCampo=17
TipoInput=1
IdMask=202
Descrizione=Identificativo della distinta

[newstatus]
Posizione=4
TipoCampo=A
LenCampo=10
IdMask=0

[ultmoddate]
Posizione=5
TipoCampo=A
LenCampo=12
IdMask=0

[username]
Posizione=6
TipoCampo=A
LenCampo=30
IdMask=0
)";

const char* kMskDistFixture = R"([Pagina 1]
Titolo=Sezione di prova
###
$PR1$ Altri importi                        :                          Distinta  :                   
)";

TImporto importoDist(const char* t) { return TImporto::Da(QString::fromLatin1(t)); }

// What the section's computation saw of the button in a recalculation.
struct TVistoRicalcolo {
    bool calcolato = false;
    int bottone = -2;
    QString key42;
};
TVistoRicalcolo& vistoRicalcolo()
{
    static TVistoRicalcolo v;
    return v;
}

// The section's callback: the field's button opens the list; in a
// recalculation, its computation and its save set the button up, as a
// section does after its row is read.
std::int32_t HandleEventDistinta(std::uint32_t Msg, std::int32_t wParam, std::int32_t, THandleEventParams&)
{
    if (Msg == MSG_ON_CLICK_EDIT_BUTTON && wParam == kImportoDist)
        ApriDistinta(kImportoDist, kRigoDist, kKey42Dist);
    if ((Msg == MSG_CALCOLO || Msg == MSG_ON_SAVE_DB_RICALCOLO) && IsMaskFormRicalcolo()) {
        AggiornaBottoneDistinta(kImportoDist, kRigoDist, kKey42Dist);
        vistoRicalcolo() = {true, GetIdMaskEditButtonIndex(kImportoDist, QStringLiteral("Distinta")),
                            GetIdMaskAsString(kKey42Dist)};
    }
    return 0;
}


class Distinte : public FixtureDatabase {
protected:
    void SetUp() override
    {
        const auto sezione = [](FonteMemoria& f) {
            ASSERT_FALSE(f.file[QStringLiteral("qrv-2025.inf")].contains(QStringLiteral("[%1]").arg(kResDist)));
            f.file[QStringLiteral("qrv-2025.inf")] += QStringLiteral("\n[%1]\nFileRes=prova-2025-distinta.res\n").arg(kResDist);
            f.file[QStringLiteral("prova-2025-distinta.res")] = QString::fromLatin1(kResDistFixture);
            f.file[QStringLiteral("prova-2025-distinta.msk")] = QString::fromLatin1(kMskDistFixture);
        };
        // The tables as a start makes them, the breakdown table among them.
        if (!caricaSpediti(sezione) || !apriDatabaseDiPartenza())
            return;
        ASSERT_TRUE(InitLocks(tdb->name()));
        InstallaLockForm();
        tabella = NomeTabellaDistinte();
        ASSERT_FALSE(tabella.isEmpty());
        ASSERT_TRUE(EsisteTabella(kTabellaDist));
        PrgConf.SelDich.IdRes = 3;
        impostaDichiarazione(kRealeDist + QStringLiteral("_1"));
    }
    void TearDown() override
    {
        EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0) << "an expected dialog was not shown";
        ServiziMaschere().EseguiMaskForm = nullptr;
        PrgConf.CurrDich.CodFiscReale.clear();
        PrgConf.CurrDich.CodFiscEsteso.clear();
        DoneLocks();
        FixtureDatabase::TearDown();
    }

    // One of the company's returns chosen (its key carries a suffix).
    void impostaDichiarazione(const QString& Esteso)
    {
        PrgConf.CurrDich.CodFiscReale = kRealeDist;
        PrgConf.CurrDich.CodFiscEsteso = Esteso;
        if (SQLGetCount(GetNomeTabellaRes(3, 0), QStringLiteral("key1"), QStringLiteral("key1 = ") + Virgolette(Esteso), 0)
                .toInt() == 0) {
            ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(3, 0), {"key1"}, {Esteso}));
        }
    }

    // The lines stored under a breakdown id, read without the unit's code.
    QList<TRigaDistinta> memorizzate(const QString& Key42, const QString& IdRigo = kRigoDist)
    {
        qrv::TextResult r;
        EXPECT_TRUE(EseguiSelectTesto(QStringLiteral("select descriz, importo from ") + tabella +
                                          QStringLiteral(" where key1 = ? and key2 = ? and key42 = ?"),
                                      {kRealeDist, IdRigo, Key42}, r));
        QList<TRigaDistinta> righe;
        for (const QStringList& x : r.rows)
            righe.append({x.value(0), TImporto::Da(x.value(1))});
        return righe;
    }

    // The section opened on the current return; the script acts as the user
    // would, after the section has set up the field's button.
    void apriSezione(const std::function<void(TMaskForm&)>& script)
    {
        ServiziMaschere().EseguiMaskForm = [script](TMaskForm& f) {
            f.FormShow();
            TMaskObj* o = f.GetMaskObj(kImportoDist, false);
            EXPECT_TRUE(o && f.SpostaFocusCampo(o));
            AggiornaBottoneDistinta(kImportoDist, kRigoDist, kKey42Dist);
            script(f);
            if (!f.ExitInProgress())
                f.Esci(0);
            return f.ExitResult();
        };
        ASSERT_TRUE(CreateMaskForm(kResDist, {}, QStringLiteral("1.0"), HandleEventDistinta, {}));
    }


    QString tabella;
};
QRV_DB_SUITE(Distinte);

} // namespace

// The table's rows: the count, the exact total with cents, a rewrite that
// replaces the lines in their order, values with quotes of both kinds, and
// lists of other rows or breakdown ids left alone.
TEST_P(Distinte, SavedListsCountAndTotalExactly)
{
    const TChiaveDistinta a{kRealeDist, QStringLiteral("RU5'12\"A"), QStringLiteral("20250101120000001")};
    const TChiaveDistinta b{kRealeDist, a.IdRigo, QStringLiteral("20250101120000002")};
    const TChiaveDistinta c{kRealeDist, QStringLiteral("rata"), a.Key42};
    const QList<TRigaDistinta> prime{{QStringLiteral("Fattura dell'anno \"2025\""), importoDist("0.10")},
                                     {QStringLiteral("Nota"), importoDist("0.20")},
                                     {QString(), importoDist("1234.56")},
                                     {QStringLiteral("Storno"), importoDist("-0.01")}};
    ASSERT_TRUE(ScriviRigheDistinta(a, prime));
    ASSERT_TRUE(ScriviRigheDistinta(b, {{QStringLiteral("Altra dichiarazione"), importoDist("7")}}));
    ASSERT_TRUE(ScriviRigheDistinta(c, {{QStringLiteral("Rata"), importoDist("3.33")}, {QStringLiteral("Rata"), importoDist("3.33")}}));

    EXPECT_EQ(ContaRigheDistinta(a), 4);
    EXPECT_EQ(TotaleRigheDistinta(a), importoDist("1234.85"));
    EXPECT_EQ(TotaleRigheDistinta(c), importoDist("6.66"));
    QList<TRigaDistinta> lette;
    ASSERT_TRUE(LeggiRigheDistinta(a, lette));
    EXPECT_EQ(lette, prime);

    const QList<TRigaDistinta> seconde{{QStringLiteral("Unica"), importoDist("0.05")}, {QStringLiteral("Zero"), TImporto()}};
    ASSERT_TRUE(ScriviRigheDistinta(a, seconde));
    ASSERT_TRUE(LeggiRigheDistinta(a, lette));
    EXPECT_EQ(lette, seconde);
    EXPECT_EQ(TotaleRigheDistinta(a), importoDist("0.05"));
    EXPECT_EQ(ContaRigheDistinta(b), 1);
    EXPECT_EQ(ContaRigheDistinta(c), 2);

    ASSERT_TRUE(ScriviRigheDistinta(a, {}));
    EXPECT_EQ(ContaRigheDistinta(a), 0);
    EXPECT_EQ(TotaleRigheDistinta(a), TImporto());
}

// A save that fails part way (a description the column cannot hold) leaves
// the old lines whole: the delete and the rewrite are one transaction.
TEST_P(Distinte, FailedSaveKeepsTheOldList)
{
    const TChiaveDistinta k{kRealeDist, kRigoDist, QStringLiteral("20250101120000001")};
    const QList<TRigaDistinta> vecchie{{QStringLiteral("Prima"), importoDist("10.50")}, {QStringLiteral("Seconda"), importoDist("2")}};
    ASSERT_TRUE(ScriviRigheDistinta(k, vecchie));
    qrv::DialogService::instance().expect(QStringLiteral("descriz"));
    EXPECT_FALSE(ScriviRigheDistinta(k, {{QStringLiteral("Nuova"), importoDist("1")}, {QString(101, QLatin1Char('x')), importoDist("1")}}));
    EXPECT_EQ(memorizzate(k.Key42), vecchie);
}

// Breakdown ids: 17 digits of the moment, and never the same twice, also
// when made in the same millisecond or with the clock set back.
TEST(DistinteId, UniqueEvenInTheSameMillisecond)
{
    const QDateTime t(QDate(2025, 6, 30), QTime(10, 20, 30, 45));
    const QString primo = NuovoIdDistinta(t);
    const QString secondo = NuovoIdDistinta(t);
    const QString prima = NuovoIdDistinta(t.addSecs(-60));
    EXPECT_TRUE(primo.startsWith(QStringLiteral("20250630102030"))) << primo.toStdString();
    for (const QString& id : {primo, secondo, prima})
        EXPECT_EQ(id.size(), 17) << id.toStdString();
    EXPECT_LT(primo, secondo);
    EXPECT_LT(secondo, prima);
}

// A typed positive amount refuses the list; the field emptied, the list is
// typed, its exact total (live while typing) lands in the field and the
// button shows a full list; deleting the last line writes 0 and the empty
// image; a negative amount opens the window at once.
TEST_P(Distinte, ListTypedThroughTheFieldButton)
{
    auto& d = qrv::DialogService::instance();
    QString id42, totaleInCorso, titolo, intestazione;
    TImporto dopoSalva, dopoElimina;
    int immaginePiena = -1, immagineVuota = -1, immagineIniziale = -1, righeNegativo = -1;
    apriSezione([&](TMaskForm& f) {
        id42 = GetIdMaskAsString(kKey42Dist);
        immagineIniziale = immagineBottoneDistinta(kImportoDist);
        SetIdMaskAsString(kImportoDist, QStringLiteral("150,00"));
        d.expect(QStringLiteral("Per inserire le distinte è necessario azzerare il campo."));
        premiBottoneDistinta(f, kImportoDist);

        SetIdMaskAsFloat(kImportoDist, 0);
        suDistinta([&](TDistinteForm& w) {
            titolo = w.windowTitle();
            intestazione = w.LabelHeader->text();
            w.BottoneNuova->click();
            digitaCella(w, 0, TDistinteForm::ColumnDescrizione, QStringLiteral("Fattura n. 1"));
            digitaCella(w, 0, TDistinteForm::ColumnImporto, QStringLiteral("1.000,10"));
            w.BottoneNuova->click();
            digitaCella(w, 1, TDistinteForm::ColumnDescrizione, QStringLiteral("Fattura n. 2"));
            digitaCella(w, 1, TDistinteForm::ColumnImporto, QStringLiteral("0,20"), false);
            totaleInCorso = w.EditTotale->text();
            w.BottoneSalvaEdEsci->click();
        });
        premiBottoneDistinta(f, kImportoDist);
        dopoSalva = qrv::calcoli::TCampiForm().Importo(kImportoDist);
        immaginePiena = immagineBottoneDistinta(kImportoDist);
        f.PremiComando(cmSalva);

        suDistinta([&](TDistinteForm& w) {
            ASSERT_EQ(w.TreeListDistinte->topLevelItemCount(), 2);
            d.expectButton(QStringLiteral("Elimina elemento: Fattura n. 2"), mrYes);
            w.TreeListDistinte->setCurrentItem(w.TreeListDistinte->topLevelItem(1));
            w.BottoneElimina->click();
            d.expectButton(QStringLiteral("Elimina elemento: Fattura n. 1"), mrYes);
            w.TreeListDistinte->setCurrentItem(w.TreeListDistinte->topLevelItem(0));
            w.BottoneElimina->click();
            dopoElimina = qrv::calcoli::TCampiForm().Importo(kImportoDist);
            w.reject();
        });
        premiBottoneDistinta(f, kImportoDist);
        immagineVuota = immagineBottoneDistinta(kImportoDist);

        SetIdMaskAsString(kImportoDist, QStringLiteral("-5,00"));
        suDistinta([&](TDistinteForm& w) { righeNegativo = w.TreeListDistinte->topLevelItemCount(); });
        premiBottoneDistinta(f, kImportoDist);
    });
    EXPECT_EQ(id42.size(), 17) << id42.toStdString();
    EXPECT_EQ(immagineIniziale, 86);
    EXPECT_EQ(titolo, QStringLiteral("Distinta - 01234567890 - PR1Altri"));
    EXPECT_EQ(intestazione, titolo);
    EXPECT_EQ(totaleInCorso, QStringLiteral("1.000,30"));
    EXPECT_EQ(dopoSalva, importoDist("1000.30"));
    EXPECT_EQ(immaginePiena, 88);
    EXPECT_EQ(dopoElimina, TImporto());
    EXPECT_EQ(immagineVuota, 86);
    EXPECT_EQ(righeNegativo, 0);
    EXPECT_TRUE(memorizzate(id42).isEmpty());
    // The section's row keeps the breakdown id that ties it to its list.
    EXPECT_EQ(SQLGetValoreCampo(kTabellaDist, QStringLiteral("key1"), PrgConf.CurrDich.CodFiscEsteso,
                                QStringLiteral("pr001002"), QString())
                  .toString(),
              id42);
}

// Closing with unsaved lines asks first: Cancel keeps the window, No drops
// the lines, Yes saves them. A save the table refuses leaves the window open
// with the lines as edited and the stored list as it was.
TEST_P(Distinte, ClosingAndAFailedSave)
{
    auto& d = qrv::DialogService::instance();
    QString id42;
    bool apertaDopoAnnulla = false, apertaDopoErrore = false;
    QStringList righeDopoErrore;
    apriSezione([&](TMaskForm& f) {
        id42 = GetIdMaskAsString(kKey42Dist);
        suDistinta([&](TDistinteForm& w) {
            w.AggiungiRiga({QStringLiteral("Da non salvare"), importoDist("1")});
            d.expectButton(QStringLiteral("Salvare le modifiche?"), mrCancel);
            w.reject();
            apertaDopoAnnulla = w.isVisible();
            d.expectButton(QStringLiteral("La distinta è stata variata."), mrNo);
            w.reject();
        });
        premiBottoneDistinta(f, kImportoDist);
        suDistinta([&](TDistinteForm& w) {
            w.AggiungiRiga({QStringLiteral("Salvata alla chiusura"), importoDist("2.5")});
            d.expectButton(QStringLiteral("Salvare le modifiche?"), mrYes);
            w.reject();
        });
        premiBottoneDistinta(f, kImportoDist);
        suDistinta([&](TDistinteForm& w) {
            w.AggiungiRiga({QString(101, QLatin1Char('x')), importoDist("4")});
            d.expect(QStringLiteral("descriz"));
            w.BottoneSalva->click();
            apertaDopoErrore = w.isVisible();
            for (const TRigaDistinta& r : w.Righe())
                righeDopoErrore << r.Descrizione.left(8) + QLatin1Char('=') + r.Importo.Testo();
        });
        premiBottoneDistinta(f, kImportoDist);
    });
    EXPECT_TRUE(apertaDopoAnnulla);
    EXPECT_TRUE(apertaDopoErrore);
    EXPECT_EQ(righeDopoErrore, (QStringList{QStringLiteral("Salvata =2.5"), QStringLiteral("xxxxxxxx=4")}));
    EXPECT_EQ(memorizzate(id42), (QList<TRigaDistinta>{{QStringLiteral("Salvata alla chiusura"), importoDist("2.5")}}));
}

// Two returns of one company: the same field keeps a list of its own in
// each, told apart by the breakdown id of each return's row.
TEST_P(Distinte, TwoReturnsOfOneCompanyKeepSeparateLists)
{
    QStringList ids;
    QList<int> conteggi;
    QList<TImporto> totali;
    for (const char* suffisso : {"_1", "_2"}) {
        impostaDichiarazione(kRealeDist + QLatin1String(suffisso));
        apriSezione([&](TMaskForm& f) {
            ids << GetIdMaskAsString(kKey42Dist);
            conteggi << GetCountDistinte(kRigoDist, kKey42Dist);
            suDistinta([&](TDistinteForm& w) {
                w.AggiungiRiga({QStringLiteral("Riga ") + PrgConf.CurrDich.CodFiscEsteso, importoDist(suffisso[1] == '1' ? "1.01" : "2.02")});
                w.SalvaEdEsci();
            });
            // The button in the first return, its key F5 in the second.
            if (suffisso[1] == '1')
                premiBottoneDistinta(f, kImportoDist);
            else
                f.GetMaskObj(kImportoDist, false)->HandleOnKeyDown(VK_F5, 0);
            totali << GetTotaleDistinte(kRigoDist, kKey42Dist);
            f.PremiComando(cmSalva);
        });
    }
    ASSERT_EQ(ids.size(), 2);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(conteggi, (QList<int>{0, 0}));
    EXPECT_EQ(totali, (QList<TImporto>{importoDist("1.01"), importoDist("2.02")}));
    EXPECT_EQ(memorizzate(ids[0]).size(), 1);
    EXPECT_EQ(memorizzate(ids[1]).size(), 1);
}

// What a section forgets to give: the messages, no window, count and total 0.
TEST_P(Distinte, MissingIdsAreToldAndOpenNothing)
{
    auto& d = qrv::DialogService::instance();
    struct Caso {
        const char* messaggio;
        std::function<void()> chiamata;
    };
    const std::vector<Caso> casi{
        {"IdRigo non assegnato: GetCountDistinte", [] { EXPECT_EQ(GetCountDistinte(QString(), kKey42Dist), 0); }},
        {"IdRigo non assegnato: GetTotaleDistinte",
         [] { EXPECT_EQ(GetTotaleDistinte(QString(), kKey42Dist), TImporto()); }},
        {"IdRigo non assegnato: AggiornaBottoneDistinta",
         [] { AggiornaBottoneDistinta(kImportoDist, QString(), kKey42Dist); }},
        {"IdRigo non assegnato: ApriDistinta", [] { ApriDistinta(kImportoDist, QString(), kKey42Dist); }},
        {"IdMask42 non assegnato",
         [] {
             const QString id = GetIdMaskAsString(kKey42Dist);
             SetIdMaskAsString(kKey42Dist, QString());
             ApriDistinta(kImportoDist, kRigoDist, kKey42Dist);
             SetIdMaskAsString(kKey42Dist, id);
         }},
        {"Identificativo campo non trovato", [] { EXPECT_EQ(GetIndiceBottoneDistinta(999, kRigoDist), -1); }},
    };
    apriSezione([&](TMaskForm&) {
        for (const Caso& c : casi) {
            d.expect(QString::fromUtf8(c.messaggio));
            c.chiamata();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.messaggio;
            EXPECT_EQ(d.pendingExpectations(), 0) << c.messaggio;
        }
        // A section without the breakdown-id field has no list: silently 0.
        EXPECT_EQ(GetCountDistinte(kRigoDist, 999), 0);
    });
}

// "Excel" writes the lines as the list shows them, amounts as numbers.
TEST(DistinteForm, ExcelHasTheLines)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("distinta.xlsx"));
    TDistinteForm w;
    w.AggiungiRiga({QStringLiteral("Fattura"), importoDist("12.34")});
    w.AggiungiRiga({QStringLiteral("Nota"), importoDist("-2")});
    ASSERT_TRUE(w.EsportaExcel(file));
    const std::vector<QStringList> foglio = leggiFoglio(file);
    ASSERT_EQ(foglio.size(), 3u);
    EXPECT_EQ(foglio[0], (QStringList{QStringLiteral("Descrizione"), QStringLiteral("Importo")}));
    EXPECT_EQ(foglio[1].value(0), QStringLiteral("Fattura"));
    EXPECT_EQ(TImporto::Da(foglio[1].value(1)), importoDist("12.34"));
    EXPECT_EQ(TImporto::Da(foglio[2].value(1)), importoDist("-2"));
}

// An amount typed in the list: Italian numbers to the cent, anything else 0.
TEST(DistinteForm, TypedAmounts)
{
    const std::vector<std::pair<const char*, const char*>> casi{
        {"1.234,56", "1234.56"}, {"1234,5", "1234.5"}, {"-3,50", "-3.5"}, {"0,005", "0.01"},
        {"", "0"},               {"abc", "0"},         {"12,3x", "0"},    {"1.000.000,99", "1000000.99"}};
    for (const auto& [testo, atteso] : casi)
        EXPECT_EQ(ImportoDigitatoDistinta(QString::fromUtf8(testo)), importoDist(atteso)) << testo;
}

// A recalculation without a window sets up no button and makes no breakdown
// id: the rows it saves keep the id they had.
TEST_P(Distinte, RecalculationLeavesButtonAndIdAlone)
{
    vistoRicalcolo() = {};
    ASSERT_TRUE(InsertValoreCampo(kTabellaDist, {"key1", "pr001001"}, {PrgConf.CurrDich.CodFiscEsteso, 12}));
    ASSERT_TRUE(CreateMaskForm(kResDist, {}, QStringLiteral("1.0"), HandleEventDistinta, {}, 0, false, false, true));
    ASSERT_TRUE(vistoRicalcolo().calcolato);
    EXPECT_EQ(vistoRicalcolo().bottone, -1);
    EXPECT_TRUE(vistoRicalcolo().key42.isEmpty());
}
