// The writer's work file becomes the final file: returns in the file's order
// are written once, returns out of order are sorted by a second copy, and a
// work file on another file system is copied whole. All give the same bytes.
#include <gtest/gtest.h>

#include "supporto.h"

#include <QDir>

using namespace supporto;

namespace {

struct Caso {
    const char* nome;
    QStringList ordine;     // the returns, in the order written
    bool altroDisco;        // the work file on another file system
    bool settoElementi;
};

QByteArray scrivi(TSorgenteMemoria& s, const Caso& c, QStringList& Segnalazioni)
{
    QTemporaryDir dir, shm(QStringLiteral("/dev/shm/qrv-XXXXXX"));
    const QString lavoro = c.altroDisco && shm.isValid() ? shm.filePath("FIL.TEL") : QString();
    TCreaTelematico w(s, dir.path(), dir.filePath("OUT"), lavoro, true, TELEMATICO);
    auto record = [&](const char* tipo, const QString& cf, const char* modulo) {
        w.PulisciBuffer();
        w.BufRec.Scrivi(1, tipo);
        w.BufRec.Scrivi(2, cf.toLatin1().leftJustified(16));
        w.BufRec.Scrivi(18, modulo);
        if (*tipo != 'A')
            w.BufRec.Scrivi(26, "???");
        w.ScrivoRecordHd();
    };
    record("A", "", "");
    for (const QString& cf : c.ordine) {
        w.IniziaDichiarazione(cf);
        record("C", cf, "00000002");
        record("B", cf, "00000001");
        record("C", cf, "00000001");
        // A return left out: its records never reach the file.
        if (cf == "DDDDDDDDDDD")
            w.ScartaDichiarazione(w.RecordIndicizzati() - 3);
    }
    const bool fatto = w.Dealloca(c.settoElementi);
    Segnalazioni = Testi(w.Segnalazioni());
    EXPECT_TRUE(fatto) << c.nome;
    return LeggiFile(dir.filePath("OUT"));
}

} // namespace

TEST(LavoroTelematico, OrderOfTheReturnsAndPlaceOfTheWorkFileGiveTheSameFile)
{
    auto s = Ufficio();
    const QStringList ordinate{"AAAAAAAAAAA", "BBBBBBBBBBB", "CCCCCCCCCCC", "DDDDDDDDDDD"};
    const Caso casi[] = {
        {"in order", ordinate, false, true},
        {"out of order", {"CCCCCCCCCCC", "AAAAAAAAAAA", "DDDDDDDDDDD", "BBBBBBBBBBB"}, false, true},
        {"work file elsewhere", ordinate, true, true},
        {"out of order elsewhere", {"BBBBBBBBBBB", "AAAAAAAAAAA", "CCCCCCCCCCC"}, true, true},
    };
    QByteArray atteso;
    for (const Caso& c : casi) {
        QStringList segnalazioni;
        const QByteArray f = scrivi(*s, c, segnalazioni);
        EXPECT_TRUE(segnalazioni.isEmpty()) << c.nome << segnalazioni.join('\n').toStdString();
        QStringList ordine;
        for (const QByteArray& x : Record(f))
            ordine << QString::fromLatin1(x.left(1) + Pos(x, 2, 2) + Pos(x, 26, 28));
        EXPECT_EQ(ordine, (QStringList{"A    ", "BA001", "CA001", "CA002", "BB001", "CB001", "CB002", "BC001", "CC001",
                                       "CC002", "Z    "}))
            << c.nome;
        if (atteso.isEmpty())
            atteso = f;
        EXPECT_EQ(f, atteso) << c.nome;
    }
    // Without the modules in 26-28 the records keep what was written there.
    QStringList segnalazioni;
    const QByteArray f = scrivi(*s, {"as written", {"BBBBBBBBBBB", "AAAAAAAAAAA"}, false, false}, segnalazioni);
    EXPECT_EQ(Pos(Record(f)[1], 26, 28), "???");
    EXPECT_EQ(Record(f).size(), 8);
}

// While the returns come in order the work file is its own index; when a
// return whose records already went to the work file is left out, or the
// modules are not to be written, the index is read back from the work file.
// Either way the file is the one of the same returns written plainly.
TEST(LavoroTelematico, IndexReadBackFromTheWorkFileGivesTheSameFile)
{
    auto s = Ufficio();
    struct Ritorno {
        const char* cf;
        int dettagli;  // records C, modules 1..n
        bool scartata;
    };
    auto scrivi = [&](std::initializer_list<Ritorno> ritorni, bool settoElementi) {
        QTemporaryDir dir;
        TCreaTelematico w(*s, dir.path(), dir.filePath("OUT"), QString(), true, TELEMATICO);
        auto record = [&](const char* tipo, const QString& cf, int modulo) {
            w.PulisciBuffer();
            w.BufRec.Scrivi(1, tipo);
            w.BufRec.Scrivi(2, cf.toLatin1().leftJustified(16));
            w.BufRec.Scrivi(18, QByteArray::number(modulo).rightJustified(8, '0'));
            // One record written with other bytes there than all the rest.
            if (*tipo != 'A')
                w.BufRec.Scrivi(26, *tipo == 'C' && modulo == 2 ? "!!!" : "???");
            w.ScrivoRecordHd();
        };
        record("A", "", 0);
        for (const Ritorno& r : ritorni) {
            w.IniziaDichiarazione(r.cf);
            const int prima = w.RecordIndicizzati();
            record("B", r.cf, 1);
            for (int m = r.dettagli; m >= 1; --m)
                record("C", r.cf, m);
            if (r.scartata)
                w.ScartaDichiarazione(prima);
        }
        EXPECT_TRUE(w.Dealloca(settoElementi)) << Testi(w.Segnalazioni()).join('\n').toStdString();
        return std::make_pair(LeggiFile(dir.filePath("OUT")), w.TotRecordRis);
    };
    // A return of more records than the writer keeps in memory reaches the
    // work file before it ends.
    const auto [atteso, contatiAttesi] = scrivi({{"AAAAAAAAAAA", 2, false}, {"CCCCCCCCCCC", 300, false}}, true);
    const auto [f, contati] =
        scrivi({{"AAAAAAAAAAA", 2, false}, {"BBBBBBBBBBB", 300, true}, {"CCCCCCCCCCC", 300, false}}, true);
    EXPECT_EQ(f, atteso);
    EXPECT_EQ(contati, contatiAttesi);
    EXPECT_EQ(contati[1], 302);  // records C
    ASSERT_EQ(Record(f).size(), 1 + 1 + 2 + 1 + 300 + 1);
    EXPECT_EQ(Pos(Record(f)[5], 26, 28), "001");
    EXPECT_EQ(Pos(Record(f)[304], 26, 28), "300");

    // In order, without the modules in 26-28: the records keep what was written there.
    const auto [comeScritti, contatiComeScritti] =
        scrivi({{"AAAAAAAAAAA", 2, false}, {"CCCCCCCCCCC", 300, false}}, false);
    ASSERT_EQ(Record(comeScritti).size(), Record(atteso).size());
    for (int i = 1; i + 1 < Record(comeScritti).size(); ++i) {
        const QByteArray r = Record(atteso)[i];
        EXPECT_EQ(Pos(Record(comeScritti)[i], 26, 28), QByteArray(r[0] == 'C' && Pos(r, 18, 25).toInt() == 2 ? "!!!" : "???")) << i;
        EXPECT_EQ(Pos(Record(comeScritti)[i], 1, 25), Pos(Record(atteso)[i], 1, 25)) << i;
    }
    EXPECT_EQ(contatiComeScritti, contatiAttesi);
}
