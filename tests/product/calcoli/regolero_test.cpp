// Section RO: the role lists in memory, the duplicate checks of the save on
// both engines over the shipped tables.
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "product/calcoli/lettura.h"
#include "product/calcoli/regolero.h"
#include "tests/support/db/fixturedb.h"

using namespace qrv::calcoli;

TEST(RegoleRO, ListeDelleCariche)
{
    TCampiTabella f(4);
    EXPECT_EQ(RegoleCampoRO(f, 107, 0), 0);
    EXPECT_EQ(RegoleCampoRO(f, 108, 0), 0);
    QStringList qualifiche, cariche;
    for (const TVoceLista& v : f.Voci(107))
        qualifiche << v.Codice;
    for (const TVoceLista& v : f.Voci(108))
        cariche << v.Codice;
    EXPECT_EQ(qualifiche, (QStringList{"A", "B", "C"}));
    // Codes 2 and 7 are not offered.
    EXPECT_EQ(cariche, (QStringList{"1", "3", "4", "5", "6", "8", "9"}));
    EXPECT_EQ(f.Voci(107).at(2).Descrizione, "Componente del colleggio sindacale o altro organo di controllo");
    EXPECT_EQ(f.Voci(108).at(6).Descrizione, "Societa' beneficiaria");
}

namespace {

class ControlloRO : public qrvtest::FixtureDatabase {
protected:
    void SetUp() override
    {
        if (!apriDatabase() || !caricaSpediti())
            return;
        for (int id : {3, 4})
            ASSERT_TRUE(CreaTabellaDiPartenza(id, false, {}, 0)) << id;
    }
    static void riga(int idRes, const QStringList& campi, const QVariantList& valori)
    {
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(idRes), campi, valori)) << idRes;
    }
};

} // namespace

TEST_P(ControlloRO, DoppioniDelRappresentanteEDegliAmministratori)
{
    const QString rappr = QStringLiteral("RSSMRA80A01H501U"), ammin = QStringLiteral("VRDLGU70B02F205X");
    riga(3, {"key1", "cfrappr"}, {"CF1", rappr});
    riga(4, {"key1", "key2", "cf"}, {"CF1", 1, ammin});
    // Another taxpayer's rows are not read.
    riga(3, {"key1", "cfrappr"}, {"CF2", ammin});
    riga(4, {"key1", "key2", "cf"}, {"CF2", 1, rappr});

    const QString frontespizio =
        QStringLiteral("ATTENZIONE il codice fiscale esiste già come rappresentante nel Frontespizio");
    const QString doppione = QStringLiteral("ATTENZIONE il codice fiscale esiste già come rappresentante");
    struct {
        const char* nome;
        QString cf;
        bool inserimento;
        QStringList attesi;
    } casi[] = {
        {"representative, new", rappr, true, {frontespizio}},
        {"representative, edited", rappr, false, {frontespizio}},
        // Only a new element is compared with the elements saved before.
        {"administrator, new", ammin, true, {doppione}},
        {"administrator, edited", ammin, false, {}},
        {"someone else", QStringLiteral("BNCLRA75C41L219K"), true, {}},
        // An empty code is not compared with anything.
        {"empty", QString(), true, {}},
    };
    const TLettoreQuadri db(QStringLiteral("CF1"));
    for (const auto& k : casi)
        EXPECT_EQ(ControlloSalvataggioRO(db, k.cf, k.inserimento), k.attesi) << k.nome;
    // The representative who is also saved as an administrator hears both.
    riga(4, {"key1", "key2", "cf"}, {"CF1", 2, rappr});
    EXPECT_EQ(ControlloSalvataggioRO(db, rappr, true), (QStringList{frontespizio, doppione}));
}

QRV_DB_SUITE(ControlloRO);
