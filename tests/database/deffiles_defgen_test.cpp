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

struct Esito {
    int codice = -1;
    QString errori;
};

Esito genera(const QTemporaryDir& dir, const QMap<QString, QByteArray>& manifesti,
             const QMap<QString, QByteArray>& files = {})
{
    QDir().mkpath(dir.filePath("m"));
    QDir().mkpath(dir.filePath("f"));
    for (auto it = manifesti.begin(); it != manifesti.end(); ++it) {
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
    p.start(qEnvironmentVariable("QRV_BINARY_DIR") + "/tools/defgen/qrv_defgen",
            {dir.filePath("m"), dir.filePath("f"), dir.filePath("out")});
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

const QByteArray kTesta = "idres 150\nglobale FileDBF=tabella_prova\n";

} // namespace

TEST(DefGen, RefusesManifestsThatBreakTheLoaderRules)
{
    struct Caso {
        const char* nome;
        QByteArray manifesto;
        const char* errore;
    };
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
        {"carattere", kTesta + "key1 A 16 - 0\na A 5 1 101 Costo \xE2\x82\xAC \xE2\x98\x83\n", "U+2603"},
    };
    for (const auto& c : casi) {
        QTemporaryDir dir;
        const auto e = genera(dir, {{"prova.res.txt", c.manifesto}});
        EXPECT_EQ(e.codice, 1) << c.nome;
        EXPECT_TRUE(e.errori.contains(QString::fromUtf8(c.errore))) << c.nome << ": " << e.errori.toStdString();
    }
}

TEST(DefGen, RefusesAnIndexNamingADescriptionThatIsNotShipped)
{
    QTemporaryDir dir;
    const auto e = genera(dir, {{"prova.res.txt", kTesta + "key1 A 16 - 0\n"}},
                          {{"P.INF", "[150]\r\nFileRes=prova.res\r\n[151]\r\nFileRes=manca.res\r\n"}});
    EXPECT_EQ(e.codice, 1);
    EXPECT_TRUE(e.errori.contains("[151] nomina un file non spedito: manca.res")) << e.errori.toStdString();
}

TEST(DefGen, WritesTheDescriptionInWindows1252WithTheManifestStamp)
{
    QTemporaryDir dir;
    const auto e = genera(dir,
                          {{"prova.res.txt", kTesta + "globale Titolo=Qualità\n# commento\n"
                                                      "key1 A 16 - 0   Codice fiscale  # nota non spedita\n"
                                                      "importo N - 4 101 Importo € | descrizione | Obbligatorio=1\n"}},
                          {{"P.INF", "[150]\r\nFileRes=prova.res\r\n"}});
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    QFile f(dir.filePath("out/prova.res"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.contains("Titolo=Qualit\xE0\r\n"));
    EXPECT_TRUE(b.contains("Caption=Importo \x80\r\n"));
    EXPECT_FALSE(b.contains("nota"));
    EXPECT_EQ(qrv::fromCp1252(b).split("\r\n").mid(0, 14),
              (QStringList{"[globale]", "FileDBF=tabella_prova", "Titolo=Qualità", "", "[key1]", "Posizione=1",
                           "TipoCampo=A", "LenCampo=16", "IdMask=0", "Caption=Codice fiscale", "", "[importo]",
                           "Posizione=2", "TipoCampo=N"}));
    EXPECT_TRUE(b.contains("LenCampo=15\r\nTipoInput=4\r\nIdMask=101\r\n"));
    EXPECT_TRUE(b.contains("Descrizione=descrizione\r\nObbligatorio=1\r\n"));
    EXPECT_EQ(QFileInfo(f).lastModified(), QFileInfo(dir.filePath("m/prova.res.txt")).lastModified());
    EXPECT_TRUE(QFile::exists(dir.filePath("out/P.INF")));
    EXPECT_TRUE(QFile::exists(dir.filePath("out/qrv_definizioni.h")));
}
