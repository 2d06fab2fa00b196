#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/inifile.h"

TEST(MemIni, ReadsWritesWithoutRegardToCaseAndKeepsTheRest)
{
    TMemIniFile ini;
    ini.SetText("; commento\r\n[App]\r\nBaseDir=Norvestrande\\\r\nvuoto=\r\n\r\n[Upgrade]\r\nUrl=https://x/set.txt?a=b\r\n");
    EXPECT_EQ(ini.ReadString("app", "basedir", "d"), "Norvestrande\\");
    EXPECT_EQ(ini.ReadString("App", "vuoto", "d"), "");
    EXPECT_EQ(ini.ReadString("App", "manca", "d"), "d");
    EXPECT_EQ(ini.ReadString("UPGRADE", "Url", ""), "https://x/set.txt?a=b");
    EXPECT_TRUE(ini.SectionExists("upgrade"));
    EXPECT_TRUE(ini.ValueExists("App", "VUOTO"));
    EXPECT_EQ(ini.ReadSections(), QStringList({"App", "Upgrade"}));
    EXPECT_EQ(ini.ReadSection("App"), QStringList({"BaseDir", "vuoto"}));

    ini.WriteString("APP", "AppDir", "Fiscali");
    ini.WriteBool("Globale", "Attivo", true);
    ini.WriteInteger("Globale", "Giorni", 7);
    EXPECT_TRUE(ini.ReadBool("Globale", "Attivo", false));
    EXPECT_EQ(ini.ReadInteger("Globale", "Giorni", 0), 7);
    EXPECT_EQ(ini.ReadInteger("App", "BaseDir", -1), -1);
    EXPECT_FALSE(ini.ReadBool("App", "BaseDir", false));
    ini.EraseSection("upgrade");
    ini.DeleteKey("App", "vuoto");
    EXPECT_EQ(ini.GetText(), "; commento\n[App]\nBaseDir=Norvestrande\\\nAppDir=Fiscali\n\n[Globale]\nAttivo=1\nGiorni=7\n");
}

TEST(MemIni, FilesLoadAndSaveAtomically)
{
    QTemporaryDir dir;
    TMemIniFile ini(dir.filePath("a.ini"));
    EXPECT_TRUE(ini.Load());  // missing: empty
    ini.WriteString("S", "K", "città");
    EXPECT_TRUE(ini.UpdateFile());
    TMemIniFile letto(dir.filePath("a.ini"));
    ASSERT_TRUE(letto.Load());
    EXPECT_EQ(letto.ReadString("s", "k", ""), "città");

    QFile ansi(dir.filePath("b.ini"));
    ASSERT_TRUE(ansi.open(QIODevice::WriteOnly));
    ansi.write("[S]\nK=citt\xE0\n");
    ansi.close();
    TMemIniFile vecchio(dir.filePath("b.ini"));
    ASSERT_TRUE(vecchio.Load());
    EXPECT_EQ(vecchio.ReadString("S", "K", ""), "città");

    TMemIniFile nonScrivibile(dir.filePath("manca/c.ini"));
    EXPECT_FALSE(nonScrivibile.UpdateFile());
}
