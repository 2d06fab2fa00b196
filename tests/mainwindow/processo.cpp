#include "tests/mainwindow/processo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <csignal>
#include <iostream>
#include <string>

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/statosq.h"
#include "database/unidb.h"
#include "framework/globals.h"
#include "mainwindow/finestraprincipale.h"
#include "tests/mainwindow/ambiente.h"

namespace qrvtest {

ProcessoFinestra::ProcessoFinestra(const TestDatabase& db, qrv::DbEngine engine, const QString& azione, const QStringList& env)
    : p_(std::make_unique<QProcess>())
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QRV_HELPER_ACTION"), azione);
    e.insert(QStringLiteral("QRV_HELPER_ENGINE"), engine == qrv::DbEngine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("pg"));
    e.insert(QStringLiteral("QRV_HELPER_DATA"), db.dataFolder());
    e.insert(QStringLiteral("QRV_HELPER_DB"), db.name());
    for (const QString& kv : env)
        e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p_->setProcessEnvironment(e);
    p_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p_->start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=DISABLED_FinestraHelper.Run"), QStringLiteral("--gtest_also_run_disabled_tests")});
}

ProcessoFinestra::~ProcessoFinestra()
{
    if (p_->state() != QProcess::NotRunning) {
        send(QStringLiteral("exit"));
        if (!p_->waitForFinished(5000)) {
            p_->kill();
            p_->waitForFinished(5000);
        }
    }
}

bool ProcessoFinestra::waitFor(const QString& parola, int ms)
{
    QDeadlineTimer deadline(ms);
    const QString tag = QStringLiteral("@@") + parola;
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

void ProcessoFinestra::send(const QString& riga)
{
    p_->write((riga + QLatin1Char('\n')).toUtf8());
    p_->waitForBytesWritten(1000);
}

void ProcessoFinestra::kill9()
{
    ::kill(pid_t(p_->processId()), SIGKILL);
    p_->waitForFinished(5000);
}

} // namespace qrvtest

namespace {

QString env(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

void say(const char* parola)
{
    std::cout << "@@" << parola << std::endl;
}

TEST(DISABLED_FinestraHelper, Run)
{
    const QString azione = env("QRV_HELPER_ACTION");
    if (azione.isEmpty())
        GTEST_SKIP() << "run by the multi-process tests only";
    qrv::DialogService::instance().setMode(qrv::DialogMode::NonInteractive);
    const auto engine = env("QRV_HELPER_ENGINE") == QLatin1String("pg") ? qrv::DbEngine::PostgreSQL : qrv::DbEngine::SQLite;
    TServerParams params;
    QString why;
    ASSERT_TRUE(qrvtest::serverParams(engine, env("QRV_HELPER_DATA"), &params, &why)) << why.toStdString();
    TUniDB db;
    ASSERT_TRUE(db.ConnettiServer(params));
    ASSERT_TRUE(db.ConnettiDatabase(env("QRV_HELPER_DB")));
    SetUniDB(&db);
    qrvtest::ImpostaConfigurazione();
    qrvtest::FonteFinestra fonte;
    ASSERT_TRUE(qrvtest::PreparaDefinizioni(fonte, false, &why)) << why.toStdString();
    const QString cf = env("QRV_HELPER_CF");
    if (azione == QLatin1String("save_section")) {
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("qrv_2025_qt"), {QStringLiteral("key1")}, {cf}));
        ASSERT_TRUE(UpdateStatusSQ(10, cf));
        say("SAVED");
    } else if (azione == QLatin1String("hold_taxpayer")) {
        TLockIdentita id;
        id.NomeUtente = env("QRV_HELPER_USER");
        id.Computer = env("QRV_HELPER_COMPUTER");
        id.Sigla = QStringLiteral("QRV");
        id.Applicazione = QStringLiteral("Redditi SC");
        SetIdentitaLocks(id);
        ASSERT_TRUE(InitLocks(db.GetDatabase()));
        auto finestra = qrvtest::CreaFinestra();
        finestra->EditDichiarante->setText(cf);
        ASSERT_TRUE(finestra->ConvalidaDichiarante(false, true));
        say("TAKEN");
        std::string riga;
        while (std::getline(std::cin, riga))
            if (riga == "exit")
                break;
        finestra->close();
        MainForm = nullptr;
        finestra.reset();
        DoneLocks();
    }
    FreeResInfoList();
    ImpostaFonteDefinizioni(nullptr);
    SetUniDB(nullptr);
}

} // namespace
