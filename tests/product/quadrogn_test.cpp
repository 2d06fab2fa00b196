// Section GN through its open form on both engines: its opener asks for the
// frontispiece's consolidation box; a controlled company's GN carries in the
// income or loss of RF and the reliefs of RS and splits the loss; RN then
// reads that GN exists, and a save of GN marks RN to review.
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/tabellegenerali.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "framework/globals.h"
#include "framework/importo.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "product/sections/quadri.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"
#include "tests/product/valorimappati.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

class QuadroGNForm : public ProdottoTest {
protected:
    std::vector<Aperta> aperte;
    static QString fd() { return GetNomeTabellaRes(3); }
    static QString relazioneGN(int IdRes) { return ReadRelazioniQuadri(Contribuente).mid(IdRes - 1, 1); }
    TImporto salvatoGN(const char* colonna)
    {
        return TImporto::DaDouble(valore(QStringLiteral("select %1 from %2 where key1 = \"%3\"")
                                             .arg(QLatin1String(colonna), GetNomeTabellaRes(34), Contribuente))
                                      .toDouble());
    }
};
QRV_DB_SUITE(QuadroGNForm);

TImporto ImportoGN(const char* t) { return TImporto::Da(QString::fromLatin1(t)); }

} // namespace

// GN opens only with the consolidation box, TN only with the transparency
// box; without it the user reads why and no form opens.
TEST_P(QuadroGNForm, OpenersAskForTheirFrontispieceBox)
{
    scriptSezioni(aperte);
    const QString riga1 = QStringLiteral("Barrare l'apposita casella nel frontespizio ");
    struct Caso {
        bool (*apri)();
        const char *consolida, *traspare;
        int idRes;  // 0: refused
    } casi[] = {
        {ApriQuadroGN, "", "X", 0}, {ApriQuadroGN, "X", "", 34},
        {ApriQuadroTN, "X", "", 0}, {ApriQuadroTN, "", "X", 33},
    };
    for (const Caso& c : casi) {
        aggiorna(fd(), {"consolida", "traspare"}, {c.consolida, c.traspare});
        const size_t prima = aperte.size(), mostrati = dialoghi().shown().size();
        if (!c.idRes)
            dialoghi().expect(riga1 + QStringLiteral("\r\nper abilitare il quadro"));
        c.apri();
        if (!c.idRes) {
            EXPECT_EQ(aperte.size(), prima);
            ASSERT_EQ(dialoghi().shown().size(), mostrati + 1);
            EXPECT_EQ(dialoghi().shown().back().icon, qrv::DialogIcon::Information);
        } else {
            ASSERT_EQ(aperte.size(), prima + 1);
            EXPECT_EQ(aperte.back().idRes, c.idRes);
            EXPECT_EQ(aperte.back().versione, "7.6.3");
            EXPECT_EQ(dialoghi().shown().size(), mostrati);
        }
    }
    // Without a frontispiece row the box is not ticked either.
    PrgConf.CurrDich.CodFiscEsteso = QStringLiteral("99999999999");
    dialoghi().expect(riga1 + QStringLiteral("\r\nper abilitare il quadro"));
    const size_t prima = aperte.size();
    ApriQuadroGN();
    EXPECT_EQ(aperte.size(), prima);
}

// A non-resident controlled company (RN opens for it with the box ticked).
// Its income: 10,000 from RF; RS's reliefs of the period 1,000 and of earlier
// periods 300 + 200, its allowance 2,000. Its loss: 2,000 - 5,000.
TEST_P(QuadroGNForm, ControlledCompanyCarriesInSplitsTheLossAndRNReadsIt)
{
    anagrafica(QStringLiteral("35"));
    aggiorna(fd(), {"consolida", "daperiodo"}, {QStringLiteral("X"), QStringLiteral("01/01/2024")});
    inserisci(GetNomeTabellaRes(7), {"key1", "key2", "rs165002", "rs165003", "rs116012n"}, {Contribuente, 1, 1000, 300, 2000});
    inserisci(GetNomeTabellaRes(7), {"key1", "key2", "rs165004"}, {Contribuente, 2, 200});
    inserisci(GetNomeTabellaRes(8), {"key1", "key2"}, {Contribuente, 1});
    inserisci(GetNomeTabellaRes(6), {"key1", "rf062001", "rf073002"}, {Contribuente, 10000, 0});

    // RN computed and saved once: nothing to review.
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroRN();
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(relazioneGN(5), "V");

    struct Caso {
        const char *rf062001, *rf073002;
        std::pair<const char*, const char*> salvati[7];
    } casi[] = {
        // 107 = 10,000, all used (1119); reliefs min(10,000 - 1,000, 500) =
        // 500; allowance min(10,000 - 500 - 1,000, 2,000) = 2,000; taxable
        // 10,000 - 2,000 - 500 - 1,000 = 6,500. The exempt income typed (500)
        // does not touch an income.
        {"10000", "0",
         {{"gn_m107", "10000"}, {"gn_m112", "0"}, {"gn_m118", "0"}, {"gn_m1119", "10000"}, {"gn_m1219", "500"},
          {"gn0603", "2000"}, {"gn_m120", "6500"}}},
        // A loss of 3,000: carried forward less the exempt income, 2,500;
        // nothing used, so no reliefs, no allowance and no taxable income.
        {"2000", "-5000",
         {{"gn_m107", "0"}, {"gn_m112", "3000"}, {"gn_m118", "2500"}, {"gn_m1119", "0"}, {"gn_m1219", "0"},
          {"gn0603", "0"}, {"gn_m120", "0"}}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.rf062001);
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from %1").arg(GetNomeTabellaRes(34))));
        aggiorna(GetNomeTabellaRes(6), {"rf062001", "rf073002"}, {c.rf062001, c.rf073002});
        scriptSezioni(aperte, [](TMaskForm& f) {
            digita(f, 117, QStringLiteral("500"));
            ASSERT_TRUE(f.SpostaFocusCampo(f.GetMaskObj(118, false)));
            f.PremiComando(cmSalva);
        });
        ApriQuadroGN();
        for (const auto& [colonna, atteso] : c.salvati)
            EXPECT_EQ(salvatoGN(colonna), ImportoGN(atteso)) << colonna;
        // The save marks RN to review.
        EXPECT_EQ(relazioneGN(5), "R");
        // RN reads that GN exists: its business income and loss are 0 and closed.
        std::vector<std::pair<int, QString>> rn;
        scriptSezioni(aperte, [&](TMaskForm& f) {
            THandleEventParams p;
            for (int id : {102, 103}) {
                SetIdMaskAsString(id, QStringLiteral("700"));
                const int chiuso = HandleEventQuadroRN(MSG_ON_ENTER, id, 0, p);
                rn.push_back({chiuso, GetIdMaskAsString(id)});
            }
            f.PremiComando(cmSalva);
        });
        ApriQuadroRN();
        ASSERT_EQ(rn.size(), 2u);
        for (const auto& [chiuso, testo] : rn) {
            EXPECT_EQ(chiuso, 1);
            EXPECT_EQ(TImporto::Da(testo), TImporto());
        }
        EXPECT_EQ(relazioneGN(5), "V");
    }
}

// The three boxes of the model the computation reads, typed on the form: the
// gifts of GN1 come off RF's income, the credits of GN3 are added and the
// losses of GN4 set against it; each is filed under its box with the income
// and the net income it gives.
TEST_P(QuadroGNForm, TypedBoxesReachTheNetIncomeAndTheFile)
{
    anagrafica(QStringLiteral("35"));
    aggiorna(fd(), {"consolida", "daperiodo"}, {QStringLiteral("X"), QStringLiteral("01/01/2024")});
    inserisci(GetNomeTabellaRes(6), {"key1", "rf062001", "rf073002"}, {Contribuente, 10000, 0});
    scriptSezioni(aperte, [](TMaskForm& f) {
        for (const auto& [id, testo] : {std::pair{106, "1000"}, {113, "200"}, {1115, "500"}}) {
            digita(f, id, QString::fromLatin1(testo));
            ASSERT_TRUE(f.SpostaFocusCampo(f.GetMaskObj(118, false)));
        }
        f.PremiComando(cmSalva);
    });
    ApriQuadroGN();
    // Opened again: the carry-in takes the gifts off RF's income.
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroGN();
    // 10,000 - 1,000 = 9,000; 9,000 + 200 - 500 = 8,700.
    EXPECT_EQ(salvatoGN("gn_m107"), ImportoGN("9000"));
    EXPECT_EQ(salvatoGN("gn_m1119"), ImportoGN("8700"));
    const QStringList filed = ValoriMappati(34, "GN", Contribuente);
    for (const char* atteso : {"1 GN001002 1000", "1 GN001003 9000", "1 GN003003 200", "1 GN004004 500", "1 GN006002 8700"})
        EXPECT_TRUE(filed.contains(QString::fromLatin1(atteso))) << atteso << " in " << filed.join(" | ").toStdString();
}

// The first element's figures are closed on the second, and a wrong
// consolidating company's code is told.
TEST_P(QuadroGNForm, OtherElementsAndTheConsolidatingCompanysCode)
{
    aggiorna(fd(), {"consolida"}, {QStringLiteral("X")});
    std::vector<int> chiusi;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        THandleEventParams p;
        chiusi.push_back(HandleEventQuadroGN(MSG_ON_ENTER, 107, 0, p));
        SetIdMaskAsString(IdMaskSelezione, QStringLiteral("2"));
        for (int id : {107, 1119, 104, 120})
            chiusi.push_back(HandleEventQuadroGN(MSG_ON_ENTER, id, 0, p));
        SetIdMaskAsString(IdMaskSelezione, QStringLiteral("1"));
        // A VAT number whose check digit should be 7.
        SetIdMaskAsString(104, QStringLiteral("01234567890"));
        dialoghi().expect(QStringLiteral("Partita IVA: errata"));
        HandleEventQuadroGN(MSG_ON_EXIT, 104, 0, p);
        EXPECT_EQ(dialoghi().pendingExpectations(), 0);
    });
    ApriQuadroGN();
    const std::vector<int> attesi{0, 1, 1, 1, 0};
    EXPECT_EQ(chiusi, attesi);
}

// The credit-code fields of GN and TN: an F8 button "Codice credito" each,
// and only their section's codes accepted from the table of credit codes
// (TN's "S6" is not GN's, GN's "U6" is not TN's).
TEST_P(QuadroGNForm, CreditCodeFieldsOfGNAndTN)
{
    ASSERT_TRUE(CreaTabella(QStringLiteral("tbgen_2025_tributi_ru"), CampiTabellaGenerale(QStringLiteral("tbgen_2025_tributi_ru"))));
    for (const char* codice : {"06", "S6", "U6", "B9", "ZZ"})
        inserisci(QStringLiteral("tbgen_2025_tributi_ru"), {"key1", "descriz"}, {codice, QStringLiteral("credito")});
    aggiorna(fd(), {"consolida", "traspare"}, {QStringLiteral("X"), QStringLiteral("X")});
    struct Caso {
        bool (*apri)();
        std::vector<int> campi;
        std::vector<std::pair<const char*, bool>> codici;
    } casi[] = {
        {ApriQuadroGN, {148, 151, 154, 157}, {{"06", true}, {"U6", true}, {"B9", true}, {"S6", false}, {"ZZ", false}}},
        {ApriQuadroTN, {128, 131, 134, 137}, {{"06", true}, {"S6", true}, {"B9", true}, {"U6", false}, {"ZZ", false}}},
    };
    for (const Caso& c : casi) {
        scriptSezioni(aperte, [&](TMaskForm& f) {
            for (int id : c.campi) {
                const TMaskObj* o = f.GetMaskObj(id, false);
                ASSERT_NE(o, nullptr) << id;
                ASSERT_EQ(o->EditButtons().size(), 1u) << id;
                EXPECT_EQ(o->EditButtons()[0].Hint, "Codice credito") << id;
                EXPECT_EQ(o->EditButtons()[0].Key, 119) << id;
                ASSERT_TRUE(o->Campo().HaTabellaDiControllo()) << id;
                for (const auto& [codice, accettato] : c.codici)
                    EXPECT_EQ(o->Campo().EsisteInTabellaDiControllo(QString::fromLatin1(codice)), accettato)
                        << id << " " << codice;
            }
        });
        c.apri();
    }
    EXPECT_EQ(aperte.size(), 2u);
}
