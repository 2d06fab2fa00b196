#include "database/letturaanticipata.h"

#include "database/dataapi.h"
#include "database/pgconnection.h"
#include "database/sqliteconnection.h"
#include "database/sqlparametri.h"

#include <QFileInfo>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

struct Richiesta {
    int numero = 0;
    QString sql;  // the engine's text
    std::vector<QVariant> valori;
    TLetturaAnticipata::TElaborazione elabora;
    std::function<void()> lavoro;  // instead of a select
};

struct Esito {
    bool ok = false;
    qrv::TextResult righe;
    std::shared_ptr<void> elaborato;
};

enum class Sessione { Apertura, Aperta, Guasta };

} // namespace

// What the program's thread and the reading thread share, under one mutex.
struct TLetturaAnticipata::Stato {
    std::mutex m;
    std::condition_variable cv;
    std::deque<Richiesta> coda;
    std::unordered_map<int, Esito> pronti;
    int inCorso = -1;  // the select being read
    bool scartaInCorso = false;
    Sessione sessione = Sessione::Apertura;
    bool fermare = false;
    int prossimo = 0;
    std::thread filo;

    bool inCoda(int n) const
    {
        for (const Richiesta& r : coda)
            if (r.numero == n)
                return true;
        return false;
    }
    void togliDallaCoda(int n)
    {
        for (auto it = coda.begin(); it != coda.end(); ++it)
            if (it->numero == n) {
                coda.erase(it);
                return;
            }
    }
};

namespace {

std::unique_ptr<qrv::DbConnection> apriSessione(const qrv::ConnectParams& p)
{
    if (qrv::Dialetto(p.engine).DatabaseSuFile) {
        // Opened as a reader: nothing of the file's settings is written.
        auto c = std::make_unique<qrv::SqliteConnection>(p, qrv::SqliteConnection::SenzaScritture{});
        // The program's connection keeps as many pages: a block of keys
        // reads the index pages the block before it read.
        c->exec(QStringLiteral("PRAGMA cache_size=-16384"));
        return c;
    }
    return std::make_unique<qrv::PgConnection>(p);
}

void leggi(const std::shared_ptr<TLetturaAnticipata::Stato>& s, const qrv::ConnectParams& p)
{
    std::unique_ptr<qrv::DbConnection> c;
    try {
        c = apriSessione(p);
    } catch (...) {
        c.reset();
    }
    {
        std::lock_guard<std::mutex> l(s->m);
        s->sessione = c && c->isOpen() ? Sessione::Aperta : Sessione::Guasta;
    }
    s->cv.notify_all();
    if (!c || !c->isOpen())
        return;
    for (;;) {
        Richiesta r;
        {
            std::unique_lock<std::mutex> l(s->m);
            s->cv.wait(l, [&] { return s->fermare || !s->coda.empty(); });
            if (s->fermare)
                break;
            r = std::move(s->coda.front());
            s->coda.pop_front();
            if (!r.lavoro) {
                s->inCorso = r.numero;
                s->scartaInCorso = false;
            }
        }
        if (r.lavoro) {
            try {
                r.lavoro();
            } catch (...) {
            }
            continue;  // what the work held is let go here, on this thread
        }
        const int numero = r.numero;
        Esito e;
        try {
            e.righe = c->execText(r.sql, r.valori);
            e.ok = true;
        } catch (...) {
            e.ok = false;  // the caller reads it again, and tells why
        }
        if (e.ok && r.elabora) {
            try {
                e.elaborato = r.elabora(e.righe);
            } catch (...) {
                e.elaborato.reset();  // left to the caller
            }
        }
        {
            std::lock_guard<std::mutex> l(s->m);
            if (!s->scartaInCorso)
                s->pronti[numero] = std::move(e);
            s->inCorso = -1;
            s->scartaInCorso = false;
        }
        s->cv.notify_all();
    }
    // Closed on its own thread, as it was used.
    c.reset();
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

TLetturaAnticipata::TLetturaAnticipata(const qrv::ConnectParams& Parametri) : FStato(std::make_shared<Stato>())
{
    FStato->filo = std::thread(leggi, FStato, Parametri);
}

TLetturaAnticipata::~TLetturaAnticipata()
{
    {
        std::lock_guard<std::mutex> l(FStato->m);
        FStato->fermare = true;
        FStato->coda.clear();
    }
    FStato->cv.notify_all();
    if (FStato->filo.joinable())
        FStato->filo.join();
}

int TLetturaAnticipata::Accoda(const QString& SQL, const QVariantList& Parametri, TElaborazione Elabora)
{
    Richiesta r;
    r.elabora = std::move(Elabora);
    bool tradotto = true;
    try {
        r.sql = TestoSQLParametri(SQL);
    } catch (...) {
        tradotto = false;  // left to the caller, whose read tells why
    }
    r.valori.assign(Parametri.begin(), Parametri.end());
    std::lock_guard<std::mutex> l(FStato->m);
    r.numero = FStato->prossimo++;
    const int n = r.numero;
    if (!tradotto || FStato->sessione == Sessione::Guasta)
        FStato->pronti[n] = Esito();
    else
        FStato->coda.push_back(std::move(r));
    FStato->cv.notify_all();
    return n;
}

bool TLetturaAnticipata::Prendi(int Numero, qrv::TextResult& Risultato, std::shared_ptr<void>* Elaborato)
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
        const bool inCoda = FStato->inCorso == Numero || FStato->inCoda(Numero);
        if (FStato->sessione == Sessione::Apertura && inCoda) {
            if (FStato->cv.wait_until(l, apertura) == std::cv_status::timeout &&
                FStato->sessione == Sessione::Apertura) {
                FStato->togliDallaCoda(Numero);
                return false;
            }
            continue;
        }
        if (FStato->sessione != Sessione::Aperta || !inCoda) {
            FStato->togliDallaCoda(Numero);
            return false;
        }
        FStato->cv.wait(l);
    }
}

void TLetturaAnticipata::Scarta(int Numero)
{
    std::lock_guard<std::mutex> l(FStato->m);
    FStato->togliDallaCoda(Numero);
    FStato->pronti.erase(Numero);
    if (FStato->inCorso == Numero)
        FStato->scartaInCorso = true;
}

void TLetturaAnticipata::Esegui(std::function<void()> Lavoro)
{
    if (!Lavoro)
        return;
    {
        std::lock_guard<std::mutex> l(FStato->m);
        if (FStato->sessione != Sessione::Guasta && !FStato->fermare) {
            Richiesta r;
            r.numero = -1;
            r.lavoro = std::move(Lavoro);
            FStato->coda.push_back(std::move(r));
            FStato->cv.notify_all();
            return;
        }
    }
    Lavoro();
}
