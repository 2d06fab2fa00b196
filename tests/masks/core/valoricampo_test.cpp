#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "stampa_qt.h"

#include "framework/inputtypes.h"
#include "framework/textutils.h"
#include "masks/core/formaticampo.h"
#include "masks/core/importi.h"
#include "masks/core/valoricampo.h"
#include "platform/errors.h"

namespace {

TCampoMaschera campo(int tipo, int lenCampo = 15, int shortView = 0)
{
    TResInfoData d;
    d.TipoInput = tipo;
    d.LenCampo = lenCampo;
    d.ShortView = shortView;
    d.IdMask = 10;
    TCampoMaschera c(d);
    c.AssignDefaultValues(QDate(2025, 3, 7));
    return c;
}

} // namespace

TEST(ValoriCampo, WritingAStringShowsTheTypesFormat)
{
    struct Caso { int tipo; int shortView; const char* scritto; const char* mostrato; bool rosso; };
    const Caso casi[] = {
        {2, 0, "1234,567", "1.234,57", false},
        {4, 0, "1234,567", "1.235,00", false},
        {4, 1, "1234,567", "1235", false},
        {5, 1, "-1234567,5", "-1234568", true},
        {24, 0, "1234,567", "1.234", false},
        {25, 1, "1234,9", "1234", false},
        {26, 0, "1234,567", "1.234,567", false},
        {6, 0, "1234,567", "1234,567", false},
        {6, 0, "12,5", "12,50", false},
        {3, 0, "-5", "-5,00", true},
        {2, 0, "abc", "", false},
        {2, 0, "0", "", false},
        {2, 0, "1.234.567,891", "1.234.567,89", false},
        {3, 0, "2,495", "2,50", false},
        {5, 0, "2,495", "2,00", false},    // one rounding to the unit, never through 2,50
        {16, 0, "1,23456", "1,23456", false},  // written as given
        {9, 0, "12a3", "123", false},
        {10, 0, "-42", "-42", true},
        {9, 0, "0", "", false},
        {15, 0, "3", "03", false},
        {15, 0, "0", "", false},
        {15, 0, "", "", false},
        {7, 0, "010225", "01/02/2025", false},
        {7, 0, "310299", "", false},       // 31/02/1999 is no date
        {50, 0, "01012026", "01/01/2026", false},
        {101, 0, "IT 12345678903", "12345678903", false},
        {1, 0, "  testo  ", "testo", false},
        {2, 0, "0,005", "0,01", false},
        {3, 0, "-0,005", "-0,01", true},
        {2, 0, "0,004", "", false},
        {4, 0, "-0,005", "", false},     // rounds to zero: empty, not red
        {4, 0, "0,5", "1,00", false},
        {24, 0, "-0,5", "", true},       // decimals cut to zero, but the value was negative
        {9, 0, "0,004", "4", false},     // only signs and digits are kept
        {15, 0, "123", "12", false},     // cut to the list's two characters
        {2, 0, "1e3", "13,00", false},   // letters are dropped before the conversion
    };
    for (const auto& c : casi) {
        TCampoMaschera f = campo(c.tipo, 15, c.shortView);
        f.SetAsString(QString::fromUtf8(c.scritto));
        EXPECT_EQ(f.TestoControllo(), QString::fromUtf8(c.mostrato)) << c.tipo << " " << c.scritto;
        EXPECT_EQ(f.TestoRosso(), c.rosso) << c.tipo << " " << c.scritto;
    }
}

TEST(ValoriCampo, ReadingStripsTheDecoration)
{
    TCampoMaschera f = campo(2);
    f.SetAsString("1234,5");
    EXPECT_EQ(f.TestoControllo(), "1.234,50");
    EXPECT_EQ(f.AsString(), "1234,50");
    EXPECT_DOUBLE_EQ(f.AsFloat(), 1234.5);
    EXPECT_EQ(f.AsInteger(), 1234);
    f.SetAsString("-7,9");
    EXPECT_EQ(f.AsInteger(), -7);  // truncated toward zero

    TCampoMaschera p = campo(6);
    p.SetTestoDigitato("12,5%");
    EXPECT_EQ(p.AsString(), "12,5");
    EXPECT_DOUBLE_EQ(p.AsFloat(), 12.5);

    TCampoMaschera zero = campo(3);
    zero.SetAsFloat(0);
    EXPECT_EQ(zero.TestoControllo(), "");
    EXPECT_DOUBLE_EQ(zero.AsFloat(), 0.0);

    TCampoMaschera m = campo(15);
    m.SetTestoDigitato("3");
    EXPECT_EQ(m.AsString(), "03");
    m.SetAsString("03");
    EXPECT_EQ(m.AsString(), "03");

    TCampoMaschera d = campo(7);
    d.SetAsString("01/02/2025");
    EXPECT_EQ(d.AsInteger(), 0);  // a date is no integer
    EXPECT_DOUBLE_EQ(d.AsFloat(), 45689.0);
    d.SetTestoDigitato("1/2/25");  // what the user typed, normalised when read
    EXPECT_EQ(d.AsString(), "");
    d.SetTestoDigitato("010225");
    EXPECT_EQ(d.AsString(), "01/02/2025");
}

TEST(ValoriCampo, EnteringShowsPlainNumbers)
{
    TCampoMaschera f = campo(3);
    f.SetAsString("-1234,5");
    EXPECT_TRUE(f.TestoRosso());
    f.PreparaModifica();
    EXPECT_EQ(f.TestoControllo(), "-1234,5");
    EXPECT_FALSE(f.TestoRosso());
    f.SetAsString("0");
    f.PreparaModifica();
    EXPECT_EQ(f.TestoControllo(), "");
    TCampoMaschera i = campo(10);
    i.SetAsInteger(-7);
    i.PreparaModifica();
    EXPECT_EQ(i.TestoControllo(), "-7");
    TCampoMaschera t = campo(1);
    t.SetAsString("1.234");
    t.PreparaModifica();
    EXPECT_EQ(t.TestoControllo(), "1.234");
}

TEST(ValoriCampo, IntegerAndFloatWrites)
{
    TCampoMaschera d = campo(7);
    d.SetAsString("01/02/2025");
    d.SetAsInteger(5);
    EXPECT_EQ(d.TestoControllo(), "");  // an integer empties a date
    d.SetAsFloat(45658);
    EXPECT_EQ(d.TestoControllo(), "01/01/2025");
    d.SetAsFloat(0);
    EXPECT_EQ(d.TestoControllo(), "");
    d.SetAsFloat(0.0000004);  // six decimals first: zero
    EXPECT_EQ(d.TestoControllo(), "");
    d.SetAsFloat(-1);
    EXPECT_EQ(d.TestoControllo(), "29/12/1899");
    d.SetAsFloat(1e9);  // no date
    EXPECT_EQ(d.TestoControllo(), "");

    TCampoMaschera i = campo(4, 15, 1);
    i.SetAsInteger(1234567);
    EXPECT_EQ(i.TestoControllo(), "1234567");
    i.SetAsFloat(-2.5);
    EXPECT_EQ(i.TestoControllo(), "-3");
    EXPECT_TRUE(i.TestoRosso());

    TCampoMaschera t = campo(24);
    t.SetAsFloat(98765.99);
    EXPECT_EQ(t.TestoControllo(), "98.765");

    // Values are first rounded to six decimals, halves to even.
    TCampoMaschera x = campo(26);
    x.SetAsFloat(1.0000005);
    EXPECT_EQ(x.TestoControllo(), "1");
    x.SetAsFloat(1.0000015);
    EXPECT_EQ(x.TestoControllo(), "1,000002");
    EXPECT_DOUBLE_EQ(ArrotondaSeiDecimaliPari(-2.0000025), -2.000002);

    // A large amount keeps every digit it shows, whatever the column length.
    TCampoMaschera g = campo(2, 15);
    g.SetAsFloat(1234567890.12);
    EXPECT_EQ(g.TestoControllo(), "1.234.567.890,12");
    EXPECT_DOUBLE_EQ(g.AsFloat(), 1234567890.12);
    // AsInteger of an amount beyond 32 bits stops at the end of the range.
    g.SetAsFloat(5e9);
    EXPECT_EQ(g.AsInteger(), 2147483647);

    TCampoMaschera n = campo(9);
    n.SetAsFloat(-12.9);
    EXPECT_EQ(n.TestoControllo(), "-12");
    n.SetAsInteger(0);
    EXPECT_EQ(n.TestoControllo(), "");
}

TEST(ValoriCampo, CheckBoxTextAndButtons)
{
    TCampoMaschera c = campo(12);
    for (const char* testo : {"x", " X", "X ", "XX", "1"}) {
        c.SetAsString(QString::fromUtf8(testo));
        EXPECT_FALSE(c.Spuntato()) << testo;  // only the text "X" itself checks it
    }
    c.SetAsString("X");
    EXPECT_TRUE(c.Spuntato());
    EXPECT_EQ(c.AsString(), "X");
    EXPECT_EQ(c.AsInteger(), 1);
    c.SetAsFloat(0);
    EXPECT_EQ(c.AsString(), "");

    TCampoMaschera t = campo(1, 5);
    t.SetAsString("abcdefgh");
    EXPECT_EQ(t.AsString(), "abcde");  // cut to the input length

    TCampoMaschera b = campo(66);
    b.SetAsString("qualcosa");
    EXPECT_EQ(b.AsString(), "");

    TCampoMaschera nessuno = campo(0);
    nessuno.SetAsString("1");
    EXPECT_EQ(nessuno.AsString(), "");
    EXPECT_EQ(nessuno.AsInteger(), 0);
    EXPECT_FALSE(nessuno.ReadOnly());
    nessuno.SetObbligatorio(true);
    EXPECT_FALSE(nessuno.Obbligatorio());
}

TEST(ValoriCampo, RangesAndDefaults)
{
    QString min = "a", max = "b";
    TCampoMaschera p = campo(6);
    ASSERT_TRUE(p.GetStringRange(min, max));
    EXPECT_EQ(min, "0");
    EXPECT_EQ(max, "100");

    TCampoMaschera n = campo(3);
    n.SetStringRange("10", "niente");
    ASSERT_TRUE(n.GetStringRange(min, max));
    EXPECT_EQ(min, "10");
    EXPECT_EQ(max, "9999999999");

    TCampoMaschera d = campo(7);
    double fmin, fmax;
    d.GetFloatRange(fmin, fmax);
    EXPECT_DOUBLE_EQ(fmin, 2.0);      // 01/01/1900
    EXPECT_DOUBLE_EQ(fmax, 73050.0);  // 31/12/2099
    d.SetStringRange("01/01/2000", "no");
    d.GetFloatRange(fmin, fmax);
    EXPECT_DOUBLE_EQ(fmin, 2.0);  // nothing changes unless both are dates
    min = "x";
    EXPECT_FALSE(d.GetStringRange(min, max));
    EXPECT_EQ(min, "x");

    TCampoMaschera i = campo(9);
    int imin, imax;
    i.GetIntRange(imin, imax);
    EXPECT_EQ(imin, 0);
    EXPECT_EQ(imax, 99999);

    EXPECT_EQ(campo(11).AsString(), "07/03/2025");  // today's date

    TCampoMaschera mf = campo(13);
    EXPECT_EQ(mf.GetCountComboBox(), 2);
    EXPECT_EQ(mf.IndexValoreComboBox("m"), 1);
    EXPECT_EQ(mf.GetDescrizioneComboBox(2), "Femminile");
    EXPECT_EQ(mf.GetValoreComboBox(3, "def"), "def");
    TCampoMaschera mesi = campo(15);
    EXPECT_EQ(mesi.GetCountComboBox(), 12);
    EXPECT_EQ(mesi.GetValoreComboBox(1), "01");
    EXPECT_EQ(campo(1).IndexValoreComboBox("m"), 0);  // a text field has no list
    EXPECT_EQ(campo(23).GetCountComboBox(), 0);
}

TEST(ValoriCampo, FlagsFromTheDescription)
{
    TResInfoData d;
    d.TipoInput = 66;
    d.Caption = "Calcola";
    d.ImageIndex = 4;
    d.ImageSize = 24;
    d.Obbligatorio = true;
    TCampoMaschera b(d);
    b.AssignDefaultValues();
    EXPECT_EQ(b.Caption(), "Calcola");
    EXPECT_EQ(b.ImageSize(), 24);
    EXPECT_TRUE(b.Obbligatorio());
    b.SetImageSize(20);
    EXPECT_EQ(b.ImageSize(), 24);
    b.SetReadOnly(true);
    EXPECT_FALSE(b.Enabled());  // a read-only button is a disabled one
    d.TipoInput = 1;
    d.SolaLettura = true;
    d.Disabilitato = true;
    TCampoMaschera t(d);
    t.AssignDefaultValues();
    EXPECT_TRUE(t.ReadOnly());
    EXPECT_FALSE(t.Enabled());
    EXPECT_EQ(t.Caption(), "");
    EXPECT_EQ(t.ImageIndex(), -1);
}

TEST(TipiInput, KeyAndChangeFiltersAndRequiredRule)
{
    const QChar rifiutato(15);
    EXPECT_EQ(FiltraTastoCampo(7, QLatin1Char('a')), rifiutato);
    EXPECT_EQ(FiltraTastoCampo(7, QLatin1Char('/')), QLatin1Char('/'));
    EXPECT_EQ(FiltraTastoCampo(7, QLatin1Char('5')), QLatin1Char('5'));
    EXPECT_EQ(FiltraTastoCampo(7, QChar(0x00E8)), rifiutato);
    EXPECT_EQ(FiltraTastoCampo(7, QChar(8)), QChar(8));
    EXPECT_EQ(FiltraTastoCampo(8, QLatin1Char('/')), rifiutato);
    EXPECT_EQ(FiltraTastoCampo(101, QLatin1Char('I')), rifiutato);
    EXPECT_EQ(FiltraTastoCampo(24, QLatin1Char(',')), rifiutato);
    EXPECT_EQ(FiltraTastoCampo(2, QLatin1Char(',')), QLatin1Char(','));
    EXPECT_EQ(FiltraTastoCampo(1, QChar(27)), QChar(0));  // Escape is swallowed everywhere

    struct Caso { int tipo; const char* testo; bool hook; const char* risultato; };
    const Caso casi[] = {
        {7, "12a/3", true, "12/3"}, {7, "  ", false, ""}, {8, "12a", true, ""}, {8, "123", true, "123"},
        {19, "", false, ""}, {24, "1.234,5", true, "12345"}, {1, "qualsiasi", true, nullptr},
    };
    for (const auto& c : casi) {
        const TEsitoCambio e = FiltraCambioCampo(c.tipo, QString::fromUtf8(c.testo));
        EXPECT_EQ(e.chiamaHook, c.hook) << c.tipo << " " << c.testo;
        EXPECT_EQ(e.riscrivi, c.risultato != nullptr && c.hook) << c.tipo << " " << c.testo;
        if (c.risultato && c.hook) {
            EXPECT_EQ(e.testo, QString::fromUtf8(c.risultato)) << c.tipo << " " << c.testo;
        }
    }

    EXPECT_FALSE(CampoObbligatorioCompilato(2, "0,00"));
    EXPECT_TRUE(CampoObbligatorioCompilato(2, "1.234,00"));
    EXPECT_TRUE(CampoObbligatorioCompilato(12, ""));
    EXPECT_TRUE(CampoObbligatorioCompilato(66, ""));
    EXPECT_FALSE(CampoObbligatorioCompilato(1, " "));
    EXPECT_TRUE(CampoObbligatorioCompilato(7, "01/01/2025"));
    EXPECT_FALSE(CampoObbligatorioCompilato(17, "x"));

    // The input types are exactly 0-16, 19, 20, 23-26, 50, 60, 65, 66 and 100-122.
    int conteggio = 0;
    for (int t = -1; t <= 200; ++t) {
        const bool atteso = (t >= 0 && t <= 16) || t == 19 || t == 20 || (t >= 23 && t <= 26) || t == 50 || t == 60
            || t == 65 || t == 66 || (t >= 100 && t <= 122);
        EXPECT_EQ(GetTrattiTipoInput(t) != nullptr, atteso) << t;
        conteggio += atteso;
    }
    EXPECT_EQ(conteggio, 50);
    for (int t : {17, 18, 21, 22}) {
        try {
            TrattiTipoInputOEccezione(t);
            ADD_FAILURE() << t;
        } catch (const qrv::EEccezione& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo input non trovato:%1").arg(t));
        }
    }
    EXPECT_EQ(GetTrattiTipoInput(18), nullptr);
    for (const int fuori : {-1, 123, 1000})
        EXPECT_EQ(GetTrattiTipoInput(fuori), nullptr) << fuori;
    EXPECT_EQ(LunghezzaMassimaInput(15, 40), 2);
    EXPECT_EQ(LunghezzaMassimaInput(1, 0), 0);
    EXPECT_EQ(GetTrattiTipoInput(9)->decimali, -1);
    EXPECT_EQ(GetTrattiTipoInput(23)->controllo, coPopupLista);
}

TEST(FormatiCampo, NumbersAsFieldsShowThem)
{
    EXPECT_EQ(NumeroATesto(1234.5), "1234,5");
    EXPECT_EQ(NumeroATesto(0.1 + 0.2), "0,3");
    EXPECT_EQ(NumeroATesto(-5), "-5");
    EXPECT_EQ(NumeroATesto(1e20), "100000000000000000000");
    // Fifteen significant digits at most, a whole number's final zeros not counted.
    EXPECT_EQ(NumeroATesto(1234567890123456.0), "1234567890123460");
    EXPECT_EQ(NumeroATesto(123456789.123456789), "123456789,123457");
    EXPECT_EQ(NumeroATesto(123456789012345.0), "123456789012345");
    EXPECT_EQ(NumeroATesto(1.5e15), "1500000000000000");
    EXPECT_EQ(NumeroATesto(0.05), "0,05");
    EXPECT_EQ(NumeroATesto(-0.0), "0");
    EXPECT_EQ(TestoANumero("1,5"), 1.5);
    EXPECT_EQ(TestoANumero("1.5", -1), -1);
    EXPECT_EQ(TestoANumero(",5"), 0.5);
    EXPECT_EQ(TestoAIntero("99999999999", 3), 3);
    EXPECT_EQ(FormaBreve("1.234,00"), "1234");
}

#include "masks/core/valoricolonna.h"
#include "platform/errors.h"

TEST(ValoriColonna, TheTypeLetterChoosesTheConversion)
{
    auto campoColonna = [](int tipo, char lettera) {
        TResInfoData d;
        d.TipoInput = tipo;
        d.TipoCampo = QLatin1Char(lettera);
        d.LenCampo = 20;
        TCampoMaschera c(d);
        c.AssignDefaultValues();
        return c;
    };
    TCampoMaschera n = campoColonna(2, 'N');
    CampoDaValoreColonna(n, 1234.5);
    EXPECT_EQ(n.TestoControllo(), "1.234,50");
    EXPECT_EQ(ValoreColonnaDaCampo(n).toDouble(), 1234.5);

    // A number column's value of any kind reads as the variant's own
    // conversion reads it, null as zero.
    const QVariant varianti[] = {QVariant(-0.0), QVariant(0.1 + 0.2), QVariant(1e300), QVariant(QMetaType::fromType<double>()),
                               QVariant(), QVariant(7), QVariant(qlonglong(-12345678901)), QVariant(QStringLiteral("12.5")),
                               QVariant(QStringLiteral("x")), QVariant(2.5f)};
    for (const QVariant& v : varianti) {
        CampoDaValoreColonna(n, v);
        TCampoMaschera atteso = campoColonna(2, 'N');
        atteso.SetAsFloat(v.isNull() ? 0.0 : v.toDouble());
        EXPECT_EQ(n.TestoControllo(), atteso.TestoControllo()) << v.toString().toStdString();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(n.AsFloat()), std::bit_cast<std::uint64_t>(atteso.AsFloat()))
            << v.toString().toStdString();
    }

    TCampoMaschera s = campoColonna(9, 'S');
    CampoDaValoreColonna(s, 42);
    EXPECT_EQ(ValoreColonnaDaCampo(s).toInt(), 42);

    TCampoMaschera a = campoColonna(50, 'A');
    CampoDaValoreColonna(a, "20250131");
    EXPECT_EQ(a.TestoControllo(), "31/01/2025");
    EXPECT_EQ(ValoreColonnaDaCampo(a).toString(), "20250131");
    CampoDaValoreColonna(a, QVariant());
    EXPECT_EQ(ValoreColonnaDaCampo(a).toString(), "");

    // A date column never stores a text that is not a date.
    TCampoMaschera d = campoColonna(1, 'D');
    CampoDaValoreColonna(d, "31/02/2025");
    EXPECT_EQ(ValoreColonnaDaCampo(d).toString(), "");
    CampoDaValoreColonna(d, "28/02/2025");
    EXPECT_EQ(ValoreColonnaDaCampo(d).toString(), "28/02/2025");

    TCampoMaschera x = campoColonna(1, 'X');
    try {
        ValoreColonnaDaCampo(x);
        ADD_FAILURE() << "no error";
    } catch (const qrv::EEccezione& e) {
        EXPECT_EQ(e.message(), "Campo non valido: X");
    }

    // The letter reads in upper case, a letter beyond ASCII too (the long s
    // is an S): each converts as its capital does.
    for (const auto& [lettera, maiuscola] : std::vector<std::pair<QChar, char>>{
             {QLatin1Char('n'), 'N'}, {QLatin1Char('e'), 'E'}, {QLatin1Char('s'), 'S'}, {QChar(0x017F), 'S'}}) {
        TCampoMaschera c = campoColonna(lettera == QLatin1Char('n') || lettera == QLatin1Char('e') ? 2 : 9, 'X');
        TResInfoData d = c.ResInfoData();
        d.TipoCampo = lettera;
        c.SetResInfoData(d);
        TCampoMaschera atteso = campoColonna(c.TipoInput(), maiuscola);
        CampoDaValoreColonna(c, 1234.5);
        CampoDaValoreColonna(atteso, 1234.5);
        EXPECT_EQ(c.TestoControllo(), atteso.TestoControllo()) << int(lettera.unicode());
        EXPECT_EQ(ValoreColonnaDaCampo(c), ValoreColonnaDaCampo(atteso)) << int(lettera.unicode());
    }
    TCampoMaschera i = campoColonna(1, 'X');
    TResInfoData di = i.ResInfoData();
    di.TipoCampo = QChar(0x0131);  // a dotless i, whose capital is I: no conversion
    i.SetResInfoData(di);
    EXPECT_THROW(ValoreColonnaDaCampo(i), qrv::EEccezione);

    // A number column's value, however the row holds it: a null one of any
    // type reads 0; the number the column takes back is the one its value holds.
    const struct {
        QVariant valore;
        const char* testo;
    } numeri[] = {
        {QVariant(1234.5), "1.234,50"},
        {QVariant(-0.0), ""},
        {QVariant(QMetaType::fromType<double>()), ""},
        {QVariant(), ""},
        {QVariant(qlonglong(42)), "42,00"},
        {QVariant(QStringLiteral("12.5")), "12,50"},
        {QVariant(QString()), ""},
    };
    for (const auto& c : numeri) {
        TCampoMaschera x = campoColonna(2, 'N');
        CampoDaValoreColonna(x, c.valore);
        EXPECT_EQ(x.TestoControllo(), QString::fromUtf8(c.testo)) << c.valore.toString().toStdString();
        double numero = -1.0;
        ASSERT_TRUE(NumeroColonnaDaCampo(x, numero));
        EXPECT_EQ(QVariant(numero), ValoreColonnaDaCampo(x));
    }
    double numero = -1.0;
    EXPECT_FALSE(NumeroColonnaDaCampo(campoColonna(1, 'A'), numero));
    EXPECT_FALSE(NumeroColonnaDaCampo(campoColonna(9, 'S'), numero));
    EXPECT_EQ(numero, -1.0);
    // A double goes into a number column as its value would; any other
    // column takes nothing that way.
    for (double x : {1234.5, -0.004, 0.0, 99999999.99}) {
        TCampoMaschera atteso = campoColonna(2, 'N');
        TCampoMaschera c = campoColonna(2, 'N');
        CampoDaValoreColonna(atteso, x);
        ASSERT_TRUE(CampoDaNumeroColonna(c, x));
        EXPECT_EQ(c.TestoControllo(), atteso.TestoControllo()) << x;
        EXPECT_EQ(c.ValorePredefinito(), atteso.ValorePredefinito()) << x;
    }
    for (auto [tipo, lettera] : std::vector<std::pair<int, char>>{{1, 'A'}, {9, 'S'}, {7, 'D'}, {1, 'M'}}) {
        TCampoMaschera c = campoColonna(tipo, lettera);
        EXPECT_FALSE(CampoDaNumeroColonna(c, 12.0)) << lettera;
        EXPECT_EQ(c.TestoControllo(), QString()) << lettera;
    }
}

// A zero shows the same in every numeric class whichever way it is written:
// 0 (given its text once), a negative zero and a value that rounds to zero
// (each formatted the whole way), the text "0" and an empty text.
TEST(ValoriCampo, ZeroShowsTheSameHoweverItIsWritten)
{
    for (int tipo : {2, 3, 4, 5, 6, 24, 25, 26})
        for (int shortView : {0, 1}) {
            TCampoMaschera atteso = campo(tipo, 15, shortView);
            atteso.SetAsFloat(-0.0);
            for (const QVariant& zero : {QVariant(0.0), QVariant(0.000000001), QVariant(QStringLiteral("0")), QVariant(QString())}) {
                TCampoMaschera c = campo(tipo, 15, shortView);
                c.SetAsString(QStringLiteral("7"));
                if (zero.typeId() == QMetaType::Double)
                    c.SetAsFloat(zero.toDouble());
                else
                    c.SetAsString(zero.toString());
                EXPECT_EQ(c.TestoControllo(), atteso.TestoControllo()) << tipo << ' ' << shortView << ' ' << zero.toString().toStdString();
                EXPECT_EQ(c.AsString(), atteso.AsString()) << tipo << ' ' << shortView;
                EXPECT_EQ(c.TestoRosso(), atteso.TestoRosso()) << tipo << ' ' << shortView;
                EXPECT_DOUBLE_EQ(c.AsFloat(), 0.0) << tipo;
            }
        }
}

// A form's load skips the fields whose value is still the default: every way
// of writing a value, even the default's own text, ends that.
TEST(ValoriCampo, EveryWriteEndsTheDefaultValue)
{
    struct Scrittura {
        const char* nome;
        std::function<void(TCampoMaschera&)> scrivi;
    };
    const Scrittura scritture[] = {
        {"string", [](TCampoMaschera& c) { c.SetAsString(QStringLiteral("7")); }},
        {"empty string", [](TCampoMaschera& c) { c.SetAsString(QString()); }},
        {"integer", [](TCampoMaschera& c) { c.SetAsInteger(7); }},
        {"float", [](TCampoMaschera& c) { c.SetAsFloat(0); }},
        {"typed", [](TCampoMaschera& c) { c.SetTestoDigitato(QStringLiteral("7")); }},
        {"restored", [](TCampoMaschera& c) { c.RipristinaValore(); }},
        {"checked", [](TCampoMaschera& c) { c.SetSpuntato(true); }},
        {"prepared for editing", [](TCampoMaschera& c) { c.PreparaModifica(); }},
        {"another type", [](TCampoMaschera& c) { c.SetTipoInput(1); }},
        {"another description", [](TCampoMaschera& c) { c.SetResInfoData(c.ResInfoData()); }},
    };
    for (int tipo : {1, 2, 5, 7, 9, 12})
        for (const Scrittura& s : scritture) {
            TCampoMaschera c = campo(tipo);
            EXPECT_TRUE(c.ValorePredefinito()) << tipo;
            s.scrivi(c);
            EXPECT_FALSE(c.ValorePredefinito()) << tipo << ' ' << s.nome;
            c.AssignDefaultValues(QDate(2025, 3, 7));
            EXPECT_TRUE(c.ValorePredefinito()) << tipo << ' ' << s.nome;
        }
    // A lookup's code asks for its description at each write: never skipped.
    TCampoMaschera l = campo(101);
    l.OnCodiceLookup = [](const QString&) {};
    EXPECT_FALSE(l.ValorePredefinito());
}

namespace {

// The text a number type shows for a value, through the general conversion
// and decoration: the class's rounding, then the value's text, its decimals
// completed or cut, thousands dots, the short view, empty for zero.
QString testoAtteso(TClasseValore classe, int shortView, double x)
{
    const bool breve = shortView == 1;
    switch (classe) {
    case cvImportoCent:
    case cvImportoUnita: {
        const QString s = FormattaMigliaia(VuotoSeZero(CompletaDecimali(NumeroATesto(ArrotondaImporto(classe == cvImportoUnita ? 0 : 1, x)))));
        return (classe == cvImportoUnita && breve ? FormaBreve(s) : s).trimmed();
    }
    case cvPercentuale:
        return VuotoSeZero(CompletaDecimali(NumeroATesto(x))).trimmed();
    case cvTroncato: {
        const QString s = FormattaMigliaia(VuotoSeZero(TroncaDecimali(NumeroATesto(x))));
        return (breve ? FormaBreve(s) : s).trimmed();
    }
    case cvNumeroLibero:
        return FormattaMigliaia(VuotoSeZero(NumeroATesto(x))).trimmed();
    default:
        return NumeroATesto(x).trimmed();
    }
}

std::uint64_t bit(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}

// Values at the edges of the fast writes and reads (zeros, whole numbers up
// to twelve digits and beyond, the 32-bit range, halves, six decimals and
// more, a billion), then random ones of every size. None needs more than 64
// characters written out in full, as the general conversion writes them.
std::vector<double> valoriDiProva()
{
    std::vector<double> v = {0.0, -0.0, 1, -1, 7, 999, 1000, -1000, 1234, 99999, 123456, 1234567, 999999999,
                             1e9, 1e9 - 0.5, 1e9 + 0.25, 999999999.999999, 999999999.9999995, 99999999999,
                             999999999999, -999999999999, 1e12, -1e12, 1e12 + 1, 123456789012345, 1e15, 1e16,
                             9007199254740992.0, 1e20, 2147483647, 2147483648.0, -2147483648.0, -2147483649.0,
                             0.5, -0.5, 1.5, -1.5, 2.5, 2.495, 2.4949, 2.505, 0.1, 0.1 + 0.2, 0.3, 1234.5678,
                             1234.005, -1234.005, 1e-7, 5e-7, -5e-7, 0.0000015, 0.0000025, 123456789.123456,
                             12345678901.5, 0.999999, 0.9999995, 99.99, 100, 100.001, -0.001,
                             1e-6, -1e-6, 0.0000009999, 1e-20, -1e-30, 1e40, -1e40};
    std::mt19937_64 caso(20250307);
    for (int i = 0; i < 2000; ++i) {
        const int cifre = int(caso() % 16);            // digits of the whole part
        const int decimali = int(caso() % 9);          // 0 to 8 decimals
        double x = double(caso() % 10000000000000000ull) / std::pow(10.0, 16 - cifre);
        x = i % 3 == 0 ? std::trunc(x) : std::round(x * std::pow(10.0, decimali)) / std::pow(10.0, decimali);
        v.push_back(caso() % 2 ? -x : x);
    }
    return v;
}

} // namespace

// A number written into a field is kept beside its text, so a read takes it
// without parsing, and whole numbers are written without the general
// conversion: for every number type, the short view or not, and every way of
// writing a number, the text is the general conversion's, and every read is
// bit for bit what reading that text gives (the same text typed).
TEST(ValoriCampo, ANumberWrittenReadsAsItsText)
{
    const std::vector<double> valori = valoriDiProva();
    int tipiNumero = 0;
    for (const int tipo : TipiInputCodici) {
        const TTrattiTipoInput* t = GetTrattiTipoInput(tipo);
        if (!t || !(IsTipoNumero(tipo)))
            continue;
        ++tipiNumero;
        for (const int shortView : {0, 1}) {
            TCampoMaschera c = campo(tipo, 15, shortView);
            TCampoMaschera digitato = campo(tipo, 15, shortView);
            const auto confronta = [&](const char* come, double x, double scritto) {
                SCOPED_TRACE(std::to_string(tipo) + " " + std::to_string(shortView) + " " + come + " "
                             + QString::number(x, 'g', 17).toStdString());
                if (t->classe != cvDecimali) {
                    EXPECT_EQ(c.TestoControllo(), testoAtteso(t->classe, shortView, scritto));
                    const double arrotondato = t->classe == cvImportoCent || t->classe == cvImportoUnita
                                                   ? ArrotondaImporto(t->classe == cvImportoUnita ? 0 : 1, scritto)
                                                   : scritto;
                    EXPECT_EQ(c.TestoRosso(), arrotondato < 0);
                }
                digitato.SetTestoDigitato(c.TestoControllo());
                EXPECT_EQ(bit(c.AsFloat()), bit(digitato.AsFloat())) << c.AsFloat() << " " << digitato.AsFloat();
                EXPECT_EQ(c.AsInteger(), digitato.AsInteger());
                EXPECT_EQ(c.AsString(), digitato.AsString());
            };
            for (const double x : valori) {
                c.SetAsFloat(x);
                confronta("float", x, ArrotondaSeiDecimaliPari(x));
                // (a value's text is plain digits up to here)
                if (std::fabs(x) < 1e15) {
                    const QString testo = NumeroATesto(x);
                    c.SetAsString(testo);
                    confronta("string", x, TestoANumero(testo));
                }
                if (std::fabs(x) <= 2147483647.0) {
                    c.SetAsInteger(int(x));
                    confronta("integer", x, double(int(x)));
                }
            }
        }
    }
    EXPECT_GE(tipiNumero, 8);
}

// Whatever changes the text or the type after a number was written drops the
// number kept beside it: the field reads what its text says.
TEST(ValoriCampo, TheNumberKeptGoesWithEveryOtherChange)
{
    struct Cambio {
        const char* nome;
        std::function<void(TCampoMaschera&)> cambia;
        double letto;  // what type 2 reads afterwards, from 1234.5 written
    };
    const Cambio cambi[] = {
        {"typed", [](TCampoMaschera& c) { c.SetTestoDigitato(QStringLiteral("7,25")); }, 7.25},
        {"typed, restored", [](TCampoMaschera& c) { c.SetTestoDigitato(QStringLiteral("7")); c.RipristinaValore(); }, 1234.5},
        {"string", [](TCampoMaschera& c) { c.SetAsString(QStringLiteral("8,125")); }, 8.13},
        {"empty string", [](TCampoMaschera& c) { c.SetAsString(QString()); }, 0.0},
        {"prepared for editing", [](TCampoMaschera& c) { c.PreparaModifica(); }, 1234.5},
        {"defaults", [](TCampoMaschera& c) { c.AssignDefaultValues(QDate(2025, 3, 7)); }, 0.0},
        // As a percentage the dots are no longer thousands: the text does not read.
        {"another type", [](TCampoMaschera& c) { c.SetTipoInput(6); }, 0.0},
        {"a copy", [](TCampoMaschera& c) { c = TCampoMaschera(c); }, 1234.5},
    };
    for (const Cambio& k : cambi) {
        TCampoMaschera c = campo(2);
        c.SetAsFloat(1234.5);
        k.cambia(c);
        TCampoMaschera digitato = campo(c.TipoInput());
        digitato.SetTestoDigitato(c.TestoControllo());
        EXPECT_EQ(bit(c.AsFloat()), bit(k.letto)) << k.nome;
        EXPECT_EQ(bit(c.AsFloat()), bit(digitato.AsFloat())) << k.nome;
    }
}

namespace {

// Everything a field shows, reads or checks with.
QString statoCompleto(const TCampoMaschera& c)
{
    const TResInfoData& d = c.ResInfoData();
    int iMin = 0, iMax = 0;
    double fMin = 0, fMax = 0;
    c.GetIntRange(iMin, iMax);
    c.GetFloatRange(fMin, fMax);
    return QStringList{d.Section, d.NomeCampo, d.Descrizione, d.Contabilita, d.Caption, d.Hint, d.TextInfo,
                       QStringLiteral("%1 %2 %3 %4 %5 %6").arg(d.IdMask).arg(d.LenCampo).arg(d.TipoInput).arg(d.ShortView)
                           .arg(d.ImageIndex).arg(int(d.SolaLettura)),
                       QString::number(c.TipoInput()), c.TestoControllo(), c.AsString(),
                       QString::number(c.AsFloat(), 'g', 17),
                       QStringLiteral("%1%2%3%4%5%6%7%8%9").arg(int(c.Spuntato())).arg(int(c.TestoRosso()))
                           .arg(int(c.ValorePredefinito())).arg(int(c.ReadOnly())).arg(int(c.Enabled()))
                           .arg(int(c.Visible())).arg(int(c.Obbligatorio())).arg(int(c.DisabilitaDopoIlPrimo()))
                           .arg(int(c.HaTabellaDiControllo())),
                       QStringLiteral("%1 %2 %3 %4").arg(iMin).arg(iMax).arg(fMin).arg(fMax),
                       c.ComboBoxValore().join(u','), c.ComboBoxDescrizione().join(u','),
                       c.ComboBoxColonna().join(u','), QString::number(c.EsisteInTabellaDiControllo(QStringLiteral("T"))),
                       c.Caption(), c.Hint(), QString::number(c.ImageIndex()), QString::number(c.ImageSize()),
                       QString::number(bool(c.OnCodiceLookup))}
        .join(u'|');
}

} // namespace

// A field set back to the one it was copied from is that one again, whatever
// was changed in it and however many times it was set back before: a write
// of any member, alone or after others, leaves nothing behind.
TEST(ValoriCampo, ASetBackFieldIsItsOriginWhateverChanged)
{
    struct Cambio {
        const char* nome;
        std::function<void(TCampoMaschera&)> cambia;
    };
    const Cambio cambi[] = {
        {"nothing", [](TCampoMaschera&) {}},
        {"value", [](TCampoMaschera& c) { c.SetAsString(QStringLiteral("12")); }},
        {"number", [](TCampoMaschera& c) { c.SetAsFloat(-3.5); }},
        {"typed", [](TCampoMaschera& c) { c.SetTestoDigitato(QStringLiteral("9")); }},
        {"checked", [](TCampoMaschera& c) { c.SetSpuntato(true); }},
        {"red", [](TCampoMaschera& c) { c.SetTestoRosso(true); }},
        {"prepared", [](TCampoMaschera& c) { c.PreparaModifica(); }},
        {"ranges", [](TCampoMaschera& c) { c.SetIntRange(3, 4); c.SetFloatRange(5, 6); }},
        {"string range", [](TCampoMaschera& c) { c.SetStringRange(QStringLiteral("1"), QStringLiteral("2")); }},
        {"list item", [](TCampoMaschera& c) { c.AddItemComboBox(QStringLiteral("Z"), QStringLiteral("Zeta")); }},
        {"list cleared", [](TCampoMaschera& c) { c.ClearItemsComboBox(); }},
        {"list value", [](TCampoMaschera& c) { c.SetValoreComboBox(1, QStringLiteral("Y")); }},
        {"list description", [](TCampoMaschera& c) { c.SetDescrizioneComboBox(1, QStringLiteral("Ypsilon")); }},
        {"list columns", [](TCampoMaschera& c) { c.SetColumnComboBox(QStringLiteral("a"), QStringLiteral("b")); }},
        {"control table", [](TCampoMaschera& c) { c.SetValoriTabellaDiControllo({QStringLiteral("T")}); }},
        {"control table cleared", [](TCampoMaschera& c) { c.ClearTabellaDiControllo(); }},
        {"flags", [](TCampoMaschera& c) { c.SetReadOnly(true); c.SetEnabled(false); c.SetVisible(false); c.SetObbligatorio(true); }},
        {"caption", [](TCampoMaschera& c) { c.SetCaption(QStringLiteral("altro")); }},
        {"hint", [](TCampoMaschera& c) { c.SetHint(QStringLiteral("altro")); }},
        {"image", [](TCampoMaschera& c) { c.SetImageIndex(7); c.SetImageSize(32); }},
        {"description", [](TCampoMaschera& c) {
             TResInfoData d = c.ResInfoData();
             d.Hint = QStringLiteral("cambiato");
             d.LenCampo = 3;
             c.SetResInfoData(d);
         }},
        {"input type", [](TCampoMaschera& c) { c.SetTipoInput(0); }},
        {"defaults", [](TCampoMaschera& c) { c.AssignDefaultValues(QDate(2030, 1, 2)); }},
        {"lookup hook", [](TCampoMaschera& c) { c.OnCodiceLookup = [](const QString&) {}; }},
        {"lookup hook removed", [](TCampoMaschera& c) { c.OnCodiceLookup = nullptr; }},
        {"a copy of another", [](TCampoMaschera& c) { c = campo(1, 4); }},
    };
    for (int tipo : {1, 2, 7, int(TIPO_INPUT_COMBOBOX), int(TIPO_INPUT_S_N), int(TIPO_INPUT_BUTTON), 101}) {
        TCampoMaschera origine = campo(tipo);
        origine.SetCaption(QStringLiteral("Bottone"));
        origine.SetHint(QStringLiteral("Suggerimento"));
        origine.SetValoriTabellaDiControllo({QStringLiteral("T"), QStringLiteral("U")});
        if (tipo == 101)
            origine.OnCodiceLookup = [](const QString&) {};
        const QString atteso = statoCompleto(origine);
        // One field goes through every change in turn, set back after each
        // (and again with nothing changed in between); another takes each
        // change alone on a fresh copy.
        TCampoMaschera tenuto = origine;
        for (const Cambio& k : cambi) {
            k.cambia(tenuto);
            tenuto.Ripristina(origine);
            EXPECT_EQ(statoCompleto(tenuto), atteso) << tipo << ' ' << k.nome;
            tenuto.Ripristina(origine);
            EXPECT_EQ(statoCompleto(tenuto), atteso) << tipo << ' ' << k.nome << " (again)";
            TCampoMaschera solo = origine;
            k.cambia(solo);
            solo.Ripristina(origine);
            EXPECT_EQ(statoCompleto(solo), atteso) << tipo << ' ' << k.nome << " (alone)";
        }
        // Set back to another origin, then to this one again.
        TCampoMaschera altra = campo(1, 4);
        tenuto.Ripristina(altra);
        EXPECT_EQ(statoCompleto(tenuto), statoCompleto(altra)) << tipo;
        tenuto.Ripristina(origine);
        EXPECT_EQ(statoCompleto(tenuto), atteso) << tipo;
    }
}

// A write of the number a field already keeps skips the formatting: for every
// number type, the short view or not, whatever happened to the field since the
// first write and however the second one comes, the field ends as the same
// write ends on a field whose text was typed over (which always formats).
TEST(ValoriCampo, WritingTheValueHeldEndsAsAFullWrite)
{
    struct Cambio {
        const char* nome;
        std::function<void(TCampoMaschera&)> cambia;
    };
    const Cambio cambi[] = {
        {"nothing", [](TCampoMaschera&) {}},
        {"red flipped", [](TCampoMaschera& c) { c.SetTestoRosso(!c.TestoRosso()); }},
        {"view flipped", [](TCampoMaschera& c) {
             TResInfoData d = c.ResInfoData();
             d.ShortView = d.ShortView == 1 ? 0 : 1;
             c.SetResInfoData(d);
         }},
        {"prepared", [](TCampoMaschera& c) { c.PreparaModifica(); }},
        {"typed, restored", [](TCampoMaschera& c) { c.SetTestoDigitato(QStringLiteral("5")); c.RipristinaValore(); }},
        {"defaults", [](TCampoMaschera& c) { c.AssignDefaultValues(QDate(2025, 3, 7)); }},
        {"another number", [](TCampoMaschera& c) { c.SetAsFloat(c.AsFloat() + 1); }},
    };
    using Scrittura = std::function<void(TCampoMaschera&, double)>;
    const std::pair<const char*, Scrittura> scritture[] = {
        {"float", [](TCampoMaschera& c, double x) { c.SetAsFloat(x); }},
        {"string", [](TCampoMaschera& c, double x) { c.SetAsString(NumeroATesto(x)); }},
        {"integer", [](TCampoMaschera& c, double x) { c.SetAsInteger(int(std::clamp(x, -2e9, 2e9))); }},
    };
    std::vector<double> valori = valoriDiProva();
    valori.resize(80);  // the edge values and a few random ones
    const auto stato = [](TCampoMaschera c) {
        QString s = statoCompleto(c) + QString::number(int(c.ValorePredefinito()));
        c.RipristinaValore();  // the value kept beside the text shown
        return s + u'|' + c.TestoControllo() + u'|' + QString::number(c.AsFloat(), 'g', 17);
    };
    for (const int tipo : TipiInputCodici) {
        if (!GetTrattiTipoInput(tipo) || !IsTipoNumero(tipo))
            continue;
        for (const int shortView : {0, 1})
            for (const double x : valori)
                for (const Cambio& k : cambi)
                    for (const auto& [prima, scriviPrima] : scritture)
                        for (const auto& [poi, scriviPoi] : scritture) {
                            TCampoMaschera c = campo(tipo, 15, shortView);
                            scriviPrima(c, x);
                            k.cambia(c);
                            TCampoMaschera pieno = c;
                            pieno.SetTestoDigitato(QStringLiteral("1"));
                            scriviPoi(c, x);
                            scriviPoi(pieno, x);
                            ASSERT_EQ(stato(c), stato(pieno)) << tipo << ' ' << shortView << ' ' << k.nome << ' '
                                                              << prima << ' ' << poi << ' '
                                                              << QString::number(x, 'g', 17).toStdString();
                            // and read bit for bit as the full write's text
                            ASSERT_EQ(bit(c.AsFloat()), bit(pieno.AsFloat()));
                        }
    }
}
