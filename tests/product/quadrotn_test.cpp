// Section TN through its open form on both engines: a transparent company's
// income split among its members by the percentages typed, the members' tax
// codes under each regime, and what RN reads of TN (its advances box) after a
// save of TN, which marks RN to review.
#include <gtest/gtest.h>

#include "database/dataapi.h"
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

class QuadroTNForm : public ProdottoTest {
protected:
    std::vector<Aperta> aperte;
    static QString relazioneTN(int IdRes) { return ReadRelazioniQuadri(Contribuente).mid(IdRes - 1, 1); }
    TImporto salvatoTN(int IdRes, const char* colonna)
    {
        return TImporto::DaDouble(valore(QStringLiteral("select %1 from %2 where key1 = \"%3\"")
                                             .arg(QLatin1String(colonna), GetNomeTabellaRes(IdRes), Contribuente))
                                      .toDouble());
    }
};
QRV_DB_SUITE(QuadroTNForm);

TImporto ImportoTN(const char* t) { return TImporto::Da(QString::fromLatin1(t)); }

} // namespace

// RN computed while the company was not yet transparent (RF's income 800).
// Then transparent, with 1,000 from RF: the members' income percentages 50,
// 30 and 20 typed in TN give 500, 300 and 200, and the save marks RN to
// review. RN, refused to a transparent company, computes the new income in
// its recalculation, as TN asks for the advances.
TEST_P(QuadroTNForm, TransparentCompanySplitsItsIncomeAndRNReadsTheAdvancesBox)
{
    anagrafica(QStringLiteral("1"));
    inserisci(GetNomeTabellaRes(6), {"key1", "rf062001"}, {Contribuente, 800});
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroRN();
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(salvatoTN(5, "rn1"), ImportoTN("800"));
    EXPECT_EQ(relazioneTN(5), "V");

    aggiorna(GetNomeTabellaRes(3), {"traspare"}, {QStringLiteral("X")});
    aggiorna(GetNomeTabellaRes(6), {"rf062001"}, {1000});
    scriptSezioni(aperte, [](TMaskForm& f) {
        for (const auto& [id, testo] : {std::pair{177, "50"}, {182, "30"}, {187, "20"}}) {
            digita(f, id, QString::fromLatin1(testo));
            ASSERT_TRUE(f.SpostaFocusCampo(f.GetMaskObj(id + 1, false))) << id;
        }
        SetIdMaskAsString(30027, QStringLiteral("X"));
        f.PremiComando(cmSalva);
    });
    ApriQuadroTN();
    ASSERT_EQ(aperte.size(), 2u);
    const std::pair<const char*, const char*> salvati[] = {{"tn_m105", "1000"}, {"tn_m111", "1000"},
                                                           {"tn_m179", "500"},  {"tn_m184", "300"},
                                                           {"tn_m189", "200"},  {"tn_m194", "0"}};
    for (const auto& [colonna, atteso] : salvati)
        EXPECT_EQ(salvatoTN(33, colonna), ImportoTN(atteso)) << colonna;
    EXPECT_EQ(relazioneTN(5), "R");

    // The advances box lets RN's recalculation compute the business income.
    ASSERT_TRUE(RicalcoloQuadroRN());
    EXPECT_EQ(salvatoTN(5, "rn1"), ImportoTN("1000"));
    EXPECT_EQ(relazioneTN(5), "V");

    // Earlier losses of 100 typed: 900 shared again, RN to review again.
    scriptSezioni(aperte, [](TMaskForm& f) {
        digita(f, 1450, QStringLiteral("100"));
        ASSERT_TRUE(f.SpostaFocusCampo(f.GetMaskObj(1451, false)));
        f.PremiComando(cmSalva);
    });
    ApriQuadroTN();
    EXPECT_EQ(salvatoTN(33, "tn_m179"), ImportoTN("450"));
    EXPECT_EQ(relazioneTN(5), "R");
}

// The section's own fields through the form: the switch that opens TN4's
// income to typing is typed and kept; the working fields no box of the model
// holds and nothing reads are off the layout, take no input and hold
// nothing, and the computation that names them still runs to the end: RF's
// excesses are carried in and the income lands in the file under its box.
TEST_P(QuadroTNForm, FieldsOffTheLayoutAreStillComputedAndSaved)
{
    anagrafica(QStringLiteral("1"));
    aggiorna(GetNomeTabellaRes(3), {"traspare"}, {QStringLiteral("X")});
    inserisci(GetNomeTabellaRes(6), {"key1", "rf062001", "rf065006"}, {Contribuente, 1000, 700});
    std::vector<int> chiuso;
    bool nascosti = false;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        THandleEventParams p;
        // 1112 closed while the switch is 0, open once it is typed.
        chiuso.push_back(HandleEventQuadroTN(MSG_ON_ENTER, 1112, 0, p));
        digita(f, 103, QStringLiteral("1"));
        ASSERT_TRUE(f.SpostaFocusCampo(f.GetMaskObj(105, false)));
        digita(f, 104, QStringLiteral("1"));
        ASSERT_TRUE(f.SpostaFocusCampo(f.GetMaskObj(105, false)));
        chiuso.push_back(HandleEventQuadroTN(MSG_ON_ENTER, 1112, 0, p));
        // The fields off the layout take no input and are never shown.
        nascosti = true;
        for (int id : {113, 116, 124, 1320, 1321}) {
            const TMaskObj* o = f.GetMaskObj(id, false);
            nascosti = nascosti && o && o->TipoInput() == 0 && !o->Vista;
        }
        f.PremiComando(cmSalva);
    });
    ApriQuadroTN();
    EXPECT_EQ(chiuso, (std::vector<int>{1, 0}));
    EXPECT_TRUE(nascosti);
    // Opened again: the carry-in reads RF's excesses for the regime typed.
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroTN();
    EXPECT_EQ(salvatoTN(33, "tn_m104"), ImportoTN("1"));
    EXPECT_EQ(salvatoTN(33, "tn_m112"), ImportoTN("700"));
    EXPECT_EQ(salvatoTN(33, "tn_m116"), ImportoTN("0"));
    EXPECT_EQ(salvatoTN(33, "tn_m1112"), ImportoTN("1000"));
    const QStringList filed = ValoriMappati(33, "TN", Contribuente);
    for (const char* atteso : {"1 TN000001 1", "1 TN004002 1000"})
        EXPECT_TRUE(filed.contains(QString::fromLatin1(atteso))) << atteso << " in " << filed.join(" | ").toStdString();
}

// A member's tax code under art. 115 must be a company's (numeric); under
// art. 116 any code passes; each is linked to the registry. A member's
// percentage is bounded by what the other elements leave.
TEST_P(QuadroTNForm, MembersCodesAndPercentagesAcrossElements)
{
    aggiorna(GetNomeTabellaRes(3), {"traspare"}, {QStringLiteral("X")});
    inserisci(GetNomeTabellaRes(33), {"key1", "key2", "tn3002"}, {Contribuente, 1, 70});
    const QString avviso =
        QStringLiteral("Attenzione: in caso di trasparenza ex art. 115 il codice fiscale del socio deve essere numerico");
    struct Caso {
        const char *regime, *codice;
        bool avviso;
    } casi[] = {
        {"1", "RSSMRA80A01H501U", true},
        {"1", "01234567897", false},
        {"2", "RSSMRA80A01H501U", false},
    };
    std::vector<size_t> mostrati;
    double minimo = -1, massimo = -1;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        // The members' codes carry the registry's buttons.
        for (int id : {176, 181, 186, 191}) {
            const TMaskObj* o = f.GetMaskObj(id, false);
            ASSERT_NE(o, nullptr) << id;
            EXPECT_TRUE(o->LinkAnagrUnica) << id;
        }
        THandleEventParams p;
        for (const Caso& c : casi) {
            SetIdMaskAsString(103, QString::fromLatin1(c.regime));
            SetIdMaskAsString(181, QString::fromLatin1(c.codice));
            if (c.avviso)
                dialoghi().expect(avviso);
            const size_t prima = dialoghi().shown().size();
            HandleEventQuadroTN(MSG_ON_EXIT, 181, 0, p);
            mostrati.push_back(dialoghi().shown().size() - prima);
            if (c.avviso) {
                EXPECT_EQ(dialoghi().shown().back().icon, qrv::DialogIcon::Information);
            }
        }
        // On element 2 the first holds 70 %; 10 % typed for another member here.
        SetIdMaskAsString(IdMaskSelezione, QStringLiteral("2"));
        SetIdMaskAsString(182, QStringLiteral("10"));
        HandleEventQuadroTN(MSG_ON_ENTER, 177, 0, p);
        f.GetMaskObj(177, false)->Campo().GetFloatRange(minimo, massimo);
    });
    ApriQuadroTN();
    const std::vector<size_t> attesi{1, 0, 0};
    EXPECT_EQ(mostrati, attesi);
    EXPECT_EQ(minimo, 0.0);
    EXPECT_EQ(massimo, 20.0);
}
