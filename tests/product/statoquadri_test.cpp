// The tree's states tell the truth after the saves of a return typed through
// its forms, on both engines: a section is marked to recalculate only when a
// section it reads changed, a section's own save never leaves it marked, and
// a recalculation that changed nothing leaves the marks as they were.
#include <gtest/gtest.h>


#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "framework/globals.h"
#include "product/sections/acconti.h"
#include "product/sections/quadri.h"
#include "product/shell/apriquadro.h"
#include "tests/product/dichiarazioneprova.h"

using namespace qrvtest;

namespace {

const QString Cf = QStringLiteral("01234567897");

class StatoQuadri : public DichiarazioneProva {
protected:
    bool tuttiGliArchivi() const override { return true; }
    // The marks of RN, RF, RS, RX and the advances, in that order.
    static QString marchi()
    {
        const QString r = ReadRelazioniQuadri(Cf);
        QString out;
        for (int p : {5, 6, 7, 15, 16})
            out += r.at(p - 1);
        return out;
    }
};
QRV_DB_SUITE(StatoQuadri);

} // namespace

TEST_P(StatoQuadri, SavesMarkOnlyTheSectionsThatReadWhatChanged)
{
    ASSERT_NO_FATAL_FAILURE(preparaArchivi());
    nuovaSocieta(Cf, QStringLiteral("ALFA SRL"));
    frontespizioDaTrasmettere();
    // Marks of RN, RF, RS, RX, advances ("R": to recalculate).
    compila(ApriQuadroRF, {{113, "100000"}});
    compila(ApriQuadroRN, {{1106, "30000"}});
    compila(ApriAcconti, {});
    ASSERT_EQ(marchi(), "VVVVV");

    // RS typed where RN reads and RF does not: RN is marked, RF is not.
    compila(ApriQuadroRS, {{Maschera(7, "rs164001"), "500"}});
    EXPECT_EQ(marchi(), "RVVVV");
    // ... and where RF reads (the losses it carries in): RF is marked too.
    compila(ApriQuadroRS, {{Maschera(7, "rs126001"), "700"}});
    EXPECT_EQ(marchi(), "RRVVV");
    // RF saved with figures unchanged clears itself and marks nothing.
    compila(ApriQuadroRF, {});
    EXPECT_EQ(marchi(), "RVVVV");
    // RN's figures changed: the advances, which read them, are marked.
    compila(ApriQuadroRN, {});
    EXPECT_EQ(marchi(), "VVVVR");
    // The advances' own save leaves them clear.
    compila(ApriAcconti, {});
    EXPECT_EQ(marchi(), "VVVVV");

    // RN opened and saved as it was, and its recalculation that changes
    // nothing: no section is marked, and the return can be verified.
    compila(ApriQuadroRN, {});
    EXPECT_EQ(marchi(), "VVVVV");
    EXPECT_TRUE(RicalcoloQuadroRN());
    EXPECT_EQ(marchi(), "VVVVV");
    EXPECT_FALSE(EsisteQuadroDaRivedere(Cf));
}

// A section saved and closed writes the return's state once: the marks of
// the sections that read it and its own state go in the save's one read and
// write of the frontispiece row, and the close, with nothing written since,
// writes it no more. On a server the read takes the row's lock itself.
TEST_P(StatoQuadri, ASaveAndItsCloseWriteTheReturnsStateOnce)
{
    ASSERT_NO_FATAL_FAILURE(preparaArchivi());
    nuovaSocieta(Cf, QStringLiteral("ALFA SRL"));
    frontespizioDaTrasmettere();
    compila(ApriQuadroRF, {{113, "100000"}});
    ASSERT_EQ(marchi(), "VVVVV");
    const QString frontespizio = GetNomeTabellaRes(3);
    QStringList inviate;
    qrv::DbConnection::setMonitor([&](const QString& sql) { inviate << sql.simplified(); });
    compila(ApriQuadroRS, {{Maschera(7, "rs126001"), "700"}});
    qrv::DbConnection::setMonitor(nullptr);
    // RF reads what changed; RS itself is compiled.
    EXPECT_EQ(marchi().at(1), QLatin1Char('R'));
    EXPECT_EQ(ReadStatusSQ(Cf).at(6), QLatin1Char('C'));
    auto conta = [&](const QString& inizio) {
        int n = 0;
        for (const QString& s : inviate)
            n += s.startsWith(inizio, Qt::CaseInsensitive);
        return n;
    };
    const QString elenco = inviate.join(QLatin1Char('\n'));
    EXPECT_EQ(conta(QStringLiteral("update ") + frontespizio + QStringLiteral(" set statosq = '")), 1) << elenco.toStdString();
    EXPECT_EQ(conta(QStringLiteral("update ") + frontespizio + QStringLiteral(" set relazsq = ")), 0) << elenco.toStdString();
    EXPECT_EQ(conta(QStringLiteral("select statosq, relazsq from ") + frontespizio), 1) << elenco.toStdString();
    EXPECT_EQ(conta(QStringLiteral("update ") + frontespizio + QStringLiteral(" set statosq = statosq")), 0)
        << elenco.toStdString();
}
