#include <gtest/gtest.h>

#include "framework/statosqregole.h"

using namespace qrv::statosq;

namespace {
// A 100-character text from a few positions ("5C,12R": position 5 C, 12 R).
QString testo(const QString& spec, QChar fondo = 'V')
{
    QString s(kLunghezza, fondo);
    for (const QString& p : spec.split(',', Qt::SkipEmptyParts))
        s[p.left(p.size() - 1).toInt() - 1] = p.back();
    return s;
}
} // namespace

TEST(StatoSQ, StoredTextsAreNormalised)
{
    EXPECT_EQ(normalizzaStatus(""), vuoto());
    EXPECT_EQ(normalizzaStatus("CRO"), "CRO" + QString(97, 'V'));
    EXPECT_EQ(normalizzaStatus(testo("3C")), testo("3C"));
    EXPECT_EQ(normalizzaRelazioni(""), vuoto());
    EXPECT_EQ(normalizzaRelazioni(testo("7R")), testo("7R"));
    EXPECT_EQ(normalizzaRelazioni(testo("7R,9?")), vuoto());
    EXPECT_EQ(normalizzaRelazioni(testo("7 ")), vuoto());
    EXPECT_EQ(normalizzaRelazioni("RV"), "RV" + QString(98, 'V'));
}

TEST(StatoSQ, DerivedStateTable)
{
    const struct {
        const char* stato;
        const char* relaz;
        int idRes;
        char s;
        bool singolo;
        const char* statoAtteso;
        const char* relazAtteso;
    } cases[] = {
        // derived states land at the section's position
        {"", "", 5, 'C', true, "5C", ""},
        {"5C", "5R", 5, 'R', true, "5R", "5R"},
        {"5C", "5R", 5, 'C', false, "5C", "5R"},
        // an empty section never waits for a recalculation
        {"5C", "5R", 5, 'V', true, "", ""},
        // "O" survives an empty section only in a single-section update
        {"5O", "5R", 5, 'V', true, "5O", ""},
        {"5O", "", 5, 'V', false, "", ""},
        {"5O", "", 5, 'C', true, "5C", ""},
        // ids outside the sections change nothing
        {"5C", "5R", 100, 'V', true, "5C", "5R"},
        {"5C", "5R", 0, 'V', true, "5C", "5R"},
        {"1C", "", 1, 'R', false, "1R", ""},
        {"99C", "99R", 99, 'V', false, "", ""},
    };
    for (const auto& c : cases) {
        QString st = testo(c.stato), rl = testo(c.relaz);
        applicaStato(st, rl, c.idRes, QChar(c.s), c.singolo);
        EXPECT_EQ(st, testo(c.statoAtteso)) << c.stato << " " << c.idRes << c.s;
        EXPECT_EQ(rl, testo(c.relazAtteso)) << c.relaz << " " << c.idRes << c.s;
    }
}

TEST(StatoSQ, MarksToRecalculateTable)
{
    const struct {
        const char* stato;
        const char* relaz;
        QList<int> quadri;
        const char* atteso;
    } cases[] = {
        // (12, 15, -10) with 15 empty: 12 marked, 15 not, 10 cleared
        {"10C,12C", "10R", {12, 15, -10}, "12R"},
        // every empty section first loses its mark
        {"3C", "3R,4R,8R", {}, "3R"},
        // 0, and entries beyond the texts, are skipped; 100 is never written
        {"3C,100C", "", {0, 100, -100, 101, 3}, "3R"},
        // a section marked and then cleared in the same list ends cleared
        {"7C", "", {7, -7}, ""},
        {"7O", "", {7}, "7R"},
        // position 100 keeps what it holds, even under an empty letter
        {"", "100R", {}, "100R"},
        {"100V", "100R,3R", {-3, 3}, "100R"},
    };
    for (const auto& c : cases) {
        QString rl = testo(c.relaz);
        applicaQuadriDaRivedere(rl, testo(c.stato), c.quadri);
        EXPECT_EQ(rl, testo(c.atteso)) << c.stato << " / " << c.relaz;
    }
}

TEST(StatoSQ, OnlyTheFirstRIsRemoved)
{
    EXPECT_EQ(rimuoviPrimaR("XR"), "X");
    EXPECT_EQ(rimuoviPrimaR("RR"), "R");
    EXPECT_EQ(rimuoviPrimaR("RM"), "M");
    EXPECT_EQ(rimuoviPrimaR("M"), "M");
    EXPECT_EQ(rimuoviPrimaR(""), "");
}
