// The possession period of a property row, worked out by hand: income-tax days
// of the year before (the sale day and 29 February not counted) and the IMU
// months of each half-year, where a month goes to whoever holds more than half
// of its days and a tie to the acquirer.
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "property/immobili/possesso.h"

namespace {

struct CasoPossesso {
    const char* nome;
    const char* acquisto;
    const char* cessione;
    const char* giorni; // income-tax days of 2024
    const char* primo;  // months January-June 2025
    const char* secondo; // months July-December 2025
};

// Anno 2025: days counted in 2024 (366 days, 29 February left out), months in 2025.
const CasoPossesso kCasi[] = {
    // 10/02..31/12/2024 is 326 days, less 29 February
    {"AcquistoAnnoPrima", "10/02/2024", "", "325", "6", "6"},
    // March: 16..31 is 16 of 31 days, more than half
    {"Acquisto16Marzo", "16/03/2025", "", "", "4", "6"},
    // March: 18..31 is 14 days; 17..31 is 15, still less than half of 31
    {"Acquisto18Marzo", "18/03/2025", "", "", "3", "6"},
    {"Acquisto17Marzo", "17/03/2025", "", "", "3", "6"},
    // whole 2024 (366 - 29 February); the seller holds May 1..14
    {"Cessione15Maggio", "", "15/05/2025", "365", "4", ""},
    // the seller holds May 1..15: 15 of 31, not more than half (the buyer's month)
    {"Cessione16Maggio", "", "16/05/2025", "365", "4", ""},
    // 1..16 of May: 16 days, the seller's
    {"Cessione17Maggio", "", "17/05/2025", "365", "5", ""},
    // the buyer holds 16..31 of May: 16 days
    {"Acquisto16Maggio", "16/05/2025", "", "", "2", "6"},
    // February 2025 has 28 days: the seller holds 1..14, a tie, the buyer's month
    {"Cessione15Febbraio", "", "15/02/2025", "365", "1", ""},
    {"Acquisto15Febbraio", "15/02/2025", "", "", "5", "6"},
    // April has 30 days: 16..30 is 15, a tie the buyer takes; the seller's 1..15 is not his
    {"Acquisto16Aprile", "16/04/2025", "", "", "3", "6"},
    {"Cessione16Aprile", "", "16/04/2025", "365", "3", ""},
    // the sale on 1 July leaves the whole first half and nothing after
    {"Cessione1Luglio", "", "01/07/2025", "365", "6", ""},
    // a purchase in the second half: no first-half month; August 20..31 is 12 days
    {"Acquisto20Agosto", "20/08/2025", "", "", "", "4"},
    // both dates in 2025: 10/03..30/04 held, then sold 01/05 (April whole, March 22 days)
    {"AcquistoECessione", "10/03/2025", "01/05/2025", "", "2", ""},
    // the same day: nothing held
    {"StessoGiorno", "12/03/2025", "12/03/2025", "", "", ""},
    // held in 2024 only: sold 01/03/2024, January and February less 29 February
    {"VendutoNel2024", "", "01/03/2024", "59", "", ""},
    // sold 29/02/2024: the 28 days of February, 29 February itself is the sale day
    {"Venduto29Febbraio", "", "29/02/2024", "59", "", ""},
    // bought 01/01/2025, sold 01/01/2026: no day of 2024, the whole of 2025
    {"Anno2025Intero", "01/01/2025", "01/01/2026", "", "6", "6"},
    // sold 01/01/2025: 2024 whole, nothing of 2025
    {"Cessione1Gennaio", "", "01/01/2025", "365", "", ""},
};

class Possesso : public ::testing::TestWithParam<CasoPossesso> {};

TEST_P(Possesso, DaysAndMonthsFromTheDates)
{
    const CasoPossesso& c = GetParam();
    TPossesso p{"?", "?", "?", "?", "?"};
    ASSERT_TRUE(CalcolaPossesso(c.acquisto, c.cessione, 2025, p));
    EXPECT_EQ(p.GiorniPossesso, QString::fromLatin1(c.giorni));
    EXPECT_EQ(p.SoggettoIrpef, QString::fromLatin1(*c.giorni ? "X" : ""));
    EXPECT_EQ(p.MesiPrimoSemestre, QString::fromLatin1(c.primo));
    EXPECT_EQ(p.MesiSecondoSemestre, QString::fromLatin1(c.secondo));
    EXPECT_EQ(p.SoggettoImu, QString::fromLatin1(*c.primo || *c.secondo ? "X" : ""));
    // the routines the screens also call one by one agree
    EXPECT_EQ(CalcolaGiorniPossesso(c.acquisto, c.cessione, 2024), p.GiorniPossesso);
    EXPECT_EQ(MesiPrimoSemestre(c.acquisto, c.cessione, 2025), p.MesiPrimoSemestre);
    EXPECT_EQ(MesiSecondoSemestre(c.acquisto, c.cessione, 2025), p.MesiSecondoSemestre);
}

INSTANTIATE_TEST_SUITE_P(Casi, Possesso, ::testing::ValuesIn(kCasi),
                         [](const auto& info) { return std::string(info.param.nome); });

// Months between two held days: the tie of a month goes to the holder only
// when he acquired in it, and not when he also sells in it.
TEST(MesiPossesso, TiesGoToTheAcquirerOnly)
{
    struct {
        QDate inizio, fine;
        bool acquisto, cessione;
        const char* mesi;
    } casi[] = {
        {QDate(2025, 4, 16), QDate(2025, 4, 30), true, false, "1"},   // 15 of 30, bought
        {QDate(2025, 4, 16), QDate(2025, 4, 30), false, false, ""},   // 15 of 30, no transfer
        {QDate(2025, 4, 1), QDate(2025, 4, 15), false, true, ""},     // the seller's 15 of 30
        {QDate(2025, 4, 5), QDate(2025, 4, 19), true, true, ""},      // bought and sold in April
        {QDate(2024, 2, 15), QDate(2024, 2, 29), true, false, "1"},   // 15 of 29 in a leap February
        {QDate(2024, 2, 16), QDate(2024, 2, 29), true, false, ""},    // 14 of 29
        {QDate(2025, 1, 1), QDate(2025, 12, 31), false, false, "12"},
        {QDate(2025, 5, 10), QDate(2025, 5, 9), false, false, ""},    // the end before the start
        {QDate(), QDate(2025, 5, 9), false, false, ""},
    };
    for (const auto& c : casi)
        EXPECT_EQ(CalcolaMesiPossesso(c.inizio, c.fine, c.acquisto, c.cessione), QString::fromLatin1(c.mesi))
            << c.inizio.toString(Qt::ISODate).toStdString() << " - " << c.fine.toString(Qt::ISODate).toStdString();
}

TEST(CalcoloPossesso, WrongDatesWarnAndChangeNothing)
{
    auto& dialogs = qrv::DialogService::instance();
    TPossesso p{"a", "b", "c", "d", "e"};
    EXPECT_FALSE(CalcolaPossesso("", " ", 2025, p));
    EXPECT_FALSE(DatePossessoPresenti("", " "));
    EXPECT_TRUE(DatePossessoPresenti("", "01/01/2025"));
    dialogs.expect(QStringLiteral("Data acquisto più recente di data cessione"));
    EXPECT_FALSE(CalcolaPossesso("02/03/2025", "01/03/2025", 2025, p));
    dialogs.expect(QStringLiteral("Data non valida: 31/02/2025"));
    EXPECT_FALSE(CalcolaPossesso("31/02/2025", "", 2025, p));
    EXPECT_EQ(dialogs.pendingExpectations(), 0);
    EXPECT_EQ(p.SoggettoIrpef + p.GiorniPossesso + p.SoggettoImu + p.MesiPrimoSemestre + p.MesiSecondoSemestre,
              QStringLiteral("abcde"));

    QString irpef = "x", giorni, imu, primo, secondo;
    ASSERT_TRUE(CalcolaPossesso("16/03/2025", "", 2025, irpef, giorni, imu, primo, secondo));
    EXPECT_EQ(QStringList({irpef, giorni, imu, primo, secondo}), QStringList({"", "", "X", "4", "6"}));
}

} // namespace
