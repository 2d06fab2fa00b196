// The shared IMU rates table exists in every database from its first start,
// on both engines, with the columns the extract's load writes.
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "property/aliquoteimu/estrattoimu.h"
#include "tests/support/db/fixturedb.h"

namespace {

class TabellaAliquote : public qrvtest::FixtureDatabase {
protected:
    void SetUp() override
    {
        if (!caricaSpediti() || !apriDatabaseDiPartenza())
            return;
    }
};

TEST_P(TabellaAliquote, ExistsAfterTheFirstStartWithTheExtractsColumns)
{
    ASSERT_TRUE(EsisteTabella(NomeTabellaAliquoteImu, false));
    TVirtualTable* t = CreaTabellaVirtualeDaTabella(NomeTabellaAliquoteImu, true);
    ASSERT_NE(t, nullptr);
    for (const char* c : {"key1", "key2", "tiporec", "comune", "provincia", "dataagg", "dataelimin", "c_minimo",
                          "c_delibera", "c_stato", "c_perrata", "c_part", "c_zona", "c_superf", "c_altitud",
                          "c_nabitanti", "c_tipo", "c_bloccato", "c_detrmax", "c_checkmin", "a_codaliq", "a_subaliq",
                          "a_aliquota", "a_descraliq", "a_assimilato", "a_assim_param", "a_assim_opera",
                          "a_assim_importo", "a_ridaliq", "a_abit_princ", "a_cond_dir", "d_coddetraz", "d_detrazione",
                          "d_descrdetr", "d_codaliq", "d_subaliq", "p_tipo", "p_ndocum", "p_datadoc", "p_datapub",
                          "p_ident", "p_stato"})
        EXPECT_NE(t->FindField(QString::fromLatin1(c)), nullptr) << c;
    ChiudiTabella(t);
    // The key and the rate code are whole numbers (a filter compares the
    // code with 11); a second municipality's rows sit beside the first's.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into ici_2025_aliquote_imu (key1, key2, tiporec, a_codaliq) values "
                                         "(\"A001\", 1, \"A\", 3), (\"A001\", 1, \"C\", null), (\"B002\", 1, \"A\", 12)")));
    EXPECT_EQ(qrvtest::scalarOf(QStringLiteral("select count(*) from ici_2025_aliquote_imu where a_codaliq < 11")).toInt(), 1);
}

QRV_DB_SUITE(TabellaAliquote);

} // namespace
