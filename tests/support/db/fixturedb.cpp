#include "tests/support/db/fixturedb.h"

#include "database/dataapi.h"
#include "database/resinfo.h"

namespace qrvtest {

bool FixtureDatabase::apriDatabase()
{
    const QString why = engineMissing(GetParam());
    if (!why.isEmpty()) {
        if (engineRequired())
            [&why] { FAIL() << "QRV_REQUIRE_PG=1 but " << why.toStdString(); }();
        else
            [&why] { GTEST_SKIP() << why.toStdString(); }();
        return false;
    }
    tdb = std::make_unique<TestDatabase>(GetParam());
    if (!tdb->ok()) {
        [this] { FAIL() << tdb->why().toStdString(); }();
        return false;
    }
    SetUniDB(tdb->db());
    return true;
}

bool FixtureDatabase::caricaSpediti(const std::function<void(FonteMemoria&)>& aggiungi)
{
    if (!fonte.AggiungiSpediti()) {
        [] { FAIL() << "the shipped definition files cannot be read"; }();
        return false;
    }
    if (aggiungi)
        aggiungi(fonte);
    ImpostaFonteDefinizioni(&fonte);
    InstallaServiziRisorse();
    if (!CreaResInfoList(QStringLiteral("QRV-2025.INF"))) {
        [] { FAIL() << "the resource list of QRV-2025.INF cannot be built"; }();
        return false;
    }
    return true;
}

void FixtureDatabase::TearDown()
{
    FreeResInfoList();
    ImpostaFonteDefinizioni(nullptr);
    tdb.reset();
}

} // namespace qrvtest
