#include "tests/masks/engine/ambiente.h"

#include "platform/encoding.h"

#include <QDir>
#include <QFile>

#include "database/locks.h"
#include "database/unidb.h"
#include "framework/globals.h"
#include "tests/support/db/fontememoria.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskform.h"
#include "tests/support/db/modellodb.h"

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

bool FonteMaschere::Esiste(const QString& n)
{
    return file.contains(n.toLower()) || EsisteSpedito(n);
}

QString FonteMaschere::Testo(const QString& n)
{
    // shipped in the program's single-byte set
    return file.contains(n.toLower()) ? file.value(n.toLower()) : qrv::fromCp1252(BytesSpedito(n));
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

int calcoloQT(const Evento& e)
{
    if (e.msg == MSG_CALCOLO)
        SetIdMaskAsFloat(104, GetIdMaskAsFloat(102) - GetIdMaskAsFloat(103));
    return 0;
}

std::vector<std::uint32_t> codiciEventi()
{
    std::vector<std::uint32_t> c;
    for (const Evento& e : eventi())
        c.push_back(e.msg);
    return c;
}

// ================================================================ database

void MaskTest::SetUp()
{
    QRV_REQUIRE_ENGINE(GetParam());
    ImpostaFonteDefinizioni(&fonte_);
    InstallaServiziRisorse();
    ASSERT_TRUE(CreaResInfoList(QStringLiteral("test-maschere.inf")));
    // The sections' tables are the same in every test of a run (the
    // fixtures' files shape them): each starts from a copy of them.
    QString why;
    db_ = databaseDaModello(
        GetParam(), "MaskTest\n" + definizioniDiverse({}, fonte_.file),
        [](TestDatabase& t) {
            if (!InitLocks(t.name()))
                return QStringLiteral("the lock manager cannot be opened");
            for (int id : std::initializer_list<int>{ResFrontespizio, ResQT, ResQE, ResQM, 0})
                if (!CreaTabellaDaIdRes(id, QString(), QString(), false, false))
                    return QStringLiteral("the table of %1 cannot be made").arg(id);
            return QString();
        },
        &why);
    ASSERT_TRUE(db_) << why.toStdString();
    SetUniDB(db_->db());
    ASSERT_TRUE(InitLocks(db_->name()));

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
    if (db_ && db_->db()) {
        EXPECT_TRUE(db_->db()->ListaElementi().empty()) << "datasets left open";
    }
    FreeResInfoList();
    ImpostaFonteDefinizioni(nullptr);
    db_.reset();
}

int MaskTest::righe(const QString& tabella)
{
    return scalare(QStringLiteral("select count(*) from ") + tabella).toInt();
}

void MaskTest::inserisci(const QString& tabella, const QStringList& colonne, const QVariantList& valori)
{
    ASSERT_TRUE(InsertValoreCampo(tabella, colonne, valori)) << tabella.toStdString();
}

} // namespace qrvtest
