// The shareholders' prospect passed into RH of the individuals' product, on
// both engines. Here that product is not installed: the command says so and
// changes nothing, as it does when its index names an RH table this
// database lacks, or one without a column the passage writes. On a test
// definition of that table the mapping is checked: each shareholder's share
// lands in its columns, a second passage replaces the company's rows, and a
// shareholder of two companies keeps the rows of both, numbered 1..n.
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "framework/importo.h"
#include "platform/inifile.h"
#include "product/shell/menu.h"
#include "product/shell/passaggiorh.h"
#include "product/shell/servizi.h"
#include "tests/product/ambiente.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

const QString Societa2 = QStringLiteral("09876543210");
const QString SocioX = QStringLiteral("RSSMRA70A01H501S"), SocioY = QStringLiteral("BNCLGU80B02F205Z");
const QString NonInstallato = QStringLiteral("Persone Fisiche - 2025 ... non trovato o non installato correttamente");
const QString TabellaRH = QStringLiteral("qra_2025_rh");

// The individuals' RH as a test defines it: the columns the passage writes
// and one of that product's own.
std::vector<TColonnaProva> colonneRH(bool Completa)
{
    std::vector<TColonnaProva> c{{"cod_fisc_", "A", 16, 0}, {"quota", "N", 0, 0}, {"c4", "N", 0, 0},
                                 {"c8", "N", 0, 0},         {"c9", "N", 0, 0},    {"c10", "N", 0, 0},
                                 {"c13", "N", 0, 0},        {"c14", "N", 0, 0},   {"c1", "A", 1, 0}};
    if (!Completa)
        c.erase(c.begin() + 7);
    return c;
}

class PassaggioRH : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return {3, 0, 500, 495, 63}; }
    bool creaTutteLeSezioni() const override { return false; }
    void aggiungiDefinizioni(FonteMemoria& fonte) override
    {
        if (!installato_)
            return;
        fonte.file[QStringLiteral("qra-2025.inf")] = QStringLiteral("[22]\nFileRes=qra-2025-rh.res\n");
        fonte.file[QStringLiteral("qra-2025-rh.res")] = descrizione(TabellaRH, true, colonneRH(true));
    }
    void SetUp() override
    {
        ProdottoTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ServiziProdotto().PassaggioProspettoSociQuadroRH = PassaggioProspettoSociQuadroRH;
    }
    void creaRH(bool Completa)
    {
        TMemIniFile ini;
        ini.SetText(descrizione(TabellaRH, true, colonneRH(Completa)));
        ASSERT_TRUE(CreaTabella(TabellaRH, GetListaCampiTabellaRes(ini)));
    }
    // A prospect row: the shareholder, his share of the profits and his
    // income, minimum income, withholdings, advances, excess and other credits.
    void socio(const QString& Societa, int Elemento, const QString& Cf, const QVariantList& Importi)
    {
        inserisci(GetNomeTabellaRes(63), {"key1", "key2", "pr0000", "rigo2", "rigo1", "rigo6", "rigo7", "rigo8", "rigo9", "altricred"},
                  QVariantList{Societa, Elemento, Cf} + Importi);
    }
    // RH's rows by shareholder and element: company, share, then c4 c8 c9 c10 c13 c14.
    QStringList righeRH()
    {
        QStringList r;
        TUniQuery* q = EseguiQuery(QStringLiteral("select key1, key2, cod_fisc_, quota, c4, c8, c9, c10, c13, c14 from ") +
                                   TabellaRH + QStringLiteral(" order by key1, key2"));
        if (!q)
            return {"?"};
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList v{q->Field(0)->AsString().trimmed(), q->Field(1)->AsString(), q->Field(2)->AsString().trimmed()};
            for (int i = 3; i < q->FieldCount(); ++i)
                v << TImporto::DaValore(q->Field(i)->Value()).Testo();
            r << v.join(QLatin1Char(' '));
        }
        ChiudiQuery(q);
        return r;
    }
    void passa(const QString& Societa)
    {
        PrgConf.CurrDich.CodFiscEsteso = Societa;
        PrgConf.CurrDich.CodFiscReale = Societa;
        dialoghi().expect(QStringLiteral("Passaggio dati terminato"));
        EseguiComandoMenuPrg(723);
    }
    bool installato_ = true;
};
QRV_DB_SUITE(PassaggioRH);

class PassaggioRHNonInstallato : public PassaggioRH {
protected:
    PassaggioRHNonInstallato() { installato_ = false; }
};
QRV_DB_SUITE(PassaggioRHNonInstallato);

} // namespace

// Not installed: no index of the product, an index whose RH table this
// database lacks, a table without a column written. Nothing changes.
TEST_P(PassaggioRHNonInstallato, SaysSoAndChangesNothing)
{
    socio(Contribuente, 1, SocioX, {50, 1000, 0, 0, 0, 0, 0});
    dialoghi().expect(NonInstallato);
    EseguiComandoMenuPrg(723);
    EXPECT_EQ(dialoghi().shown().back().icon, qrv::DialogIcon::Information);
    EXPECT_FALSE(EsisteTabella(TabellaRH));
}

TEST_P(PassaggioRH, RefusedWithoutTheTableOrAColumnAndNothingChanges)
{
    socio(Contribuente, 1, SocioX, {50, 1000, 0, 0, 0, 0, 0});
    dialoghi().expect(NonInstallato);
    EseguiComandoMenuPrg(723);
    EXPECT_FALSE(EsisteTabella(TabellaRH));

    ASSERT_NO_FATAL_FAILURE(creaRH(false));
    inserisci(TabellaRH, {"key1", "key2", "cod_fisc_"}, {SocioX, 1, Contribuente});
    dialoghi().expect(NonInstallato);
    EseguiComandoMenuPrg(723);
    EXPECT_EQ(SQLGetCount(TabellaRH, QStringLiteral("key1"), QString(), 0).toInt(), 1);
}

TEST_P(PassaggioRH, EachShareLandsInItsColumnsAndAPassageReplacesTheCompanysRows)
{
    ASSERT_NO_FATAL_FAILURE(creaRH(true));
    // X's own RH element, typed in the individuals' product.
    inserisci(TabellaRH, {"key1", "key2", "c1"}, {SocioX, 1, QStringLiteral("1")});
    // share, income, minimum income, withholdings, advances, excess, other credits
    socio(Contribuente, 1, SocioX, {33.33, 12345.67, 100, 200.5, 300, 400, 0.01});
    socio(Contribuente, 2, SocioY, {66.67, -2469.13, 0, 0, 0, 0, 0});
    socio(Societa2, 1, SocioX, {10, 5000, 0, 10, 20, 30, 40});
    // A prospect row without its shareholder's code goes nowhere.
    socio(Societa2, 2, QString(), {90, 45000, 0, 0, 0, 0, 0});

    const QStringList attese{
        SocioY + " 1 " + Contribuente + " 66.67 -2469.13 0 0 0 0 0",
        SocioX + " 1 " + " 0 0 0 0 0 0 0",
        SocioX + " 2 " + Contribuente + " 33.33 12345.67 100 200.5 0.01 400 300",
    };
    passa(Contribuente);
    // By shareholder and element: Y's code sorts first.
    EXPECT_EQ(righeRH(), QStringList({attese[0], attese[1], attese[2]}));

    // Again: the same rows, not twice as many.
    passa(Contribuente);
    EXPECT_EQ(righeRH(), QStringList({attese[0], attese[1], attese[2]}));

    // X in the prospect of a second company keeps the rows of both.
    passa(Societa2);
    EXPECT_EQ(righeRH(), QStringList({attese[0], attese[1], attese[2],
                                      SocioX + " 3 " + Societa2 + " 10 5000 0 10 40 30 20"}));

    // The first company's prospect without X: his element from it goes, and
    // his elements are numbered 1..n again.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(63) + QStringLiteral(" where pr0000 = ") +
                          Virgolette(SocioX) + QStringLiteral(" and key1 = ") + Virgolette(Contribuente)));
    passa(Contribuente);
    EXPECT_EQ(righeRH(), QStringList({attese[0], attese[1], SocioX + " 2 " + Societa2 + " 10 5000 0 10 40 30 20"}));
}
