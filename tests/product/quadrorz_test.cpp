// Section RZ through its open form: the withholdings it computes and the
// totals of its modules reach the filing file in their boxes, the period of
// a payment joined from its month and year.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "database/resinfo.h"
#include "database/tabellegenerali.h"
#include "filing/filetelematico.h"
#include "filing/sorgentedatabase.h"
#include "framework/importo.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "masks/engine/maskform.h"
#include "product/sections/quadri.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"
#include "tests/product/filetelematicoprova.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

class QuadroRZForm : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return {3, 0, 500, 495}; }
    std::vector<Aperta> aperte;
};
QRV_DB_SUITE(QuadroRZForm);

} // namespace

TEST_P(QuadroRZForm, WithholdingsAndTotalsReachTheFilingFile)
{
    inserisci(GetNomeTabellaRes(0), {"key1", "cogn_rag_s"}, {Contribuente, QStringLiteral("ACME SRL")});
    ASSERT_TRUE(CreaTabellaDaIdRes(201, QString(), QString(), false, false));
    inserisci(GetNomeTabellaRes(201), {"key1", "tipo_utent", "cognome"},
              {QStringLiteral("01234567897"), QStringLiteral("10"), QStringLiteral("STUDIO ROSSI SRL")});
    aggiorna(GetNomeTabellaRes(3), {"denominazi", "daperiodo", "aperiodo"},
             {QStringLiteral("ACME SRL"), QDate(2024, 1, 1), QDate(2024, 12, 31)});
    TImporto ritenuta, basi, ritenute, saldo;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        digita(f, 105, QStringLiteral("A"));
        digita(f, 106, QStringLiteral("1000"));
        digita(f, 107, QStringLiteral("26"));
        digita(f, 129, QStringLiteral("300"));
        digita(f, 200, QStringLiteral("06"));
        digita(f, 201, QStringLiteral("2024"));
        digita(f, 209, QStringLiteral("1031"));
        ritenuta = TImporto::Da(GetIdMaskAsString(108, false));
        EXPECT_TRUE(f.EseguiSalva(true, false));
    });
    ApriQuadroRZ();
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(aperte[0].versione, "10.3.3");
    // A second module: its base and withholding count on the first when it
    // is computed again.
    inserisci(GetNomeTabellaRes(26), {"key1", "key2", "rz002002", "rz002004"}, {Contribuente, 2, 500, 130});
    scriptSezioni(aperte, [&](TMaskForm& f) {
        basi = TImporto::Da(GetIdMaskAsString(125, false));
        ritenute = TImporto::Da(GetIdMaskAsString(126, false));
        saldo = TImporto::Da(GetIdMaskAsString(131, false));
        EXPECT_TRUE(f.EseguiSalva(true, false));
    });
    ApriQuadroRZ();
    ASSERT_EQ(aperte.size(), 2u);
    // By hand: 1,000 at 26 %; with the other module 1,500 and 390; 300 paid
    // against 390 leaves 90 to pay.
    EXPECT_EQ(ritenuta, TImporto(260));
    EXPECT_EQ(basi, TImporto(1500));
    EXPECT_EQ(ritenute, TImporto(390));
    EXPECT_EQ(saldo, TImporto(90));

    const QByteArray testo = FileTelematicoDi(Contribuente);
    ASSERT_FALSE(testo.isEmpty());
    for (const char* atteso : {"RZ002001A               ", "RZ002002         1000,00", "RZ002003              26",
                               "RZ002004          260,00", "RZ007002         1500,00", "RZ007004          390,00",
                               "RZ008001          300,00", "RZ008003           90,00", "RZ029001          062024",
                               "RZ0290101031            "})
        EXPECT_TRUE(testo.contains(atteso)) << atteso;
}

// F8 on an F24 tax-code field, pressed as a user presses it, opens the list
// of tax codes, and the code chosen goes into the field.
TEST_P(QuadroRZForm, F8OnATaxCodeFieldOpensTheListOfTaxCodes)
{
    ASSERT_TRUE(AggiornaTabelleGenerali());
    QString titolo;
    ServiziMaschere().ViewDBGridFormBySQL = [&](const QString&, const QString& t, const QString&, const QString&, int,
                                                 QString& scelto) {
        titolo = t;
        scelto = QStringLiteral("1040");
        return true;
    };
    QStringList codici;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        for (int id : {209, 341}) {
            TMaskObj* o = f.GetMaskObj(id, false);
            ASSERT_NE(o, nullptr) << id;
            ASSERT_TRUE(f.SpostaFocusCampo(o)) << id;
            o->HandleOnKeyDown(VK_F8, 0);
            codici << GetIdMaskAsString(id, false).trimmed();
        }
    });
    ApriQuadroRZ();
    ServiziMaschere().ViewDBGridFormBySQL = nullptr;
    EXPECT_EQ(titolo, QStringLiteral("Elenco codici tributo"));
    EXPECT_EQ(codici, (QStringList{"1040", "1040"}));
}
