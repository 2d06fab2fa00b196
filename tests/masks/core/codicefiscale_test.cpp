#include <gtest/gtest.h>

#include "stampa_qt.h"

#include "masks/core/codicefiscale.h"
#include "masks/core/importi.h"

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

struct Persona {
    const char* cognome;
    const char* nome;
    const char* sesso;
    const char* data;
    const char* comune;
    const char* codice;
};

// Codes built by the official rules; omocodes replace the digits from the right.
const Persona kPersone[] = {
    {"Rossi", "Mario", "M", "01/01/1980", "H501", "RSSMRA80A01H501U"},
    {"Bianchi", "Giovanna", "F", "05/06/2007", "F205", "BNCGNN07H45F205S"},
    {"De Luca", "Gianfranco", "M", "29/02/1996", "L219", "DLCGFR96B29L219R"},  // name with 4+ consonants
    {"Fo", "Ugo", "M", "31/12/1925", "A001", "FOXGUO25T31A001M"},           // short names padded with X
    {"Àlvarez", "Nicolò", "M", "15/08/1970", "Z131", "LVRNCL70M15Z131J"},   // accented letters
    {"Ai", "Ea", "F", "01/10/2001", "D969", "AIXEAX01R41D969X"},            // vowels only
    {"D'Angelo", "Maria Teresa", "F", "12/03/1985", "F839", "DNGMTR85C52F839J"},  // apostrophe, two names
    {"Xu", "Li", "F", "28/02/2000", "Z210", "XUXLIX00B68Z210Z"},
};

} // namespace

TEST(CodiceFiscale, CheckLetterTablesAndBuilder)
{
    EXPECT_EQ(CarattereControllo("RSSMRA80A01H501"), QLatin1Char('U'));
    for (const auto& p : kPersone) {
        EXPECT_EQ(CalcolaCodiceFiscale(Q(p.cognome), Q(p.nome), Q(p.sesso), Q(p.data), Q(p.comune), false), Q(p.codice))
            << p.cognome;
        EXPECT_TRUE(VerificaCodiceFiscale(Q(p.codice), Q(p.cognome), Q(p.nome)).ok) << p.codice;
    }
    // Lower-case input and blanks around are normalised.
    EXPECT_EQ(CalcolaCodiceFiscale(" rossi ", "mario", " m", " 01/01/1980 ", "h501", false), "RSSMRA80A01H501U");
}

TEST(CodiceFiscale, SurnameAndNameCodes)
{
    struct Caso { const char* testo; bool nome; const char* codice; };
    const Caso casi[] = {
        {"ROSSI", false, "RSS"}, {"GIANFRANCO", true, "GFR"}, {"GIANFRANCO", false, "GNF"}, {"MARCO", true, "MRC"},
        {"AL", false, "LAX"}, {"LA", false, "LAX"}, {"EA", false, "EAX"}, {"O", false, "OXX"}, {"B", false, "BXX"},
        {"AIA", false, "AIA"}, {"BEA", false, "BEA"}, {"BRA", false, "BRA"}, {"", false, ""},
    };
    for (const auto& c : casi)
        EXPECT_EQ(CodiceCognomeNome(Q(c.testo), c.nome), Q(c.codice)) << c.testo;
}

TEST(CodiceFiscale, BuilderRefusesInvalidInputAndBuildsPartially)
{
    struct Caso { const char* cognome; const char* nome; const char* sesso; const char* data; const char* comune; };
    const Caso invalidi[] = {
        {"", "MARIO", "M", "01/01/1980", "H501"},        {"ROSSI1", "MARIO", "M", "01/01/1980", "H501"},
        {"ROSSI", "MARIO", "X", "01/01/1980", "H501"},   {"ROSSI", "MARIO", "", "01/01/1980", "H501"},
        {"ROSSI", "MARIO", "M", "1/1/1980", "H501"},     {"ROSSI", "MARIO", "M", "30/02/1980", "H501"},
        {"ROSSI", "MARIO", "M", "01-01-1980", "H501"},   {"ROSSI", "MARIO", "M", "01/01/1980", "H50"},
        {"ROSSI", "MARIO", "M", "01/01/1980", "H5011"},  {"ROSSI", "MARIO", "M", "01/01/1980", "1501"},
        {"ROSSI", "MARIO", "M", "01/01/1980", "H-01"},   {"ROSSI", "MARIO", "M", "01/01/1980", "HA01"},
    };
    for (const auto& c : invalidi)
        EXPECT_EQ(CalcolaCodiceFiscale(Q(c.cognome), Q(c.nome), Q(c.sesso), Q(c.data), Q(c.comune), false), QString())
            << c.cognome << " " << c.sesso << " " << c.data << " " << c.comune;

    EXPECT_EQ(CalcolaCodiceFiscale("ROSSI", "MARIO", "", "", "", true), "RSSMRA");
    // An invalid sex does not stop the partial build; the day then counts as a woman's.
    EXPECT_EQ(CalcolaCodiceFiscale("ROSSI", "MARIO", "", "01/01/1980", "", true), "RSSMRA80A41");
    EXPECT_EQ(CalcolaCodiceFiscale("", "MARIO", "M", "01/01/1980", "H501", true), "MRA80A01H501");
    EXPECT_EQ(CalcolaCodiceFiscale("ROSSI", "MARIO", "M", "01/01/1980", "H501", true), "RSSMRA80A01H501U");
}

TEST(CodiceFiscale, ChecksGiveThePartsMessages)
{
    struct Caso { const char* codice; const char* cognome; const char* nome; bool ok; QStringList righe; };
    const QString att = CaptionAttenzione;
    const Caso casi[] = {
        {"", "", "", true, {}},
        {"#QUALSIASI", "", "", true, {}},
        {"RSSMRA80A01H501U", "", "", true, {}},
        {"RSSMRA80A01H50MM", "", "", true, {}},  // omocode, last digit replaced
        {"RSSMRAULALMHRLMD", "", "", true, {}},  // every digit replaced
        {"RSSMRA80A01H501X", "", "", false, {"Codice fiscale errato."}},
        {"RSSMRA80A01H50MX", "", "", false, {"Codice fiscale errato: Verificare Omocodice."}},
        {"RSSMRA80A01H50AU", "", "", false, {"Codice fiscale errato: Omocodice non valido.", "Carattere: A"}},
        {"RSSMRA80Z01H501U", "", "", false, {"Codice fiscale errato: Mese non valido."}},
        {"RSSMRA80A32H501U", "", "", false, {"Codice fiscale errato: Giorno non valido."}},
        {"RSSMRA80A00H501U", "", "", false, {"Codice fiscale errato: Giorno non valido."}},
        {"RSSMRA80B30H501U", "", "", false, {"Codice fiscale errato: Giorno non valido."}},  // 30 February
        {"RSSMRA81B29H501U", "", "", false, {"Codice fiscale errato: Giorno non valido."}},  // 29 Feb, not leap
        {"RSSMRA80D31H501U", "", "", false, {"Codice fiscale errato: Giorno non valido."}},  // 31 April
        {"RSSMR180A01H501U", "", "", false, {"Codice fiscale errato."}},     // a digit where a letter goes
        {"RSSMRA80A01150LU", "", "", false, {"Codice fiscale errato: Verificare Omocodice."}},
        {"rssmra80a01h501u", "", "", false, {"Codice fiscale errato: Mese non valido."}},  // letters are upper case
        {"RSSMRA80A01H501", "", "", false, {"Controllo codice fiscale: lunghezza errata"}},
        {"RSSMRA80A01H501UU", "", "", false, {"Controllo codice fiscale: lunghezza errata"}},
        {"RSSMRA80A01H501U", "ROSSI", "MARIO", true, {}},
        {"RSSMRA80A01H501U", "Rossi", "", true, {}},
        {"RSSMRA80A01H501U", "ROSA", "", false, {"Controllo codice fiscale: cognome errato"}},
        {"RSSMRA80A01H501U", "", "MARCO", false, {"Controllo codice fiscale: nome errato"}},
        {"12345678903", "", "", true, {}},  // eleven characters: a VAT number
        {"12345678901", "", "", false, {"Partita IVA: errata"}},
    };
    for (const auto& c : casi) {
        const TEsitoControllo e = VerificaCodiceFiscale(Q(c.codice), Q(c.cognome), Q(c.nome));
        EXPECT_EQ(e.ok, c.ok) << c.codice;
        EXPECT_EQ(e.righe, c.righe) << c.codice;
        if (!c.ok) {
            EXPECT_EQ(e.caption, att) << c.codice;
        }
    }
}

TEST(CodiceFiscale, EveryOmocodeOfABuiltCodePasses)
{
    const QString omocodia = LettereOmocodia;
    const int posizioni[] = {14, 13, 12, 10, 9, 7, 6};  // from the right
    for (const auto& p : kPersone) {
        QString c = Q(p.codice).left(15);
        for (int k : posizioni) {
            c[k] = omocodia.at(c.at(k).digitValue());
            const QString codice = c + CarattereControllo(c);
            EXPECT_TRUE(VerificaCodiceFiscale(codice, Q(p.cognome), Q(p.nome)).ok) << codice;
            QString data, sesso, comune;
            ASSERT_TRUE(VerificaCodiceFiscaleEstraiDati(codice, QString(), QString(), data, sesso, comune, 2024).ok)
                << codice;
            EXPECT_EQ(data, Q(p.data)) << codice;
            EXPECT_EQ(sesso, Q(p.sesso)) << codice;
            EXPECT_EQ(comune, Q(p.comune)) << codice;
        }
    }
}

TEST(CodiceFiscale, ExtractFillsAndComparesBirthData)
{
    QString data, sesso, comune;
    ASSERT_TRUE(VerificaCodiceFiscaleEstraiDati("BNCGNN07H45F205S", "", "", data, sesso, comune, 2026).ok);
    EXPECT_EQ(data, "05/06/2007");
    EXPECT_EQ(sesso, "F");
    EXPECT_EQ(comune, "F205");

    // The century pivots on the current year: 25 is 2025 from 2025 on, 1925 before.
    EXPECT_EQ(AnnoNascitaDaDueCifre(25, 2026), 2025);
    EXPECT_EQ(AnnoNascitaDaDueCifre(25, 2024), 1925);
    EXPECT_EQ(AnnoNascitaDaDueCifre(7, 2026), 2007);
    EXPECT_EQ(AnnoNascitaDaDueCifre(80, 2026), 1980);
    data.clear();
    ASSERT_TRUE(VerificaCodiceFiscaleEstraiDati("FOXGUO25T31A001M", "", "", data, sesso, comune, 2024).ok);
    EXPECT_EQ(data, "31/12/1925");

    struct Caso { const char* codice; const char* data; const char* cognome; const char* nome; bool ok; QStringList righe; };
    const Caso casi[] = {
        {"RSSMRA80A01H501U", "01/01/1980", "ROSSI", "MARIO", true, {}},
        {"RSSMRA80A01H501U", "01/01/1981", "", "", false, {"Controllo codice fiscale: anno nascita errato"}},
        {"RSSMRA80A01H501U", "1/1/1980", "", "", false, {"Controllo codice fiscale: anno nascita errato"}},
        {"RSSMRA80A01H501U", "02/01/1980", "", "", false, {"Controllo codice fiscale: giorno nascita errato"}},
        {"RSSMRA80A01H501U", "01/02/1980", "", "", false, {"Controllo codice fiscale: mese nascita errato"}},
        {"RSSMRA80A01H501U", "01/01/1980", "ROSA", "", false, {"Controllo codice fiscale: cognome errato"}},
        // A right surname does not excuse a wrong name.
        {"RSSMRA80A01H501U", "01/01/1980", "ROSSI", "MARCO", false, {"Controllo codice fiscale: nome errato"}},
        {"RSSMRA80A01H501X", "", "", "", false,
         {"Controllo codice fiscale: caratteri inseriti (AAA AAA NN A NN A NNN A)"}},
        {"RSSMRA80A01H50MX", "", "", "", false,
         {"Controllo codice fiscale: caratteri inseriti (AAA AAA NN A NN A NNN A)", "Trovato omocodice"}},
        {"RSSMRA80A01H50AU", "", "", "", false, {"Codice fiscale errato: Omocodice non valido.", "Carattere: A"}},
        {"RSSMRA80A01H501", "", "", "", false, {"Errore lunghezza (Codice fiscale / Partita Iva)"}},
        {"", "", "", "", false, {}},  // empty: fails without a message
        {"RSSMRA80A01H501UXYZ", "", "", "", true, {}},  // checked on its first 16 characters
        {"00743110157", "", "", "", true, {}},
    };
    for (const auto& c : casi) {
        QString d = Q(c.data), s, m;
        const TEsitoControllo e = VerificaCodiceFiscaleEstraiDati(Q(c.codice), Q(c.cognome), Q(c.nome), d, s, m, 2026);
        EXPECT_EQ(e.ok, c.ok) << c.codice << " " << c.data;
        EXPECT_EQ(e.righe, c.righe) << c.codice << " " << c.data;
    }

    // A day that its month does not have, in the year the code gives.
    const QString febbraio = QStringLiteral("RSSMRA81B29H501");
    QString d, s, m;
    const TEsitoControllo e =
        VerificaCodiceFiscaleEstraiDati(febbraio + CarattereControllo(febbraio), "", "", d, s, m, 2026);
    EXPECT_EQ(e.righe, QStringList{"Codice fiscale errato: Giorno non valido."});
}

TEST(PartitaIva, CheckDigitLengthAndDigits)
{
    struct Caso { const char* piva; bool ok; const char* riga; const char* caption; };
    const Caso casi[] = {
        {"", true, "", ""},
        {"12345678903", true, "", ""},
        {"00743110157", true, "", ""},
        {"12345678903999", true, "", ""},  // judged on the first eleven
        {"12345678901", false, "Partita IVA: errata", "Attenzione"},
        {"1234567890", false, "Errore lunghezza (Partita Iva = 11 caratteri)", ""},
        {"1234567890A", false, "Partita IVA: errata", "Attenzione"},  // letters are no digits
        {"IT123456789", false, "Partita IVA: errata", "Attenzione"},
    };
    for (const auto& c : casi) {
        const TEsitoControllo e = VerificaPartitaIva(Q(c.piva));
        EXPECT_EQ(e.ok, c.ok) << c.piva;
        if (!c.ok) {
            EXPECT_EQ(e.righe, QStringList{Q(c.riga)}) << c.piva;
            EXPECT_EQ(e.caption, Q(c.caption)) << c.piva;
        }
    }
}

TEST(Importi, RoundOnceAndCompleteDecimals)
{
    struct Caso { int modo; double valore; double atteso; };
    const Caso casi[] = {
        {1, 2.495, 2.50}, {0, 2.495, 2.0}, {1, -2.495, -2.50}, {0, 2.4949, 2.0}, {0, 2.5, 3.0}, {0, -2.5, -3.0},
        {1, 1.005, 1.01}, {1, 0.1 + 0.2, 0.30}, {0, 1234.567, 1235.0}, {1, -0.004, 0.0}, {2, 9.999, 10.0},
    };
    for (const auto& c : casi)
        EXPECT_DOUBLE_EQ(ArrotondaImporto(c.modo, c.valore), c.atteso) << c.modo << " " << c.valore;
    EXPECT_FALSE(std::signbit(ArrotondaImporto(1, -0.004)));

    EXPECT_EQ(CompletaDecimali("12"), "12,00");
    EXPECT_EQ(CompletaDecimali("12,5"), "12,50");
    EXPECT_EQ(CompletaDecimali("12,345"), "12,345");
    EXPECT_EQ(CompletaDecimali("-5"), "-5,00");
}
