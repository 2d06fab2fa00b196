// The real program, started as a process without a screen, checked through
// its event trace and dialog log.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/singleinstance.h"
#include "platform/system.h"

using namespace qrv;

namespace {

QString leggi(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Esito {
    int codice = -1;
    qint64 pid = 0;
    QString trace;
    QString dialoghi;
};

struct Programma {
    QTemporaryDir dir;
    QString root;
    Programma() { root = dir.path() + "/Norvestrande/Fiscali"; }

    QString schermo(int w, int h)
    {
        const QString f = dir.filePath(QStringLiteral("schermo-%1x%2.json").arg(w).arg(h));
        QFile file(f);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("{\"screens\":[{\"name\":\"s\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,\"dpi\":96,\"dpr\":1}]}")
                       .arg(w)
                       .arg(h)
                       .toUtf8());
        return "offscreen:configfile=" + f;
    }

    // Starts qrv and waits for its end, processing this process's events meanwhile.
    Esito avvia(const QStringList& args, const QString& piattaforma, std::function<void(QProcessEnvironment&)> env = {})
    {
        const QString trace = dir.filePath("trace.txt");
        const QString dialoghi = dir.filePath("dialoghi.txt");
        QFile::remove(trace);
        QFile::remove(dialoghi);
        QProcess p;
        auto e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", piattaforma);
        e.insert("QRV_ROOT", root);
        e.insert("QRV_CFG", dir.filePath("nessuno.cfg"));
        e.insert("QRV_REGISTRY", dir.filePath("registro.ini"));
        e.insert("QRV_EVENT_TRACE", trace);
        e.insert("QRV_DIALOG_LOG", dialoghi);
        e.remove("QRV_DIALOGS");
        if (env)
            env(e);
        p.setProcessEnvironment(e);
        p.start(qEnvironmentVariable("QRV_BINARY_DIR") + "/app/qrv", args);
        Esito r;
        if (!p.waitForStarted(10000))
            return r;
        r.pid = p.processId();
        QElapsedTimer t;
        t.start();
        while (!p.waitForFinished(20) && t.elapsed() < 60000)
            QCoreApplication::processEvents();
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.codice = p.exitCode();
        r.trace = leggi(trace);
        r.dialoghi = leggi(dialoghi);
        return r;
    }
};

} // namespace

TEST(Programma, StopsAtTheFirstStepNotBuiltThroughTheFailurePath)
{
    Programma prg;
    const Esito e = prg.avvia({}, prg.schermo(1024, 601));
    const QString dati = prg.root + "/Dati/";
    EXPECT_EQ(e.trace, "event\t1\tMSG_INIT_APP\t0\t0\t0\n"
                       "splash\t0\tCheck sistema operativo in corso...\n"
                       "splash\t5\tAttendere chiusura applicazione QLM\n"
                       "splash\t20\tCaricamento opzioni in corso...\n"
                       "splash\t30\tCheck connessione al server in corso...\n"
                       "splash\t0\tAttendere: tentativo di connessione al server "
                           + dati + " in corso...\n"
                       "splash\t100\tConnessione al server: " + dati + " verificata\n"
                       "splash\t40\tConnessione al server " + dati + " in corso...\n"
                       "splash\t50\tCreazione tabella locks\n"
                       "splash\t60\tVerifica database: Fiscali\n"
                       "splash\t70\tConnessione al database: Fiscali\n"
                       "event\t51\tMSG_FREE_SQ_FORM\t0\t0\t0\n"
                       "event\t3\tMSG_DONE_APP\t0\t0\t0\n");
    // One dialog: the error of the step that is not there yet, answered without waiting.
    const QStringList righe = e.dialoghi.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(righe.size(), 1) << e.dialoghi.toStdString();
    EXPECT_TRUE(righe[0].startsWith("kind=message\tcaption=Società di Capitali - 2025\tinstruction=Errore\t"
                                    "text=Eccezione generata dalla funzione: CreaTabellaImpostazioni\\n"));
    EXPECT_TRUE(righe[0].endsWith("mode=batch"));
    EXPECT_EQ(e.codice, 1);
    // The report is in the error log; this run's temporary folder is gone.
    const QString log = prg.root + "/Configs/ErrorLog_QRV_2025.txt";
    EXPECT_TRUE(QFileInfo(log).size() > 0);
    EXPECT_TRUE(QDir(QDir::tempPath())
                    .entryList({QStringLiteral("QRV2025-%1-%2-*").arg(currentUserName()).arg(e.pid)}, QDir::Dirs)
                    .isEmpty());
    for (const char* c : {"Configs/QRV", "Telematici/Società di Capitali - 2025", "Dati", "ControlliTelematici"})
        EXPECT_TRUE(QFileInfo(prg.root + '/' + c).isDir()) << c;
}

TEST(Programma, SmallScreenIsWarnedAboutAndBatchRunsNeverWait)
{
    Programma prg;
    // A real dialog presenter, but the batch export is requested: nothing may wait.
    const Esito e = prg.avvia({"/EXPOSV=TRUE", "/NOSPLASH"}, prg.schermo(1024, 600),
                              [](QProcessEnvironment& env) { env.insert("QRV_DIALOGS", "interactive"); });
    ASSERT_EQ(e.codice, 1);
    const QStringList righe = e.dialoghi.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(righe.size(), 2) << e.dialoghi.toStdString();
    EXPECT_TRUE(righe[0].contains("text=Questo programma è stato sviluppato per schermi con risoluzione minima di 1024x768."));
    for (const QString& r : righe)
        EXPECT_TRUE(r.endsWith("mode=batch"));
}

TEST(Programma, SecondStartEndsSilentlyWhileTheFirstRuns)
{
    Programma prg;
    SingleInstance prima(SingleInstance::key("qrv", currentUserName(), prg.root + "/"));
    ASSERT_TRUE(prima.acquire());
    int attivata = 0;
    QObject::connect(&prima, &SingleInstance::activationRequested, [&attivata] { ++attivata; });
    const Esito e = prg.avvia({}, prg.schermo(1280, 800));
    EXPECT_EQ(e.codice, 0);
    EXPECT_EQ(e.trace, "event\t1\tMSG_INIT_APP\t0\t0\t0\n"
                       "event\t51\tMSG_FREE_SQ_FORM\t0\t0\t0\n"
                       "event\t3\tMSG_DONE_APP\t0\t0\t0\n");
    EXPECT_TRUE(e.dialoghi.isEmpty()) << e.dialoghi.toStdString();
    QElapsedTimer t;
    t.start();
    while (attivata == 0 && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(attivata, 1);
}
