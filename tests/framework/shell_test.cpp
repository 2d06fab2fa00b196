// Starting a program and waiting for it, finding, counting and ending running
// programs: the real processes of this machine, under names of their own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "framework/shell.h"
#include "platform/dialogs.h"
#include "platform/processes.h"

namespace {

// Small shell scripts and renamed copies of sleep, made in a temporary folder, play the programs
// under test. Scripts report through files that the tests read or wait for, and the copies are
// recognised by their name or path. EseguiEAttendi starts a program and waits within a time limit;
// qrv::startProgram hands back a process id at once, so those tests poll until the program is up
// before they count or end it.
QString scriptProva(const QTemporaryDir& dir, const QString& nome, const QByteArray& testo)
{
    const QString f = dir.filePath(nome);
    QFile file(f);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n" + testo);
    file.close();
    file.setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    return f;
}

QByteArray contenutoDi(const QString& f)
{
    QFile file(f);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy of `sleep` under a name no other process has.
QString copiaDiSleep(const QTemporaryDir& dir, const QString& suffisso)
{
    // The suffix separates the copies within one run, the process id those of test runs going on
    // at the same time.
    const QString nome = "qrvprova-" + suffisso + "-" + QString::number(QCoreApplication::applicationPid());
    const QString copia = dir.filePath(nome);
    if (!QFile::copy("/bin/sleep", copia))
        return QString();
    QFile::setPermissions(copia, QFile::ExeOwner | QFile::ReadOwner);
    return copia;
}

// Polls for at most 250 x 20 ms, about 5 seconds. Running out of time is not reported here; the
// caller's own count then fails.
void attendiAvvio(const QString& nome, int quanti = 1)
{
    for (int i = 0; i < 250 && GetNumeroProcessi(nome) < quanti; ++i)
        QThread::msleep(20);
}

TEST(EseguiEAttendi, PassaGliArgomentiSenzaShellEAttendeLaFine)
{
    QTemporaryDir dir;
    const QString uscita = dir.filePath("uscita.txt");
    // Prints its folder and each argument on a line of its own.
    const QString s = scriptProva(dir, "argomenti.sh", "pwd > \"" + uscita.toUtf8() +
                                                      "\"\nfor a in \"$@\"; do echo \"$a\" >> \"" +
                                                      uscita.toUtf8() + "\"; done\n");
    // Double quotes group "a b" into one argument, while single quotes stay in the text. A shell
    // would end the command at the semicolon, expand $IFS to blanks and create the file rotto.
    ASSERT_TRUE(EseguiEAttendi(s, "\"a b\" ;touch$IFS" + dir.filePath("rotto") + " '$HOME'", 10000, SW_HIDE));
    const QList<QByteArray> righe = contenutoDi(uscita).trimmed().split('\n');
    ASSERT_EQ(4, righe.size()) << contenutoDi(uscita).toStdString();
    EXPECT_EQ(dir.path().toUtf8(), righe[0]);  // the program's own folder
    EXPECT_EQ("a b", righe[1]);
    EXPECT_TRUE(righe[2].startsWith(";touch$IFS"));
    EXPECT_EQ("'$HOME'", righe[3]);  // no shell expanded it
    EXPECT_FALSE(QFile::exists(dir.filePath("rotto")));
}

TEST(EseguiEAttendi, UnProgrammaOltreIlTempoContinuaEDaWaitTimeout)
{
    QTemporaryDir dir;
    const QString copia = copiaDiSleep(dir, "lento");
    ASSERT_FALSE(copia.isEmpty());
    // The expectation must be set before the call that opens the dialog; none left pending
    // afterwards shows that it appeared.
    qrv::DialogService::instance().expect("WAIT_TIMEOUT");
    EXPECT_FALSE(EseguiEAttendi(copia, "30", 200, SW_HIDE));
    EXPECT_EQ(0, qrv::DialogService::instance().pendingExpectations());
    EXPECT_TRUE(ProgrammaInEsecuzione(copia));  // it goes on running
    EXPECT_TRUE(TerminaProgramma(copia));
    EXPECT_FALSE(ProgrammaInEsecuzione(copia));

    qrv::DialogService::instance().expect("Impossibile eseguire il programma");
    EXPECT_FALSE(EseguiEAttendi(dir.filePath("manca"), QString(), 1000, SW_HIDE));
    EXPECT_EQ(0, qrv::DialogService::instance().pendingExpectations());
}

TEST(Processi, ContaTrovaPerPercorsoETermina)
{
    QTemporaryDir dir;
    const QString copia = copiaDiSleep(dir, "conta");
    ASSERT_FALSE(copia.isEmpty());
    const QString nome = QFileInfo(copia).fileName();
    EXPECT_TRUE(TerminaProgramma(nome));  // none runs: true at once
    EXPECT_EQ(0, GetNumeroProcessi(nome));
    qint64 a = 0, b = 0;
    ASSERT_TRUE(qrv::startProgram(copia, {"30"}, QString(), &a));
    ASSERT_TRUE(qrv::startProgram(copia, {"30"}, QString(), &b));
    attendiAvvio(nome, 2);
    // The count ignores letter case and a final .EXE.
    EXPECT_EQ(2, GetNumeroProcessi(nome.toUpper() + ".EXE"));
    EXPECT_TRUE(ProgrammaInEsecuzione(nome));
    EXPECT_TRUE(ProgrammaInEsecuzione(copia));
    // With a folder given, the whole path must match, not just the file name.
    EXPECT_FALSE(ProgrammaInEsecuzione("/altra/cartella/" + nome));
    EXPECT_FALSE(TerminaProcessoId(QCoreApplication::applicationPid()));
    // Ending by id stops that one process, taking the count from 2 to 1; ending by name then stops
    // the other.
    EXPECT_TRUE(TerminaProcessoId(a));
    EXPECT_EQ(1, GetNumeroProcessi(nome));
    EXPECT_TRUE(TerminaProgramma(nome));
    EXPECT_EQ(0, GetNumeroProcessi(nome));
}

// A program asked to end gets the time to close what it holds; one that does
// not end is ended when that time is over.
TEST(Processi, TerminaChiedePrimaDiChiudere)
{
    QTemporaryDir dir;
    const QString chiuso = dir.filePath("chiuso.txt");
    const QString pronto = dir.filePath("pronto.txt");
    // The trap is set before the marker file is made, so once pronto exists the request can be
    // handled. The sleeps are short because the shell runs a trap only after its current command
    // ends.
    const QString educato = scriptProva(dir, "educato.sh",
                                   "trap 'echo salvato > \"" + chiuso.toUtf8() + "\"; exit 0' TERM\n"
                                   "touch \"" + pronto.toUtf8() + "\"\n"
                                   "while :; do sleep 0.05; done\n");
    // Ignores the request: only the end stops it.
    const QString testardo = scriptProva(dir, "testardo.sh",
                                    "trap '' TERM\ntouch \"" + pronto.toUtf8() + "\"\nwhile :; do sleep 0.05; done\n");
    for (const QString& s : {educato, testardo}) {
        SCOPED_TRACE(s.toStdString());
        // Both scripts use the same marker: one left by the first would let the second be ended
        // before its trap is set.
        QFile::remove(pronto);
        qint64 pid = 0;
        ASSERT_TRUE(qrv::startProgram("/bin/sh", {s}, QString(), &pid));
        for (int i = 0; i < 250 && !QFile::exists(pronto); ++i)
            QThread::msleep(20);
        ASSERT_TRUE(QFile::exists(pronto));
        // The polite script gets ample time to finish by itself; the stubborn one gets 300 ms, as
        // it will use up whatever it is given.
        EXPECT_TRUE(TerminaProcessoId(pid, s == educato ? 10000 : 300));
        // A wait of 0 only looks: the process must already be gone when TerminaProcessoId returns.
        EXPECT_TRUE(qrv::waitProcessEnd(pid, 0));
    }
    // Only the trap writes this text, so the first script ended through its own handler.
    EXPECT_EQ("salvato\n", contenutoDi(chiuso));
}

} // namespace
