#include "tests/masks/engine/ambiente.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <libpq-fe.h>

#include "database/locks.h"
#include "database/unidb.h"
#include "framework/globals.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/maskform.h"

namespace qrvtest {

// ================================================================ definitions

FonteMaschere::FonteMaschere()
{
    QDir dir(qEnvironmentVariable("QRV_FIXTURES") + QStringLiteral("/masks"));
    for (const QString& n : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(n));
        if (f.open(QIODevice::ReadOnly))
            file.insert(n.toLower(), QString::fromUtf8(f.readAll()));
    }
}

namespace {
QString spedito(const QString& n)
{
    QDir dir(QStringLiteral(":/definizioni"));
    for (const QString& e : dir.entryList(QDir::Files))
        if (e.compare(n, Qt::CaseInsensitive) == 0) {
            QFile f(dir.filePath(e));
            if (f.open(QIODevice::ReadOnly))
                return QString::fromUtf8(f.readAll());
        }
    return QString();
}
} // namespace

bool FonteMaschere::Esiste(const QString& n)
{
    return file.contains(n.toLower()) || !spedito(n).isEmpty();
}

QString FonteMaschere::Testo(const QString& n)
{
    return file.contains(n.toLower()) ? file.value(n.toLower()) : spedito(n);
}

QString FonteMaschere::NomeTabella(const QString& n)
{
    return n.endsWith(QLatin1String(".msk"), Qt::CaseInsensitive) ? QStringLiteral("tbl_file_msk")
                                                                    : QStringLiteral("tbl_file_res");
}

// ================================================================ the callback

std::vector<Evento>& eventi()
{
    static std::vector<Evento> e;
    return e;
}

std::function<int(const Evento&)>& risposta()
{
    static std::function<int(const Evento&)> r;
    return r;
}

std::int32_t CallbackRegistra(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    Evento e{Msg, wParam, lParam, MaskFormCorrente()};
    eventi().push_back(e);
    return risposta() ? risposta()(e) : 0;
}

std::vector<std::uint32_t> codiciEventi()
{
    std::vector<std::uint32_t> c;
    for (const Evento& e : eventi())
        c.push_back(e.msg);
    return c;
}

// ================================================================ database

struct MaskTest::Db {
    QTemporaryDir dir;
    std::unique_ptr<TUniDB> db;
    TServerParams params;
    QString nome;
};

namespace {

bool parametri(qrv::DbEngine engine, const QString& cartella, TServerParams* out, QString* perche)
{
    TServerParams p;
    p.Engine = engine;
    if (engine == qrv::DbEngine::SQLite) {
        p.Server = cartella;
        *out = p;
        return true;
    }
    const QByteArray conninfo = qgetenv("QRV_TEST_PG");
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.constData(), &err);
    if (!opts) {
        *perche = QStringLiteral("QRV_TEST_PG is not a connection string");
        PQfreemem(err);
        return false;
    }
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString v = QString::fromUtf8(o->val);
        if (qstrcmp(o->keyword, "host") == 0)
            p.Server = v;
        else if (qstrcmp(o->keyword, "port") == 0)
            p.Port = v.toInt();
        else if (qstrcmp(o->keyword, "user") == 0)
            p.Utente = v;
        else if (qstrcmp(o->keyword, "password") == 0)
            p.Password = v;
    }
    PQconninfoFree(opts);
    *out = p;
    return true;
}

} // namespace

MaskTest::MaskTest() = default;
MaskTest::~MaskTest() = default;

void MaskTest::SetUp()
{
    if (GetParam() == qrv::DbEngine::PostgreSQL && qgetenv("QRV_TEST_PG").isEmpty()) {
        if (qgetenv("QRV_REQUIRE_PG") == "1")
            FAIL() << "QRV_REQUIRE_PG=1 but QRV_TEST_PG is not set";
        GTEST_SKIP() << "QRV_TEST_PG is not set";
    }
    db_ = std::make_unique<Db>();
    QString perche;
    ASSERT_TRUE(parametri(GetParam(), db_->dir.path(), &db_->params, &perche)) << perche.toStdString();
    db_->db = std::make_unique<TUniDB>();
    db_->db->SetLockTimeout(500);
    db_->db->SetRetryInterval(50);
    ASSERT_TRUE(db_->db->ConnettiServer(db_->params));
    db_->nome = QStringLiteral("qrv_m_%1").arg(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 0, 16);
    ASSERT_TRUE(db_->db->CreaDatabase(db_->nome));
    ASSERT_TRUE(db_->db->ConnettiDatabase(db_->nome));
    SetUniDB(db_->db.get());
    ASSERT_TRUE(InitLocks(db_->nome));

    ImpostaFonteDefinizioni(&fonte_);
    InstallaServiziRisorse();
    ASSERT_TRUE(CreaResInfoList(QStringLiteral("test-maschere.inf")));
    for (int id : std::initializer_list<int>{ResFrontespizio, ResQT, ResQE, ResQM, 0})
        ASSERT_TRUE(CreaTabellaDaIdRes(id, QString(), QString(), false, false)) << id;

    AzzeraPrgConf();
    PrgConf.AppInfo.UserName = Utente;
    PrgConf.AppInfo.Titolo = QStringLiteral("Redditi SC 2025");
    PrgConf.CurrDich.CodFiscReale = CodiceFiscale;
    PrgConf.CurrDich.CodFiscEsteso = CodiceFiscale;
    PrgConf.SelDich.LabelCaption = QStringLiteral("Codice fiscale");
    PrgConf.SelDich.IdRes = ResFrontespizio;
    // The frontispiece row the compilation states are kept in.
    inserisci(QStringLiteral("qrv_2025_fd"), {QStringLiteral("key1")}, {CodiceFiscale});
    eventi().clear();
    risposta() = nullptr;
}

void MaskTest::TearDown()
{
    EXPECT_EQ(dialoghi().pendingExpectations(), 0) << "an expected dialog was not shown";
    eventi().clear();
    risposta() = nullptr;
    ServiziMaschere() = TServiziMaschere{};
    if (db_ && db_->db)
        EXPECT_TRUE(db_->db->ListaElementi().empty()) << "datasets left open";
    FreeResInfoList();
    ImpostaFonteDefinizioni(nullptr);
    if (!db_)
        return;
    DoneLocks();
    if (GetUniDB() == db_->db.get())
        SetUniDB(nullptr);
    db_->db->DisconnettiServer();
    if (GetParam() == qrv::DbEngine::PostgreSQL) {
        TUniDB admin;
        if (admin.ConnettiServer(db_->params))
            admin.connection().exec(QStringLiteral("drop database if exists \"%1\" with (force)").arg(db_->nome));
    }
    db_.reset();
}

QVariant MaskTest::scalare(const QString& sql)
{
    TUniQuery* q = EseguiQuery(sql);
    if (!q)
        return QVariant(QStringLiteral("<query failed>"));
    QVariant v = q->IsEmpty() ? QVariant() : q->Field(0)->Value();
    ChiudiQuery(q);
    return v;
}

int MaskTest::righe(const QString& tabella)
{
    return scalare(QStringLiteral("select count(*) from ") + tabella).toInt();
}

void MaskTest::inserisci(const QString& tabella, const QStringList& colonne, const QVariantList& valori)
{
    ASSERT_TRUE(InsertValoreCampo(tabella, colonne, valori)) << tabella.toStdString();
}

std::string etichettaMotore(const ::testing::TestParamInfo<qrv::DbEngine>& info)
{
    return info.param == qrv::DbEngine::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace qrvtest
