// The database object: the transaction of the process, and what it can tell
// about the server and its connections.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <deque>
#include <unistd.h>
#include <utility>

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/unidb.h"
#include "framework/messages.h"

using namespace qrv;

// ---------------------------------------------------------------- transactions
//
// Transactions nest: InizioTransazione inside an open transaction opens a
// level and counts it; ConsolidaTransazione of an inner level only marks the
// level done; the outermost one commits. A level that ends (FineTransazione)
// without its ConsolidaTransazione dooms the whole transaction: it is rolled
// back at the outermost end, and the outermost commit refuses.

namespace {

// The statements of a level's savepoint, made once for each depth: a batch
// opens and closes a level for every return.
struct TTestiLivello {
    QString salva, rilascia, ripristina;
};

const TTestiLivello& TestiLivello(int livello)
{
    static std::deque<TTestiLivello> testi;
    while (int(testi.size()) <= livello) {
        const int n = int(testi.size());
        testi.push_back({QStringLiteral("SAVEPOINT qrv_livello%1").arg(n),
                         QStringLiteral("RELEASE SAVEPOINT qrv_livello%1").arg(n),
                         QStringLiteral("ROLLBACK TO SAVEPOINT qrv_livello%1").arg(n)});
    }
    return testi[size_t(livello)];
}

} // namespace

bool TUniDB::TransazioneAperta() const
{
    return depth_ > 0 && conn_ && conn_->inTransaction();
}

bool TUniDB::InizioTransazione()
{
    try {
        if (!requireConnected())
            throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("Database non connesso"));
        if (depth_ > 0) {
            ++depth_;
            levelCommitted_.push_back(false);
            levelSavepoint_.push_back(false);
            return true;
        }
        StatoTransazione = stNessunaTransazione;
        ReExecuteDataSetOnError([this] { conn_->begin(); });
        depth_ = 1;
        doomed_ = false;
        strutturaInTransazione_ = false;
        levelCommitted_.assign(1, false);
        levelSavepoint_.assign(1, false);
        StatoTransazione = stInizioTransazione;
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("InizioTransazione"));
        return false;
    }
}

bool TUniDB::ConsolidaTransazione()
{
    if (depth_ == 0)
        return false;
    try {
        if (depth_ > 1 && levelSavepoint_.back()) {
            // A level of a block: kept unless something inside it failed
            // (then its FineTransazione goes back to its savepoint). The
            // refusal is told as a whole transaction's is.
            if (doomed_)
                throw DbError(DbErrorKind::Generic,
                              QStringLiteral("Transazione annullata: un'operazione interna non è stata completata"));
            conn_->exec(TestiLivello(depth_).rilascia);
            levelCommitted_.back() = true;
            return true;
        }
        if (depth_ > 1) {
            levelCommitted_.back() = true;
            return !doomed_;
        }
        if (doomed_ || !conn_->inTransaction()) {
            // An inner level failed (or the connection lost the transaction):
            // nothing of it may be kept.
            if (conn_->inTransaction())
                conn_->rollback();
            throw DbError(DbErrorKind::Generic,
                          QStringLiteral("Transazione annullata: un'operazione interna non è stata completata"));
        }
        conn_->commit();
        fineBlocco();
        strutturaInTransazione_ = false;
        prese_.clear();
        levelCommitted_.back() = true;
        StatoTransazione = stTransazioneCompletata;
        return true;
    } catch (...) {
        try {
            if (depth_ == 1 && conn_ && conn_->inTransaction())
                conn_->rollback();
        } catch (...) {
        }
        if (depth_ == 1)
            fineBlocco();
        doomed_ = true;
        GestisciEccezione(QStringLiteral("ConsolidaTransazione"));
        return false;
    }
}

bool TUniDB::FineTransazione()
{
    if (depth_ == 0) {
        StatoTransazione = stNessunaTransazione;
        return true;
    }
    const bool committed = levelCommitted_.back();
    const bool savepoint = levelSavepoint_.back();
    levelCommitted_.pop_back();
    levelSavepoint_.pop_back();
    const int livello = depth_--;
    if (!committed && savepoint) {
        // What the level wrote is undone; the block goes on.
        try {
            conn_->exec(TestiLivello(livello).ripristina);
            conn_->exec(TestiLivello(livello).rilascia);
            doomed_ = false;
            if (strutturaInTransazione_)
                DimenticaStruttura();
            scartaPrese(livello);
        } catch (...) {
            doomed_ = true;
            GestisciEccezione(QStringLiteral("FineTransazione"));
            return false;
        }
        return true;
    }
    if (!committed)
        doomed_ = true;
    if (depth_ > 0)
        return true;
    fineBlocco();
    try {
        if (conn_ && conn_->inTransaction())
            conn_->rollback();
        // Tables and domains made in it are gone again: the catalogue and the
        // structures read meanwhile would still show them.
        if (std::exchange(strutturaInTransazione_, false))
            DimenticaStruttura();
        StatoTransazione = stNessunaTransazione;
        doomed_ = false;
        scartaPrese(1);
        return true;
    } catch (...) {
        StatoTransazione = stNessunaTransazione;
        doomed_ = false;
        GestisciEccezione(QStringLiteral("FineTransazione"));
        return false;
    }
}

// A block: one transaction for many returns, each in a level of its own
// that ends at its savepoint. The statements run without a savepoint each:
// a transaction with thousands of them would make the server's other
// sessions look its subtransactions up at every read.
bool TUniDB::InizioTransazioneBlocco()
{
    if (depth_ > 0)
        return InizioTransazione();
    if (!InizioTransazione())
        return false;
    blocco_ = true;
    conn_->setStatementSavepoints(false);
    return true;
}

bool TUniDB::InizioTransazioneRipristinabile()
{
    if (!blocco_ || depth_ == 0)
        return InizioTransazione();
    try {
        conn_->exec(TestiLivello(depth_ + 1).salva);
    } catch (...) {
        GestisciEccezione(QStringLiteral("InizioTransazione"));
        return false;
    }
    ++depth_;
    levelCommitted_.push_back(false);
    levelSavepoint_.push_back(true);
    return true;
}

void TUniDB::fineBlocco()
{
    if (std::exchange(blocco_, false) && conn_)
        conn_->setStatementSavepoints(true);
}

// ---------------------------------------------------------------- server information

// GetNumeroUtentiConnessi and GetListaUtentiConnessi: database/serverinfo.cpp.

QDateTime TUniDB::GetDataOraServer()
{
    if (!requireConnected())
        return QDateTime();
    try {
        if (dialetto().SqlOraServer.isEmpty())
            return QDateTime::currentDateTime();
        ResultSet rs = run(dialetto().SqlOraServer, {});
        return rs.rows.empty() ? QDateTime() : rs.rows[0][0].toDateTime();
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetDataOraServer"));
        return QDateTime();
    }
}

QString TUniDB::GetNomeIstanza()
{
    return QString();  // the engines have one instance per server
}

QStringList TUniDB::GetListaDatabase(bool* ok)
{
    if (ok)
        *ok = false;
    if (!requireConnected())
        return {};
    try {
        // The server's own databases and the names with "$" are not user databases.
        static const QStringList kDiSistema{QStringLiteral("master"), QStringLiteral("tempdb"), QStringLiteral("model"),
                                            QStringLiteral("msdb")};
        auto utente = [](const QString& n) { return !n.contains('$') && !kDiSistema.contains(n, Qt::CaseInsensitive); };
        QStringList out;
        if (dialetto().DatabaseSuFile) {
            for (const QFileInfo& f : QDir(params_.Server).entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name))
                if (utente(f.completeBaseName()) && !f.completeBaseName().endsWith(QLatin1String("-locks")))
                    out << f.completeBaseName();
        } else {
            for (const Row& r : run(dialetto().SqlElencoDatabase, {}).rows)
                if (utente(r[0].toString()))
                    out << r[0].toString();
        }
        if (ok)
            *ok = true;
        return out;
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetListaDatabase"));
        return {};
    }
}

QString TUniDB::GetSQLVersion()
{
    if (!requireConnected())
        return QString();
    try {
        if (dialetto().SqlVersione.isEmpty())
            return dialetto().Nome + QLatin1Char(' ') + conn_->serverVersion();
        ResultSet rs = run(dialetto().SqlVersione, {});
        return rs.rows.empty() ? QString() : rs.rows[0][0].toString();
    } catch (...) {
        return QString();
    }
}

QString TUniDB::VersioneClient()
{
    return conn_ ? conn_->clientVersion() : QString();
}

QString TUniDB::VersioneServer()
{
    return conn_ ? conn_->serverVersion() : QString();
}
