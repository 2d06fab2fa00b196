#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/fileansi.h"
#include "platform/filelock.h"

TEST(FileAnsi, WholeFileBytesRoundTripAndListsByPattern)
{
    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    const QString f = dir.filePath("dati.BIN");
    ASSERT_TRUE(AnsiStringToFile(f, bytes));
    QByteArray letti;
    EXPECT_EQ(FileToAnsiString(f, letti), bytes);
    EXPECT_EQ(letti, bytes);
    ASSERT_TRUE(AnsiStringToFile(f, "corto"));  // replaces, no tail left
    EXPECT_EQ(FileToAnsiString(f, letti), QByteArray("corto"));

    for (const char* n : {"b.xml", "A.XML", ".nascosto.xml", "c.txt"})
        AnsiStringToFile(dir.filePath(n), "x");
    QDir(dir.path()).mkdir("cartella.xml");
    EXPECT_EQ(GetListaFile(dir.path() + "/*.xml"), (QStringList{dir.filePath("A.XML"), dir.filePath("b.xml")}));
    EXPECT_TRUE(GetListaFile(dir.path() + "/*.pdf").isEmpty());
    EXPECT_TRUE(GetListaFile(dir.filePath("manca") + "/*.xml").isEmpty());
}

TEST(FileAnsi, FileHeldByAnotherProgramIsNotTouchedBeforeStartUp)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("tenuto.txt");
    ASSERT_TRUE(AnsiStringToFile(f, "prima"));
    qrv::FileLock l(f);
    ASSERT_TRUE(l.lock());
    EXPECT_FALSE(AnsiStringToFile(f, "dopo"));
    QByteArray d;
    EXPECT_TRUE(FileToAnsiString(f, d).isEmpty());
    l.unlock();
    EXPECT_EQ(FileToAnsiString(f, d), QByteArray("prima"));
}
