/*
 * Exercises the builder of Italian tax codes and the two checks that read them, then the VAT
 * number check and the rounding and completing of amounts. Codes the builder makes are fed to the
 * checks, and the extracting check must give back the birth date, sex and municipality they were
 * built from. The omocode tests swap digits for letters, work out the check letter again and
 * expect the same data. Both checks hand an eleven-character code to the VAT rule, so a change
 * there shows in several tests.
 */
#include <gtest/gtest.h>

#include "stampa_qt.h"

#include "masks/core/codicefiscale.h"
#include "masks/core/importi.h"

namespace {

// The tables hold accented letters and a typographic apostrophe, which take several bytes in
// UTF-8; read as Latin-1 each would become two or three characters and the name codes would
// change.
QString Q(const char* s) { return QString::fromUtf8(s); }

// One person's data and the code expected from it, shared by the builder test and the omocode
// test. The latter compares the extracted date as text, so a new row needs a dd/mm/yyyy date with
// a year from 1920 to 2019: the code holds two digits of the year, and the check reads 00 to 19 as
// 2000 to 2019 and the rest as 1920 to 1999.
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
    {"ROSSI", "MARIO", "M", "01/01/1980", "H501", "RSSMRA80A01H501U"},
    {"BIANCHI", "GIOVANNA", "F", "05/06/2007", "F205", "BNCGNN07H45F205S"},
    {"DE LUCA", "GIANFRANCO", "M", "29/02/1996", "L219", "DLCGFR96B29L219R"},  // name with 4+ consonants
    {"FO", "UGO", "M", "31/12/1925", "A001", "FOXGUO25T31A001M"},           // short names padded with X
    {"AI", "EA", "F", "01/10/2001", "D969", "AIXEAX01R41D969X"},            // vowels only
    {"DANGELO", "MARIA TERESA", "F", "12/03/1985", "F839", "DNGMTR85C52F839J"},  // two names
    {"XU", "LI", "F", "28/02/2000", "Z210", "XUXLIX00B68Z210Z"},
    {"ROSSI", "MARIO", "M", "01/01/2019", "H501", "RSSMRA19A01H501K"},
    {"ROSSI", "MARIO", "M", "01/01/1920", "H501", "RSSMRA20A01H501G"},
};

} // namespace

TEST(CodiceFiscale, CheckLetterTablesAndBuilder)
{
    // The argument is the first 15 characters; the result is the sixteenth.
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
    // Consonants come first, then vowels, then X as filler: "BEA" gives B, E, A and "AL" gives L,
    // A, X. A first name with four or more consonants takes the first, third and fourth, so G N F
    // R N C gives GFR as a name but GNF as a surname. Capitals alone count here, so "Rossi" is
    // left with R and becomes RXX; a text with no usable letter gives an empty code, not XXX.
    const Caso casi[] = {
        {"ROSSI", false, "RSS"}, {"GIANFRANCO", true, "GFR"}, {"GIANFRANCO", false, "GNF"}, {"MARCO", true, "MRC"},
        {"AL", false, "LAX"}, {"LA", false, "LAX"}, {"EA", false, "EAX"}, {"O", false, "OXX"}, {"B", false, "BXX"},
        {"AIA", false, "AIA"}, {"BEA", false, "BEA"}, {"BRA", false, "BRA"}, {"", false, ""},
        // Only the letters A-Z count, an accented letter as its plain letter;
        // lower case, blanks and apostrophes are dropped.
        {"D'ANGELO", false, "DNG"}, {"DE LUCA", false, "DLC"}, {"NICOLÒ", true, "NCL"}, {"PERÙ", false, "PRE"},
        {"Rossi", false, "RXX"}, {"rossi", false, ""}, {"ÀLVAREZ", false, "LVR"}, {"GIÙ", false, "GIU"},
        {"LÈ", false, "LEX"}, {"Ò", true, "OXX"}, {"STRAßE", false, "STR"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(CodiceCognomeNome(Q(c.testo), c.nome), Q(c.codice)) << c.testo;
}

TEST(CodiceFiscale, BuilderRefusesInvalidInputAndBuildsPartially)
{
    struct Caso { const char* cognome; const char* nome; const char* sesso; const char* data; const char* comune; };
    // Each row spoils one field and leaves the others valid, so a refusal can be traced to that
    // field. With the last argument false a single bad field empties the whole result. 29/02/1900
    // is refused because 1900 is not a leap year, and "'" because no letter remains once the
    // apostrophe is dropped.
    const Caso invalidi[] = {
        {"", "MARIO", "M", "01/01/1980", "H501"},        {"ROSSI1", "MARIO", "M", "01/01/1980", "H501"},
        {"ROSSI", "MARIO", "X", "01/01/1980", "H501"},   {"ROSSI", "MARIO", "", "01/01/1980", "H501"},
        {"ROSSI", "MARIO", "M", "1/1/1980", "H501"},     {"ROSSI", "MARIO", "M", "30/02/1980", "H501"},
        {"ROSSI", "MARIO", "M", "01-01-1980", "H501"},   {"ROSSI", "MARIO", "M", "01/01/1980", "H50"},
        {"ROSSI", "MARIO", "M", "01/01/1980", "H5011"},  {"ROSSI", "MARIO", "M", "01/01/1980", "1501"},
        {"ROSSI", "MARIO", "M", "01/01/1980", "H-01"},   {"ROSSI", "MARIO", "M", "01/01/1980", "HA01"},
        {"ROSSI", "MARIO", "M", "01/01/1980", "H-02"},   {"STRAßE", "MARIO", "M", "01/01/1980", "H501"},
        {"ROSSI", "MARIO", "M", "29/02/1900", "H501"},   {"'", "MARIO", "M", "01/01/1980", "H501"},
    };
    for (const auto& c : invalidi)
        EXPECT_EQ(CalcolaCodiceFiscale(Q(c.cognome), Q(c.nome), Q(c.sesso), Q(c.data), Q(c.comune), false), QString())
            << c.cognome << " " << c.sesso << " " << c.data << " " << c.comune;

    // With the last argument true, the parts that can be built are joined in order and the rest
    // left out.
    EXPECT_EQ(CalcolaCodiceFiscale("ROSSI", "MARIO", "", "", "", true), "RSSMRA");
    // An invalid sex does not stop the partial build; the day then counts as a woman's.
    EXPECT_EQ(CalcolaCodiceFiscale("ROSSI", "MARIO", "", "01/01/1980", "", true), "RSSMRA80A41");
    // Without the surname 12 characters remain, so no check letter is added.
    EXPECT_EQ(CalcolaCodiceFiscale("", "MARIO", "M", "01/01/1980", "H501", true), "MRA80A01H501");
    EXPECT_EQ(CalcolaCodiceFiscale("ROSSI", "MARIO", "M", "01/01/1980", "H501", true), "RSSMRA80A01H501U");
    // The builder refuses a surname with ß as a whole, while CodiceCognomeNome on the same text
    // skips that letter and gives STR.
    EXPECT_EQ(CalcolaCodiceFiscale("STRAßE", "MARIO", "M", "01/01/1980", "H501", true), "MRA80A01H501");
    // An X counts as a woman's sex in a partial build, so day 5 becomes 5 + 40 = 45.
    EXPECT_EQ(CalcolaCodiceFiscale("ROSSI", "MARIO", "X", "05/01/1980", "", true), "RSSMRA80A45");
    // The municipality code is a letter and a number, appended as written; only
    // a 15-character code gets its check letter.
    EXPECT_EQ(CalcolaCodiceFiscale("ROSSI", "MARIO", "M", "01/01/1980", "H5011", true), "RSSMRA80A01H5011");
    EXPECT_EQ(CalcolaCodiceFiscale("ROSSI", "MARIO", "M", "01/01/1980", "H-02", true), "RSSMRA80A01H-02");
    EXPECT_EQ(CalcolaCodiceFiscale("ROSSI", "MARIO", "M", "01/01/1980", "H-01", true), "RSSMRA80A01");
}

TEST(CodiceFiscale, BuilderReadsApostrophesAndAccentedLetters)
{
    struct Caso { const char* cognome; const char* nome; const char* sesso; const char* data; const char* codice; };
    const Caso casi[] = {
        {"D'ANGELO", "MARIA TERESA", "F", "12/03/1985", "DNGMTR85C52F839J"},
        {"D’ANGELO", "MARIA TERESA", "F", "12/03/1985", "DNGMTR85C52F839J"},  // typographic apostrophe
        {"ROSSI", "NICOLÒ", "M", "01/01/1980", "RSSNCL80A01H501D"},
        {"GIÙ", "MARIO", "M", "01/01/1980", "GIUMRA80A01H501V"},
        {"ÀLVAREZ", "MARIO", "M", "01/01/1980", "LVRMRA80A01H501P"},
        {"àlvarez", "mario", "m", "01/01/1980", "LVRMRA80A01H501P"},
        {"D'ANGELO", "MARIO", "M", "01/01/1980", "DNGMRA80A01H501R"},
    };
    for (const auto& c : casi) {
        // The municipality is the four characters from index 11, as F839 in DNGMTR85C52F839J.
        // Taking it from the expected code saves a column in the table.
        const QString comune = Q(c.codice).mid(11, 4);
        const QString codice = CalcolaCodiceFiscale(Q(c.cognome), Q(c.nome), Q(c.sesso), Q(c.data), comune, false);
        EXPECT_EQ(codice, Q(c.codice)) << c.cognome << " " << c.nome;
        EXPECT_EQ(CalcolaCodiceFiscale(Q(c.cognome), Q(c.nome), "", "", "", true), Q(c.codice).left(6)) << c.cognome;
        // The checks read the same names the same way.
        const QString cognome = Q(c.cognome).toUpper(), nome = Q(c.nome).toUpper();
        // The checks need upper-case names, unlike the builder, which accepts "àlvarez"; that is
        // why the names are raised first.
        EXPECT_TRUE(VerificaCodiceFiscale(Q(c.codice), cognome, nome).ok) << c.cognome << " " << c.nome;
        // Declared inside the loop so that each row starts with an empty date, which the check
        // fills in. A date left from the row before would be compared with the code instead.
        QString data, sesso, luogo;
        EXPECT_TRUE(VerificaCodiceFiscaleEstraiDati(Q(c.codice), cognome, nome, data, sesso, luogo).ok) << c.cognome;
        EXPECT_EQ(data, Q(c.data)) << c.cognome;
    }
    // Blanks, inside as well as around, and apostrophes go, accents are reduced to the plain
    // letter and the rest is put in upper case.
    EXPECT_EQ(NormalizzaNominativo(" d'angelo "), "DANGELO");
    EXPECT_EQ(NormalizzaNominativo("Nicolò De Gregorio"), "NICOLODEGREGORIO");
}

TEST(CodiceFiscale, ChecksGiveThePartsMessages)
{
    struct Caso { const char* codice; const char* cognome; const char* nome; bool ok; QStringList righe; };
    const QString att = CaptionAttenzione;
    // An empty code and one starting with # pass unchecked. Omocode letters stand for digits: in
    // RSSMRAULALMHRLMD, UL is 80, LM is 01 and RLM is 501. A day is valid from 1 to 31 for a man
    // and from 41 to 71 for a woman, so the table tries the values just outside: 00, 32, 40 and
    // 72. Names are compared when given, and an empty one is skipped.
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
        {"RSSMRA80A72H501U", "", "", false, {"Codice fiscale errato: Giorno non valido."}},
        {"RSSMRA80A40H501U", "", "", false, {"Codice fiscale errato: Giorno non valido."}},
        {"RSSMR180A01H501U", "", "", false, {"Codice fiscale errato."}},     // a digit where a letter goes
        {"RSSMRA80A01150LU", "", "", false, {"Codice fiscale errato: Verificare Omocodice."}},
        {"rssmra80a01h501u", "", "", false, {"Codice fiscale errato: Mese non valido."}},  // letters are upper case
        {"RSSMRA80A01H501", "", "", false, {"Controllo codice fiscale: lunghezza errata"}},
        {"RSSMRA80A01H501UU", "", "", false, {"Controllo codice fiscale: lunghezza errata"}},
        {"RSSMRA80A01H501U", "ROSSI", "MARIO", true, {}},
        {"RSSMRA80A01H501U", "Rossi", "", false, {"Controllo codice fiscale: cognome errato"}},
        {"RSSMRA80A01H501U", "ROSA", "", false, {"Controllo codice fiscale: cognome errato"}},
        {"RSSMRA80A01H501U", "", "MARCO", false, {"Controllo codice fiscale: nome errato"}},
        {"12345678903", "", "", true, {}},  // eleven characters: a VAT number
        {"12345678901", "", "", false, {"Partita IVA: errata"}},
    };
    for (const auto& c : casi) {
        const TEsitoControllo e = VerificaCodiceFiscale(Q(c.codice), Q(c.cognome), Q(c.nome));
        EXPECT_EQ(e.ok, c.ok) << c.codice;
        EXPECT_EQ(e.righe, c.righe) << c.codice;
        // A caption is expected just for a failed check; nothing is required of it when the code
        // passes.
        if (!c.ok) {
            EXPECT_EQ(e.caption, att) << c.codice;
        }
    }
    // The day must exist in its month and year: 30 February never, 29
    // February only in a leap year, 31 April never (a woman's day less 40).
    struct Giorno { const char* codice; bool ok; const char* data; };
    // The fourth group holds year, month letter and day: 80B71 is a woman's day 71 - 40 = 31 in
    // February, which does not exist, while 00B68 is 28 February 2000. An empty date marks a code
    // that must be refused with the date left unfilled.
    const Giorno giorni[] = {
        {"XZOVOF13B30Z172M", false, ""},           {"RSSMRA80B30H501X", false, ""},
        {"RSSMRA81B29H501R", false, ""},           {"RSSMRA80D31H501D", false, ""},
        {"RSSMRA80B71H501A", false, ""},           {"RSSMRA80B29H501Q", true, "29/02/1980"},
        {"RSSMRA00B29H501Y", true, "29/02/2000"},  {"XUXLIX00B68Z210Z", true, "28/02/2000"},
    };
    for (const auto& g : giorni) {
        const TEsitoControllo e = VerificaCodiceFiscale(Q(g.codice));
        EXPECT_EQ(e.ok, g.ok) << g.codice;
        QString d, s, m;
        const TEsitoControllo x = VerificaCodiceFiscaleEstraiDati(Q(g.codice), "", "", d, s, m);
        EXPECT_EQ(x.ok, g.ok) << g.codice;
        EXPECT_EQ(d, Q(g.data)) << g.codice;  // never "30/02/2013"
        if (!g.ok) {
            EXPECT_EQ(e.righe, QStringList{"Codice fiscale errato: Giorno non valido."}) << g.codice;
            EXPECT_EQ(x.righe, QStringList{"Codice fiscale errato: Giorno non valido."}) << g.codice;
        }
    }
    // Compared with a given date, the date's own year decides 29 February.
    QString d = "29/02/1900", s, m;
    EXPECT_EQ(VerificaCodiceFiscaleEstraiDati("RSSMRA00B29H501Y", "", "", d, s, m).righe,
              QStringList{"Codice fiscale errato: Giorno non valido."});
    // 1900 and 2000 both end in 00, so the code agrees with either year; the leap day exists in
    // 2000 alone, and the same code now passes.
    d = "29/02/2000";
    EXPECT_TRUE(VerificaCodiceFiscaleEstraiDati("RSSMRA00B29H501Y", "", "", d, s, m).ok);
}

TEST(CodiceFiscale, EveryOmocodeOfABuiltCodePasses)
{
    const QString omocodia = LettereOmocodia;
    // Indexes from zero: 14, 13 and 12 are the municipality's digits, 10 and 9 the day, 7 and 6
    // the year. The gaps at 11 and 8 are the municipality's letter and the month's.
    const int posizioni[] = {14, 13, 12, 10, 9, 7, 6};  // from the right
    for (const auto& p : kPersone) {
        QString c = Q(p.codice).left(15);
        for (int k : posizioni) {
            // The replacements add up, from one digit to all seven: H501 becomes H50M, then H5LM,
            // then HRLM. Each index may appear once in the list, since digitValue() gives -1 for a
            // letter already put in and that is no valid index.
            c[k] = omocodia.at(c.at(k).digitValue());
            // The check letter covers the replaced characters too, so it has to be worked out
            // again at each step: RSSMRA80A01H501 takes U, but RSSMRA80A01H50M takes M.
            const QString codice = c + CarattereControllo(c);
            EXPECT_TRUE(VerificaCodiceFiscale(codice, Q(p.cognome), Q(p.nome)).ok) << codice;
            // Empty at each step, so the date is read from the code and not compared with an
            // earlier one.
            QString data, sesso, comune;
            ASSERT_TRUE(VerificaCodiceFiscaleEstraiDati(codice, QString(), QString(), data, sesso, comune).ok)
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
    ASSERT_TRUE(VerificaCodiceFiscaleEstraiDati("BNCGNN07H45F205S", "", "", data, sesso, comune).ok);
    // 07H45 reads as year 07, month H for June and day 45; being above 40 it means a woman, born
    // on day 5.
    EXPECT_EQ(data, "05/06/2007");
    EXPECT_EQ(sesso, "F");
    EXPECT_EQ(comune, "F205");

    // A filled year up to 19 is of this century, from 20 of the last.
    struct Anno { const char* primi15; const char* data; };
    const Anno anni[] = {{"RSSMRA07A01H501", "01/01/2007"}, {"RSSMRA19A01H501", "01/01/2019"},
                         {"RSSMRA20A01H501", "01/01/1920"}, {"RSSMRA25A01H501", "01/01/1925"},
                         {"RSSMRA00A01H501", "01/01/2000"}, {"RSSMRA99A41H501", "01/01/1999"}};
    for (const auto& a : anni) {
        // The check compares a date that is already there, so the row before would make this one
        // fail on the year. sesso and comune may keep their old values: F and F205 from the first
        // code do not stop the men's H501 codes from passing, and are replaced.
        data.clear();
        ASSERT_TRUE(VerificaCodiceFiscaleEstraiDati(Q(a.primi15) + CarattereControllo(Q(a.primi15)), "", "", data,
                                                    sesso, comune)
                        .ok)
            << a.primi15;
        EXPECT_EQ(data, Q(a.data));
    }
    EXPECT_EQ(sesso, "F");

    struct Caso { const char* codice; const char* data; const char* cognome; const char* nome; bool ok; QStringList righe; };
    // The differences from VerificaCodiceFiscale matter here: an empty code fails, though without
    // lines, a code longer than 16 characters is cut instead of refused, and a wrong check letter
    // has its own message. A given date must be written dd/mm/yyyy: 1/1/1980 is the right day but
    // is reported as a wrong year.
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
        // The check may write into the date, so each row passes a copy of its own.
        QString d = Q(c.data), s, m;
        const TEsitoControllo e = VerificaCodiceFiscaleEstraiDati(Q(c.codice), Q(c.cognome), Q(c.nome), d, s, m);
        EXPECT_EQ(e.ok, c.ok) << c.codice << " " << c.data;
        EXPECT_EQ(e.righe, c.righe) << c.codice << " " << c.data;
    }
}

TEST(PartitaIva, CheckDigitLengthAndDigits)
{
    struct Caso { const char* piva; bool ok; const char* riga; const char* caption; };
    // In 12345678903 the odd places of the first ten digits add up to 25 and the even ones,
    // doubled and less 9 when above 9, to 22. The sum 47 needs 3 to reach a multiple of ten, so a
    // final 3 passes and a final 1 fails. Length is tested before content: a trailing blank makes
    // twelve characters and gives the length message, which has no caption, while IT123456789 has
    // eleven and fails as a wrong number.
    const Caso casi[] = {
        {"", true, "", ""},
        {"12345678903", true, "", ""},
        {"00743110157", true, "", ""},
        {"12345678903999", false, "Errore lunghezza (Partita Iva = 11 caratteri)", ""},  // exactly eleven
        {"012345600175", false, "Errore lunghezza (Partita Iva = 11 caratteri)", ""},
        {"12345678903 ", false, "Errore lunghezza (Partita Iva = 11 caratteri)", ""},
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

TEST(Importi, RoundOnceInDecimalAndCompleteDecimals)
{
    // One rounding, half away from zero, of the decimal value: never cents
    // first and then units (2.495 is 2 units, not 3).
    struct Caso { int modo; double valore; double atteso; };
    // Mode 0 rounds to units and mode 1 to cents. 1.005 is stored in binary slightly below its
    // written value, so rounding the stored number would give 1.00; 1.01 requires rounding the
    // decimal text of the value. 1e20 has more cents than a 64-bit integer can hold and must come
    // back unchanged.
    const Caso casi[] = {
        {1, 2.495, 2.50}, {0, 2.495, 2.0}, {0, -2.495, -2.0}, {1, 2.4949, 2.49}, {0, 0.495, 0.0},
        {1, 2.4999999, 2.50}, {0, 2.4999999, 2.0}, {0, 0.5, 1.0}, {0, 1.4999, 1.0}, {1, 2.0049, 2.0}, {1, 1e20, 1e20}, {1, 0.0049, 0.0}, {0, 12.0, 12.0}, {1, -2.495, -2.50}, {0, 2.4949, 2.0}, {0, 2.5, 3.0}, {0, -2.5, -3.0},
        {1, 1.005, 1.01}, {1, 0.1 + 0.2, 0.30}, {0, 1234.567, 1235.0}, {1, -0.004, 0.0}, {2, 9.999, 10.0},
    };
    for (const auto& c : casi)
        EXPECT_DOUBLE_EQ(ArrotondaImporto(c.modo, c.valore), c.atteso) << c.modo << " " << c.valore;
    // EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so the table cannot tell whether the sign of a
    // small negative amount was dropped.
    EXPECT_FALSE(std::signbit(ArrotondaImporto(1, -0.004)));

    // Decimals are filled up to two but not cut, so "12,345" stays as it is. An empty text still
    // gets its decimals, and one with two commas comes back unchanged.
    EXPECT_EQ(CompletaDecimali("12"), "12,00");
    EXPECT_EQ(CompletaDecimali("12,5"), "12,50");
    EXPECT_EQ(CompletaDecimali("12,345"), "12,345");
    EXPECT_EQ(CompletaDecimali("-5"), "-5,00");
    EXPECT_EQ(CompletaDecimali(""), ",00");
    EXPECT_EQ(CompletaDecimali("1,2,3"), "1,2,3");
}

TEST(CodiceFiscale, SingleOmocodiaLettersAndTheBuildersSex)
{
    // One digit replaced at a time, at each of the seven digit positions: both
    // checks pass with the right check letter and read the digit back; with a
    // wrong one the plain check asks to verify the omocode.
    const QString base = QStringLiteral("BNCGNN07H45F205");
    // These positions count from one, hence the pos - 1 below; 7 and 8 are the year, 10 and 11 the
    // day, 13 to 15 the municipality.
    for (int pos : {7, 8, 10, 11, 13, 14, 15}) {
        // Starting again from the base keeps each code to one replaced digit, unlike the growing
        // replacement in EveryOmocodeOfABuiltCodePasses.
        QString c = base;
        c[pos - 1] = LettereOmocodia.at(c.at(pos - 1).digitValue());
        const QChar giusto = CarattereControllo(c);
        // A null character means no check letter could be worked out; the checks below would then
        // fail for a reason that has nothing to do with them.
        ASSERT_FALSE(giusto.isNull()) << c;
        EXPECT_TRUE(VerificaCodiceFiscale(c + giusto, "BIANCHI", "GIOVANNA").ok) << c;
        QString data, sesso, comune;
        EXPECT_TRUE(VerificaCodiceFiscaleEstraiDati(c + giusto, "BIANCHI", "GIOVANNA", data, sesso, comune).ok) << c;
        EXPECT_EQ(data, "05/06/2007") << c;
        EXPECT_EQ(sesso, "F") << c;
        EXPECT_EQ(comune, "F205") << c;
        // Picks a letter sure to differ from the right one, even when that is A itself.
        const QChar sbagliato = giusto == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        EXPECT_EQ(VerificaCodiceFiscale(c + sbagliato).righe,
                  QStringList{"Codice fiscale errato: Verificare Omocodice."})
            << c;
    }
    // Upper-case L stands for 0, but the lower-case letter is not accepted in its place and is
    // named in the second line.
    EXPECT_EQ(VerificaCodiceFiscale("RSSMRA80A0lH501U").righe,
              (QStringList{"Codice fiscale errato: Omocodice non valido.", "Carattere: l"}));

    // The builder's sex is its first character; the municipality code is
    // appended as written.
    EXPECT_EQ(CalcolaCodiceFiscale("ROSSI", "MARIO", "MASCHIO", "01/01/1980", "H501", false), "RSSMRA80A01H501U");
    // "FX" counts as F, so the day is 1 + 40 = 41. The expected check letter is worked out from
    // the 15 characters by the same function the first test ties to a known letter.
    EXPECT_EQ(CalcolaCodiceFiscale("ROSSI", "MARIO", "FX", "01/01/1980", "H501", false),
              Q("RSSMRA80A41H501") + CarattereControllo("RSSMRA80A41H501"));
    // The blank makes the municipality five characters long and the code 16, so the partial build
    // adds no check letter. The full build refuses the same text and returns nothing.
    EXPECT_EQ(CalcolaCodiceFiscale("ROSSI", "MARIO", "M", "01/01/1980", "H 501", true), "RSSMRA80A01H 501");
    EXPECT_EQ(CalcolaCodiceFiscale("ROSSI", "MARIO", "M", "01/01/1980", "H 501", false), QString());
}
