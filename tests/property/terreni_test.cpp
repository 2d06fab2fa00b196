// The land screen opened as the program opens it, on the shipped land
// table: two plots typed as a user types them, saved, and their IMU read
// back from the saved rows, with the mark that asks for the incomes again.
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/systables_trace.h"
#include "database/tabellegenerali.h"
#include "database/tablecreate.h"
#include "framework/globals.h"
#include "framework/importo.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "masks/engine/maskform.h"
#include "masks/widgets/lockforms.h"
#include "platform/dialogs.h"
#include "property/aliquoteimu/righealiquote.h"
#include "property/immobili/terreni.h"
#include "tests/support/db/fixturedb.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

const QString kRealeTer = QStringLiteral("01234567890");
const QString kEstesoTer = QStringLiteral("01234567890_2");

class Terreni : public FixtureDatabase {
protected:
    void SetUp() override
    {
        if (!apriDatabase() || !caricaSpediti())
            return;
        ASSERT_TRUE(CreaTabelleDiPartenza(false, nullptr));
        ASSERT_TRUE(InitLocks(tdb->name()));
        InstallaLockForm();
        tabella = TabellaImmobili(50);
        aliquote = TabellaImmobili(111);
        ASSERT_FALSE(tabella.isEmpty());
        ASSERT_FALSE(aliquote.isEmpty());
        for (const QString& t : {tabella, aliquote})
            if (!EsisteTabella(t)) {
                ASSERT_TRUE(CreaTabellaDaIdRes(GetIdResDaNomeTabella(t), QString(), QString(), false, false))
                    << t.toStdString();
            }
        // The sections' state lives in the frontispiece; the municipality
        // codes are checked against the general table of municipalities.
        if (!EsisteTabella(GetNomeTabellaRes(3, 0))) {
            ASSERT_TRUE(CreaTabellaDaIdRes(3, QString(), QString(), false, false));
        }
        ASSERT_TRUE(CreaTabella(TabellaComuni, CampiTabellaGenerale(TabellaComuni)));
        ASSERT_TRUE(InsertValoreCampo(TabellaComuni, {"key1", "cap", "comune", "prov"}, {"A001", "35031", "ABANO TERME", "PD"}));
        // Municipality A001 has the ordinary rate 0.76 % under code 1.
        ASSERT_TRUE(InsertValoreCampo(aliquote, {"key1", "key2", "tiporec", "a_codaliq", "a_subaliq", "a_aliquota", "a_descraliq"},
                                      {"A001", 1, "A", 1, "", "0,76", "Aliquota ordinaria"}));
        PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
        PrgConf.SelDich.IdRes = 3;
        PrgConf.CurrDich.CodFiscReale = kRealeTer;
        PrgConf.CurrDich.CodFiscEsteso = kEstesoTer;
    }
    void TearDown() override
    {
        EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
        ServiziMaschere().EseguiMaskForm = nullptr;
        PrgConf.CurrDich.CodFiscReale.clear();
        PrgConf.CurrDich.CodFiscEsteso.clear();
        DoneLocks();
        FixtureDatabase::TearDown();
    }

    QString tabella, aliquote;
};
QRV_DB_SUITE(Terreni);

// A field typed as the user does: entered, written, left, the row computed.
void digita(int IdMask, const QString& Testo)
{
    THandleEventParams p;
    HandleEventTerreni(MSG_ON_ENTER, IdMask, 0, p);
    SetIdMaskAsString(IdMask, Testo);
    HandleEventTerreni(MSG_ON_EXIT, IdMask, 0, p);
    HandleEventTerreni(MSG_CALCOLO, IdMask, 0, p);
}

} // namespace

TEST_P(Terreni, TwoPlotsTypedSavedWithTheirImu)
{
    QStringList identificativi;
    ServiziMaschere().EseguiMaskForm = [&](TMaskForm& f) {
        f.FormShow();
        // Farm land of value 100 in A001, held all year: the new row is
        // subject to both taxes, 100 %, 6 + 6 months, rate code 1.
        digita(105, QStringLiteral("A001"));
        digita(117, QStringLiteral("100"));
        digita(119, QStringLiteral("1"));
        digita(122, QStringLiteral("365"));
        digita(123, QStringLiteral("100"));
        digita(142, QStringLiteral("0"));
        digita(138, QStringLiteral("100"));
        identificativi << GetIdMaskAsString(103);
        f.PremiComando(cmSalva);
        // Building land worth 50,000 in the same municipality, for IMU only.
        f.PremiComando(cmNuovo);
        digita(105, QStringLiteral("A001"));
        SetIdMaskAsString(109, QString());
        THandleEventParams p;
        HandleEventTerreni(MSG_ON_CLICK, 109, 0, p);
        digita(142, QStringLiteral("2"));
        digita(138, QStringLiteral("50000"));
        identificativi << GetIdMaskAsString(103);
        f.PremiComando(cmSalva);
        f.Esci(0);
        return f.ExitResult();
    };
    ASSERT_TRUE(ApriTerreni());

    ASSERT_EQ(identificativi.size(), 2);
    for (const QString& id : identificativi)
        EXPECT_TRUE(id.startsWith(QLatin1String("TE")) && id.size() == 9) << id.toStdString();
    EXPECT_NE(identificativi.at(0), identificativi.at(1));

    qrv::ResultSet rs;
    ASSERT_TRUE(EseguiSelectParametri(QStringLiteral("select idterreno, baseimu, a_aliquota, imucomune, acccomune, "
                                                     "sdocomune, redditodom, coltivdir from ") +
                                          tabella + QStringLiteral(" where key1 = ? order by key2"),
                                      {kEstesoTer}, rs));
    ASSERT_EQ(rs.rows.size(), 2u);
    const auto E = [](const QVariant& v) { return TImporto::DaDouble(v.toDouble()); };
    struct {
        const char* base;
        const char* aliquota;
        const char* annua;
        const char* acconto;
        const char* saldo;
        const char* dominicale;
    } attesi[] = {
        // 100 x 1.25 x 135 = 16,875 at 0.76 %: 128.25, half by June;
        // dominical income 100 x 1.8 x 1.3.
        {"16875", "0.76", "128.25", "64.125", "64.125", "234"},
        // 50,000 at 0.76 %: 380.
        {"50000", "0.76", "380", "190", "190", "0"},
    };
    for (int r = 0; r < 2; ++r) {
        const qrv::Row& riga = rs.rows.at(size_t(r));
        EXPECT_EQ(riga.at(0).toString().trimmed(), identificativi.at(r));
        EXPECT_EQ(E(riga.at(1)), TImporto::Da(attesi[r].base)) << r;
        EXPECT_EQ(E(riga.at(2)), TImporto::Da(attesi[r].aliquota)) << r;
        EXPECT_EQ(E(riga.at(3)), TImporto::Da(attesi[r].annua)) << r;
        EXPECT_EQ(E(riga.at(4)), TImporto::Da(attesi[r].acconto)) << r;
        EXPECT_EQ(E(riga.at(5)), TImporto::Da(attesi[r].saldo)) << r;
        EXPECT_EQ(E(riga.at(6)), TImporto::Da(attesi[r].dominicale)) << r;
        EXPECT_EQ(riga.at(7).toString().trimmed(), QString()) << r;
    }
    // The incomes of the taxpayer are to be computed again, under his real code.
    EXPECT_TRUE(EsisteTraceLog(kRealeTer + QStringLiteral("-IMMOBILI-2025.RIC")));
}
