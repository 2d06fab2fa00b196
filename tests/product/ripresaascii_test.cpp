// The import of returns from block text files and their registry side files,
// on the tables the program ships, on both engines: where each value lands,
// a return that cannot go in while the others do, the files refused whole,
// the import window and the start-up import of the accounting program's
// exchange folder.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/dbvalue.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "filing/ripresaascii.h"
#include "framework/globals.h"
#include "framework/importo.h"
#include "framework/services.h"
#include "masks/widgets/lockforms.h"
#include "product/sections/quadrorf.h"
#include "product/shell/importazioneblocchi.h"
#include "product/shell/menu.h"
#include "product/telematico/formascii.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"
#include "tests/support/guardiafifo.h"
#include "tests/support/partitaiva.h"

#include <unistd.h>

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

QString FixtureBlocchi(const QString& Nome)
{
    const QString radice = qEnvironmentVariableIsEmpty("QRV_FIXTURES")
                               ? QStringLiteral(__FILE__).section('/', 0, -3) + QStringLiteral("/fixtures")
                               : qEnvironmentVariable("QRV_FIXTURES");
    return radice + QStringLiteral("/ripresaascii/") + Nome;
}

void Scrivi(const QString& Nome, const QByteArray& Dati)
{
    QFile f(Nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Dati);
}

QByteArray Leggi(const QString& Nome)
{
    QFile f(Nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A return of one taxpayer: its frontispiece, one RF row, two RS elements;
// Riga replaces the RF block's amount line (a broken value, another code).
QByteArray Dichiarazione(const QString& Cf, const QString& Riga = QStringLiteral("rf004001=1.000"))
{
    return QStringLiteral("[3]\r\nkey1=%1\r\ndenominazi=societa %1\r\n"
                          "[6]\r\n%2\r\n"
                          "[7]\r\nkey2=1\r\nrs044002=10\r\n"
                          "[7]\r\nkey2=2\r\nrs044002=20\r\n")
        .arg(Cf, Riga)
        .toUtf8();
}

} // namespace

class RipresaAscii : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return {3, 0, 500, 6, 7}; }
    bool creaTutteLeSezioni() const override { return false; }
    void SetUp() override
    {
        ProdottoTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
        ASSERT_TRUE(dir_.isValid());
        // The return already there has progressive 41.
        aggiorna(GetNomeTabellaRes(3), {QStringLiteral("key3")}, {41});
    }
    void TearDown() override
    {
        TLockForm::TickHook() = nullptr;
        qrv::services().EseguiLockForm = nullptr;
        ProdottoTest::TearDown();
    }
    QString file(const QString& nome) const { return dir_.filePath(nome); }
    QString copia(const QString& fixture, const QString& nome)
    {
        QFile::copy(FixtureBlocchi(fixture), file(nome));
        QFile(file(nome)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return file(nome);
    }
    QVariant campo(int idRes, const QString& cf, const QString& col, int elemento = 0)
    {
        if (elemento == 0)
            return SQLGetValoreCampo(GetNomeTabellaRes(idRes), QStringLiteral("key1"), cf, col, QVariant());
        return SQLGetValoreCampo(GetNomeTabellaRes(idRes), {QStringLiteral("key1"), QStringLiteral("key2")},
                                 {cf, elemento}, col, QVariant());
    }
    QString testo(int idRes, const QString& cf, const QString& col, int elemento = 0)
    {
        return qrv::testoValore(campo(idRes, cf, col, elemento));
    }
    TImporto importo(int idRes, const QString& cf, const QString& col, int elemento = 0)
    {
        return TImporto::DaValore(campo(idRes, cf, col, elemento));
    }
    int righe(int idRes, const QString& cf = QString())
    {
        return valore(QStringLiteral("select count(*) from ") + GetNomeTabellaRes(idRes) +
                      (cf.isEmpty() ? QString() : QStringLiteral(" where key1 = ") + Virgolette(cf)))
            .toInt();
    }
    QTemporaryDir dir_;
};
QRV_DB_SUITE(RipresaAscii);

TEST_P(RipresaAscii, ThreeReturnsEachValueInItsColumn)
{
    QList<int> avanzamento;
    const TEsitoRipresaAscii e = RipresaDaAscii(copia("tre.qrv", "tre.qrv"), 1, [&](int p) { avanzamento << p; });
    ASSERT_TRUE(e.Completa()) << e.Righe("tre.qrv").join('\n').toStdString();
    EXPECT_EQ(e.Importate, 3);
    EXPECT_EQ(avanzamento, (QList<int>{0, 33, 67, 100}));

    const QString a = QStringLiteral("01111111116"), b = QStringLiteral("02222222222"),
                  c = QStringLiteral("03333333338");
    // Upper case, trimmed, "|" and "=" kept; dates; the progressive after the
    // highest, whatever the file says.
    EXPECT_EQ(testo(3, a, "denominazi"), "ALFA SRL | SEDE NUOVA");
    EXPECT_EQ(testo(3, c, "denominazi"), "GAMMA SRL=X");
    EXPECT_EQ(testo(3, a, "daperiodo"), "01/01/2025");
    EXPECT_EQ(testo(3, b, "daperiodo"), "01/07/2024");
    EXPECT_EQ(campo(3, a, "key3").toInt(), 42);
    EXPECT_EQ(campo(3, b, "key3").toInt(), 43);
    EXPECT_EQ(campo(3, c, "key3").toInt(), 44);
    // The rows carry the import's mark (the frontispiece's is the user's
    // again once its section states are written).
    EXPECT_EQ(testo(6, a, "username"), "vrz-imp-ascii-QRV");
    // Amounts exact, in the Italian form; names without regard to case; an
    // amount a new row is not given is 0.
    EXPECT_EQ(importo(6, a, "rf004001"), TImporto::Da("1234.56"));
    EXPECT_EQ(testo(6, a, "rf001001"), "ABC");
    EXPECT_EQ(importo(6, b, "rf004001"), TImporto::Da("0.01"));
    EXPECT_EQ(importo(6, b, "rf006001"), TImporto(-7));
    EXPECT_EQ(importo(6, c, "rf004001"), TImporto(10));
    EXPECT_FALSE(campo(6, c, "rf006001").isNull());
    EXPECT_EQ(importo(6, c, "rf006001"), TImporto());
    // A run of blocks is the elements of a section.
    EXPECT_EQ(righe(7, a), 2);
    EXPECT_EQ(importo(7, a, "rs044002", 1), TImporto(100));
    EXPECT_EQ(importo(7, a, "rs044002", 2), TImporto::Da("200.5"));
    EXPECT_EQ(righe(7, b), 0);
    // The sections' states are those of their rows now.
    EXPECT_EQ(GetStatusCompilazione(6, a), ReadStatusSQ(a).mid(5, 1));

    // A second file updates the rows: a blank value keeps what is stored, the
    // progressive stays.
    Scrivi(file("due.qrv"), "[3]\nkey1=01111111116\ndenominazi=  \nkey3=7\n[6]\nrf004001=5\n");
    ASSERT_TRUE(RipresaDaAscii(file("due.qrv"), 0).Completa());
    EXPECT_EQ(testo(3, a, "denominazi"), "ALFA SRL | SEDE NUOVA");
    EXPECT_EQ(campo(3, a, "key3").toInt(), 42);
    EXPECT_EQ(importo(6, a, "rf004001"), TImporto(5));
    EXPECT_EQ(righe(3, a), 1);
}

TEST_P(RipresaAscii, ABrokenReturnIsNamedAndTheOthersGoIn)
{
    struct Caso {
        const char* riga;
        const char* motivo;
    };
    // A value that is not a number; more decimals than the column keeps; a
    // number not in the Italian form; another taxpayer's block inside the
    // return; a text longer than its column.
    const Caso casi[] = {
        {"rf004001=abc", "rf004001"},        {"rf004001=1,2345678", "rf004001"},  {"rf004001=12.5", "rf004001"},
        {"key1=09999999999", "09999999999"}, {"rf001001=ABCDEFGHIJ", "rf001001"},
        // A comma with no digits on one side, points not in threes.
        {"rf004001=1,", "rf004001"},         {"rf004001=,5", "rf004001"},         {"rf004001=1.2345", "rf004001"},
    };
    int n = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.riga);
        const QString nome = file(QStringLiteral("rotto%1.qrv").arg(++n));
        const QString a = PartitaIva(444444440 + n), b = PartitaIva(555555550 + n), d = PartitaIva(666666660 + n);
        Scrivi(nome, Dichiarazione(a) + Dichiarazione(b, QString::fromLatin1(c.riga)) + Dichiarazione(d));
        const TEsitoRipresaAscii e = RipresaDaAscii(nome, 2);
        EXPECT_EQ(e.Importate, 2);
        ASSERT_EQ(e.Scartate.size(), 1);
        EXPECT_TRUE(e.Scartate[0].contains(b)) << e.Scartate[0].toStdString();
        EXPECT_TRUE(e.Scartate[0].contains(QLatin1String(c.motivo))) << e.Scartate[0].toStdString();
        // The broken return is absent whole; the others are whole.
        EXPECT_EQ(righe(3, b) + righe(6, b) + righe(7, b), 0);
        EXPECT_EQ(righe(3, a) + righe(6, a) + righe(7, a), 4);
        EXPECT_EQ(righe(3, d) + righe(6, d) + righe(7, d), 4);
        // The file is not marked as done.
        EXPECT_TRUE(Leggi(nome).startsWith("[3]"));
    }
    // A file that goes in whole is marked.
    Scrivi(file("intero.qrv"), Dichiarazione("08888888883"));
    EXPECT_TRUE(RipresaDaAscii(file("intero.qrv"), 2).Completa());
    EXPECT_TRUE(Leggi(file("intero.qrv")).startsWith("[#]"));
}

// Files refused whole, before anything is written: empty, binary, too large,
// without returns, missing, no regular file (a pipe nobody writes, a link to
// /dev/zero: neither waits nor fills the memory), a return keyed by no valid
// tax code, a section the program does not have; the good return beside them
// is not written either.
TEST_P(RipresaAscii, FilesRefusedWholeChangeNothing)
{
    Scrivi(file("vuoto.qrv"), "");
    Scrivi(file("bianco.qrv"), "\r\n   \r\n");
    QByteArray binario(4096, '\0');
    for (char& c : binario)
        c = char(QRandomGenerator::global()->bounded(256));
    binario.prepend("[3]\r\nkey1=09999999999\r\n");
    Scrivi(file("binario.qrv"), binario);
    {
        QFile grande(file("grande.qrv"));
        ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
        grande.write(Dichiarazione("09999999999"));
        ASSERT_TRUE(grande.resize(50LL * 1024 * 1024));
    }
    Scrivi(file("senza.qrv"), "[6]\r\nkey1=09999999999\r\nrf004001=1\r\n");
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(file("zeri.qrv")).constData()), 0);
    qrvtest::GuardiaFifo fifo(file("coda.qrv"));
    ASSERT_TRUE(fifo.Creata());
    const QByteArray buona = Dichiarazione("09999999999");
    Scrivi(file("fine.qrv"), buona + "[3]\r\n");
    Scrivi(file("dieci.qrv"), buona + "[3]\r\nkey1=0111111111\r\n[6]\r\nrf004001=1\r\n");
    Scrivi(file("controllo.qrv"), buona + "[3]\r\nkey1=01111111111\r\n");
    Scrivi(file("sezione999.qrv"), buona + "[999]\r\nx=1\r\n");
    Scrivi(file("sezione97.qrv"), buona + "[97]\r\nx=1\r\n");
    const struct {
        const char* nome;
        const char* messaggio;
        bool laterale; // refused the same way as a side file
    } casi[] = {
        {"vuoto.qrv", "vuoto", true},
        {"bianco.qrv", "vuoto", true},
        {"binario.qrv", "non è un file di testo", true},
        {"grande.qrv", "dimensione massima", true},
        {"senza.qrv", "non contiene", false},
        {"manca.qrv", "File non trovato", true},
        {"zeri.qrv", "File non ordinario, non letto: ", true},
        {"coda.qrv", "File non ordinario, non letto: ", true},
        {"fine.qrv", "L'intestazione [3] alla riga 12 non è seguita dal codice fiscale.", false},
        {"dieci.qrv", "Il codice fiscale \"0111111111\" dopo l'intestazione [3] alla riga 12 non è valido", false},
        {"controllo.qrv", "Il codice fiscale \"01111111111\" dopo l'intestazione [3] alla riga 12 non è valido", false},
        {"sezione999.qrv", "La sezione [999] alla riga 12 non è una sezione del programma.", false},
        {"sezione97.qrv", "La sezione [97] non ha una tabella tra le definizioni del programma.", false},
    };
    const int prima = righe(3) + righe(6) + righe(7) + righe(0) + righe(500);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        const TEsitoRipresaAscii e = RipresaDaAscii(file(c.nome), 2);
        EXPECT_TRUE(e.ErroreFile.contains(QString::fromUtf8(c.messaggio))) << e.ErroreFile.toStdString();
        EXPECT_TRUE(e.Scartate.isEmpty());
        EXPECT_EQ(e.Importate, 0);
        if (c.laterale) {
            const TEsitoRipresaAscii l = RipresaDaAsciiPerAU(file(c.nome), 0);
            EXPECT_TRUE(l.ErroreFile.contains(QString::fromUtf8(c.messaggio))) << l.ErroreFile.toStdString();
        }
    }
    EXPECT_EQ(righe(3) + righe(6) + righe(7) + righe(0) + righe(500), prima);
    EXPECT_FALSE(fifo.Sbloccata()) << "la coda è stata aperta";
    // Nothing was marked as done.
    EXPECT_TRUE(Leggi(file("sezione999.qrv")).startsWith("[3]"));
}

// The returns go to the database a block at a time, each table's rows of the
// block read once and written back whole: what the file does not name stays
// as it was (other elements, other columns, a date, the progressive, a row
// flagged to review and so the section's state), other taxpayers' rows are
// not touched, and a code the file gives twice ends with its second part.
TEST_P(RipresaAscii, AnUpdateKeepsWhatTheFileDoesNotName)
{
    const QString a = PartitaIva(454545450), altro = PartitaIva(565656560);
    inserisci(GetNomeTabellaRes(3), {"key1", "key3", "denominazi", "daperiodo"}, {a, 7, "VECCHIA", QDate(2024, 1, 1)});
    inserisci(GetNomeTabellaRes(6), {"key1", "rf004001", "rf006001", "newstatus"}, {a, 1, 5, "R"});
    for (int e = 1; e <= 3; ++e)
        inserisci(GetNomeTabellaRes(7), {"key1", "key2", "rs044002"}, {a, e, 10 * e});
    inserisci(GetNomeTabellaRes(7), {"key1", "key2", "rs044002"}, {altro, 1, 99});
    const QString c = PartitaIva(676767670);
    Scrivi(file("due.qrv"), "[3]\nkey1=" + a.toLatin1() + "\ndenominazi=nuova\n[6]\nrf004001=2\n[7]\nkey2=2\nrs044002=21\n"
                            "[3]\nkey1=" + c.toLatin1() + "\n[6]\nrf004001=3\n"
                            "[3]\nkey1=" + a.toLatin1() + "\n[7]\nkey2=1\nrs044002=11\n");
    const TEsitoRipresaAscii e = RipresaDaAscii(file("due.qrv"), 0);
    ASSERT_TRUE(e.Completa()) << e.Righe("due.qrv").join('\n').toStdString();
    EXPECT_EQ(e.Importate, 3);
    EXPECT_EQ(testo(3, a, "denominazi"), "NUOVA");
    EXPECT_EQ(testo(3, a, "daperiodo"), "01/01/2024");
    EXPECT_EQ(campo(3, a, "key3").toInt(), 7);
    EXPECT_EQ(righe(3, a), 1);
    EXPECT_EQ(importo(6, a, "rf004001"), TImporto(2));
    EXPECT_EQ(importo(6, a, "rf006001"), TImporto(5));
    EXPECT_EQ(righe(6, a), 1);
    EXPECT_EQ(righe(7, a), 3);
    EXPECT_EQ(importo(7, a, "rs044002", 1), TImporto(11));
    EXPECT_EQ(importo(7, a, "rs044002", 2), TImporto(21));
    EXPECT_EQ(importo(7, a, "rs044002", 3), TImporto(30));
    EXPECT_EQ(importo(7, altro, "rs044002", 1), TImporto(99));
    // RF keeps its row flagged to review: its state says so; RS is compiled.
    EXPECT_EQ(ReadStatusSQ(a).mid(5, 1), "R");
    EXPECT_EQ(ReadStatusSQ(a).mid(6, 1), "C");
    EXPECT_EQ(ReadStatusSQ(a).mid(5, 2), GetStatusCompilazione(6, a) + GetStatusCompilazione(7, a));
    // A new return's columns the file leaves out hold what a new row holds.
    EXPECT_EQ(campo(3, c, "key3").toInt(), 42);
    EXPECT_EQ(testo(6, c, "rf001001"), QString());
    EXPECT_EQ(valore("select count(*) from " + GetNomeTabellaRes(6) + " where rf001001 is null").toInt(), 0);
    EXPECT_TRUE(campo(3, c, "daperiodo").isNull());
}

// A return another workstation has open (its record lock held by a second
// connection) is never written over: the start-up import does not wait for
// it, names it with who holds it and keeps its file for a later start, and
// imports the others; the import window waits for it in the lock wait
// window, and a user who gives up gets the same. Once it is free it goes in.
TEST_P(RipresaAscii, AReturnHeldByAnotherWorkstationIsNotOverwritten)
{
    const QString a = PartitaIva(121212120), b = PartitaIva(232323230), d = PartitaIva(343434340);
    inserisci(GetNomeTabellaRes(3), {"key1", "denominazi"}, {b, "VECCHIA"});
    inserisci(GetNomeTabellaRes(6), {"key1", "rf004001"}, {b, 77});
    TLocks altro(GetNomeDatabase());
    altro.Identita.NomeUtente = QStringLiteral("luigi");
    altro.Identita.Computer = QStringLiteral("pc2");
    altro.Identita.Sigla = QStringLiteral("QRV");
    altro.Identita.Applicazione = QStringLiteral("Redditi SC");
    ASSERT_TRUE(altro.Apri());
    ASSERT_EQ(altro.StartLockKey(b, QStringLiteral("Quadro RF"), 1000), 0);
    auto intatta = [&] {
        EXPECT_EQ(testo(3, b, "denominazi"), "VECCHIA");
        EXPECT_EQ(importo(6, b, "rf004001"), TImporto(77));
        EXPECT_EQ(righe(7, b), 0);
    };

    PrgConf.Dirs.Tresimo = dir_.path() + QStringLiteral("/contabilita/");
    ASSERT_TRUE(QDir().mkpath(PrgConf.Dirs.Tresimo));
    const QDir c(PrgConf.Dirs.Tresimo);
    const QString tre = c.filePath(a + ".QRV");
    Scrivi(tre, Dichiarazione(a) + Dichiarazione(b) + Dichiarazione(d));
    dialoghi().expect("I file/s indicati restano nella cartella della contabilità:");
    ImportazioneDaContabilitaBlocchi();
    intatta();
    EXPECT_EQ(righe(3, a) + righe(6, a) + righe(7, a), 4);
    EXPECT_EQ(righe(3, d) + righe(6, d) + righe(7, d), 4);
    EXPECT_TRUE(Leggi(tre).startsWith("[3]"));
    ASSERT_FALSE(dialoghi().shown().empty());
    const QString lista = dialoghi().shown().back().text;
    EXPECT_TRUE(lista.contains(tre + ": dichiarazione " + b + " (riga 12) non importata: Identificativo (" + b
                               + ") già in uso da: Nome utente luigi, Computer pc2"))
        << lista.toStdString();

    // The window's import waits; the user gives up.
    InstallaLockForm();
    int attese = 0;
    TLockForm::TickHook() = [&](TLockForm* w) {
        ++attese;
        w->close();
    };
    dialoghi().expectButton("Interrompere l'operazione?", mrYes);
    const TEsitoRipresaAscii e = RipresaDaAscii(tre, 1);
    TLockForm::TickHook() = nullptr;
    qrv::services().EseguiLockForm = nullptr;
    EXPECT_GE(attese, 1);
    EXPECT_EQ(e.Importate, 2);
    ASSERT_EQ(e.Scartate.size(), 1);
    EXPECT_TRUE(e.Scartate[0].contains("già in uso da")) << e.Scartate[0].toStdString();
    intatta();

    ASSERT_TRUE(altro.EndLockKey(b, 1000));
    ImportazioneDaContabilitaBlocchi();
    EXPECT_EQ(testo(3, b, "denominazi"), "SOCIETA " + b);
    EXPECT_EQ(righe(7, b), 2);
    EXPECT_FALSE(QFileInfo::exists(tre));
    // The import let go of every return it took.
    EXPECT_EQ(altro.StartLockKey(a, QString(), 1000), 0);
    EXPECT_EQ(altro.StartLockKey(b, QString(), 1000), 0);
}

TEST_P(RipresaAscii, SideFilesFillTheRegistry)
{
    inserisci(GetNomeTabellaRes(0), {"key1", "cogn_rag_s", "nome"}, {"01111111116", "VECCHIA", "MARIO"});
    const TEsitoRipresaAscii e0 = RipresaDaAsciiPerAU(copia("tre.aun", "tre.aun"), 0);
    ASSERT_TRUE(e0.Completa()) << e0.Righe("tre.aun").join('\n').toStdString();
    EXPECT_EQ(e0.Importate, 3);
    EXPECT_EQ(testo(0, "01111111116", "cogn_rag_s"), "ALFA SRL");
    EXPECT_TRUE(testo(0, "01111111116", "nome").isEmpty());
    EXPECT_EQ(testo(0, "02222222222", "part_iva"), "02222222222");
    EXPECT_EQ(testo(0, "03333333338", "username"), "vrz-imp-ascii-QRV");
    // The excluded key adds nothing, a block without key1 changes nothing.
    EXPECT_EQ(righe(0, "00000000000"), 0);
    EXPECT_EQ(righe(0), 3);

    const TEsitoRipresaAscii e5 = RipresaDaAsciiPerAU(copia("tre.au2", "tre.au2"), 500);
    ASSERT_TRUE(e5.Completa());
    EXPECT_EQ(testo(500, "01111111116", "cod_region"), "05");
    EXPECT_EQ(testo(500, "03333333338", "cod_att_"), "471100");

    // A block that does not fit is named; the others go in.
    Scrivi(file("rotto.aun"), "[0]\nkey1=04444444444\ncogn_rag_s=delta\n[0]\nkey1=05555555555\ndatanascit=31/31/"
                              "2000\n[0]\nkey1=06666666666\ncogn_rag_s=eta\n");
    const TEsitoRipresaAscii r = RipresaDaAsciiPerAU(file("rotto.aun"), 0);
    EXPECT_EQ(r.Importate, 2);
    ASSERT_EQ(r.Scartate.size(), 1);
    EXPECT_TRUE(r.Scartate[0].contains("05555555555"));
    EXPECT_EQ(righe(0, "05555555555"), 0);
    EXPECT_EQ(testo(0, "06666666666", "cogn_rag_s"), "ETA");
}

TEST_P(RipresaAscii, TheWindowImportsTheFileAndItsSideFiles)
{
    const QString scelto = copia("tre.qrv", "tre.qrv");
    copia("tre.aun", "TRE.AUN");
    copia("tre.au2", "tre.au2");
    TFormAscii f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Società di Capitali - 2025");
    EXPECT_EQ(f.size(), QSize(475, 114));
    EXPECT_TRUE(f.cxLabel1->isHidden());
    if (const QString cartella = qEnvironmentVariable("QRV_SCREENSHOT_DIR"); !cartella.isEmpty()) {
        f.LMDFileOpenEdit1->setText(scelto);
        EXPECT_TRUE(f.grab().save(QDir(cartella).filePath("formascii.png")));
    }
    // A file of another kind, a missing one: the window says so and imports
    // nothing.
    Scrivi(file("altro.txt"), Dichiarazione("09999999999"));
    for (const auto& [nome, messaggio] : {std::pair{file("altro.txt"), "File non compatibile con l'applicazione"},
                                          std::pair{file("manca.qrv"), "File non trovato"}}) {
        dialoghi().expect(QString::fromUtf8(messaggio));
        f.LMDFileOpenEdit1->setText(nome);
        f.Button1->click();
    }
    EXPECT_EQ(righe(3, "09999999999"), 0);

    dialoghi().expect("Elaborazione terminata");
    f.LMDFileOpenEdit1->setText(scelto);
    f.Button1->click();
    EXPECT_EQ(testo(3, "02222222222", "denominazi"), "BETA SPA");
    EXPECT_EQ(testo(0, "01111111116", "cogn_rag_s"), "ALFA SRL");
    EXPECT_EQ(testo(500, "02222222222", "cod_region"), "07");
    EXPECT_TRUE(f.cxLabel1->isHidden());
    EXPECT_EQ(f.cxProgressBar1->value(), 0);
}

TEST_P(RipresaAscii, StartUpImportOfTheAccountingFolder)
{
    PrgConf.Dirs.Tresimo = dir_.path() + QStringLiteral("/contabilita/");
    // No folder, an empty folder: nothing, and nothing said.
    ImportazioneDaContabilitaBlocchi();
    ASSERT_TRUE(QDir().mkpath(PrgConf.Dirs.Tresimo));
    ImportazioneDaContabilitaBlocchi();

    const QDir c(PrgConf.Dirs.Tresimo);
    Scrivi(c.filePath("01111111116.QRV"), Dichiarazione("01111111116"));
    Scrivi(c.filePath("01111111116.aun"), "[0]\nkey1=01111111116\ncogn_rag_s=alfa\n");
    Scrivi(c.filePath("02222222222.QRV"), Dichiarazione("02222222222", "rf004001=abc"));
    // The return already verified is not overwritten.
    ASSERT_TRUE(SetDichiarazioneVerificata(Contribuente, true, false));
    Scrivi(c.filePath(Contribuente + ".QRV"), Dichiarazione(Contribuente));
    // A file an earlier start imported whole but could not delete: not read again.
    Scrivi(c.filePath("03333333338.QRV"), "[#]" + Dichiarazione("03333333338").mid(3));
    // VAT files: one of a return that exists once the folder's returns are in,
    // one of none.
    Scrivi(c.filePath("01111111116.IVA"), "[3]\nkey1=01111111116\n[6]\nrf006001=3\n");
    Scrivi(c.filePath("05555555555.IVA"), "[3]\nkey1=05555555555\n");
    // Files refused whole, kept where they are, their reason named: a return
    // keyed by a code of ten characters with no name, a block of a section the
    // program does not have; a pipe and a link to /dev/zero named like return
    // files are not opened.
    Scrivi(c.filePath("04444444444.QRV"), "[3]\nkey1=0444444444\n[6]\nrf004001=1\n");
    Scrivi(c.filePath("06666666661.QRV"), Dichiarazione("06666666661") + "[999]\r\nrf004001=1\r\n");
    qrvtest::GuardiaFifo fifo(c.filePath("07777777777.QRV"));
    ASSERT_TRUE(fifo.Creata());
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(c.filePath("07171717171.QRV")).constData()), 0);

    // The program's start runs it (event 13) once the common menu is installed.
    dialoghi().expect("I file/s indicati non sono stati importati per assenza del frontespizio");
    InstallaMenuComune();
    EXPECT_EQ(Invia(MSG_BEFORE_RUN_PRG), 0);
    EXPECT_EQ(righe(6, "01111111116"), 1);
    EXPECT_EQ(importo(6, "01111111116", "rf006001"), TImporto(3));
    EXPECT_EQ(testo(0, "01111111116", "cogn_rag_s"), "ALFA");
    EXPECT_EQ(righe(3, "02222222222"), 0);
    EXPECT_EQ(righe(6, Contribuente), 0);
    EXPECT_EQ(righe(3, "05555555555"), 0);
    EXPECT_EQ(righe(3, "03333333338"), 0);
    // What went in whole is gone; what stays is listed with its reason.
    EXPECT_EQ(righe(3, "06666666661") + righe(6, "06666666661") + righe(3, "0444444444"), 0);
    EXPECT_EQ(c.entryList(QDir::Files | QDir::System, QDir::Name),
              (QStringList{Contribuente + ".QRV", "02222222222.QRV", "04444444444.QRV", "05555555555.IVA",
                           "06666666661.QRV", "07171717171.QRV", "07777777777.QRV"}));
    EXPECT_FALSE(fifo.Sbloccata()) << "la coda è stata aperta";
    ASSERT_FALSE(dialoghi().shown().empty());
    const QStringList lista = dialoghi().shown().back().text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lista.size(), 3);
    EXPECT_EQ(lista[1], QString());
    EXPECT_EQ(lista[2], c.filePath("05555555555.IVA"));
    const QString tutto = lista.join('\n');
    EXPECT_TRUE(
        tutto.contains(c.filePath(Contribuente + ".QRV") + ": la dichiarazione " + Contribuente + " è verificata"));
    EXPECT_TRUE(tutto.contains(c.filePath("02222222222.QRV") + ": dichiarazione 02222222222"));
    for (const QString& atteso :
         {"File non ordinario, non letto: " + c.filePath("07171717171.QRV"),
          "File non ordinario, non letto: " + c.filePath("07777777777.QRV"),
          c.filePath("04444444444.QRV") + ": Il codice fiscale \"0444444444\" dopo l'intestazione [3] alla riga 1 "
                                          "non è valido: non ha né 11 né 16 caratteri. Nulla è stato importato.",
          c.filePath("06666666661.QRV") +
              ": La sezione [999] alla riga 12 non è una sezione del programma. Nulla è stato importato."})
        EXPECT_TRUE(tutto.contains(atteso)) << atteso.toStdString() << "\n" << tutto.toStdString();
}

// ---------------------------------------------------------------- where the figures land

namespace {
class RipresaAsciiQuadri : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return {3, 0, 500, 495}; }
    std::vector<Aperta> aperte;
};
QRV_DB_SUITE(RipresaAsciiQuadri);
} // namespace

TEST_P(RipresaAsciiQuadri, ImportedAmountsFeedTheSectionsComputation)
{
    // A company whose code passes the import's check, as the current taxpayer.
    const QString cf = PartitaIva(1234567890);
    PrgConf.CurrDich.CodFiscReale = cf;
    PrgConf.CurrDich.CodFiscEsteso = cf;
    inserisci(GetNomeTabellaRes(0), {QStringLiteral("key1"), QStringLiteral("cogn_rag_s")}, {cf, QStringLiteral("ACME SPA")});
    inserisci(GetNomeTabellaRes(500), {QStringLiteral("key1"), QStringLiteral("cod_nat_gi")}, {cf, QStringLiteral("1")});
    PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
    QTemporaryDir dir;
    const QString nome = dir.filePath("ufficio.qrv");
    // Profit 100,000, an increase of code 99 for 5,000 and a decrease of code 99 for 2,000.
    Scrivi(nome,
           "[3]\r\nkey1=" + cf.toLatin1() +
               "\r\n[6]\r\nrf004001=100.000\r\nrf031001=99\r\nrf031002=5.000\r\nrf054001=99\r\nrf054002=2000\r\n");
    ASSERT_TRUE(RipresaDaAscii(nome, 1).Completa());
    QString utile, risultato;
    scriptSezioni(aperte, [&](TMaskForm&) {
        utile = GetIdMaskAsString(113, false);
        risultato = GetIdMaskAsString(226, false);
    });
    ApriQuadroRF();
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(TImporto::Da(utile), TImporto(100000));
    EXPECT_EQ(TImporto::Da(risultato), TImporto(103000));
}
