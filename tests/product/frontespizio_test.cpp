// The frontispiece's form as a user works it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "database/dataapi.h"
#include "database/dbconnection.h"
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

// The carry-in takes the legal form from the registry's other data when the
// frontispiece shows none, and the load the name from the registry (when the
// registry has the taxpayer): both are read in the carry-in's one statement
// with the sections' rows, whether the registry has the rows or not. A
// server is sent that statement right after the frontispiece's own row, in
// the same round trip.
TEST_P(FrontespizioForm, TheRegistrysNameAndLegalFormComeWithTheCarryInsStatement)
{
    const QString au = GetNomeTabellaRes(0), altri = GetNomeTabellaRes(500), fd = GetNomeTabellaRes(3);
    // The legal form's field shows the form's name.
    ASSERT_TRUE(CreaTabella(QStringLiteral("tbgen_giuridica_2005"), CampiTabellaGenerale(QStringLiteral("tbgen_giuridica_2005"))));
    inserisci(QStringLiteral("tbgen_giuridica_2005"), {"key1", "descr"}, {"35", QStringLiteral("Società non residente")});
    const struct {
        const char* nome;
        const char* ragione;   // the registry's name; nullptr: no registry row
        const char* natura;    // the other data's legal form; nullptr: no row
        const char* scritta;   // the legal form the frontispiece's row holds
        const char* nome101;   // shown after the opening
        const char* natura138;
    } casi[] = {
        {"both in the registry", "ACME SRL", "35", "", "ACME SRL", "35"},
        {"no registry rows", nullptr, nullptr, "", "VECCHIA SPA", ""},
        {"a form on the frontispiece is kept, an empty name is not taken", "", "35", "12", "VECCHIA SPA", "12"},
        {"the other data's form empty", "ACME SRL", "", "", "ACME SRL", ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + au));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + altri));
        aggiorna(fd, {"denominazi", "natgiur"}, {QStringLiteral("VECCHIA SPA"), QString::fromLatin1(c.scritta)});
        if (c.ragione)
            inserisci(au, {"key1", "cogn_rag_s"}, {Contribuente, QString::fromLatin1(c.ragione)});
        if (c.natura)
            inserisci(altri, {"key1", "cod_nat_gi"}, {Contribuente, QString::fromLatin1(c.natura)});
        QStringList letture, inviate;
        qrv::DbConnection::setMonitor([&](const QString& sql) {
            if (sql.contains(QStringLiteral(" from ") + au, Qt::CaseInsensitive))
                letture << sql;
            inviate << sql;
        });
        QString nome, natura;
        std::vector<Aperta> aperte;
        scriptSezioni(aperte, [&](TMaskForm& f) {
            nome = GetIdMaskAsString(101).trimmed();
            natura = GetIdMaskAsString(138).trimmed();
            f.Esci(0);
        });
        const bool aperto = ApriFrontespizio();
        qrv::DbConnection::setMonitor(nullptr);
        ASSERT_TRUE(aperto);
        EXPECT_EQ(nome, c.nome101);
        EXPECT_EQ(natura, c.natura138);
        EXPECT_EQ(letture.size(), 1) << letture.join(QLatin1Char('\n')).toStdString();
        if (GetParam() == qrv::DbEngine::PostgreSQL && letture.size() == 1) {
            qsizetype riga = 0;
            while (riga < inviate.size() && !inviate[riga].contains(QStringLiteral("* from ") + fd, Qt::CaseInsensitive))
                ++riga;
            ASSERT_LT(riga, inviate.size()) << inviate.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(inviate.value(riga + 1), letture.front()) << inviate.join(QLatin1Char('\n')).toStdString();
        }
    }
}
