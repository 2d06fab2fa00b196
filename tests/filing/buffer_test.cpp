// The record buffer: field writes, reads, and the refusals that keep a record
// from being silently cut or corrupted.
#include <gtest/gtest.h>

#include "supporto.h"

#include "filing/mappadef.h"
#include "filing/telemcodifica.h"

using namespace supporto;

namespace {

struct Buffer {
    std::unique_ptr<TSorgenteMemoria> s = Ufficio();
    QTemporaryDir dir;
    std::unique_ptr<Makeqrv_2025> w;
    explicit Buffer(TargetTelematico t = TELEMATICO)
    {
        w = t == TELEMATICO ? ScrittoreTelematico(*s, dir) : ScrittoreStampa(*s, dir.path());
        w->IniziaDichiarazione("RSSMRA80A01H501U");
        w->ImpostaSezione("FR");
    }
    QByteArray Pos(int Da, int A) const { return QByteArray(w->BufRec.Dati() + Da - 1, A - Da + 1); }
};

} // namespace

TEST(BufferTelematico, ClearedRecordAndFieldWrites)
{
    Buffer b;
    EXPECT_EQ(b.Pos(1, 1897), QByteArray(1897, ' '));
    EXPECT_EQ(b.Pos(1898, 1900), "A\r\n");

    b.w->ScrivoBufferA(10, 5, "ABC");
    EXPECT_EQ(b.Pos(10, 14), "ABC  ");
    b.w->ScrivoBufferA(10, 5, "");  // empty writes nothing
    EXPECT_EQ(b.Pos(10, 14), "ABC  ");
    b.w->ScrivoBufferN(21, 2, "");
    EXPECT_EQ(b.Pos(21, 22), "00");
    b.w->ScrivoBufferN(30, 5, "42");
    EXPECT_EQ(b.Pos(30, 34), "00042");
    b.w->ScrivoBufferNN(1, 4, "");
    EXPECT_EQ(b.Pos(1, 4), "   0");
    b.w->ScrivoBufferC(40, " ");
    b.w->ScrivoBufferC(41, "");
    EXPECT_EQ(b.Pos(40, 41), "10");
    EXPECT_EQ(b.w->LeggoAlfa(30, 5), "00042");
    EXPECT_EQ(b.w->LeggoNum(30, 5), 42);
    EXPECT_EQ(b.w->LeggoNum(50, 3), 0);
    EXPECT_TRUE(b.w->Segnalazioni().isEmpty());

    b.w->ScrivoBufferA(60, 4, "x1y");
    EXPECT_EQ(b.w->LeggoNum(60, 4), 0);
    EXPECT_EQ(Testi(b.w->Segnalazioni()),
              QStringList{"Contribuente RSSMRA80A01H501U, frontespizio, campo posizioni 60-63: Errore di decodifica "
                          "telematico!!: (x1y)"});
}

TEST(BufferTelematico, PaddedNumberPastTheFieldsIsRefusedWhole)
{
    // A padded number is checked as the whole field, padding included: a
    // field reaching the record end writes nothing, not even its padding.
    Buffer b;
    for (const char* valore : {"7", "12345"}) {
        try {
            b.w->ScrivoBufferN(1895, 5, valore);
            ADD_FAILURE() << valore;
        } catch (const qrv::EEccezione& e) {
            EXPECT_EQ(e.message(), "Scrittura fuori dal record telematico: posizione 1895, lunghezza 5") << valore;
        }
        EXPECT_EQ(b.Pos(1890, 1900), QByteArray(8, ' ') + "A\r\n") << valore;
    }
    b.w->ScrivoBufferNN(1893, 5, "7");
    EXPECT_EQ(b.Pos(1890, 1900), "       7A\r\n");
}

TEST(BufferTelematico, RefusesWhatWouldBeCutOrWrong)
{
    Buffer b;
    struct Caso { bool (Makeqrv_2025::*op)(int, int, const QString&, const QString&); int lung; const char* valore; const char* testo; };
    const Caso casi[] = {
        {&Makeqrv_2025::ScrivoBufferN, 2, "123", "il valore \"123\" supera la lunghezza del campo (2 caratteri)"},
        {&Makeqrv_2025::ScrivoBufferN, 2, "1X", "il valore \"1X\" non è numerico"},
        {&Makeqrv_2025::ScrivoBufferN, 3, "-1", "il valore \"-1\" non è numerico"},
        {&Makeqrv_2025::ScrivoBufferNN, 3, "1 2", "il valore \"1 2\" non è numerico"},
        {&Makeqrv_2025::ScrivoBufferA, 3, "ABCD", "il valore \"ABCD\" supera la lunghezza del campo (3 caratteri)"},
    };
    for (const auto& c : casi) {
        EXPECT_FALSE((b.w.get()->*c.op)(100, c.lung, QString::fromUtf8(c.valore), "campo"));
        EXPECT_EQ(b.w->Segnalazioni().last().Testo, QString::fromUtf8(c.testo));
        EXPECT_EQ(b.Pos(100, 104), "     ") << c.valore;  // nothing written
    }
    EXPECT_EQ(b.w->ErroriDichiarazione(), 5);

    // Only the field area can be written: the record end stays whole.
    EXPECT_THROW(b.w->ScrivoBufferA(1899, 5, "ABCDE"), qrv::EEccezione);
    EXPECT_THROW(b.w->ScrivoBufferN(1, 256, "1"), qrv::EEccezione);
    EXPECT_EQ(b.Pos(1898, 1900), "A\r\n");
}

TEST(BufferTelematico, PrintModeCutsAsBefore)
{
    Buffer b(STAMPA);
    EXPECT_TRUE(b.w->ScrivoBufferA(100, 3, "ABCD"));
    EXPECT_TRUE(b.w->ScrivoBufferN(110, 2, "123"));
    EXPECT_EQ(b.Pos(100, 102), "ABC");
    EXPECT_EQ(b.Pos(110, 111), "12");
    EXPECT_TRUE(b.w->Segnalazioni().isEmpty());
}

TEST(BufferTelematico, SingleByteSetTransliteratedOrRefused)
{
    struct Caso { const char* in; TEsitoCodifica esito; QByteArray out; };
    const Caso casi[] = {
        {"Città €", TEsitoCodifica::Ok, QByteArray("Citt\xE0 \x80")},
        {"Ştefan Dvořák", TEsitoCodifica::Traslitterato, QByteArray("Stefan Dvor\xE1k")},
        {"ﬁne", TEsitoCodifica::Traslitterato, QByteArray("fine")},
        {"a\tb\nc", TEsitoCodifica::Traslitterato, QByteArray("a b c")},
        {"Łódź", TEsitoCodifica::Rifiutato, QByteArray()},
        {"x\x01y", TEsitoCodifica::Rifiutato, QByteArray()},
        {"ok 😀", TEsitoCodifica::Rifiutato, QByteArray()},
    };
    for (const auto& c : casi) {
        const TCodifica r = CodificaTelematico(QString::fromUtf8(c.in));
        EXPECT_EQ(r.Esito, c.esito) << c.in;
        EXPECT_EQ(r.Byte, c.out) << c.in;
    }
    EXPECT_EQ(DecodificaTelematico(QByteArray("Citt\xE0 \x80")), QString::fromUtf8("Città €"));

    Buffer b;
    EXPECT_TRUE(b.w->ScrivoBufferA(200, 20, QString::fromUtf8("Dvořák"), "cognome"));
    EXPECT_EQ(b.Pos(200, 205), QByteArray("Dvor\xE1k"));
    EXPECT_FALSE(b.w->ScrivoBufferA(230, 20, QString::fromUtf8("Łukasz"), "nome"));
    EXPECT_EQ(b.Pos(230, 235), "      ");
    EXPECT_EQ(Testi(b.w->Segnalazioni()),
              (QStringList{QString::fromUtf8("Contribuente RSSMRA80A01H501U, frontespizio, campo cognome: il carattere "
                                             "\"ř\" (U+0159) è stato sostituito con \"r\""),
                           QString::fromUtf8("Contribuente RSSMRA80A01H501U, frontespizio, campo nome: il carattere "
                                             "\"Ł\" (U+0141) non è ammesso nel file telematico")}));
    EXPECT_EQ(b.w->ErroriDichiarazione(), 1);
}

TEST(BufferTelematico, DetailValuesRefused)
{
    Buffer b(STAMPA);
    b.w->ImpostaSezione("RF");
    struct Caso { const char* modulo; const char* codice; const char* valore; const char* tipo; const char* testo; };
    const Caso casi[] = {
        {"1", "RF001001", "A|B", "AN", "il carattere \"|\" non è ammesso nel file telematico"},
        {"1000", "RF001001", "5", "NU", "il numero di modulo 1000 supera 999"},
        {"1a", "RF001001", "5", "NU", "il numero di modulo \"1a\" non è valido"},
        {"1", "RF001001", "12a", "NU", "il valore \"12a\" non è numerico"},
        {"1", "RF001001", "1.234,5", "VP", "il valore \"1.234,5\" non è numerico"},
        {"1", "RF001001", "3/2024", "N", "il valore \"3/2024\" non è numerico"},
        {"1", "rf001001", "5", "NU", "codice di campo non valido"},
    };
    for (const auto& c : casi) {
        b.w->PuliscoFileTemporaneo();
        b.w->Scrividettaglio(c.modulo, c.codice, c.valore, c.tipo, false);
        EXPECT_TRUE(b.w->RigheDettaglio().isEmpty()) << c.valore;
        EXPECT_EQ(b.w->Segnalazioni().last().Testo, QString::fromUtf8(c.testo)) << c.valore;
    }
    EXPECT_EQ(b.w->Segnalazioni().last().Riga(),
              "Contribuente RSSMRA80A01H501U, quadro RF, campo rf001001: codice di campo non valido");
}

TEST(MappaDef, ParsesLinesAndRefusesMalformedOnes)
{
    const QString testo = "RF001001|5|NU|\r\n"
                          "corta\n"
                          "\n"
                          "RF002001| 7 | C |1|SX|\n"
                          "RF003001|x|NU|\n"
                          "RF04|8|NU|\n";
    const TMappaDef m = LeggiMappaDef("qrv-2025-rf.DEF", testo);
    ASSERT_EQ(m.Righe.size(), 3);
    EXPECT_EQ(m.Righe[0].Codice, "RF001001");
    EXPECT_EQ(m.Righe[0].Colonna, 5);
    EXPECT_EQ(m.Righe[0].Formato, "NU");
    EXPECT_EQ(m.Righe[1].Riga, 4);
    EXPECT_EQ(m.Righe[1].Colonna, 7);
    EXPECT_EQ(m.Righe[1].Formato, "C");
    EXPECT_EQ(m.Righe[1].Parametri, (QStringList{"1", "SX", ""}));
    // A column that is not a number is told, and the line kept without a column.
    EXPECT_EQ(m.Righe[2].Codice, "RF003001");
    EXPECT_EQ(m.Righe[2].Colonna, 0);
    EXPECT_EQ(m.Errori, (QStringList{"Errore nella riga con id: RF003001 nfile: qrv-2025-rf.DEF riga: 5",
                                     "Codice campo \"RF04\" non valido nel file: qrv-2025-rf.DEF riga: 6"}));
    EXPECT_FALSE(m.Valida());
}

// A map that takes the place of the shipped one files at least what that one
// files, in any order and with columns of its own; the reason names the
// first codes it lacks and their number.
TEST(MappaDef, AReplacingMapFilesEveryCodeOfTheShippedOne)
{
    const QString spedita = "RF001001|5|NU|\r\nRF001002|6|NU|\r\nRF002001|7|NU|\r\nRF003001|8|NU|\r\n"
                            "RF004001|9|NU|\r\nRF005001|10|NU|\r\nRF006001|11|NU|\r\n";
    const struct {
        QString testo;
        QString spedita;
        const char* motivo;
    } casi[] = {
        {spedita, spedita, ""},
        {"RF006001|3|VP|\nRF005001|4|NU|\nRF004001|4|NU|\nRF003001|4|NU|\nRF002001|4|NU|\nRF001002|4|NU|\n"
         "RF001001|4|NU|\nRF099001|4|NU|\n",
         spedita, ""},
        {"RF001002|3|NU|\r\n", spedita,
         "mancano 6 codici della mappa del programma: RF001001, RF002001, RF003001, RF004001, RF005001 e altri 1"},
        {spedita.left(spedita.lastIndexOf("RF006001")), spedita, "manca 1 codice della mappa del programma: RF006001"},
        {"RF001002|3|NU|\r\n", "", ""},
    };
    for (const auto& c : casi)
        EXPECT_EQ(VerificaCoperturaMappaDef("qrv-2025-rf.DEF", c.testo, c.spedita), QString::fromUtf8(c.motivo))
            << c.testo.toStdString();
}
