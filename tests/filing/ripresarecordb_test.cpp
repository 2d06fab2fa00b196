// Record B read back into the frontispiece's columns: each kind of field the
// writer fills (a box, a box written "1" for "X", a code padded with zeros, a
// whole number, a tax code of digits, a date, a text) comes back as the
// column held it; zeros and blanks read as empty, and a field the writer
// could not have written is told by its position.
#include <gtest/gtest.h>

#include "filing/ripresarecordb.h"
#include "tests/filing/recordripresa.h"

using namespace qrvtest::ripresa;

namespace {

// The value read back for the column given by its number (F(n)) or its name.
QString letto(const QVector<TCampoFrontespizio>& Campi, int Numero, const char* Nome)
{
    for (const TCampoFrontespizio& c : Campi)
        if ((Numero && c.Numero == Numero) || (!Numero && c.Nome == QLatin1String(Nome)))
            return c.Valore;
    ADD_FAILURE() << "no field for column " << Numero << " " << Nome;
    return QStringLiteral("?");
}

} // namespace

TEST(RipresaRecordB, EachKindOfFieldComesBackAsTheColumnHeldIt)
{
    const struct {
        const char* caso;
        int da, lung;
        QByteArray testo;
        int numero;          // F(n), or 0 for a column by name
        const char* nome;
        const char* atteso;  // the column's value read back
    } casi[] = {
        {"box", 90, 1, "1", 99, "", "X"},
        {"box not ticked", 90, 1, "0", 99, "", ""},
        {"box X as 1", 95, 1, "1", 22, "", "X"},
        {"filled mark", 1022, 1, "1", 59, "", "X"},
        {"code padded", 1446, 2, "01", 19, "", "1"},
        {"code of two digits", 743, 2, "11", 15, "", "11"},
        {"code zero is empty", 1209, 2, "00", 17, "", ""},
        {"whole number", 107, 2, "05", 11, "", "5"},
        {"tax code of digits", 729, 11, "01234567897", 10, "", "01234567897"},
        {"zero tax code", 1456, 11, "00000000000", 21, "", ""},
        {"CAF code", 1719, 11, "12345678901", 93, "", "12345678901"},
        {"date", 693, 8, "31122024", 6, "", "31/12/2024"},
        {"date zero", 1448, 8, "00000000", 20, "", ""},
        {"text", 891, 16, "RSSMRA80A01H501U", 66, "", "RSSMRA80A01H501U"},
        {"blank text", 1703, 16, "", 92, "", ""},
        {"legal form", 726, 2, "30", 0, "natgiur", "30"},
        {"signatory's own date", 1512, 8, "01011970", 0, "rapdatanas", "01/01/1970"},
        {"signatory's surname", 1467, 24, "ROSSI", 0, "rapcognome", "ROSSI"},
    };
    for (const auto& c : casi) {
        QByteArray r = record('B', "01234567897");
        scrivi(r, c.da, c.testo, c.lung);
        QStringList errori;
        const QVector<TCampoFrontespizio> campi = LeggiFrontespizioRecordB(r.constData(), errori);
        EXPECT_TRUE(errori.isEmpty()) << c.caso << ": " << errori.join('\n').toStdString();
        EXPECT_EQ(letto(campi, c.numero, c.nome), QString::fromLatin1(c.atteso)) << c.caso;
    }
}

// Fields the writer could not have written are told by their position, and
// the others of the record still read.
TEST(RipresaRecordB, FieldsTheWriterCannotWriteAreTold)
{
    const struct {
        int da, lung;
        QByteArray testo;
        const char* errore;
    } casi[] = {
        {90, 1, "2", "posizione 90 del record B: casella \"2\" non valida"},
        {741, 1, "A", "posizione 741 del record B: valore \"A\" non numerico"},
        {693, 8, "31022024", "posizioni 693-700 del record B: data \"31022024\" non valida"},
        {107, 2, "5X", "posizioni 107-108 del record B: valore \"5X\" non numerico"},
    };
    for (const auto& c : casi) {
        QByteArray r = record('B', "01234567897");
        scrivi(r, c.da, c.testo, c.lung);
        scrivi(r, 891, "RSSMRA80A01H501U", 16);
        QStringList errori;
        const QVector<TCampoFrontespizio> campi = LeggiFrontespizioRecordB(r.constData(), errori);
        EXPECT_EQ(errori, QStringList{QString::fromUtf8(c.errore)});
        EXPECT_EQ(letto(campi, 66, ""), "RSSMRA80A01H501U") << c.errore;
    }
}
