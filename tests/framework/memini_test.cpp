// The installation's shared files as memory INI objects: the wait for a file
// in use, saving, and the values of a section.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/memini.h"
#include "framework/services.h"
#include "helpers.h"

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
    EXPECT_TRUE(ini->ReadSections().isEmpty());  // a missing file reads as empty
    ini->WriteString("App", "Versione", "1.0");
    ini->WriteString("Database", "Server", "l'anno \"x\" è");
    EXPECT_TRUE(UpdateMemIniFile(ini.get()));
    EXPECT_TRUE(UpdateMemIniFile(nullptr));
    slot = [](const QString&, const QStringList&) { return false; };
    EXPECT_FALSE(UpdateMemIniFile(ini.get()));
    slot = prima;

    auto letto = OpenMemIniFile(nome);
    ASSERT_NE(letto, nullptr);
    EXPECT_EQ(letto->ReadString("app", "VERSIONE", ""), "1.0");
    EXPECT_EQ(ReadSectionValues(*letto, "database"), QStringList{QString::fromUtf8("Server=l'anno \"x\" è")});
    SetMemIniFile(letto.get(), "[Altro]\nk=v\n[Altro]\nk=w");
    EXPECT_EQ(letto->ReadSections(), (QStringList{"Altro", "Altro"}));  // a repeated section stays listed
    EXPECT_EQ(letto->ReadString("altro", "k", ""), "v");
}
