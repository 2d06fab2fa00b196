#include "tests/database/systables_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/dbui.h"
#include "database/deffiles.h"
#include "database/resinfo.h"
#include "framework/events.h"
#include "framework/globals.h"

namespace qrvtest {

namespace {

std::vector<std::pair<int, int>> gEventi;

std::int32_t registra(std::uint32_t Msg, std::int32_t wParam, std::int32_t, THandleEventParams&)
{
    gEventi.emplace_back(int(Msg), wParam);
    return 0;
}

} // namespace

void FonteSpedita::aggiungi(int IdRes, const QString& NomeFile, const QString& Testo)
{
    file.insert(NomeFile.toLower(), Testo);
    file[QStringLiteral("qrv-2025.inf")] +=
        QStringLiteral("\r\n[%1]\r\nFileRes=%2\r\n").arg(IdRes).arg(NomeFile);
}

void DefTest::caricaDaMemoria()
{
    ImpostaFonteDefinizioni(&fonte_);
    ASSERT_TRUE(CreaResInfoList(PrgConf.NomeFileRes));
}

void DefTest::SetUp()
{
    DbTest::SetUp();
    if (HasFatalFailure() || IsSkipped())
        return;
    AzzeraPrgConf();
    auto& c = PrgConf;
    c.AppInfo.Sigla = QStringLiteral("QRV");
    c.AppInfo.Titolo = QStringLiteral("Società di Capitali - 2025");
    c.AppInfo.UserName = QStringLiteral("mario");
    c.AppInfo.NomeComputer = QStringLiteral("pc1");
    c.AppInfo.Build = QStringLiteral("25.0.1.0");
    c.NomeFileRes = QStringLiteral("QRV-2025.INF");
    const QString base = cartella_.path() + QLatin1Char('/');
    c.Dirs.ImportaDati = base + QStringLiteral("ImportaDati/");
    c.Dirs.Temp = base + QStringLiteral("Temp/");
    c.OldDirs.Dati = base + QStringLiteral("Dati/");
    for (const QString& d : {c.Dirs.ImportaDati, c.Dirs.Temp, c.OldDirs.Dati})
        QDir().mkpath(d);
    ASSERT_TRUE(InitLocks(tdb_->name()));
    InstallaServiziRisorse();
    gEventi.clear();
    GlobalHandleEvent = &registra;
}

void DefTest::TearDown()
{
    GlobalHandleEvent = nullptr;
    FreeResInfoList();
    ImpostaFonteDefinizioni(nullptr);
    DbTest::TearDown();
    AzzeraPrgConf();
}

QString DefTest::cartellaImporta() const
{
    return PrgConf.Dirs.ImportaDati;
}

QString DefTest::metti(const QString& nome, const QByteArray& dati, const QDateTime& quando)
{
    const QString path = cartellaImporta() + nome;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
    f.flush();  // the data first: a later write would move the time again
    f.setFileTime(quando, QFileDevice::FileModificationTime);
    f.close();
    return path;
}

void DefTest::memorizza(const QString& nome, const QString& testo, const QString& stamp)
{
    const QString t = GetNomeFileTabella(nome);
    ASSERT_TRUE(CreaFileTabella(t));
    ASSERT_TRUE(AggiornaFileTabella(t, nome, testo, stamp));
}

void DefTest::caricaDefinizioniSpedite()
{
    ASSERT_TRUE(AggiornaFileTabelleDiSistema());
    ASSERT_TRUE(CreaResInfoList(PrgConf.NomeFileRes));
}

std::vector<std::pair<int, int>>& DefTest::eventi()
{
    return gEventi;
}

int DefTest::conta(int evento) const
{
    int n = 0;
    for (const auto& e : gEventi)
        n += e.first == evento;
    return n;
}

} // namespace qrvtest
