// The buildings screen opened from the section tree on the shipped buildings
// table: a building typed in gets its IMU on the saved row, and a change of
// the municipality's rates reaches the row at the next recalculation.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/systables_trace.h"
#include "framework/globals.h"
#include "masks/engine/maskdefs.h"
#include "masks/engine/maskform.h"
#include "masks/engine/maskobj.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/fieldapi.h"
#include "framework/messages.h"
#include "product/shell/apriquadro.h"
#include "product/shell/servizi.h"
#include "property/immobili/fabbricati.h"
#include "property/immobili/immobili.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"

using namespace qrvtest;
using namespace qrv::immobili;

namespace {

class Fabbricati : public ProdottoTest {
protected:
    // The rates table too, which the property index alone lists.
    QList<int> tabelle() const override { return ProdottoTest::tabelle() << 492; }

    void SetUp() override
    {
        ProdottoTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        aliquote = GetNomeTabellaRes(111, 0, QStringLiteral("ICI-2025.INF"));
        fabbricati = GetNomeTabellaRes(51, 0, QStringLiteral("ICI-2025.INF"));
        ASSERT_FALSE(aliquote.isEmpty());
        ASSERT_EQ(fabbricati, GetNomeTabellaRes(51));
        // Rome's ordinary rate, and Milan's, which a building of Rome must not take.
        const QStringList colonne{"key1", "key2", "tiporec", "a_codaliq", "a_subaliq", "a_aliquota", "a_descraliq"};
        inserisci(aliquote, {"key1", "key2", "tiporec"}, {"H501", 1, "C"});
        inserisci(aliquote, colonne, {"H501", 2, "A", 1, "", "1,06", "Altri fabbricati"});
        inserisci(aliquote, {"key1", "key2", "tiporec"}, {"F205", 1, "C"});
        inserisci(aliquote, colonne, {"F205", 2, "A", 1, "", "0,5", "Altri fabbricati"});
        ServiziProdotto().ApriFabbricati = ApriFabbricati;
        ServiziProdotto().RicalcoloFabbricati = RicalcoloFabbricati;
    }

    double importo(const QString& colonna)
    {
        return valore(QStringLiteral("select ") + colonna + QStringLiteral(" from ") + fabbricati
                      + QStringLiteral(" where key1 = ") + Virgolette(Contribuente) + QStringLiteral(" and key2 = 1"))
            .toDouble();
    }
    QString testo(const QString& colonna)
    {
        return valore(QStringLiteral("select ") + colonna + QStringLiteral(" from ") + fabbricati
                      + QStringLiteral(" where key1 = ") + Virgolette(Contribuente) + QStringLiteral(" and key2 = 1"))
            .toString()
            .trimmed();
    }

    QString aliquote, fabbricati;
    std::vector<Aperta> aperte;
};
QRV_DB_SUITE(Fabbricati);

// A D7 building of Rome, cadastral income 1000, held all year: base 68250,
// state 0.76 % = 518.70, the rest of Rome's 1.06 % = 204.75, June half of each.
TEST_P(Fabbricati, ABuildingTypedInTheTreesScreenGetsItsImuOnTheSavedRow)
{
    scriptSezioni(aperte, [&](TMaskForm& f) {
        EXPECT_EQ(f.EditMode(), emInserimento);
        digita(f, cfComune, QStringLiteral("H501"));
        digita(f, cfCategoria, QStringLiteral("D7"));
        digita(f, cfRendita, QStringLiteral("1000"));
        digita(f, cfUtilizzo, QStringLiteral("9"));
        digita(f, cfGiorni, QStringLiteral("365"));
        digita(f, cfPercIrpef, QStringLiteral("100"));
        digita(f, cfCodAliquota, QStringLiteral("1"));
        f.PremiComando(cmSalva);
        f.Esci(0);
    });
    ApriQuadroPrg(316);
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(aperte[0].idRes, 51);
    EXPECT_EQ(aperte[0].versione, "13.2.18");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^FB[0-8]{7}$")).match(testo("idfabbrica")).hasMatch())
        << testo("idfabbrica").toStdString();
    EXPECT_EQ(testo("tipofabbr"), "3");
    EXPECT_DOUBLE_EQ(importo("rendita"), 1000);
    EXPECT_DOUBLE_EQ(importo("renditariv"), 1050);
    EXPECT_DOUBLE_EQ(importo("baseimu"), 68250);
    EXPECT_DOUBLE_EQ(importo("aliquota"), 1.06);
    EXPECT_DOUBLE_EQ(importo("impstato"), 518.7);
    EXPECT_DOUBLE_EQ(importo("impcomune"), 204.75);
    EXPECT_DOUBLE_EQ(importo("accstato"), 259.35);
    // The instalments in cents: June's rounded, the balance what is left.
    EXPECT_DOUBLE_EQ(importo("acc1comune"), 102.38);
    EXPECT_DOUBLE_EQ(importo("sdostato"), 259.35);
    EXPECT_DOUBLE_EQ(importo("sdocomune"), 102.37);
    // Saving asks for the property incomes to be recomputed.
    EXPECT_TRUE(EsisteTraceLog(MarcaRicalcoloImmobili(Contribuente)));
}

// Rome lowers its rate to 0.96 %: the next recalculation of the taxpayer's
// buildings takes it (municipal share 655.20 - 518.70 = 136.50); a building
// moved to Milan takes Milan's rate and no longer Rome's.
TEST_P(Fabbricati, ARatesChangeReachesTheRowsAtTheNextRecalculation)
{
    inserisci(fabbricati,
              {"key1", "key2", "idfabbrica", "codicecomu", "categoriac", "soggici", "rendita", "possesso1_", "mesi1sem",
               "mesi2sem", "codaliq", "tipoutil", "aliquota", "impcomune"},
              {Contribuente, 1, "FB1234567", "H501", "D7", "X", 1000, 100, "6", "6", "1", "0", 1.06, 204.75});
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update ") + aliquote
                          + QStringLiteral(" set a_aliquota = \"0,96\" where key1 = \"H501\" and tiporec = \"A\"")));
    ASSERT_TRUE(RicalcoloFabbricati());
    EXPECT_DOUBLE_EQ(importo("aliquota"), 0.96);
    EXPECT_DOUBLE_EQ(importo("impstato"), 518.7);
    EXPECT_DOUBLE_EQ(importo("impcomune"), 136.5);
    EXPECT_DOUBLE_EQ(importo("acc1comune"), 68.25);

    ASSERT_TRUE(EseguiSQL(QStringLiteral("update ") + fabbricati + QStringLiteral(" set codicecomu = \"F205\"")));
    ASSERT_TRUE(RicalcoloFabbricati());
    EXPECT_DOUBLE_EQ(importo("aliquota"), 0.5);
    EXPECT_DOUBLE_EQ(importo("impcomune"), 0);  // 0.5 % is below the state's 0.76 %
}

// A continuation row picked from the list of main buildings takes the main
// row's data; its income-tax days, added to the main row's, may not pass 365,
// and a main identifier typed by hand is refused.
TEST_P(Fabbricati, AContinuationRowTakesTheMainRowAndItsDaysAreCheckedTogether)
{
    inserisci(fabbricati,
              {"key1", "key2", "idfabbrica", "codicecomu", "categoriac", "soggirpef", "soggici", "renditair", "renditariv",
               "utilizzo", "giorniposs", "possesso", "rendita", "possesso1_", "mesi1sem", "mesi2sem", "codaliq"},
              {Contribuente, 1, "FB1234567", "H501", "A2", "X", "X", 500, 525, "9", 200, 100, 500, 100, "6", "6", "1"});
    inserisci(fabbricati, {"key1", "key2", "idfabbrica", "codicecomu", "categoriac"},
              {Contribuente, 3, "FB7777777", "H501", "C6"});
    const auto prima = ServiziMaschere().ViewDBGridFormBySQL;
    QStringList elenchi;
    ServiziMaschere().ViewDBGridFormBySQL = [&](const QString& sql, const QString& titolo, const QString& chiave,
                                                const QString&, int, QString& scelto) {
        elenchi << titolo + QStringLiteral(" ") + chiave;
        EXPECT_TRUE(sql.contains(QStringLiteral("idfabbrica <> "))) << sql.toStdString();
        scelto = QStringLiteral("FB1234567");
        return true;
    };
    scriptSezioni(aperte, [&](TMaskForm& f) {
        f.PremiComando(cmNuovo);
        TMaskObj* principale = f.GetMaskObj(cfIdContinua, false);
        ASSERT_NE(principale, nullptr);
        ASSERT_TRUE(f.SpostaFocusCampo(principale));
        dialoghi().expectButton(QStringLiteral("verranno ripresi tutti i dati dal fabbricato principale"), mrYes);
        dialoghi().expectButton(QStringLiteral("soggetto anche ad IMU"), mrYes);
        f.PulsanteCampo(principale, 0);
        EXPECT_EQ(GetIdMaskAsString(cfIdContinua, false), "FB1234567");
        EXPECT_EQ(GetIdMaskAsString(cfContinuazione, false), "X");
        EXPECT_EQ(GetIdMaskAsString(cfComune, false), "H501");
        EXPECT_NE(GetIdMaskAsString(cfIdFabbricato, false), "FB1234567");
        // 200 days here and 200 on the main row.
        dialoghi().expect(QStringLiteral("Il totale dei giorni di possesso ai fini IRPEF è maggiore di 365."));
        f.PremiComando(cmSalva);
        digita(f, cfGiorni, QStringLiteral("165"));
        f.PremiComando(cmSalva);
        // Typed by hand: another building's is refused and the picked one
        // comes back; an unknown one is cleared.
        digita(f, cfIdContinua, QStringLiteral("FB7777777"));
        dialoghi().expect(QStringLiteral("Non è possibile inserire l'identificativo manualmente, selezionare il "
                                         "fabbricato dall'elenco"));
        digita(f, cfGiorni, QStringLiteral("165"));
        EXPECT_EQ(GetIdMaskAsString(cfIdContinua, false), "FB1234567");
        digita(f, cfIdContinua, QStringLiteral("FB7654321"));
        dialoghi().expect(QStringLiteral("Identificativo inesistente"));
        digita(f, cfGiorni, QStringLiteral("165"));
        EXPECT_EQ(GetIdMaskAsString(cfIdContinua, false), "");
        f.Esci(0);
    });
    ApriQuadroPrg(316);
    ServiziMaschere().ViewDBGridFormBySQL = prima;
    EXPECT_EQ(elenchi, QStringList{"Elenco idfabbrica"});
    EXPECT_EQ(valore(QStringLiteral("select giorniposs from ") + fabbricati
                     + QStringLiteral(" where idcontinua = \"FB1234567\" and continuaz = \"X\" and codicecomu = \"H501\""))
                  .toInt(),
              165);
}

} // namespace
