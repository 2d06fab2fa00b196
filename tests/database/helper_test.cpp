// The second process of the multi-process tests (see helper.h). It runs only
// when the test executable is started again with QRV_HELPER_ACTION set.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <csignal>
#include <iostream>
#include <string>

#include "database/dataapi.h"
#include "database/locks.h"
#include "tests/database/helper.h"

namespace qrvtest {

HelperProcess::HelperProcess(const TestDatabase& db, DbEngine engine, const QString& action, const QStringList& env)
    : p_(std::make_unique<QProcess>())
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QRV_HELPER_ACTION"), action);
    e.insert(QStringLiteral("QRV_HELPER_ENGINE"), engine == DbEngine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("pg"));
    e.insert(QStringLiteral("QRV_HELPER_DATA"), db.dataFolder());
    e.insert(QStringLiteral("QRV_HELPER_DB"), db.name());
    for (const QString& kv : env)
        e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p_->setProcessEnvironment(e);
    p_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p_->start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=DISABLED_DbHelper.Run"), QStringLiteral("--gtest_also_run_disabled_tests")});
}

HelperProcess::~HelperProcess()
{
    if (p_->state() != QProcess::NotRunning) {
        p_->kill();
        p_->waitForFinished(5000);
    }
}

bool HelperProcess::waitFor(const QString& word, int ms)
{
    QDeadlineTimer deadline(ms);
    const QString tag = QStringLiteral("@@") + word;
    while (!deadline.hasExpired()) {
        if (out_.contains(tag)) {
            out_.remove(0, out_.indexOf(tag) + tag.size());
            return true;
        }
        if (p_->state() == QProcess::NotRunning && p_->bytesAvailable() == 0)
            return false;
        p_->waitForReadyRead(50);
        out_ += QString::fromUtf8(p_->readAllStandardOutput());
    }
    return false;
}

void HelperProcess::send(const QString& line)
{
    p_->write((line + QLatin1Char('\n')).toUtf8());
    p_->waitForBytesWritten(1000);
}

void HelperProcess::kill9()
{
    ::kill(pid_t(p_->processId()), SIGKILL);
    p_->waitForFinished(5000);
}

qint64 HelperProcess::pid() const
{
    return p_->processId();
}

} // namespace qrvtest

namespace {

void say(const char* word)
{
    std::cout << "@@" << word << std::endl;
}

QString env(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

TEST(DISABLED_DbHelper, Run)
{
    const QString action = env("QRV_HELPER_ACTION");
    if (action.isEmpty())
        GTEST_SKIP() << "run by the multi-process tests only";
    const auto engine = env("QRV_HELPER_ENGINE") == QLatin1String("pg") ? qrv::DbEngine::PostgreSQL : qrv::DbEngine::SQLite;
    TServerParams params;
    QString why;
    ASSERT_TRUE(qrvtest::serverParams(engine, env("QRV_HELPER_DATA"), &params, &why)) << why.toStdString();
    TUniDB db;
    ASSERT_TRUE(db.ConnettiServer(params));
    ASSERT_TRUE(db.ConnettiDatabase(env("QRV_HELPER_DB")));
    SetUniDB(&db);
    if (action == QLatin1String("hold_write")) {
        ASSERT_TRUE(InizioTransazione());
        ASSERT_TRUE(db.EseguiSQL(env("QRV_HELPER_SQL"), QString(), true));
        say("READY");
        QThread::msleep(env("QRV_HELPER_MS").toUInt());
        ASSERT_TRUE(ConsolidaTransazione());
        FineTransazione();
        say("DONE");
    } else if (action == QLatin1String("hold_lock")) {
        TLockIdentita id;
        id.NomeUtente = env("QRV_HELPER_USER");
        id.Computer = env("QRV_HELPER_COMPUTER");
        id.Sigla = env("QRV_HELPER_SIGLA");
        id.Applicazione = env("QRV_HELPER_APP");
        SetIdentitaLocks(id);
        ASSERT_TRUE(InitLocks(db.GetDatabase()));
        const TLockType kind = TLockType(env("QRV_HELPER_KIND").toInt());
        ASSERT_TRUE(StartLock(env("QRV_HELPER_LOCK"), kind, env("QRV_HELPER_INFO"), false));
        say("TAKEN");
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line == "release") {
                EndLock(env("QRV_HELPER_LOCK"), kind);
                say("RELEASED");
            } else if (line == "exit") {
                break;
            }
        }
        DoneLocks();
    }
    SetUniDB(nullptr);
}

} // namespace
