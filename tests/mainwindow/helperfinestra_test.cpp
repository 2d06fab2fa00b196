// The second program of the main window's multi-process tests
// (tests/support/db/helperprocess.h), run when the test executable is started
// again with QRV_HELPER_ACTION set:
//   save_section  saves a row of section QT (10) for QRV_HELPER_CF and
//                 recomputes its state, then says SAVED;
//   hold_taxpayer opens a main window as QRV_HELPER_USER on
//                 QRV_HELPER_COMPUTER, chooses QRV_HELPER_CF, says TAKEN
//                 and keeps it until killed or told "exit";
//   edit_register reads the register of filing files as its window does and
//                 says LOADED; told "save", writes QRV_HELPER_VALUE as the
//                 protocol of the row numbered QRV_HELPER_KEY2 and says SAVED;
//                 ends when told "exit".
#include <gtest/gtest.h>

#include <QLineEdit>
#include <iostream>
#include <string>

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/statosq.h"
#include "database/unidb.h"
#include "framework/globals.h"
#include "mainwindow/finestraprincipale.h"
#include "mainwindow/righeregistro.h"
#include "tests/mainwindow/ambiente.h"
#include "tests/support/db/helperprocess.h"

namespace {

using qrvtest::helperEnv;
using qrvtest::helperSay;

TEST(DISABLED_FinestraHelper, Run)
{
    const QString azione = helperEnv("QRV_HELPER_ACTION");
    if (azione.isEmpty())
        GTEST_SKIP() << "run by the multi-process tests only";
    qrv::DialogService::instance().setMode(qrv::DialogMode::NonInteractive);
    TUniDB db;
    QString why;
    ASSERT_TRUE(qrvtest::helperOpen(db, &why)) << why.toStdString();
    qrvtest::ImpostaConfigurazione();
    qrvtest::FonteFinestra fonte;
    ASSERT_TRUE(qrvtest::PreparaDefinizioni(fonte, false, &why)) << why.toStdString();
    const QString cf = helperEnv("QRV_HELPER_CF");
    if (azione == QLatin1String("save_section")) {
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("qrv_2025_qt"), {QStringLiteral("key1")}, {cf}));
        ASSERT_TRUE(UpdateStatusSQ(10, cf));
        helperSay("SAVED");
    } else if (azione == QLatin1String("hold_taxpayer")) {
        ASSERT_TRUE(qrvtest::helperLocks(db, QStringLiteral("QRV"), QStringLiteral("Redditi SC")));
        auto finestra = qrvtest::CreaFinestra();
        finestra->EditDichiarante->setText(cf);
        ASSERT_TRUE(finestra->ConvalidaDichiarante(false, true));
        helperSay("TAKEN");
        std::string riga;
        while (std::getline(std::cin, riga))
            if (riga == "exit")
                break;
        finestra->close();
        MainForm = nullptr;
        finestra.reset();
        DoneLocks();
    } else if (azione == QLatin1String("edit_register")) {
        QVector<TRigaRegistroTelematici> lette;
        ASSERT_TRUE(LeggiRegistroTelematici(lette));
        helperSay("LOADED");
        std::string riga;
        while (std::getline(std::cin, riga) && riga != "exit") {
            if (riga != "save")
                continue;
            QVector<TRigaRegistroTelematici> righe = lette;
            for (auto& r : righe)
                if (r.Key2 == helperEnv("QRV_HELPER_KEY2").toInt())
                    r.Protocollo = helperEnv("QRV_HELPER_VALUE");
            ASSERT_EQ(SalvaRegistroTelematici(lette, righe), 1);
            helperSay("SAVED");
        }
    }
    FreeResInfoList();
    ImpostaFonteDefinizioni(nullptr);
    SetUniDB(nullptr);
}

} // namespace
