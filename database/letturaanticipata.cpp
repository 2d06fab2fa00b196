#include "database/letturaanticipata.h"

#include "database/dataapi.h"
#include "database/pgconnection.h"
#include "database/sqliteconnection.h"
#include "database/sqlparametri.h"

#include <QFileInfo>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <unordered_map>

namespace {

struct Esito {
    bool ok = false;
    qrv::PackedText righe;
    std::shared_ptr<void> elaborato;
};

enum class Sessione { Apertura, Aperta, Guasta };

} // namespace

// What the program's thread and the reading thread share. The reading
// thread is a TLavoriInOrdine: its first piece of work opens the session,
// each select is a piece of work after it, and the last one closes it.
struct TLetturaAnticipata::Stato {
    std::mutex m;
    std::condition_variable cv;
    std::set<int> attesi;                   // queued or being read, not dropped
    std::unordered_map<int, Esito> pronti;  // read, not yet taken
    Sessione sessione = Sessione::Apertura;
    int prossimo = 0;
    std::unique_ptr<qrv::DbConnection> connessione;  // used on the reading thread only
};

namespace {

std::unique_ptr<qrv::DbConnection> apriSessione(const qrv::ConnectParams& p)
{
    if (qrv::Dialetto(p.engine).DatabaseSuFile) {
        // Opened as a reader: nothing of the file's settings is written.
        auto c = std::make_unique<qrv::SqliteConnection>(p, qrv::SqliteConnection::SenzaScritture{});
        // A run reads each row once, in blocks of keys: a small cache keeps
        // the index pages one block shares with the next, and a larger one
        // would only hold rows already read, in memory fetched for nothing.
        c->exec(QStringLiteral("PRAGMA cache_size=-1024"));
        return c;
    }
    return std::make_unique<qrv::PgConnection>(p);
}

void apri(TLetturaAnticipata::Stato& s, const qrv::ConnectParams& p)
{
    try {
        s.connessione = apriSessione(p);
    } catch (...) {
        s.connessione.reset();
    }
    const bool aperta = s.connessione && s.connessione->isOpen();
    {
        std::lock_guard<std::mutex> l(s.m);
        s.sessione = aperta ? Sessione::Aperta : Sessione::Guasta;
    }
    s.cv.notify_all();
}

void leggi(TLetturaAnticipata::Stato& s, int Numero, const QString& Sql, const std::vector<QVariant>& Valori,
           const TLetturaAnticipata::TElaborazione& Elabora)
{
    {
        std::lock_guard<std::mutex> l(s.m);
        if (!s.attesi.count(Numero))
            return;  // dropped before it was reached
    }
    Esito e;
    if (s.connessione && s.connessione->isOpen()) {
        try {
            e.righe = s.connessione->execPacked(Sql, Valori);
            e.ok = true;
        } catch (...) {
            e.ok = false;  // the caller reads it again, and tells why
        }
    }
    if (e.ok && Elabora) {
        try {
            e.elaborato = Elabora(e.righe);
        } catch (...) {
            e.elaborato.reset();  // left to the caller
        }
    }
    {
        std::lock_guard<std::mutex> l(s.m);
        if (s.attesi.erase(Numero))
            s.pronti[Numero] = std::move(e);
    }
    s.cv.notify_all();
}

} // namespace

std::unique_ptr<TLetturaAnticipata> TLetturaAnticipata::Apri()
{
    TUniDB* db = GetUniDB();
    if (!db || !db->Connesso() || QThread::idealThreadCount() < 2)
        return nullptr;
    try {
        if (db->connection().inTransaction())
            return nullptr;
        const qrv::ConnectParams p = ParametriConnessione(db->ServerParams(), db->GetDatabase());
        if (db->dialetto().DatabaseSuFile &&
            (p.file.isEmpty() || p.file == QLatin1String(":memory:") || !QFileInfo::exists(p.file)))
            return nullptr;
        if (!db->dialetto().DatabaseSuFile && db->GetDatabase().isEmpty())
            return nullptr;
        return std::unique_ptr<TLetturaAnticipata>(new TLetturaAnticipata(p));
    } catch (...) {
        return nullptr;
    }
}

TLetturaAnticipata::TLetturaAnticipata(const qrv::ConnectParams& Parametri)
    : FStato(std::make_shared<Stato>()), FLavori(std::make_unique<TLavoriInOrdine>())
{
    FLavori->Esegui([s = FStato, Parametri] { apri(*s, Parametri); });
}

TLetturaAnticipata::~TLetturaAnticipata()
{
    // The selects not begun are dropped; the session is closed on its own
    // thread, as it was used, and the thread ends.
    {
        std::lock_guard<std::mutex> l(FStato->m);
        FStato->attesi.clear();
    }
    FLavori->Esegui([s = FStato] { s->connessione.reset(); });
    FLavori.reset();
}

int TLetturaAnticipata::Accoda(const QString& SQL, const QVariantList& Parametri, TElaborazione Elabora)
{
    QString sql;
    bool tradotto = true;
    try {
        sql = TestoSQLParametri(SQL);
    } catch (...) {
        tradotto = false;  // left to the caller, whose read tells why
    }
    int n = 0;
    {
        std::lock_guard<std::mutex> l(FStato->m);
        n = FStato->prossimo++;
        if (!tradotto || FStato->sessione == Sessione::Guasta) {
            FStato->pronti[n] = Esito();
            return n;
        }
        FStato->attesi.insert(n);
    }
    FLavori->Esegui([s = FStato, n, sql, valori = std::vector<QVariant>(Parametri.begin(), Parametri.end()),
                     elabora = std::move(Elabora)] { leggi(*s, n, sql, valori, elabora); });
    return n;
}

bool TLetturaAnticipata::Prendi(int Numero, qrv::PackedText& Risultato, std::shared_ptr<void>* Elaborato)
{
    const auto apertura = std::chrono::steady_clock::now() + std::chrono::seconds(kAttesaApertura);
    std::unique_lock<std::mutex> l(FStato->m);
    for (;;) {
        if (auto it = FStato->pronti.find(Numero); it != FStato->pronti.end()) {
            const bool ok = it->second.ok;
            if (ok)
                Risultato = std::move(it->second.righe);
            if (ok && Elaborato)
                *Elaborato = std::move(it->second.elaborato);
            FStato->pronti.erase(it);
            return ok;
        }
        // A session still opening is waited for a little: one that takes
        // longer (a slow server) leaves the caller to read now.
        const bool inCoda = FStato->attesi.count(Numero) > 0;
        if (FStato->sessione == Sessione::Apertura && inCoda) {
            if (FStato->cv.wait_until(l, apertura) == std::cv_status::timeout &&
                FStato->sessione == Sessione::Apertura) {
                FStato->attesi.erase(Numero);
                return false;
            }
            continue;
        }
        if (FStato->sessione != Sessione::Aperta || !inCoda) {
            FStato->attesi.erase(Numero);
            return false;
        }
        FStato->cv.wait(l);
    }
}

void TLetturaAnticipata::Scarta(int Numero)
{
    std::lock_guard<std::mutex> l(FStato->m);
    FStato->attesi.erase(Numero);
    FStato->pronti.erase(Numero);
}

void TLetturaAnticipata::Esegui(std::function<void()> Lavoro)
{
    FLavori->Esegui(std::move(Lavoro));
}
