// Detail records: the value helpers, every format code, the "+" pieces and the
// packing of fields into records of 75 slots.
#include <gtest/gtest.h>

#include "supporto.h"

#include "filing/valoritelematico.h"

using namespace supporto;

// The table runs the helpers that take and return one text through function pointers; AddZeri,
// TrasformoMMAAAA, TrattaNumeroTelefono and TrattaLinea have other signatures and are called
// directly.
TEST(ValoriTelematico, Helpers)
{
    EXPECT_EQ(AddZeri(7, 3), "007");
    // The width is a minimum: a number longer than it keeps all its digits.
    EXPECT_EQ(AddZeri(1234, 3), "1234");
    EXPECT_EQ(AddZeri(0, 3), "000");
    // The sign counts as a character and the zeros go before it: "-5" is two characters, so one
    // zero makes "0-5". A negative line number in a field code therefore becomes text that is not
    // a number.
    EXPECT_EQ(AddZeri(-5, 3), "0-5");
    EXPECT_EQ(AddZeri(5, 0), "5");
    struct Caso { QString (*f)(const QString&); const char* in; const char* out; };
    const Caso casi[] = {
        {CheckDec, "12.500", "12,5"}, {CheckDec, "12.000", "12"}, {CheckDec, "12,50", "12,50"},
        {CheckQuota, "50", "50,00"}, {CheckQuota, "50.000", "50,00"}, {CheckQuota, "50,5", "50,5"},
        {TrasformoData, "05/03/2024", "05032024"}, {TrasformoData, "", ""}, {TrasformoData, "2024", "2024"},
        {TrasformoTel, " 02-12.34/56 ", "02123456"}, {TrasformoTel, " 06 123 ", "06 123"}, {TrasformoTel, "-/.", ""},
        {CheckDec, "0.000", "0"}, {CheckDec, "1000.000", "1000"}, {CheckDec, "-12.50", "-12,5"}, {CheckDec, "", ""}, {CheckQuota, "", ",00"}, {CheckQuota, "-3", "-3,00"},
        {CheckQuota, "50.5", "50,"}, {DammiMMAAAA, "", ""},
        {TrasformoBarrata, "X", "1"}, {TrasformoBarrata, "x", "0"}, {__TrasformoBarrata, "X", "1"}, {__TrasformoBarrata, "", "0"},
        {DammiMMAAAA, "05/03/2024", "032024"}, {DammiMMAAAA, "5/3/2024", ""},
    };
    for (const auto& c : casi)
        EXPECT_EQ(c.f(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    // The two adjacent literals are one text, "031924": a year of two digits gets "19" in front,
    // one of four digits is kept.
    EXPECT_EQ(TrasformoMMAAAA("03", "24"), "0319" "24");
    EXPECT_EQ(TrasformoMMAAAA("03", "2024"), "032024");
    // The hyphen divides prefix from number. "P" takes what stands before it, "L" what follows
    // with the spaces removed; without a hyphen the prefix is empty and the whole text is the
    // number.
    EXPECT_EQ(TrattaNumeroTelefono("02-1234 567", "P"), "02");
    EXPECT_EQ(TrattaNumeroTelefono("02-1234 567", "L"), "1234567");
    EXPECT_EQ(TrattaNumeroTelefono("021234567", "P"), "");
    EXPECT_EQ(TrattaNumeroTelefono("021234567", "L"), "021234567");
    EXPECT_EQ(TrattaNumeroTelefono("02-1", "X"), "");
    // TrattaLinea changes its argument: it returns the first field and cuts it off together with
    // its "|", so repeated calls walk through a map line.
    QString riga = "RF001001|5|NU|";
    EXPECT_EQ(TrattaLinea(riga), "RF001001");
    EXPECT_EQ(riga, "5|NU|");
    // Without a "|" the result is empty and the text stays as it was, so a loop that waits for the
    // text to become empty would not end on it.
    QString senza = "abc";
    EXPECT_EQ(TrattaLinea(senza), "");
    EXPECT_EQ(senza, "abc");
}

namespace {

// The order of the members matters: the writer is built from the source and the directory, so both
// are declared before it and are destroyed after it.
struct Dettagli {
    std::unique_ptr<TSorgenteMemoria> s = Ufficio();
    QTemporaryDir dir;
    std::unique_ptr<Makeqrv_2025> w = ScrittoreStampa(*s, dir.path());
    // A return is started first because the messages name the taxpayer; the tests below expect
    // this code in them.
    Dettagli() { w->IniziaDichiarazione("RSSMRA80A01H501U"); }
    // The work lines of one value written through a map line.
    QByteArrayList Righe(const QString& Valore, const QString& Tipo, const QString& Parametri = {})
    {
        // The same module and code are used for each value, so without clearing, a second value
        // would meet the first and be refused as a field written twice.
        w->PuliscoFileTemporaneo();
        // Riga holds the rest of the map line, where formats such as UG and C find their
        // parameters. It is set on each call, so an empty text also removes the parameters of the
        // call before.
        w->Riga = Parametri;
        w->Scrividettaglio("001", "RF001001", Valore, Tipo, false);
        return w->RigheDettaglio();
    }
};

// The line a value must give: module, code of 8 characters, value, closing bar. The value is not
// padded here, so the tables show the exact blanks: right-aligned values fill 16 characters,
// left-aligned ones end with their last character.
QByteArray linea(const char* valore) { return QByteArray("001|RF001001") + valore + "|"; }

} // namespace

// NU cuts at the comma without rounding, so "-0,5" leaves "-0". N1 keeps the last character ("123"
// gives 3), while N2 and up pad with zeros but do not cut. UG writes its second parameter when the
// value equals the first; C writes its first parameter whatever the text is. Codes are trimmed but
// case counts: "nu" is not NU and passes the value as text.
TEST(ValoriTelematico, FormatCodesGiveTheirSlotTexts)
{
    Dettagli d;
    struct Caso { const char* valore; const char* tipo; const char* parametri; const char* slot; };
    const Caso casi[] = {
        {"1234,56", "NU", "", "            1234"},
        {"-7,9", "NU", "", "              -7"},
        {"-0,5", "NU", "", "              -0"},
        {"0,50", "O", "", "               0"},
        {"98,7", "NP", "", "              98"},
        {"0", "O", "", "            0000"},
        {"", "O", "", "                "},
        {"", "FZ", "", "                "},
        {"0", "FZ", "", "               0"},
        {"X", "CB", "", "               1"},
        {"05/03/2024", "D", "", "        05032024"},
        {"05/03/2024", "DT", "", "        05032024"},
        {"05/03/2024", "D6", "", "          032024"},
        {"05/03/2024", "D4", "", "            0503"},
        {"50", "Q", "", "50,00"},
        {"50", "QU", "", "           50,00"},
        {"50", "VP", "", "           50,00"},
        {"12,5", "VN", "", "            12,5"},
        {"12.500", "$", "", "            12,5"},
        {"12.000", "PC", "", "              12"},
        {"02-1234567", "P", "", "02"},
        {"02-1234567", "L", "", "1234567"},
        {"021234567", "P", "", ""},  // no prefix: the field stays blank
        {"021234567", "L", "", "021234567"},
        {"02-", "L", "", ""},
        {"X", "UG", "X|1|SX|", "1"},
        {"X", "UG", "X|1|DX|", "               1"},
        {"qualcosa", "C", "ABC|SX|", "ABC"},
        {"qualcosa", "C", "ABC||", "             ABC"},
        {"123", "N1", "", "               3"},
        {"7", "N3", "", "             007"},
        {"123", "N11", "", "     00000000123"},
        {"12", "N2", "", "              12"},
        {"1234", "N4", "", "            1234"},
        {"1234", "N", "", "            1234"},
        {"-15", "N", "", "             -15"},
        {"A1", "DA", "", "              A1"},
        {"Milano", "AN", "", "Milano"},
        {"Milano", "", "", "Milano"},
        {"Milano", " XY ", "", "Milano"},
        // Boundaries: zero with decimals, no integer part, the longest value,
        // signs, trimmed and lower-case codes, text outside ASCII.
        {"0,00", "NU", "", "               0"},
        {",5", "NU", "", "                "},
        {"1234567890123456", "NU", "", "1234567890123456"},
        {"1234567890123456,78", "NU", "", "1234567890123456"},
        {"0,000", "O", "", "               0"},
        {"-0,5", "FZ", "", "              -0"},
        {"7", " NU ", "", "               7"},
        {"7", "nu", "", "7"},
        {"-3", "Q", "", "-3,00"},
        {"-3", "VN", "", "           -3,00"},
        {"0,5", "NV", "", "             0,5"},
        {"27.50", "PC", "", "            27,5"},
        {"100", "$", "", "             100"},
        {"0.000", "$", "", "               0"},
        {"31/12/1999", "D6", "", "          121999"},
        {"31/12/1999", "D4", "", "            3112"},
        {"True", "CB", "", "               1"},
        {"+39 06 1234", "P", "", ""},
        {"+39 06 1234", "L", "", "39061234"},
        {"5", "N1", "", "               5"},
        {"-5", "N1", "", "               5"},
        {"123", "N2", "", "             123"},
        {"12345678901", "N11", "", "     12345678901"},
        {"X", "UG", "X|| |", "                "},
        {"X", "C", "|SX|", ""},
        {"ABCDEFGHIJKLMNOP", "AN", "", "ABCDEFGHIJKLMNOP"},
        {"Città", "AN", "", "Citt\xE0"},
        {"Città", "DA", "", "           Citt\xE0"},
        // A point with nothing after it, or decimals ending in zeros.
        {"50.", "Q", "", "50"},
        {"12.", "PC", "", "              12"},
        {"12.050", "$", "", "           12,05"},
    };
    // Comparing with a list of one line also proves that the value was written once and without a
    // "+" piece.
    for (const auto& c : casi)
        EXPECT_EQ(d.Righe(c.valore, c.tipo, c.parametri), QByteArrayList{linea(c.slot)}) << c.tipo << " " << c.valore;

    // Left out of the file: empty and zero values of the other codes, UG on another value.
    const Caso vuoti[] = {{"0", "NU", ""}, {"", "NU", ""}, {"0,000", "AN", ""}, {"", "CB", ""},
                          {"Y", "UG", "X|1|SX|"}, {"0", "D", ""},
                          {"0", "o", ""}, {"0,000", "VP", ""}, {"0", "C", "ABC|SX|"}, {"0", "UG", "0|1|SX|"}};
    // Zero is dropped before the format is applied: UG with the value 0 and the parameters
    // "0|1|SX|" writes nothing although they match, and so does C, which otherwise ignores its
    // value. The lower-case "o" does not have the exception for zero that O has.
    for (const auto& c : vuoti)
        EXPECT_TRUE(d.Righe(c.valore, c.tipo, c.parametri).isEmpty()) << c.tipo << " " << c.valore;
    // One writer served both tables, so this covers all their cases: leaving a value out is not an
    // error and gives no message.
    EXPECT_TRUE(d.w->Segnalazioni().isEmpty()) << Testi(d.w->Segnalazioni()).join('\n').toStdString();
}

// The first piece holds 16 characters; each later one gives its first place to the "+" and holds
// 15. The 40 characters therefore divide into 16 + 15 + 9.
TEST(ValoriTelematico, LongTextContinuesInPieces)
{
    Dettagli d;
    const QString testo = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";  // 40 characters
    d.w->PuliscoFileTemporaneo();
    // The module is written as it is passed, "2" and not "002".
    d.w->ScrividettaglioSTR("2", "RF002003", testo);
    EXPECT_EQ(d.w->RigheDettaglio(), (QByteArrayList{"2|RF002003ABCDEFGHIJKLMNOP|", "2|RF002003+QRSTUVWXYZ01234|",
                                                     "2|RF002003+56789abcd|"}));
    // Through a map's text format the same; a numeric value never continues.
    EXPECT_EQ(d.Righe(testo, "AN").size(), 3);
    // Right-aligned text continues the same way: its first piece fills the value.
    EXPECT_EQ(d.Righe(testo, "DA"), (QByteArrayList{"001|RF001001ABCDEFGHIJKLMNOP|", "001|RF001001+QRSTUVWXYZ01234|",
                                                    "001|RF001001+56789abcd|"}));
    // 17 digits are one too many for the field, and a number cut in pieces would be read as
    // another number, so nothing at all is written.
    EXPECT_TRUE(d.Righe("12345678901234567", "NU").isEmpty());
    // Clearing the work lines does not clear the messages, so exactly one here also shows that the
    // long texts above were accepted without any.
    ASSERT_EQ(d.w->Segnalazioni().size(), 1);
    EXPECT_EQ(d.w->Segnalazioni().at(0).Riga(),
              "Contribuente RSSMRA80A01H501U, campo RF001001: il valore \"12345678901234567\" supera la lunghezza "
              "del campo (16 caratteri)");
}

// The first value written stays. A second one for the same code and module is dropped in silence
// when its formatted text is equal, and reported when it differs.
TEST(ValoriTelematico, AModuleHoldsEachCodeOnce)
{
    const QString testo = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";  // 40 characters: three pieces
    struct Scrittura { const char* modulo; const char* codice; QString valore; const char* tipo; };
    struct Caso {
        const char* nome;
        QVector<Scrittura> scritture;
        QByteArrayList righe;
        QString errore;  // the refusal, when the code comes again with another value
    };
    // The comparison is made after formatting: "300,40" as NU becomes 300 and equals the first
    // value. Modules compare as numbers, so "1" and "001" are the same one. For long texts the
    // whole value counts, not just the first piece, and the message quotes both texts in full.
    const Caso casi[] = {
        {"the same value again", {{"1", "RS152001", "300", "NU"}, {"001", "RS152001", "300,40", "NU"}},
         {"1|RS152001             300|"}, {}},
        {"the same value in another format", {{"1", "RS152001", "300", "NU"}, {"1", "RS152001", "300", "AN"}},
         {"1|RS152001             300|"}, {}},
        {"another module", {{"1", "RS152001", "300", "NU"}, {"2", "RS152001", "7", "NU"}},
         {"1|RS152001             300|", "2|RS152001               7|"}, {}},
        {"another value", {{"1", "RS520008", "42", "NU"}, {"1", "RS520008", "40", "NU"}},
         {"1|RS520008              42|"},
         "Contribuente RSSMRA80A01H501U, campo RS520008: il campo è scritto due volte nel modulo 1, con i "
         "valori \"42\" e \"40\""},
        {"a long text again, pieces and all", {{"1", "RF002003", testo, "AN"}, {"1", "RF002003", testo, "AN"}},
         {"1|RF002003ABCDEFGHIJKLMNOP|", "1|RF002003+QRSTUVWXYZ01234|", "1|RF002003+56789abcd|"}, {}},
        {"a long text that differs in its last piece",
         {{"1", "RF002003", testo, "AN"}, {"1", "RF002003", testo.chopped(1), "AN"}},
         {"1|RF002003ABCDEFGHIJKLMNOP|", "1|RF002003+QRSTUVWXYZ01234|", "1|RF002003+56789abcd|"},
         "Contribuente RSSMRA80A01H501U, campo RF002003: il campo è scritto due volte nel modulo 1, con i "
         "valori \"" + testo + "\" e \"" + testo.chopped(1) + "\""},
        // An empty value writes nothing, so it meets no earlier one.
        {"an empty value after a value", {{"1", "RZ029001", "1234", "N"}, {"1", "RZ029001", "", "N"}},
         {"1|RZ029001            1234|"}, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case gets its own writer because messages pile up for the writer's whole life and
        // would be counted in the next case.
        Dettagli d;
        d.w->PuliscoFileTemporaneo();
        for (const Scrittura& x : c.scritture)
            d.w->Scrividettaglio(x.modulo, x.codice, x.valore, x.tipo, false);
        QByteArrayList righe;
        // Dropping two characters turns "001|" into "1|", so the expected lines do not depend on
        // which spelling of the module was written.
        for (const QByteArray& r : d.w->RigheDettaglio())
            righe << (r.startsWith("001|") ? r.mid(2) : r);
        EXPECT_EQ(righe, c.righe);
        EXPECT_EQ(Testi(d.w->Segnalazioni()), c.errore.isEmpty() ? QStringList() : QStringList{c.errore});
        // A new return, or the next group of lines, starts afresh.
        d.w->PuliscoFileTemporaneo();
        // In each case module 1 already held another value than 5 under this code, so if the
        // clearing did not also forget the codes already written, this line would be refused and
        // the list would be empty.
        d.w->Scrividettaglio("1", c.scritture.last().codice, "5", "NU", false);
        EXPECT_EQ(d.w->RigheDettaglio().size(), 1);
    }
}

// The slots take 24 characters each from position 90, so slot n starts at 90 + 24 * (n - 1) and
// the 75th covers 1866 to 1889.
TEST(ValoriTelematico, SlotsFillRecordsOfSeventyFive)
{
    auto s = Ufficio();
    QTemporaryDir dir;
    auto w = ScrittoreTelematico(*s, dir);
    w->PulisciBuffer();
    w->BufRec.Scrivi(1, "A");
    w->ScrivoRecordHd();
    w->IniziaDichiarazione("RSSMRA80A01H501U");
    // Module 1: 76 fields; module 2: exactly 75; module 3: one.
    for (int i = 1; i <= 76; ++i)
        w->Scrividettaglio("1", QStringLiteral("RF") + AddZeri(i, 3) + "001", QString::number(i), "NU", false);
    for (int i = 1; i <= 75; ++i)
        w->Scrividettaglio("2", QStringLiteral("RK") + AddZeri(i, 3) + "001", "7", "NU", false);
    w->Scrividettaglio("3", "RK001001", "9", "NU", false);
    // The record type must be set before ScrivoGenerico, which packs the collected lines into
    // records of that letter.
    w->Tipo_Record = "C";
    w->ScrivoGenerico();
    // The result is read only after Dealloca, which completes the file; true asks for the module
    // to be written in positions 26-28 too.
    ASSERT_TRUE(w->Dealloca(true)) << Testi(w->Segnalazioni()).join('\n').toStdString();

    const QByteArrayList rec = Record(LeggiFile(dir.filePath("RISULTATO")));
    // 76 fields need two records, 75 fit in one and the single field takes another: four records C
    // between A and Z.
    ASSERT_EQ(rec.size(), 6);  // A, four records C, Z
    // The module stands twice: eight digits in 18-25 and three in 26-28.
    EXPECT_EQ(Pos(rec[1], 18, 28), "00000001001");
    EXPECT_EQ(Pos(rec[1], 90, 113), "RF001001               1");
    EXPECT_EQ(Pos(rec[1], 1866, 1889), "RF075001              75");
    // The 76th field opens a second record but not a second module, so both numbers repeat those
    // of the record before.
    EXPECT_EQ(Pos(rec[2], 18, 28), "00000001001");
    EXPECT_EQ(Pos(rec[2], 90, 113), "RF076001              76");
    // Unused slots are blanks: 74 slots of 24 make 1776 characters, and the 8 positions up to 1897
    // are blank as well.
    EXPECT_EQ(Pos(rec[2], 114, 1897), QByteArray(1784, ' '));
    EXPECT_EQ(Pos(rec[3], 18, 28), "00000002002");
    EXPECT_EQ(Pos(rec[3], 1866, 1889), "RK075001               7");
    EXPECT_EQ(Pos(rec[4], 18, 28), "00000003003");
    EXPECT_EQ(Pos(rec[5], 1, 1), "Z");
    // The closing record carries the number of records C in nine digits; A and Z are not counted
    // in it.
    EXPECT_EQ(Pos(rec[5], 25, 33), "000000004");
    for (const QByteArray& r : rec)
        EXPECT_EQ(r.right(3), "A\r\n");
}

// A change of module closes the record even when it is nearly empty: module 001 uses two of its 75
// slots and module 002 still starts a new one.
TEST(ValoriTelematico, ModulesChangeRecords)
{
    auto s = Ufficio();
    QTemporaryDir dir;
    auto w = ScrittoreTelematico(*s, dir);
    w->IniziaDichiarazione("RSSMRA80A01H501U");
    w->Scrividettaglio("001", "RF001001", "1", "NU", false);
    w->Scrividettaglio("001", "RF002001", "2", "NU", false);
    w->Scrividettaglio("002", "RF001001", "3", "NU", false);
    w->Tipo_Record = "C";
    w->ScrivoGenerico();
    // No record A is written in this test, so the two indexed records are the two of type C.
    EXPECT_EQ(w->RecordIndicizzati(), 2);
    // The side file keeps the lines for the print in filing mode as well; the
    // work lines stay for the caller to clear.
    EXPECT_EQ(LeggiFile(NomeFileComodo(dir.path(), "RSSMRA80A01H501U", "C")),
              "001|RF001001               1|\r\n001|RF002001               2|\r\n002|RF001001               3|\r\n");
    // ScrivoGenerico does not empty the work lines; a caller that goes on to another group without
    // PuliscoFileTemporaneo would write these three again.
    EXPECT_EQ(w->RigheDettaglio().size(), 3);
}

// A long run keeps each letter's side file open and hands it to the next
// return that writes that letter: what a file holds is always its own
// return's lines, a shorter return's included, and no earlier return's file
// outlives the run.
TEST(ValoriTelematico, SideFilesOfALongRunHoldTheirOwnReturnsLinesOnly)
{
    auto s = Ufficio();
    QTemporaryDir dir;
    auto w = ScrittoreTelematico(*s, dir);
    // Side files stay open and pass from return to return only between this call and the one with
    // false, which must come before the files are looked at.
    w->ComodoInDifferita(true);
    // The work lines are cleared by hand for each return, because ScrivoGenerico leaves them in
    // place.
    auto dichiarazione = [&](const QString& cf, const QString& tipo, int righe) {
        w->IniziaDichiarazione(cf);
        w->PuliscoFileTemporaneo();
        // The codes are made from the line number: 1 gives 1001, padded to six digits as RF001001,
        // and 2 gives RF002001.
        for (int i = 1; i <= righe; ++i)
            w->Scrividettaglio("001", QStringLiteral("RF%1").arg(i * 1000 + 1, 6, 10, QLatin1Char('0')), QString::number(i),
                               "NU", false);
        w->Tipo_Record = tipo;
        w->ScrivoGenerico();
    };
    dichiarazione("01111111111", "C", 3);
    dichiarazione("02222222222", "C", 1);  // shorter than the file it takes over
    dichiarazione("03333333333", "D", 2);  // leaves the second return's C behind
    dichiarazione("04444444444", "D", 1);
    w->ComodoInDifferita(false);
    const auto nome = [&](const char* cf, const char* l) { return NomeFileComodo(dir.path(), cf, l); };
    // The fourth return takes over a file that held two lines, so the single line shows that the
    // rest of the old content was cut off.
    EXPECT_EQ(LeggiFile(nome("04444444444", "D")), "001|RF001001               1|\r\n");
    // The second return's C is the telling case: no later return writes that letter, so its file
    // is not taken over and has to be removed all the same. The fourth return never wrote a C, and
    // none may be found under its name.
    for (const auto& [cf, l] : std::vector<std::pair<const char*, const char*>>{
             {"01111111111", "C"}, {"02222222222", "C"}, {"03333333333", "D"}, {"04444444444", "C"}})
        EXPECT_FALSE(QFile::exists(nome(cf, l))) << cf << "." << l;
    // Destroying the writer removes the last return's file as well. The directory itself lives
    // until the end of the test, so finding it empty is the writer's doing.
    w.reset();
    EXPECT_EQ(QDir(dir.path()).entryList({"*.C", "*.D"}, QDir::Files), QStringList());
}

TEST(ValoriTelematico, PrintModeKeepsTheLinesInTheSideFile)
{
    auto s = Ufficio();
    QTemporaryDir dir;
    auto w = ScrittoreStampa(*s, dir.path());
    // The suffix "_2" belongs to the name of the return only: CodFiscReale gives the code without
    // it, and the side files below are named by that code.
    w->IniziaDichiarazione("RSSMRA80A01H501U_2");
    ASSERT_TRUE(EliminaFilediComodo(dir.path(), w->CodFiscReale()));
    w->Scrividettaglio("1", "RF001001", "5", "NU", false);
    w->Tipo_Record = "C";
    w->ScrivoGenerico();
    EXPECT_EQ(LeggiFile(NomeFileComodo(dir.path(), "RSSMRA80A01H501U", "C")), "1|RF001001               5|\r\n");
    EXPECT_TRUE(QFile::exists(NomeFileComodo(dir.path(), "RSSMRA80A01H501U", "Z")));
    // In print mode the lines go to the side file alone, and no record is indexed for a filing
    // file.
    EXPECT_EQ(w->RecordIndicizzati(), 0);
}

TEST(ValoriTelematico, RowsPackedIntoModulesFromAMapOnDisk)
{
    auto s = Ufficio();
    QTemporaryDir dir;
    // The map counts columns from 1, so its 3 is "cf" and its 4 is "importo".
    s->DefinisciTabella(84, "di", {"key1", "key2", "cf", "importo"});
    for (int i = 1; i <= 3; ++i)
        s->AggiungiRiga("di", QStringList{"01111111111", QString::number(i), QString("CF%1").arg(i), QString::number(i * 10)});
    QFile mappa(dir.filePath("DI.DEF"));
    ASSERT_TRUE(mappa.open(QIODevice::WriteOnly));
    mappa.write("DI000001|3|AN|\r\nDI000002|4|NU|\r\n");
    // The map is closed before use so that its buffered text is on disk when the writer opens it
    // by name.
    mappa.close();
    auto w = ScrittoreStampa(*s, dir.path());
    w->IniziaDichiarazione("01111111111");
    // Two rows to a module, with lines counted from 1: rows 1 and 2 go to module 001, and row 3
    // opens module 002, where the line number starts from 1 again.
    w->Crea_Dett_Elem(mappa.fileName(), "di", 2, 1, 0);
    EXPECT_EQ(w->RigheDettaglio(), (QByteArrayList{"001|DI001001CF1|", "001|DI001002              10|",
                                                   "001|DI002001CF2|", "001|DI002002              20|",
                                                   "002|DI001001CF3|", "002|DI001002              30|"}));
    // Lines counted from Riga_Start: from 0 the first row is line 000.
    w->PuliscoFileTemporaneo();
    w->Crea_Dett_Elem(mappa.fileName(), "di", 3, 0, 0);
    EXPECT_EQ(w->RigheDettaglio().mid(0, 3), (QByteArrayList{"001|DI000001CF1|", "001|DI000002              10|",
                                                             "001|DI001001CF2|"}));
    // A start below 0 gives the first row no line of its own: its codes are refused, never written unchanged.
    w->PuliscoFileTemporaneo();
    w->Crea_Dett_Elem(mappa.fileName(), "di", 3, -1, 0);
    EXPECT_EQ(w->RigheDettaglio().mid(0, 2), (QByteArrayList{"001|DI000001CF2|", "001|DI000002              20|"}));
    EXPECT_TRUE(w->InErrore());
    // A map that cannot be found is reported as a message and the call returns. Messages are kept
    // in order, so the refused code of the call above is still the first and this one is the last.
    w->Crea_Dett_Elem(dir.filePath("NESSUNA.DEF"), "di", 2, 1, 0);
    EXPECT_EQ(Testi(w->Segnalazioni()).value(0), "Contribuente 01111111111, campo DI0-1001: codice di campo non valido");
    EXPECT_EQ(Testi(w->Segnalazioni()).last(), "Contribuente 01111111111: File di configurazione Telematico non "
                                                 "trovato: " + dir.filePath("NESSUNA.DEF"));
}

TEST(ValoriTelematico, MapWithABadColumnStillGivesItsOtherLines)
{
    auto s = Ufficio();
    QTemporaryDir dir;
    s->DefinisciTabella(84, "rx", {"key1", "key2", "importo", "nota"});
    s->AggiungiRiga("rx", QStringList{"01111111111", "1", "12,5", "TESTO"});
    // Line 2 is shorter than 8 characters: skipped, but counted.
    s->DefinisciFile("qrv-2025-RX.DEF", "RX001001|3|NU|\ncorta\nRX002001|x|NU|\nRX003001|4|AN|\n");
    auto w = ScrittoreStampa(*s, dir.path());
    w->IniziaDichiarazione("01111111111");
    // The map is named without its ".DEF", and elements count from 0, so this is the table's first
    // row. Unlike Crea_Dett_Elem, the codes are written as they stand in the map.
    w->Crea_Dettaglio("qrv-2025-RX", "rx", "001", 0);
    // The line whose column is "x" is reported and passed over, and the one after it is still
    // written.
    EXPECT_EQ(w->RigheDettaglio(), (QByteArrayList{"001|RX001001              12|", "001|RX003001TESTO|"}));
    const QStringList testi = Testi(w->Segnalazioni());
    // The check must stop the test here, since the next line reads the first message and an empty
    // list has none.
    ASSERT_FALSE(testi.isEmpty());
    // The message gives the line's place in the map counted from 1, with the short line included,
    // so a user can find it in the file.
    EXPECT_EQ(testi.at(0), "Errore nella riga con id: RX002001 nfile: qrv-2025-RX.DEF riga: 3");
    EXPECT_TRUE(w->InErrore());
    // An element the table does not hold writes nothing, a negative one included.
    for (int elemento : {2, -1}) {
        // The table has a single row, so 0 is its only valid element. Clearing first makes sure
        // that an empty list means nothing was written for this one.
        w->PuliscoFileTemporaneo();
        w->Crea_Dettaglio("qrv-2025-RX", "rx", "001", elemento);
        EXPECT_TRUE(w->RigheDettaglio().isEmpty()) << elemento;
    }
}
