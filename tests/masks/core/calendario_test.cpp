/*
 * Exercises the date helpers: splitting and composing date text, leap years and month lengths,
 * moving a date back in place, the 16-bit day number and date comparison. Tables of cases drive
 * the first three tests. The last one also crosses two helpers, requiring that a date moved back
 * by n days has a day number n lower, so a change to the calendar rule in one of them alone shows
 * up there.
 */
#include <gtest/gtest.h>

#include "stampa_qt.h"

#include "masks/core/calendario.h"

TEST(Calendario, DecodeAndEncode)
{
    struct Caso { const char* testo; int g, m, a; };
    const Caso casi[] = {
        {"5/3/2025", 5, 3, 2025}, {"01/02/2025", 1, 2, 2025}, {"31122024", 31122024, 0, 0},
        {"/3/2025", 0, 3, 2025}, {"01//2025", 1, 0, 2025}, {"", 0, 0, 0}, {"7", 7, 0, 0},
    };
    for (const auto& c : casi) {
        // None of the cases expects -1, so an output DecodificaData leaves unwritten fails the
        // test.
        int g = -1, m = -1, a = -1;
        DecodificaData(QString::fromLatin1(c.testo), g, m, a);
        EXPECT_EQ(g, c.g) << c.testo;
        EXPECT_EQ(m, c.m) << c.testo;
        EXPECT_EQ(a, c.a) << c.testo;
    }
    // Each part is padded to two digits and the year is not widened to four, which is why year 5
    // ends in "05" and year 0 in "00".
    EXPECT_EQ(CodificaData(1, 2, 2025), "01/02/2025");
    EXPECT_EQ(CodificaData(0, 0, 0), "00/00/00");
    EXPECT_EQ(CodificaData(31, 12, 5), "31/12/05");
}

TEST(Calendario, LeapYearsFollowTheGregorianRule)
{
    struct Caso { int anno; bool bisestile; };
    // 1900 divides by 100 but not by 400, so it is common; 2000 divides by both. Year 0 is
    // expected to be common although it divides by 400.
    const Caso casi[] = {
        {2024, true}, {2025, false}, {2000, true}, {1600, true}, {1900, false}, {2100, false}, {1800, false},
        {2400, true}, {1996, true}, {4, true}, {0, false},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(AnnoBisestile(c.anno), c.bisestile) << c.anno;
        EXPECT_EQ(GiorniNelMese(2, c.anno), c.bisestile ? 29 : 28) << c.anno;
    }
}

TEST(Calendario, DaysBackFollowTheGregorianRule)
{
    struct Caso { const char* data; int giorni; const char* risultato; };
    // 2024 has 366 days, so 366 back from 01/01/2025 lands on 01/01/2024 and 365 back on
    // 02/01/2024.
    const Caso casi[] = {
        {"01/03/2024", 1, "29/02/2024"}, {"01/03/2100", 1, "28/02/2100"}, {"01/03/2000", 1, "29/02/2000"},
        {"01/01/2025", 1, "31/12/2024"}, {"01/01/2025", 366, "01/01/2024"}, {"01/01/2025", 365, "02/01/2024"}, {"15/06/2025", 0, "15/06/2025"},
        {"01/03/2025", 1, "28/02/2025"}, {"01/03/1900", 1, "28/02/1900"}, {"01/01/0001", 1, "31/12/00"},
        {"01/03/0000", 1, "28/02/00"}, {"1/5/2025", 1, "30/04/2025"},
    };
    for (const auto& c : casi) {
        QString d = QString::fromLatin1(c.data);
        EXPECT_EQ(SottraiGiorni(d, c.giorni), c.giorni) << c.data;
        EXPECT_EQ(d, QString::fromLatin1(c.risultato)) << c.data << " - " << c.giorni;
    }
}

TEST(Calendario, DayNumbersAndComparison)
{
    EXPECT_EQ(GetNumeroGiorno("01/01/1901"), 1);
    EXPECT_EQ(GetNumeroGiorno(""), 0);
    EXPECT_EQ(GetNumeroGiorno("01/03/2024") - GetNumeroGiorno("28/02/2024"), 2);
    EXPECT_EQ(GetNumeroGiorno("01/03/2100") - GetNumeroGiorno("28/02/2100"), 1);
    EXPECT_EQ(GetNumeroGiorno("01/03/2000") - GetNumeroGiorno("28/02/2000"), 2);
    EXPECT_EQ(GetNumeroGiorno("01/01/2001") - GetNumeroGiorno("01/01/2000"), 366);
    // 124 full years, 1901 to 2024, with 31 leap days, plus 1 January itself.
    EXPECT_EQ(GetNumeroGiorno("01/01/2025"), 124 * 365 + 31 + 1);
    EXPECT_EQ(GetNumeroGiorno("31/12/2079"), 65379);  // the last day that fits in 16 bits
    // Past 2079 the day number wraps, also for a year or a day at the limit
    // of the text (these once overflowed).
    EXPECT_EQ(GetNumeroGiorno("01/01/2080"), quint16(65380));
    EXPECT_EQ(GetNumeroGiorno("01/01/2080"), quint16(GetNumeroGiorno("31/12/2079") + 1));
    EXPECT_EQ(GetNumeroGiorno("2147483647/01/2000"), quint16((99LL * 365 + 24 + 2147483647LL) & 0xFFFF));
    // Gregorian leap years from 1901 up to the year before a.
    const auto bisestili = [](long long a) {
        // Counts leap years from 1 to n: 2024 gives 506 - 20 + 5 = 491 and 1900 gives 460, hence
        // the 31 above.
        const auto fino = [](long long n) { return n / 4 - n / 100 + n / 400; };
        return fino(a - 1) - fino(1900);
    };
    // The 365-day years alone make 5883517 * 365 = 2147483705, just past a signed 32-bit integer,
    // so the expected value is worked out in long long.
    EXPECT_EQ(GetNumeroGiorno("01/01/5885418"),
              quint16(((5885418LL - 1901) * 365 + bisestili(5885418LL) + 1) & 0xFFFF));
    const long long y = 2147483647LL - 1901;
    // 2147483647 is not a leap year (it is odd): December ends 334 + 31 days in.
    EXPECT_EQ(GetNumeroGiorno("31/12/2147483647"), quint16((y * 365 + bisestili(2147483647LL) + 334 + 31) & 0xFFFF));
    // Years before 1901 count from 1801.
    EXPECT_EQ(GetNumeroGiorno("01/01/1900"), 99 * 365 + 24 + 1);
    EXPECT_EQ(GetNumeroGiorno("01/01/1801"), 1);
    EXPECT_EQ(GetNumeroGiorno("01/03/1900") - GetNumeroGiorno("28/02/1900"), 1);
    // Moving back by days and the day numbers agree, across 2000's 29 February.
    for (const char* inizio : {"01/03/2000", "15/07/2025", "31/12/2079", "01/03/1950"}) {
        for (int giorni : {1, 59, 366, 1461, 36524}) {
            QString d = QString::fromLatin1(inizio);
            // Going back past day 1 would enter the years counted from 1801, where the difference
            // no longer holds: 01/03/2000 is day 36220, less than 36524.
            if (GetNumeroGiorno(d) <= giorni)
                continue;
            SottraiGiorni(d, quint16(giorni));
            EXPECT_EQ(GetNumeroGiorno(QString::fromLatin1(inizio)) - GetNumeroGiorno(d), giorni) << inizio << " " << giorni;
        }
    }

    // The year weighs most, then month, then day. The comparison is strict, and an empty date on
    // either side gives false.
    EXPECT_TRUE(DataMaggiore("02/01/2025", "31/12/2024"));
    EXPECT_FALSE(DataMaggiore("31/12/2024", "02/01/2025"));
    EXPECT_FALSE(DataMaggiore("02/01/2025", "02/01/2025"));
    EXPECT_FALSE(DataMaggiore("", "02/01/2025"));
    EXPECT_FALSE(DataMaggiore("02/01/2025", ""));
    EXPECT_TRUE(DataMaggiore("2/1/2025", "31/12/2024"));
    EXPECT_TRUE(DataMaggiore("01/01/2025", "31/12/2024"));
    EXPECT_FALSE(DataMaggiore("31/12/2024", "1/1/2025"));
    // The rearranged texts are compared as texts.
    EXPECT_TRUE(DataMaggiore("01/13/2024", "31/12/2024"));
}
