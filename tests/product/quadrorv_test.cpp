// Section RV through its open form: the final values of a row follow its book
// and tax values as they are typed.
#include <gtest/gtest.h>

#include "framework/importo.h"
#include "framework/messages.h"
#include "masks/core/controllocodicefiscale.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "masks/engine/maskform.h"
#include "product/sections/quadri.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

class QuadroRVForm : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return {3, 0, 500}; }
    std::vector<Aperta> aperte;
};
QRV_DB_SUITE(QuadroRVForm);

} // namespace

TEST_P(QuadroRVForm, FinalValuesFollowTheTypedValues)
{
    TImporto finaleBilancio, finaleFiscale;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        digita(f, 107, QStringLiteral("100"));
        digita(f, 108, QStringLiteral("50"));
        digita(f, 109, QStringLiteral("300"));
        digita(f, 112, QStringLiteral("100"));
        digita(f, 114, QStringLiteral("300"));
        f.SpostaFocusCampo(f.GetMaskObj(106, false));
        finaleBilancio = TImporto::Da(GetIdMaskAsString(110, false));
        finaleFiscale = TImporto::Da(GetIdMaskAsString(115, false));
        f.PremiComando(cmSalva);
    });
    ApriQuadroRV();
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(aperte[0].versione, "10.3.9");
    EXPECT_EQ(finaleBilancio, TImporto(0));
    EXPECT_EQ(finaleFiscale, TImporto(-200));
}

// A wrong tax code typed into a linked field is told once when the field is
// left, in the check's own words; a right one is not told.
TEST_P(QuadroRVForm, AWrongTaxCodeIsToldOnceWhenTheFieldIsLeft)
{
    const QString errato = QStringLiteral("12345678901");
    const TEsitoControllo esito = EsitoControllaCodiceFiscale(errato, QString(), QString());
    ASSERT_FALSE(esito.ok);
    ASSERT_FALSE(esito.righe.isEmpty());
    std::size_t mostrati = 0;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        dialoghi().expect(esito.righe.first());
        digita(f, 221, errato);
        ASSERT_TRUE(f.SpostaFocusCampo(f.GetMaskObj(107, false)));
        digita(f, 267, QStringLiteral("01234567897"));
        ASSERT_TRUE(f.SpostaFocusCampo(f.GetMaskObj(107, false)));
        mostrati = dialoghi().shown().size();
        dialoghi().expectButton(QStringLiteral("Salvare il quadro prima di uscire?"), mrNo);
    });
    ApriQuadroRV();
    EXPECT_EQ(mostrati, 1u);
}
