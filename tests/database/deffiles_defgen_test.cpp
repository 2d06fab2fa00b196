// The generator of the shipped definition files refuses, at build time, a
// manifest that breaks a rule of the loader, and writes the ".res" files in
// Windows-1252 with the manifest's stamp.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/encoding.h"

namespace {

// Runs the definition generator as a separate process on small manifests written into a temporary
// folder, and judges it by its exit code, its error text and the files it leaves under "out". The
// helper genera lays out the inputs and starts the tool; controllaSulModello wraps it to add a box
// list of the model. The refusal tables change one thing in an accepted manifest or supply a short
// faulty one, expecting code 1 and a given message. The other tests read the outputs back as
// Windows-1252. Inputs must be written and closed before genera is called, since another process
// reads them.
struct Esito {
    int codice = -1;
    QString errori;
};

// Manifests go to "m", files shipped as they are (the index) to "f", and the results are expected
// in "out"; altri is appended after these three folders, so it carries the options. The folder
// belongs to the caller, who reads the outputs after the return and may run the generator again in
// it.
Esito genera(const QTemporaryDir& dir, const QMap<QString, QByteArray>& manifesti,
             const QMap<QString, QByteArray>& files = {}, const QStringList& altri = {})
{
    QDir().mkpath(dir.filePath("m"));
    QDir().mkpath(dir.filePath("f"));
    for (auto it = manifesti.begin(); it != manifesti.end(); ++it) {
        // The file object dies at the end of each pass, which closes it and flushes its bytes
        // before the generator starts.
        QFile f(dir.filePath("m/" + it.key()));
        f.open(QIODevice::WriteOnly);
        f.write(it.value());
    }
    for (auto it = files.begin(); it != files.end(); ++it) {
        QFile f(dir.filePath("f/" + it.key()));
        f.open(QIODevice::WriteOnly);
        f.write(it.value());
    }
    QProcess p;
    // QRV_BINARY_DIR must name the build folder: the tests run the generator built there.
    p.start(qEnvironmentVariable("QRV_BINARY_DIR") + "/tools/defgen/qrv_defgen",
            QStringList{dir.filePath("m"), dir.filePath("f"), dir.filePath("out")} + altri);
    // Waits at most 30 seconds for the generator to end; its code and error text are read after
    // that.
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

// Two lines opening a manifest that a test completes with its columns. The number 150 is the one
// the index entries of these tests file the description under.
const QByteArray kTesta = "idres 150\nglobale FileDBF=tabella_prova\n";

} // namespace

TEST(DefGen, RefusesManifestsThatBreakTheLoaderRules)
{
    // The manifest is the whole input and errore a part of the message expected, so that the rest
    // of the wording can change without touching the table.
    struct Caso {
        const char* nome;
        QByteArray manifesto;
        const char* errore;
    };
    // Columns read as name, type, length, input type, mask id and caption, with "-" for a value
    // not given. A few cases sit just past a limit: the long table name has 29 characters against
    // the 28 allowed, and in the last case the euro sign passes because Windows-1252 has it, while
    // U+2603, which it lacks, is the one named. Cases that need another number or table name write
    // their own head instead of kTesta.
    const std::vector<Caso> casi{
        {"maiuscole", kTesta + "key1 A 16 - 0\nNome A 5 1 101\n", "nome colonna non valido: Nome"},
        {"riservato", kTesta + "key1 A 16 - 0\ncheck A 5 1 101\n", "nome colonna riservato: check"},
        {"testo senza lunghezza", kTesta + "key1 A 16 - 0\ncampo A - 1 101\n", "lunghezza di almeno 1"},
        {"tipo input", kTesta + "key1 A 16 - 0\ncampo A 5 17 101\n", "tipo input non ammesso: 17"},
        {"tipo campo", kTesta + "key1 A 16 - 0\ncampo X 5 1 101\n", "tipo campo non valido: X"},
        {"maschera doppia", kTesta + "key1 A 16 - 0\na A 5 1 101\nb A 5 1 101\n", "id maschera 101"},
        {"colonna doppia", kTesta + "key1 A 16 - 0\na A 5 1 101\na A 5 1 102\n", "colonna duplicata: a"},
        {"sezione senza stato", "idres 12\nglobale FileDBF=q12\nkey1 A 16 - 0\nultmoddate A 12 - 0\nusername A 30 - 0\n",
         "vuole la colonna newstatus"},
        {"frontespizio", "idres 3\nglobale FileDBF=fd\nkey1 A 16 - 0\nnewstatus A 1 - 0\nultmoddate A 1 - 0\n"
                         "username A 1 - 0\nstatosq A 100 - 0\n",
         "vuole la colonna relazsq"},
        {"tabella lunga", "idres 150\nglobale FileDBF=abcdefghijklmnopqrstuvwxyz123\nkey1 A 16 - 0\n",
         "oltre 28 caratteri"},
        {"tabella non valida", "idres 150\nglobale FileDBF=1tabella\nkey1 A 16 - 0\n", "FileDBF mancante o non valido"},
        {"fonte sconosciuta", kTesta + "key1 A 16 - 0\ncampo A 5 1 101\nfonte 2024\n", "fonte: attesa una di"},
        {"fonte 2025 senza indirizzo", kTesta + "key1 A 16 - 0\ncampo A 5 1 101\nfonte 2025\n", "manca l'indirizzo"},
        {"fonte orfana", kTesta + "fonte 2026\nkey1 A 16 - 0\n", "va subito dopo"},
        {"carattere", kTesta + "key1 A 16 - 0\na A 5 1 101 Costo \xE2\x82\xAC \xE2\x98\x83\n", "U+2603"},
    };
    for (const auto& c : casi) {
        // A new folder for each case, so no manifest of an earlier one is read with it.
        QTemporaryDir dir;
        const auto e = genera(dir, {{"prova.res.txt", c.manifesto}});
        EXPECT_EQ(e.codice, 1) << c.nome;
        // The table's texts are UTF-8 in the source and are decoded as such before the search; a
        // case that fails prints what the generator really said.
        EXPECT_TRUE(e.errori.contains(QString::fromUtf8(c.errore))) << c.nome << ": " << e.errori.toStdString();
    }
}

TEST(DefGen, RefusesAnIndexNamingADescriptionThatIsNotShipped)
{
    QTemporaryDir dir;
    // Entry 150 has its manifest and entry 151 has none, so the message must name 151 and its
    // file.
    const auto e = genera(dir, {{"prova.res.txt", kTesta + "key1 A 16 - 0\n"}},
                          {{"P.INF", "[150]\r\nFileRes=prova.res\r\n[151]\r\nFileRes=manca.res\r\n"}});
    EXPECT_EQ(e.codice, 1);
    EXPECT_TRUE(e.errori.contains("[151] nomina un file non spedito: manca.res")) << e.errori.toStdString();
}

TEST(DefGen, WritesTheDescriptionInWindows1252WithTheManifestStamp)
{
    QTemporaryDir dir;
    // The manifest holds both kinds of comment, a line of its own and the tail of a column, and
    // two characters outside ASCII. The parts after the caption are split by bars: first the
    // description, then further keys for the column.
    const auto e = genera(dir,
                          {{"prova.res.txt", kTesta + "globale Titolo=Qualità\n# commento\n"
                                                      "key1 A 16 - 0   Codice fiscale  # nota non spedita\n"
                                                      "importo N - 4 101 Importo € | descrizione | Obbligatorio=1\n"}},
                          {{"P.INF", "[150]\r\nFileRes=prova.res\r\n"}});
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    QFile f(dir.filePath("out/prova.res"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // Searched in the raw bytes, before any decoding: "à" must be the single byte E0 and, below,
    // the euro sign the single byte 80. Output left in UTF-8 would fail here.
    EXPECT_TRUE(b.contains("Titolo=Qualit\xE0\r\n"));
    EXPECT_TRUE(b.contains("Caption=Importo \x80\r\n"));
    EXPECT_FALSE(b.contains("nota"));
    // The first fourteen lines are compared whole, which fixes the order of keys and the blank
    // line between sections. Posizione counts the columns from 1 in the manifest's order, and the
    // "-" of key1 leaves TipoInput out altogether.
    EXPECT_EQ(qrv::fromCp1252(b).split("\r\n").mid(0, 14),
              (QStringList{"[globale]", "FileDBF=tabella_prova", "Titolo=Qualità", "", "[key1]", "Posizione=1",
                           "TipoCampo=A", "LenCampo=16", "IdMask=0", "Caption=Codice fiscale", "", "[importo]",
                           "Posizione=2", "TipoCampo=N"}));
    // The amount gives no length in the manifest ("N - 4"), and the generator writes 15 for it.
    EXPECT_TRUE(b.contains("LenCampo=15\r\nTipoInput=4\r\nIdMask=101\r\n"));
    EXPECT_TRUE(b.contains("Descrizione=descrizione\r\nObbligatorio=1\r\n"));
    // The database layer replaces a stored definition only with one of a newer stamp. A file
    // stamped with the time of the build would look newer after each build, even with its manifest
    // unchanged.
    EXPECT_EQ(QFileInfo(f).lastModified(), QFileInfo(dir.filePath("m/prova.res.txt")).lastModified());
    EXPECT_TRUE(QFile::exists(dir.filePath("out/P.INF")));
    EXPECT_TRUE(QFile::exists(dir.filePath("out/qrv_definizioni.h")));
}

namespace {

// A section of two model lines, mapped; its index entry.
const QByteArray kSezione = "idres 12\nglobale FileDBF=qrv_qa\nglobale Titolo=Quadro QA\nsigla QA\nversione 7.6.3\n"
                            "mappa qrv-2025-QA\n"
                            "key1 A 16 - 0\n"
                            "rigo QA1 Ricavi\n"
                            "qa001001 N - 4 101 Importo\n"
                            "qa001002 A 1 12 102 Casella\n"
                            "rigo QA2 Altri dati\n"
                            "qa002001 D - 7 103 Data\n"
                            "qa002002 N - 4 104 Non trasmesso | | | -\n"
                            "qa002003n N - 4 105 Colonna fuori schema | | | QA002003 VP\n"
                            "pagina Campi del programma\n"
                            "nota A 30 1 106 Nota\n"
                            "newstatus A 10 - 0\nultmoddate A 12 - 0\nusername A 30 - 0\n";
// The entry's number must be the manifest's idres, and FileRes the manifest's name without ".txt".
const QByteArray kIndice = "[12]\r\nFileRes=qrv-2025-qa.res\r\n";

// Decodes an output from Windows-1252, so that expectations can be written as plain text. A file
// that cannot be opened reads as an empty text.
QString leggi(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return qrv::fromCp1252(f.readAll());
}

} // namespace

TEST(DefGen, ASectionGivesItsLayoutMapAndTree)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("a"));
    QFile albero(dir.filePath("a/QRV-2025-SQ.MSK.txt"));
    ASSERT_TRUE(albero.open(QIODevice::WriteOnly));
    // In each entry the first number becomes Value and the second IdRes; the name and the
    // description stand on either side of the bar.
    albero.write("gruppo Quadri\n502 12 QA | Quadro di prova\n999 0 AU | Anagrafica\n");
    // Closed before the run, or the generator could find the file still without its text.
    albero.close();
    const auto e = genera(dir, {{"qrv-2025-qa.res.txt", kSezione}}, {{"QRV-2025.INF", kIndice}},
                          {"--albero", albero.fileName()});
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    // The manifest does not name its layout: the generator adds the key, taking the name from the
    // manifest's own.
    EXPECT_TRUE(leggi(dir.filePath("out/qrv-2025-qa.res")).contains("FileMSK=qrv-2025-qa.msk\r\n"));
    // The map: codes from the names, formats from the types; "-" left out,
    // an explicit code for a name outside the pattern; column numbers as "select *".
    EXPECT_EQ(leggi(dir.filePath("out/qrv-2025-QA.DEF")),
              "QA001001|2|NU|\r\nQA001002|3|CB|\r\nQA002001|4|D|\r\nQA002003|6|VP|\r\n");
    // The layout: one labelled line per model line, one marker per placeable
    // field in the columns' order, the version kept beside the pages.
    const QString msk = leggi(dir.filePath("out/qrv-2025-qa.msk"));
    EXPECT_TRUE(msk.contains("[Pagina 1]\r\nTitolo=Quadro QA\r\n###\r\n~QA1~ Ricavi\r\n")) << msk.toStdString();
    // The model's lines keep the manifest's order on the page.
    EXPECT_LT(msk.indexOf("~QA1~"), msk.indexOf("~QA2~"));
    // a page of the program's own fields is under no line of the model
    const QString programma = msk.mid(msk.indexOf("[Pagina 2]"));
    // The six spaces stand where a field of the model has its line's label.
    EXPECT_TRUE(programma.startsWith("[Pagina 2]\r\nTitolo=Campi del programma\r\n###\r\n      ")) << msk.toStdString();
    EXPECT_FALSE(programma.contains("~QA")) << msk.toStdString();
    // The colon is the field marker. The six are the columns with mask ids 101 to 106; key1,
    // newstatus, ultmoddate and username have id 0 and get none. A colon in a caption would add a
    // false one, which is why the next test wants such captions refused.
    EXPECT_EQ(msk.count(':'), 6);
    EXPECT_TRUE(msk.contains("[Versione]\r\nVersione=7.6.3\r\n"));
    EXPECT_EQ(leggi(dir.filePath("out/QRV-2025-SQ.MSK")),
              "[Quadri]\r\nName1=QA\r\nDescr1=Quadro di prova\r\nValue1=502\r\nIdRes1=12\r\n"
              "Name2=AU\r\nDescr2=Anagrafica\r\nValue2=999\r\nIdRes2=0\r\n");
    const QString h = leggi(dir.filePath("out/qrv_definizioni.h"));
    // One row ties together the section's number, its short name, version, layout, map and table;
    // the map's name is given without its extension.
    EXPECT_TRUE(h.contains("{12, \"QA\", \"7.6.3\", \"qrv-2025-qa.msk\", \"qrv-2025-QA\", \"qrv_qa\"}")) << h.toStdString();
}

TEST(DefGen, RefusesSectionsThatCannotBeLaidOutOrFiled)
{
    // Each case replaces da with a in the accepted section; indice is the index to run with, since
    // one case is wrong there and not in the manifest.
    struct Caso {
        const char* nome;
        QByteArray da, a;
        QByteArray indice;
        const char* errore;
    };
    // The duplicate code shows that explicit codes are checked against derived ones too: QA001001
    // is written nowhere else in the section, it comes from the column name qa001001. In the first
    // case nota is given a format but no code, and its name does not yield one.
    const std::vector<Caso> casi{
        {"colonna senza codice", "nota A 30 1 106 Nota\n", "nota A 30 1 106 Nota | | | AN\n", kIndice,
         "colonna mappata senza codice di 8 caratteri: nota"},
        {"codice corto", "| | | QA002003 VP", "| | | QA0023 VP", kIndice, "colonna mappata senza codice di 8 caratteri"},
        {"codice di un altro quadro", "| | | QA002003 VP", "| | | RF002003 VP", kIndice,
         "il codice RF002003 non è del quadro QA"},
        {"codice doppio", "| | | QA002003 VP", "| | | QA001001 VP", kIndice, "codice QA001001 già dato a qa001001"},
        {"marcatore nella caption", "Importo\n", "Importo: totale\n", kIndice, "caption con caratteri riservati"},
        {"rigo con marcatore", "rigo QA1 Ricavi", "rigo QA1 Ricavi~totale", kIndice, "testo del rigo QA1"},
        {"fuori indice", "", "", "[3]\r\nFileRes=qrv-2025-fd.res\r\n", "il quadro 12 manca dall'indice"},
    };
    for (const auto& c : casi) {
        QTemporaryDir dir;
        QByteArray m = kSezione;
        // With da empty the section stays as it is, and the fault lies in the index alone.
        if (!c.da.isEmpty())
            m.replace(c.da, c.a);
        const auto e = genera(dir, {{"qrv-2025-qa.res.txt", m}}, {{"QRV-2025.INF", c.indice}});
        EXPECT_EQ(e.codice, 1) << c.nome;
        EXPECT_TRUE(e.errori.contains(QString::fromUtf8(c.errore))) << c.nome << ": " << e.errori.toStdString();
    }
}

TEST(DefGen, RefusesProductCodeNamingWhatNoManifestDefines)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("src/quadri"));
    // Writes the single source file anew at each call; truncating it keeps nothing of the text
    // before, and the file is closed on return, ahead of the run. It lies in a subfolder of the
    // one handed to "--codice", so the search must go down into folders.
    auto sorgente = [&](const char* testo) {
        QFile f(dir.filePath("src/quadri/qa.cpp"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(testo);
    };
    const QStringList codice{"--codice", dir.filePath("src")};
    // Mask ids 101, 103 and 104 and the column qa002003n are all in the section. The unknown
    // column is named in a comment, which must not count as a use.
    sorgente("double a = GetIdMaskAsFloat(101);\nSetIdMaskReadOnlyRange(103, 104, true);\n"
             "auto v = d.Valore(0, QStringLiteral(\"qa002003n\"));  // \"qa999999\" in a comment\n");
    auto e = genera(dir, {{"qrv-2025-qa.res.txt", kSezione}}, {{"QRV-2025.INF", kIndice}}, codice);
    EXPECT_EQ(e.codice, 0) << e.errori.toStdString();

    sorgente("double a = GetIdMaskAsFloat(4242);\nSetIdMaskAsString(101, x);\nauto v = QStringLiteral(\"qa009009\");\n");
    e = genera(dir, {{"qrv-2025-qa.res.txt", kSezione}}, {{"QRV-2025.INF", kIndice}}, codice);
    EXPECT_EQ(e.codice, 1);
    EXPECT_TRUE(e.errori.contains("qa.cpp:1: id maschera 4242 non definito da nessun manifesto")) << e.errori.toStdString();
    EXPECT_TRUE(e.errori.contains("qa.cpp:3: colonna qa009009 non definita da nessun manifesto"));
    EXPECT_FALSE(e.errori.contains("qa.cpp:2"));
}

namespace {

// A box list in the model's columns, with the boxes the next edition added
// for its own year beside it.
const QByteArray kCaselle = "code\tsection\tline\tcolumn\tpage\tcells\tright_aligned\tformat\tdescription\n"
                            "QA001001\tQA\tQA1\t1\t1\t0\t1\tNP\tRicavi\n"
                            "QA001002\tQA\tQA1\t2\t1\t0\t0\tCB\tCasella\n"
                            "QA002001\tQA\tQA2\t1\t1\t0\t0\tDT\tData\n"
                            "QA002003\tQA\tQA2\t3\t1\t0\t1\tVP\tQuota\n"
                            "QA003001\tQA\tQA3\t1\t1\t0\t0\tN1\tTipo\n"
                            "QA004001\tQA\tQA4\t1\t1\t10\t0\tAN\tDescrizione\n"
                            "QA005001\tQA\tQA5\t1\t1\t0\t1\tNP\tAliquota ridotta\n";

// Writes the box list and, beside it, the list of boxes belonging to the next edition. Just the
// first is named on the command line: the generator finds the other in the same folder. In that
// one "#" opens a comment and "QA005*" takes in every code with that beginning, here QA005001.
Esito controllaSulModello(const QTemporaryDir& dir, const QByteArray& manifesto, const QStringList& altri = {})
{
    QDir().mkpath(dir.filePath("modello"));
    QFile l(dir.filePath("modello/caselle.tsv"));
    l.open(QIODevice::WriteOnly);
    l.write(kCaselle);
    l.close();
    QFile s(dir.filePath("modello/solo-2026.txt"));
    s.open(QIODevice::WriteOnly);
    s.write("# the reduced rate\nQA005*\n");
    s.close();
    return genera(dir, {{"qrv-2025-qa.res.txt", manifesto}}, {{"QRV-2025.INF", kIndice}},
                  QStringList{"--modello", dir.filePath("modello/caselle.tsv")} + altri);
}

// The section above with a share that keeps its decimals: it files what the list has.
QByteArray sezioneSulModello()
{
    QByteArray m = kSezione;
    // Input type 4 rounds, and the list's box for this code, VP, holds decimals. Left at 4 the
    // section would be refused, as one of the cases below shows.
    m.replace("qa002003n N - 4 105", "qa002003n N - 2 105");
    return m;
}

} // namespace

TEST(DefGen, ChecksEveryFiledCodeAgainstTheModelsBoxList)
{
    struct Caso {
        const char* nome;
        QByteArray da, a;
        const char* errore;  // nullptr: accepted
    };
    // The unchanged section passes although its derived formats are not spelt as in the list: NU
    // meets a box NP, and D a box DT. A 2025 source admits a code absent from the list, whether it
    // follows the column or the model line above it, but does not admit a box reserved to the next
    // edition. A one-digit box takes a text of input type 23, and refuses the same five characters
    // with type 1.
    const std::vector<Caso> casi{
        {"pulito", "", "", nullptr},
        {"codice sbagliato", "| | | QA002003 VP", "| | | QA002004 VP",
         "qrv-2025-qa.res.txt:14: colonna qa002003n, codice QA002004: codice assente dall'elenco"},
        {"importo in una casella di una cifra", "Importo\n", "Importo | | | QA003001 N1\n",
         "colonna qa001001, codice QA003001: casella N1 del modello, un codice di 1 cifra da un campo importo"},
        {"casella non negativa da un campo con segno", "qa001001 N - 4 101", "qa001001 N - 5 101",
         "casella NP del modello, un importo non negativo da un campo con segno (tipo input 5)"},
        {"formato", "Importo\n", "Importo | | | N2\n", "codice QA001001: formato N2, la casella del modello è NP"},
        {"testo oltre le celle", "Nota\n", "Nota | | | QA004001 AN\n",
         "un testo di 30 caratteri in una casella di 10"},
        {"quota da un campo arrotondato", "qa002003n N - 2 105", "qa002003n N - 4 105",
         "un valore con decimali da un campo che arrotonda"},
        {"casella del modello successivo, anche con una fonte 2025", "nota A 30 1 106 Nota\n",
         "nota N - 4 106 Nota | | | QA005001 NP\nfonte 2025 https://esempio.it/qa5\n",
         "codice QA005001: casella aggiunta dal modello successivo"},
        {"codice da un testo libero", "nota A 30 1 106 Nota\n", "nota A 5 1 106 Tipo | | | QA003001 N1\n",
         "un codice di 1 cifra da un testo di 5 caratteri"},
        {"codice scelto da un elenco", "nota A 30 1 106 Nota\n", "nota A 5 23 106 Tipo | | | QA003001 N1\n", nullptr},
        {"codice di una fonte 2025 sulla colonna", "| | | QA002003 VP", "| | | QA002004 VP\nfonte 2025 https://esempio.it/qa2",
         nullptr},
        {"codice di una fonte 2025 sul rigo", "rigo QA2 Altri dati\nqa002001 D - 7 103 Data\n",
         "rigo QA2 Altri dati\nfonte 2025 https://esempio.it/qa2\nqa002001 N - 4 103 Data | | | QA002009 NU\n", nullptr},
    };
    for (const auto& c : casi) {
        QTemporaryDir dir;
        QByteArray m = sezioneSulModello();
        if (!c.da.isEmpty()) {
            // If the text to replace were no longer in the section, the case would quietly run on
            // the unchanged manifest; this stops the test instead.
            ASSERT_TRUE(m.contains(c.da)) << c.nome;
            m.replace(c.da, c.a);
        }
        const auto e = controllaSulModello(dir, m);
        if (!c.errore) {
            EXPECT_EQ(e.codice, 0) << c.nome << ": " << e.errori.toStdString();
            continue;
        }
        EXPECT_EQ(e.codice, 1) << c.nome;
        EXPECT_TRUE(e.errori.contains(QString::fromUtf8(c.errore))) << c.nome << ": " << e.errori.toStdString();
        // One line of errors and no more: a single fault must not bring further messages with it.
        EXPECT_EQ(e.errori.count('\n'), 1) << c.nome << ": " << e.errori.toStdString();
    }
    // A manifest left out of the check is not read against the list.
    QTemporaryDir dir;
    QByteArray m = sezioneSulModello();
    m.replace("| | | QA002003 VP", "| | | QA002004 VP");
    // The same wrong code that the table above sees refused passes here, because "--salta" names
    // its manifest.
    EXPECT_EQ(controllaSulModello(dir, m, {"--salta", "qrv-2025-qa.res.txt"}).codice, 0);
}

TEST(DefGen, ReportsWhereEachSectionsLinesComeFrom)
{
    QTemporaryDir dir;
    QByteArray m = sezioneSulModello();
    // A 2026 source needs no address, unlike a 2025 one, and it does not confirm the line for
    // 2025. QA2 is left without a source, to be counted apart.
    m.replace("rigo QA1 Ricavi\n", "rigo QA1 Ricavi\nfonte 2026\n");
    const auto e = controllaSulModello(dir, m, {"--provenienze", dir.filePath("provenienze.txt")});
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    // The section has two lines, one with a 2026 source and one with none, so both are listed as
    // unconfirmed. The last row compares with the box list: it has lines QA1 to QA5 and the map
    // files codes of the first two, which leaves three, the next edition's QA5 among them.
    EXPECT_EQ(leggi(dir.filePath("provenienze.txt")),
              "qrv-2025-qa.res.txt [QA]: 2 righi (2026 1, non indicata 1)\n"
              "  non confermati per il 2025: QA1 (2026), QA2 (non indicata)\n"
              "  righi del modello che la mappa non trasmette (3): QA3, QA4, QA5\n");
}
