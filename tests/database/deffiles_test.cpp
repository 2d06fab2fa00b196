// Definition-file tables: the table of an extension, the mirroring of the
// import folder by stamp, files kept as bytes, and the readers.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>
#include <optional>

#include "database/dbconnection.h"
#include "database/deffiles.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "tests/database/systables_fixture.h"
#include "tests/support/guardiafifo.h"

#include <unistd.h>

using namespace qrvtest;

TEST(DefFiles, ChoosesTheTableByExtension)
{
    const std::pair<const char*, const char*> casi[] = {
        {"QRV-2025.INF", "tbl_file_inf"}, {"au-2025.RES", "tbl_file_res"}, {"quadro.msk", "tbl_file_msk"},
        {"modello.pdf", "tbl_file_gen"},  {"senza", "tbl_file_gen"},       {"mappa.def", "tbl_file_gen"},
        {"cartella.res/senza", "tbl_file_gen"}, {"archivio.tar.MSK", "tbl_file_msk"}, {".inf", "tbl_file_inf"}};
    for (const auto& [nome, tabella] : casi)
        EXPECT_EQ(GetNomeFileTabella(nome), tabella) << nome;
    EXPECT_TRUE(IsFileTabella("TBL_FILE_RES"));
    EXPECT_FALSE(IsFileTabella("tbl_file"));
    EXPECT_FALSE(IsFileBinario("a.res", "[globale]\r\nTitolo=Qualit\xE0\r\n"));
    EXPECT_TRUE(IsFileBinario("a.pdf", "%PDF"));
    EXPECT_TRUE(IsFileBinario("a.ini", QByteArray("a\0b", 3)));
    EXPECT_TRUE(IsFileBinario("a.ini", "\x81"));  // a byte the code page has no character for
}

class DefFilesDb : public DefTest {};
QRV_DB_SUITE(DefFilesDb);

namespace {

// The texts a source gives for files asked together, in the order asked;
// "(assente)" for one it does not hold.
QStringList testiDi(TFonteDefinizioni& fonte, const QStringList& nomi)
{
    QStringList letti;
    for (const std::optional<QString>& t : fonte.TestiSeEsistono(nomi))
        letti << (t ? *t : QStringLiteral("(assente)"));
    return letti;
}

} // namespace

TEST_P(DefFilesDb, MirrorsNewerFilesAndEmptiesTheImportFolder)
{
    for (const QString& t : FileTabelleDiSistema())
        ASSERT_TRUE(CreaFileTabella(t));
    const QDateTime t1(QDate(2025, 3, 1), QTime(10, 0, 0));
    const QByteArray prova = "[globale]\r\nFileDBF=prova\r\n[key1]\r\nPosizione=1\r\nTipoCampo=A\r\nLenCampo=16\r\n";
    const QByteArray nuovo = "[globale]\r\nFileDBF=nuovo\r\n[key1]\r\nPosizione=1\r\nTipoCampo=A\r\nLenCampo=16\r\n";
    metti("Prova.RES", prova, t1);
    metti("nota.txt", "da buttare");
    ASSERT_TRUE(AggiornaFileTabelleDiSistema());
    EXPECT_TRUE(QDir(cartellaImporta()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(EsisteFileTabella("PROVA.res"));
    EXPECT_EQ(scalar("select ultmod from tbl_file_res where key1 = \"prova.res\"").toString(), "20250301100000");
    QString testo;
    GetTestoFileTabella("prova.res", testo);
    EXPECT_EQ(testo, QString::fromLatin1(prova));

    // The same stamp or an older one leaves the row and still leaves the folder.
    metti("prova.res", nuovo, t1);
    metti("PROVA2.RES", nuovo, t1);
    ASSERT_TRUE(AggiornaFileTabella("tbl_file_res", cartellaImporta() + "*.res"));
    GetTestoFileTabella("prova.res", testo);
    EXPECT_EQ(testo, QString::fromLatin1(prova));
    EXPECT_TRUE(QDir(cartellaImporta()).entryList(QDir::Files).isEmpty());
    metti("prova.res", nuovo, t1.addSecs(1));
    ASSERT_TRUE(AggiornaFileTabella("tbl_file_res", cartellaImporta() + "*.res"));
    GetTestoFileTabella("prova.res", testo);
    EXPECT_EQ(testo, QString::fromLatin1(nuovo));

    // The shipped files were handed over and stored too.
    EXPECT_TRUE(EsisteFileTabella("QRV-2025.INF"));
    EXPECT_TRUE(EsisteFileTabella("au-2025.res"));
    // A second mirroring hands nothing over again.
    EXPECT_TRUE(ConsegnaFileDefinizioniSpediti().isEmpty());
}

// The shipped files listed ahead (as a start lists them while its database
// opens) are stored with the same names and stamps as those listed when
// they are handed over.
TEST_P(DefFilesDb, ShippedFilesListedAheadAreStoredAsListedAtTheCall)
{
    for (const QString& t : FileTabelleDiSistema())
        ASSERT_TRUE(CreaFileTabella(t));
    QStringList lette[2];
    std::map<QString, QString> stampe[2];  // name -> stored stamp
    for (const bool anticipo : {true, false}) {
        for (const QString& t : FileTabelleDiSistema())
            exec("delete from " + t);
        if (anticipo)
            ElencaFileSpeditiInAnticipo();
        bool ok = false;
        lette[anticipo] = ConsegnaFileDefinizioniSpediti(&ok);
        ASSERT_TRUE(ok);
        lette[anticipo].sort();
        for (const QString& nome : lette[anticipo])
            stampe[anticipo][nome] = scalar("select ultmod from " + GetNomeFileTabella(nome) + " where key1 = \"" +
                                            nome.toLower() + "\"")
                                         .toString();
    }
    EXPECT_TRUE(lette[1].contains("QRV-2025.INF"));
    EXPECT_EQ(lette[1], lette[0]);
    EXPECT_EQ(stampe[1], stampe[0]);
}

// The program's own files go straight into their tables; a file of the same
// name left in the import folder replaces one only when it is newer.
TEST_P(DefFilesDb, StoresTheShippedFilesAndTakesAWaitingOneOnlyWhenNewer)
{
    const QByteArray vecchio = "[globale]\r\nFileDBF=vecchio\r\n[key1]\r\nPosizione=1\r\nTipoCampo=A\r\nLenCampo=16\r\n";
    const QByteArray recente = "[globale]\r\nFileDBF=recente\r\n[key1]\r\nPosizione=1\r\nTipoCampo=A\r\nLenCampo=16\r\n";
    QFile spedito(":/definizioni/au-2025.res");
    ASSERT_TRUE(spedito.open(QIODevice::ReadOnly));
    const QByteArray originale = spedito.readAll();
    const QDateTime quando = QFileInfo(spedito).lastModified();
    metti("au-2025.res", vecchio, quando.addDays(-1));
    metti("APPUNTI.RES", recente, quando.addYears(1));
    ASSERT_TRUE(AggiornaFileTabelleDiSistema());
    EXPECT_TRUE(QDir(cartellaImporta()).entryList(QDir::Files).isEmpty());
    QString testo;
    GetTestoFileTabella("au-2025.res", testo);
    EXPECT_TRUE(testo == QString::fromLatin1(originale));
    GetTestoFileTabella("appunti.res", testo);
    EXPECT_EQ(testo, QString::fromLatin1(recente));
}

// On the embedded engine a row holds its text before its stamp: the stamps
// every start compares with the shipped files are read from an index of
// names and stamps, never through the texts. One gone (a copy of the
// database made without it) is made again at the next start.
TEST_P(DefFilesDb, TheStampsAStartComparesAreReadWithoutTheTexts)
{
    if (!sqlite())
        GTEST_SKIP() << "a server keeps long texts apart from their rows";
    ASSERT_TRUE(AggiornaFileTabelleDiSistema());
    exec("drop index tbl_file_res_ultmod");
    ASSERT_TRUE(AggiornaFileTabelleDiSistema());
    for (const QString& t : FileTabelleDiSistema()) {
        const qrv::ResultSet piano = db()->run("explain query plan select key1, ultmod from " + t, {});
        ASSERT_FALSE(piano.rows.empty()) << t.toStdString();
        EXPECT_TRUE(piano.rows[0].back().toString().contains("COVERING INDEX")) << t.toStdString();
    }
}

TEST_P(DefFilesDb, KeepsAFileWhoseNameIsTooLongInTheFolder)
{
    ASSERT_TRUE(CreaFileTabella("tbl_file_gen"));
    const QString cinquanta = QString(46, 'a') + ".ini";
    const QString cinquantuno = QString(47, 'b') + ".ini";
    metti(cinquanta, "[a]");
    metti(cinquantuno, "[b]");
    dialogs().expect("Lunghezza nome file " + cinquantuno + " > di 50");
    ASSERT_TRUE(AggiornaFileTabella("tbl_file_gen", cartellaImporta() + "*.ini"));
    EXPECT_TRUE(EsisteFileTabella(cinquanta));
    EXPECT_FALSE(EsisteFileTabella(cinquantuno));
    EXPECT_EQ(QDir(cartellaImporta()).entryList(QDir::Files), QStringList{cinquantuno});
    // Stored directly: the name is told as it was given.
    const QString maiuscolo = QString(47, 'C') + ".INI";
    dialogs().expect("Lunghezza nome file " + maiuscolo + " > di 50");
    EXPECT_FALSE(AggiornaFileTabella("tbl_file_gen", maiuscolo, "[c]", "20250101000000"));
    EXPECT_EQ(dialogs().pendingExpectations(), 0);
}

TEST_P(DefFilesDb, GivesFilesBackByteForByte)
{
    ASSERT_TRUE(CreaFileTabella("tbl_file_gen"));
    QByteArray pdf("%PDF-1.4\n", 9);
    for (int i = 0; i < 256; ++i)
        pdf.append(char(i));
    pdf.append("\n%%EOF\n");
    const QByteArray testo = "[Sezione]\r\nCaption=Attivit\xE0 \x80 l'anno \"x\"\r\n";
    metti("modello.pdf", pdf);
    metti("mappa.ini", testo);
    const QByteArray strano("[s]\na\x81" "b\0c", 9);
    metti("strano.ini", strano);
    ASSERT_TRUE(AggiornaFileTabella("tbl_file_gen", cartellaImporta() + "*.pdf"));
    ASSERT_TRUE(AggiornaFileTabella("tbl_file_gen", cartellaImporta() + "*.ini"));
    EXPECT_EQ(GetDatiFileTabella("MODELLO.PDF"), pdf);
    EXPECT_EQ(GetDatiFileTabella("mappa.ini"), testo);
    EXPECT_EQ(GetDatiFileTabella("strano.ini"), strano);
    QString t;
    GetTestoFileTabella("mappa.ini", t);
    EXPECT_EQ(t, QString::fromUtf8("[Sezione]\r\nCaption=Attività € l'anno \"x\"\r\n"));
    // A text kept as bytes still reads as its text.
    GetTestoFileTabella("strano.ini", t);
    EXPECT_EQ(t, QString::fromUtf8("[s]\na\xEF\xBF\xBD" "b") + QChar(0) + "c");

    // Written back: into the temporary folder, a given folder, a given file.
    ASSERT_TRUE(FileTabellaToFile("modello.pdf", ""));
    QFile a(PrgConf.Dirs.Temp + "modello.pdf");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), pdf);
    const QString cartella = cartella_.path() + "/uscita/";
    QDir().mkpath(cartella);
    ASSERT_TRUE(FileTabellaToFile("mappa.ini", cartella));
    ASSERT_TRUE(FileTabellaToFile("mappa.ini", cartella + "altro.ini"));
    QFile b(cartella + "mappa.ini"), c(cartella + "altro.ini");
    ASSERT_TRUE(b.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), testo);
    EXPECT_EQ(c.readAll(), testo);

    auto ini = FileTabellaToMemIni("mappa.ini");
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->ReadString("sezione", "caption", ""), QString::fromUtf8("Attività € l'anno \"x\""));
}

// The file tables as the definitions' source give each file the text
// stored now, asked again at every call: after a newer copy, an edit that
// left no stamp, a removal, and on another database holding another text
// under the same name and stamp.
TEST_P(DefFilesDb, TheFileTablesGiveTheTextStoredNowAtEveryCall)
{
    ImpostaFonteDefinizioni(nullptr);
    TFonteDefinizioni& fonte = FonteDefinizioni();
    ASSERT_TRUE(CreaFileTabella("tbl_file_res"));
    QString t = "x";
    EXPECT_FALSE(fonte.TestoSeEsiste("prova.res", t));
    memorizza("prova.res", "[globale]\r\nFileDBF=uno\r\n");
    auto testo = [&](const char* nome) {
        QString letto;
        return fonte.TestoSeEsiste(nome, letto) ? letto : QStringLiteral("(assente)");
    };
    EXPECT_EQ(testo("PROVA.RES"), "[globale]\r\nFileDBF=uno\r\n");
    EXPECT_EQ(testo("prova.res"), "[globale]\r\nFileDBF=uno\r\n");
    memorizza("prova.res", "[globale]\r\nFileDBF=due\r\n", "20250201080000");
    EXPECT_EQ(testo("prova.res"), "[globale]\r\nFileDBF=due\r\n");
    exec("update tbl_file_res set testofile = \"tre\", ultmod = null where key1 = \"prova.res\"");
    EXPECT_EQ(testo("prova.res"), "tre");
    exec("update tbl_file_res set testofile = \"quattro\" where key1 = \"prova.res\"");
    EXPECT_EQ(testo("prova.res"), "quattro");
    exec("update tbl_file_res set testofile = \"cinque\", ultmod = \"20250301080000\" where key1 = \"prova.res\"");
    EXPECT_EQ(testo("prova.res"), "cinque");
    // the Esiste and Testo of the same source agree
    EXPECT_TRUE(fonte.Esiste("prova.res"));
    EXPECT_EQ(fonte.Testo("prova.res"), "cinque");

    TestDatabase altro(GetParam());
    ASSERT_TRUE(altro.ok()) << altro.why().toStdString();
    SetUniDB(altro.db());
    ASSERT_TRUE(CreaFileTabella("tbl_file_res"));
    EXPECT_EQ(testo("prova.res"), "(assente)");
    ASSERT_TRUE(AggiornaFileTabella("tbl_file_res", "prova.res", "sei", "20250301080000"));
    EXPECT_EQ(testo("prova.res"), "sei");
    SetUniDB(db());
    EXPECT_EQ(testo("prova.res"), "cinque");

    exec("delete from tbl_file_res where key1 = \"prova.res\"");
    EXPECT_EQ(testo("prova.res"), "(assente)");
}

// Files of different tables asked together (an external section's index
// and its description) come back each with the text stored now, in the
// order asked; one not stored comes back without a text.
TEST_P(DefFilesDb, FilesAskedTogetherGiveEachTheTextStoredNow)
{
    ImpostaFonteDefinizioni(nullptr);
    TFonteDefinizioni& fonte = FonteDefinizioni();
    ASSERT_TRUE(CreaFileTabella("tbl_file_inf"));
    ASSERT_TRUE(CreaFileTabella("tbl_file_res"));
    memorizza("esterna.inf", "[50]\r\nFileRes=esterna.res\r\n");
    memorizza("esterna.res", "[globale]\r\nFileDBF=uno\r\n");
    auto testi = [&fonte](const QStringList& nomi) { return testiDi(fonte, nomi); };
    const QString inf = "[50]\r\nFileRes=esterna.res\r\n";
    EXPECT_EQ(testi({"ESTERNA.INF", "esterna.res", "altra.res"}),
              (QStringList{inf, "[globale]\r\nFileDBF=uno\r\n", "(assente)"}));
    memorizza("esterna.res", "[globale]\r\nFileDBF=due\r\n", "20250201080000");
    EXPECT_EQ(testi({"esterna.res", "esterna.inf"}), (QStringList{"[globale]\r\nFileDBF=due\r\n", inf}));
    exec("delete from tbl_file_inf where key1 = \"esterna.inf\"");
    EXPECT_EQ(testi({"esterna.inf", "esterna.res"}), (QStringList{"(assente)", "[globale]\r\nFileDBF=due\r\n"}));
}

// In a span of reading (an opening up to its window), each file is asked of
// the database once: asked again, with its text or whether it is there, it
// sends no statement; a file this process stores in the span is asked anew,
// and the span's end, not an inner one's, lets the answers go.
TEST_P(DefFilesDb, ASpanAsksEachFileOnce)
{
    ImpostaFonteDefinizioni(nullptr);
    TFonteDefinizioni& fonte = FonteDefinizioni();
    ASSERT_TRUE(CreaFileTabella("tbl_file_msk"));
    ASSERT_TRUE(CreaFileTabella("tbl_file_gen"));
    memorizza("prova.msk", "[Pagina 1]\r\n");
    int inviati = 0;
    qrv::DbConnection::setMonitor([&inviati](const QString&) { ++inviati; });
    auto testi = [&fonte](const QStringList& nomi) { return testiDi(fonte, nomi); };
    {
        TLetturaDefinizioni lettura;
        EXPECT_TRUE(TLetturaDefinizioni::Attiva());
        EXPECT_EQ(testi({"prova.msk", "prova.hfc"}), (QStringList{"[Pagina 1]\r\n", "(assente)"}));
        const int primi = inviati;  // the stamps, then the text read
        EXPECT_GT(primi, 0);
        {
            TLetturaDefinizioni interna;
            EXPECT_FALSE(fonte.Esiste("PROVA.HFC"));
            EXPECT_EQ(fonte.Testo("prova.msk"), "[Pagina 1]\r\n");
        }
        QString t;
        EXPECT_TRUE(fonte.TestoSeEsiste("prova.msk", t));
        EXPECT_EQ(inviati, primi);
        EXPECT_TRUE(TLetturaDefinizioni::Attiva());
        memorizza("prova.hfc", "[campo]\r\nTitolo=Aiuto\r\n");
        inviati = 0;
        EXPECT_EQ(testi({"prova.hfc"}), QStringList{"[campo]\r\nTitolo=Aiuto\r\n"});
        EXPECT_GT(inviati, 0);
    }
    EXPECT_FALSE(TLetturaDefinizioni::Attiva());
    inviati = 0;
    EXPECT_TRUE(fonte.Esiste("prova.msk"));
    EXPECT_TRUE(fonte.Esiste("prova.msk"));
    EXPECT_EQ(inviati, 2);
    qrv::DbConnection::setMonitor(nullptr);
}

// A span that begins with the question the last one began with asks, in
// that statement, the files the last one went on to ask (an opening of a
// section sends one statement of stamps, not one for each reader of its
// definitions); a file changed between the spans is given as it is at the
// second one's first question; a span that begins otherwise asks as it goes.
TEST_P(DefFilesDb, ASpanAsksAtItsFirstQuestionWhatTheLastLikeItWentOnToAsk)
{
    ImpostaFonteDefinizioni(nullptr);
    TFonteDefinizioni& fonte = FonteDefinizioni();
    for (const char* t : {"tbl_file_msk", "tbl_file_gen", "tbl_file_inf", "tbl_file_res"})
        ASSERT_TRUE(CreaFileTabella(t));
    memorizza("prova.msk", "[Pagina 1]\r\n");
    memorizza("esterna.inf", "[50]\r\nFileRes=esterna.res\r\n");
    memorizza("esterna.res", "uno");
    int inviati = 0;
    qrv::DbConnection::setMonitor([&inviati](const QString&) { ++inviati; });
    auto testi = [&fonte](const QStringList& nomi) { return testiDi(fonte, nomi); };
    auto apertura = [&] {
        TLetturaDefinizioni lettura;
        QStringList letti = testi({"prova.msk", "prova.hfc"});
        QString t;
        letti << (fonte.TestoSeEsiste("ESTERNA.INF", t) ? t : QStringLiteral("(assente)"));
        return letti + testi({"esterna.res"});
    };
    const QString inf = "[50]\r\nFileRes=esterna.res\r\n";
    EXPECT_EQ(apertura(), (QStringList{"[Pagina 1]\r\n", "(assente)", inf, "uno"}));
    inviati = 0;
    EXPECT_EQ(apertura(), (QStringList{"[Pagina 1]\r\n", "(assente)", inf, "uno"}));
    EXPECT_EQ(inviati, 1);  // the four stamps; the texts as read before
    memorizza("esterna.res", "due", "20250201080000");
    inviati = 0;
    EXPECT_EQ(apertura(), (QStringList{"[Pagina 1]\r\n", "(assente)", inf, "due"}));
    EXPECT_EQ(inviati, 2);  // the stamps, and the changed text
    // (a first question of this engine's own: what a span went on to ask is
    // kept for the process, whatever the database)
    const QString altra = QStringLiteral("altra-%1.res").arg(int(GetParam()));
    inviati = 0;
    {
        TLetturaDefinizioni lettura;
        EXPECT_EQ(testi({altra, "esterna.res"}), (QStringList{"(assente)", "due"}));
        EXPECT_EQ(testi({"prova.msk"}), QStringList{"[Pagina 1]\r\n"});
    }
    EXPECT_EQ(inviati, 2);
    qrv::DbConnection::setMonitor(nullptr);
}

TEST_P(DefFilesDb, ReportsFilesThatAreNotStored)
{
    ASSERT_TRUE(CreaFileTabella("tbl_file_res"));
    EXPECT_FALSE(EsisteFileTabella("manca.res"));
    dialogs().expect("Record non trovato");
    QString t = "x";
    GetTestoFileTabella("manca.res", t);
    EXPECT_TRUE(t.isEmpty());
    auto ini = FileTabellaToMemIni("manca.res");
    ASSERT_NE(ini, nullptr);
    EXPECT_TRUE(ini->ReadSections().isEmpty());
    dialogs().expect("File manca.res non trovato");
    EXPECT_FALSE(FileTabellaToFile("manca.res", ""));
    // An empty mask matches nothing: true, and the lock is given back.
    EXPECT_TRUE(AggiornaFileTabella("tbl_file_res", cartellaImporta() + "*.res"));
    EXPECT_TRUE(AggiornaFileTabella("tbl_file_res", cartellaImporta() + "*.res"));
}

// A definition file that is empty or that its reader could not use replaces
// nothing: the copy stored before (the shipped one) stays, the file stays in
// the folder, and one message names each file with its reason. A good file
// of the same run is stored as usual.
TEST_P(DefFilesDb, RefusesFilesThatCannotBeUsedAndKeepsTheStoredCopy)
{
    ASSERT_TRUE(AggiornaFileTabelleDiSistema());  // the shipped files, every one of them usable
    RegistraVerificaFileDefinizione("trc", [](const QString&, const QByteArray& dati) {
        return dati.startsWith("NO") ? QStringLiteral("mappa rifiutata") : QString();
    });
    const QDateTime dopo = QDateTime::currentDateTime().addDays(1);
    const struct {
        const char* nome;
        QByteArray dati;
        const char* motivo;
    } casi[] = {
        {"qrv-2025-rf.DEF", "", "il file è vuoto"},
        {"qrv-2025-rn.def", " \r\n\t\r\n", "il file è vuoto"},
        {"QRV-2025.INF", "[3]\r\nFileRes=qrv-2025-fd.res\r\n[6]\r\n", "sezione [6] senza FileRes"},
        {"qrv-2025-rf.res", "[key1]\r\nPosizione=1\r\nTipoCampo=A\r\nLenCampo=16\r\n", "Sezione non trovata: globale"},
        {"qrv-2025-rf.pdf", "%PDF-1.4\n1 0 obj\n<<", "file PDF incompleto"},
        {"qrv-2025-rn.pdf", "<html></html>", "non è un file PDF"},
        {"qrv-2025-rf.ini", "RF054001=200;132;80;14;\r\n", "nessuna sezione"},
        {"schema.xsd", "<a><b></a>", "XML non valido alla riga 1"},
        {"ripresa.trc", "NO", "mappa rifiutata"},
    };
    std::map<QString, QByteArray> prima;
    for (const auto& c : casi) {
        prima[c.nome] = GetDatiFileTabella(c.nome);
        metti(c.nome, c.dati, dopo);
    }
    metti("buono.ini", "[Pagina]\r\nRF001001=1;2;3;4;\r\n", dopo);
    dialogs().expect("non sono stati acquisiti");
    ASSERT_TRUE(AggiornaFileTabelleDiSistema());
    RegistraVerificaFileDefinizione("trc", {});
    EXPECT_EQ(dialogs().pendingExpectations(), 0);
    ASSERT_FALSE(dialogs().shown().empty());
    const QString messaggio = dialogs().shown().back().text;
    QStringList restano;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_TRUE(messaggio.contains(QString::fromUtf8(c.nome) + ": " + QString::fromUtf8(c.motivo)))
            << messaggio.toStdString();
        EXPECT_EQ(GetDatiFileTabella(c.nome), prima[c.nome]);
        restano << c.nome;
    }
    // The shipped copies are the ones still in use.
    EXPECT_FALSE(prima["qrv-2025-rf.DEF"].isEmpty());
    EXPECT_FALSE(prima["QRV-2025.INF"].isEmpty());
    EXPECT_TRUE(EsisteFileTabella("buono.ini"));
    QStringList cartella = QDir(cartellaImporta()).entryList(QDir::Files);
    cartella.sort(Qt::CaseInsensitive);
    restano.sort(Qt::CaseInsensitive);
    EXPECT_EQ(cartella, restano);
}

// A pipe nobody writes and a link to /dev/zero named like definition files in
// the import folder: never opened, named with the files not taken, left where
// they are; nothing is stored for them.
TEST_P(DefFilesDb, APipeOrADeviceNamedLikeADefinitionIsNamedAndLeftAlone)
{
    for (const QString& t : FileTabelleDiSistema())
        ASSERT_TRUE(CreaFileTabella(t));
    const QString coda = cartellaImporta() + "coda.res";
    qrvtest::GuardiaFifo fifo(coda);
    ASSERT_TRUE(fifo.Creata());
    const QString zeri = cartellaImporta() + "zeri.res";
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zeri).constData()), 0);
    dialogs().expect("I file di definizione seguenti della cartella");
    ASSERT_TRUE(AggiornaFileTabelleDiSistema());
    ASSERT_FALSE(dialogs().shown().empty());
    const QString testo = dialogs().shown().back().text;
    for (const QString& p : {coda, zeri})
        EXPECT_TRUE(testo.contains("File non ordinario, non letto: " + QDir::cleanPath(p))) << testo.toStdString();
    EXPECT_FALSE(EsisteFileTabella("coda.res"));
    EXPECT_FALSE(EsisteFileTabella("zeri.res"));
    EXPECT_TRUE(QFileInfo(zeri).isSymLink());
    EXPECT_FALSE(fifo.Sbloccata()) << "la coda è stata aperta";
}
