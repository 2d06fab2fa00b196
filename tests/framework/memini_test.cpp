// Memory INI files: reading by section and key without regard to case, the
// order and repetition of sections, typed reads, and saving to the file.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/memini.h"
#include "framework/services.h"
#include "helpers.h"

TEST(MemIni, ReadsSectionsAndKeysWithoutRegardToCase)
{
    TMemIniFile ini;
    ini.SetText(QStringLiteral("prima riga fuori sezione\r\n[Globale]\r\n  Chiave = valore con spazi  \r\n;commento\r\n"
                               "riga senza uguale\r\n\r\n[Database]\nServer=localhost\n[globale]\nChiave=seconda\n"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Globale", "Database", "globale"}));
    EXPECT_EQ(ini.ReadString("GLOBALE", "chiave", "x"), "valore con spazi");  // the first of a repeated section
    EXPECT_EQ(ini.ReadSection("globale"), QStringList{"Chiave"});
    EXPECT_EQ(ini.ReadSectionValues("globale"), (QStringList{"Chiave=valore con spazi", "riga senza uguale"}));
    EXPECT_TRUE(ini.ValueExists("database", "SERVER"));
    EXPECT_FALSE(ini.ValueExists("database", "porta"));
    EXPECT_EQ(ini.ReadString("nessuna", "k", "predefinito"), "predefinito");
}

TEST(MemIni, TypedReadsFallBackToTheDefault)
{
    TMemIniFile ini;
    ini.SetText("[s]\nn=42\nh=$1F\nneg=-7\nt=True\nb0=0\nb1=1\nvuoto=\n");
    EXPECT_EQ(ini.ReadInteger("s", "n", 0), 42);
    EXPECT_EQ(ini.ReadInteger("s", "h", 0), 31);
    EXPECT_EQ(ini.ReadInteger("s", "neg", 0), -7);
    EXPECT_EQ(ini.ReadInteger("s", "t", 5), 5);  // not a number
    EXPECT_EQ(ini.ReadInteger("s", "vuoto", 9), 9);
    EXPECT_FALSE(ini.ReadBool("s", "b0", true));
    EXPECT_TRUE(ini.ReadBool("s", "b1", false));
    EXPECT_TRUE(ini.ReadBool("s", "t", true));  // "True" is no number: the default
    EXPECT_FALSE(ini.ReadBool("s", "t", false));
}

TEST(MemIni, WritesGoToTheEndAndSaveToTheFile)
{
    QTemporaryDir dir;
    const QString nome = dir.filePath("impostazioni.txt");
    {
        TMemIniFile ini(nome);  // missing file: empty object
        EXPECT_TRUE(ini.ReadSections().isEmpty());
        ini.WriteBool("Globale", "EseguiBackup", true);
        ini.WriteString("Database", "Server", "l'anno \"x\" è");
        ini.WriteInteger("globale", "Giorni", 15);  // same section, other case
        ini.UpdateFile();
    }
    TMemIniFile letto(nome);
    EXPECT_EQ(letto.ReadSections(), (QStringList{"Globale", "Database"}));
    EXPECT_EQ(letto.ReadString("Globale", "EseguiBackup", ""), "1");
    EXPECT_EQ(letto.ReadInteger("globale", "giorni", 0), 15);
    EXPECT_EQ(letto.ReadString("database", "server", ""), "l'anno \"x\" è");

    letto.EraseSection("globale");
    letto.DeleteKey("Database", "Server");
    EXPECT_EQ(letto.ReadSections(), QStringList{"Database"});
    EXPECT_TRUE(letto.ReadSection("Database").isEmpty());
}

TEST(MemIni, DecodesUtf8AndFallsBackToWindows1252)
{
    EXPECT_EQ(TMemIniFile::DecodeBytes("\xEF\xBB\xBFpi\xC3\xB9"), QString::fromUtf8("più"));
    EXPECT_EQ(TMemIniFile::DecodeBytes("pi\xF9"), QString::fromUtf8("più"));
}

TEST(MemIni, OpenWaitsForAFileInUseAndUpdateOfNothingIsSaved)
{
    QTemporaryDir dir;
    const QString nome = dir.filePath("apps.txt");
    auto& slot = qrv::services().CheckFileInUso;
    const auto prima = slot;
    slot = [](const QString&, const QStringList&) { return false; };  // stays in use
    EXPECT_EQ(OpenMemIniFile(nome), nullptr);
    slot = [](const QString&, const QStringList&) { return true; };
    auto ini = OpenMemIniFile(nome);
    ASSERT_NE(ini, nullptr);
    ini->WriteString("App", "Versione", "1.0");
    EXPECT_TRUE(UpdateMemIniFile(ini.get()));
    EXPECT_TRUE(UpdateMemIniFile(nullptr));
    slot = prima;
    SetMemIniFile(ini.get(), "[Altro]\nk=v");
    EXPECT_EQ(ini->ReadSections(), QStringList{"Altro"});
    EXPECT_EQ(TMemIniFile(nome).ReadString("App", "Versione", ""), "1.0");
}
