#include "tests/support/db/fixturedb.h"

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "tests/support/db/modellodb.h"

namespace qrvtest {

bool FixtureDatabase::motoreDisponibile()
{
    const QString why = engineMissing(GetParam());
    if (!why.isEmpty()) {
        if (engineRequired())
            [&why] { FAIL() << "QRV_REQUIRE_PG=1 but " << why.toStdString(); }();
        else
            [&why] { GTEST_SKIP() << why.toStdString(); }();
        return false;
    }
    return true;
}

bool FixtureDatabase::apriDatabaseDaModello(const QByteArray& chiave, const std::function<QString(TestDatabase&)>& crea)
{
    if (!motoreDisponibile())
        return false;
    QString why;
    tdb = databaseDaModello(GetParam(), chiave + '\n' + definizioniDiverse(spediti_, fonte.file), crea, &why);
    if (!tdb) {
        [&why] { FAIL() << why.toStdString(); }();
        return false;
    }
    SetUniDB(tdb->db());
    return true;
}

bool FixtureDatabase::apriDatabaseDiPartenza()
{
    return apriDatabaseDaModello("CreaTabelleDiPartenza", [](TestDatabase&) {
        return CreaTabelleDiPartenza(false, nullptr) ? QString() : QStringLiteral("the start's tables cannot be made");
    });
}

bool FixtureDatabase::apriDatabase()
{
    if (!motoreDisponibile())
        return false;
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
    spediti_ = fonte.file;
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
