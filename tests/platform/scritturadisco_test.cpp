// A full disk is named in the program's words, also when the device was
// told to write more than the disk took.
#include <gtest/gtest.h>

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

#include "platform/scritturadisco.h"

TEST(ScritturaDisco, DiscoPienoHaIlSuoNome)
{
    for (int codice : {ENOSPC, EDQUOT})
        EXPECT_EQ(MotivoErroreFile(codice), "Spazio su disco esaurito");

    // /dev/full refuses every write as a full disk does.
    QFile f("/dev/full");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray dati(1 << 20, 'x');
    EXPECT_FALSE(qrv::writeAll(f, dati));
    EXPECT_EQ(MotivoErroreFile(f), "Spazio su disco esaurito");
}

// A write the disk takes only in part (here the file size limit of the
// process) stops short without an error of its own; carried on, the device
// holds the system's reason instead of "Unknown error".
TEST(ScritturaDisco, ScritturaInterrottaDiceIlMotivo)
{
    QTemporaryDir dir;
    struct Limite {
        rlimit prima{};
        void (*segnale)(int) = nullptr;
        Limite()
        {
            ::getrlimit(RLIMIT_FSIZE, &prima);
            segnale = std::signal(SIGXFSZ, SIG_IGN);
            rlimit r = prima;
            r.rlim_cur = 100000;
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
        ~Limite()
        {
            ::setrlimit(RLIMIT_FSIZE, &prima);
            std::signal(SIGXFSZ, segnale);
        }
    } limite;
    QSaveFile f(dir.filePath("grande.bin"));
    f.setDirectWriteFallback(false);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_FALSE(qrv::writeAll(f, QByteArray(300000, 'x')));
    EXPECT_EQ(MotivoErroreFile(f), "il file ha raggiunto la dimensione massima consentita");
}
