// The frontispiece's form as a user works it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "database/resinfo.h"
#include "database/tabellegenerali.h"
#include "framework/globals.h"
#include "mainwindow/codicefiscaleform.h"
#include "mainwindow/mascheraanagrafica.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "masks/engine/maskform.h"
#include "masks/engine/maskobj.h"
#include "product/sections/frontespizio.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"

using namespace qrvtest;

namespace {

class FrontespizioForm : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return {3, 0, 500, 495}; }
    void TearDown() override
    {
        EsecuzioneDialoghiAnagrafica() = nullptr;
        ServiziMaschere().CreaCodiceFiscale = nullptr;
        ProdottoTest::TearDown();
    }
};
QRV_DB_SUITE(FrontespizioForm);

} // namespace

// F12 in the signatory's tax code opens the builder; the surname, name,
// birth date and place typed there give the code the field takes, and the
// save writes it. In a field that takes no tax code the command is off and
// the key opens nothing.
TEST_P(FrontespizioForm, F12BuildsTheSignatorysTaxCode)
{
    ASSERT_TRUE(AggiornaTabelleGenerali());
    InstallaServiziAnagrafica();
    int costruttori = 0;
    EsecuzioneDialoghiAnagrafica() = [&](QDialog& d) {
        auto& b = dynamic_cast<TCreaCodFiscForm&>(d);
        ++costruttori;
        b.EditCognome->setText(QStringLiteral("Rossi"));
        b.EditNome->setText(QStringLiteral("Mario"));
        b.EditDataNascita->setText(QStringLiteral("01/01/1980"));
        b.EditComuneNascita->setCurrentIndex(b.EditComuneNascita->findText(QStringLiteral("ROMA")));
        b.ButtonSalvaClick();
        return b.result();
    };
    std::vector<Aperta> aperte;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        EXPECT_TRUE(f.Comandi[cmCreaCodFisc].visibile);
        TMaskObj* carica = f.GetMaskObj(140, false);
        ASSERT_NE(carica, nullptr);
        ASSERT_TRUE(f.SpostaFocusCampo(carica));
        EXPECT_FALSE(f.Comandi[cmCreaCodFisc].abilitato);
        f.FormKeyDown(VK_F12, 0);
        EXPECT_EQ(costruttori, 0);

        TMaskObj* firmatario = f.GetMaskObj(1343, false);
        ASSERT_NE(firmatario, nullptr);
        ASSERT_TRUE(f.SpostaFocusCampo(firmatario));
        EXPECT_TRUE(f.Comandi[cmCreaCodFisc].abilitato);
        f.FormKeyDown(VK_F12, 0);
        EXPECT_EQ(costruttori, 1);
        EXPECT_EQ(GetIdMaskAsString(1343, false).trimmed(), QStringLiteral("RSSMRA80A01H501U"));
        f.PremiComando(cmSalva);
    });
    ApriFrontespizio();
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(valore(QStringLiteral("select cfrappr from %1 where key1 = \"%2\"").arg(GetNomeTabellaRes(3), Contribuente))
                  .toString(),
              QStringLiteral("RSSMRA80A01H501U"));
}
