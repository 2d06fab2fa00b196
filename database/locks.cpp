#include "database/locks.h"

#include <QSysInfo>
#include <algorithm>
#include <utility>

#include "database/dataapi.h"
#include "database/dbui.h"
#include "database/lockstore.h"
#include "database/unidb.h"
#include "framework/globals.h"
#include "framework/messages.h"

using namespace qrv;

namespace {

std::unique_ptr<TLocks>& globalLocks()
{
    static std::unique_ptr<TLocks> locks;
    return locks;
}

TLockIdentita& identitaGlobale()
{
    static TLockIdentita id = [] {
        TLockIdentita i;
        i.NomeUtente = QString::fromLocal8Bit(qgetenv("USER"));
        i.Computer = QSysInfo::machineHostName();
        i.Sigla = QStringLiteral("RSC");
        i.Applicazione = QStringLiteral("qrv");
        return i;
    }();
    return id;
}

const char* tipoRiga(TLockType t)
{
    switch (t) {
    case ltKey:
    case ltShareKey: return "KEY";
    case ltTabella: return "TBL";
    case ltFull: return "FULL";
    }
    return "KEY";
}

int tentativi(unsigned timeout)
{
    return int(qMax(timeout, 50u) / 50u);
}

QString nomeOperazione(TLockType t, bool start)
{
    static const char* s[] = {"StartLockKey", "StartLockTabella", "StartLockShareKey", "StartLockFull"};
    static const char* e[] = {"EndLockKey", "EndLockTabella", "EndLockShareKey", "EndLockFull"};
    return QString::fromLatin1(start ? s[t] : e[t]);
}

QStringList rigaErrore(TLockType t, const QString& nome)
{
    switch (t) {
    case ltKey: return {QStringLiteral("Key: ") + nome};
    case ltShareKey: return {QStringLiteral("ShareKey: ") + nome};
    case ltTabella: return {QStringLiteral("Nome tabella: ") + nome};
    case ltFull: return {};
    }
    return {};
}

// How often the lock wait window tries again: every second, or every
// QRV_INTERVALLO_BLOCCHI milliseconds (read once, at least 50), which the
// tests of the window lower so as not to wait a second for each attempt.
int intervalloFinestraLock()
{
    static const int ms = [] {
        bool ok = false;
        const int v = qEnvironmentVariableIntValue("QRV_INTERVALLO_BLOCCHI", &ok);
        return ok && v > 0 ? std::max(v, 50) : 1000;
    }();
    return ms;
}

// A transaction of the lock list left open by a failure, undone; a failure
// of the undoing itself adds nothing to the one being reported.
void AnnullaSeAperta(qrv::LockStore& store, bool aperta)
{
    if (!aperta)
        return;
    try {
        store.rollback();
    } catch (...) {
    }
}

} // namespace

QString NomeLock(const QString& Nome, TLockType Tipo)
{
    // Every take and release names its lock, mostly a name of plain ASCII
    // without folders: upper-cased here in one pass, and handed back as it is
    // when it is so already (the name a release passes on to the list).
    const qsizetype lunghezza = Nome.size();
    const char16_t* c = reinterpret_cast<const char16_t*>(Nome.constData());
    bool semplice = true, minuscole = false;
    for (qsizetype i = 0; i < lunghezza && semplice; ++i) {
        const char16_t u = c[i];
        semplice = u < 0x80 && (Tipo != ltTabella || (u != u'/' && u != u'\\'));
        minuscole = minuscole || (u >= u'a' && u <= u'z');
    }
    if (semplice) {
        if (!minuscole)
            return Nome;
        QString n(lunghezza, Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(n.data());
        for (qsizetype i = 0; i < lunghezza; ++i)
            out[i] = c[i] >= u'a' && c[i] <= u'z' ? char16_t(c[i] - (u'a' - u'A')) : c[i];
        return n;
    }
    QString n = Nome;
    if (Tipo == ltTabella) {
        n.replace('\\', '/');
        n = n.section('/', -1);
    }
    return n.toUpper();
}

// ================================================================ TLocks

TLocks::TLocks(const QString& NomeDatabase)
    : Identita(identitaGlobale()),
      FNomeDatabase(NomeDatabase),
      FNomeTabellaSemaforo(QStringLiteral("##sem_") + NomeDatabase.toLower()),
      FNomeTabellaLocks(QStringLiteral("tempdb.dbo.locks_") + NomeDatabase.toLower())
{
}

TLocks::~TLocks()
{
    if (store_)
        store_->close();
}

bool TLocks::Apri()
{
    TUniDB* db = GetUniDB();
    if (!db || !db->Connesso())
        return false;
    try {
        store_ = LockStore::create(*db, FNomeDatabase);
        store_->open(Identita);
        return true;
    } catch (...) {
        store_.reset();
        GestisciEccezioneRighe(QStringLiteral("ApriTabellaLocks"), {QStringLiteral("Nome database: ") + FNomeDatabase});
        return false;
    }
}

int TLocks::decide(TLockType tipo, const QString& nome, const std::vector<TLockRiga>& list, const TLockRiga** holder) const
{
    const qint64 me = store_->session();
    auto mine = [&](const TLockRiga& r) { return r.NomeUtente == Identita.NomeUtente && r.Computer == Identita.Computer; };
    auto mineSame = [&](const TLockRiga& r) { return mine(r) && r.Sigla == Identita.Sigla; };
    *holder = nullptr;
    if (tipo == ltFull) {
        for (const auto& r : list)
            if (r.Tipo == QLatin1String("FULL")) {
                *holder = &r;
                return 2;
            }
        if (!list.empty()) {
            *holder = &list.front();
            return 3;
        }
        return 0;
    }
    for (const auto& r : list)
        if (r.Tipo == QLatin1String("FULL") && !mineSame(r)) {
            *holder = &r;
            return 2;
        }
    for (const auto& r : list) {
        if (r.Nome != nome)
            continue;
        switch (tipo) {
        case ltKey:
            // a record key is refused by anyone else's key on the same name
            if (r.Tipo == QLatin1String("KEY") && !mine(r)) {
                *holder = &r;
                return 1;
            }
            break;
        case ltShareKey:
            // a shared key is granted only beside another program of the same
            // user and computer; this program's own record key does not count
            if (r.Tipo == QLatin1String("KEY")) {
                if (r.Sessione == me && !r.Shared)
                    break;
                if (!(mine(r) && r.Sigla != Identita.Sigla)) {
                    *holder = &r;
                    return 1;
                }
            }
            break;
        case ltTabella:
            if (r.Tipo == QLatin1String("TBL") && !mineSame(r)) {
                *holder = &r;
                return 1;
            }
            break;
        default:
            break;
        }
    }
    return 0;
}

int TLocks::StartOperazione(TLockType tipo, const QString& nomeDato, const QString& info, unsigned timeout)
{
    if (!store_)
        return -1;
    // The exclusive lock has no name: whatever a caller passes is not part of it.
    const QString nome = tipo == ltFull ? QString() : NomeLock(nomeDato, tipo);
    const Chiave key{int(tipo), nome};
    const auto contato = counts_.find(key);
    // Taken already by this process: counted, as long as the decision would grant it again.
    if ((tipo == ltKey || tipo == ltTabella) && contato != counts_.end() && contato->second > 0) {
        ++contato->second;
        return 0;
    }
    // Its row kept back after its last release: it is still ours.
    if (const auto k = std::find(rimandati_.begin(), rimandati_.end(), key); k != rimandati_.end()) {
        rimandati_.erase(k);
        if (contato != counts_.end())
            contato->second = 1;
        else
            counts_.emplace(key, 1);
        return 0;
    }
    // This process's own rows stand in the way of the exclusive lock: those
    // kept back go first.
    if (tipo == ltFull && !RilasciaRimandati())
        return -1;
    bool open = false;
    // Only the locks of the name and the exclusive ones can stand in the way
    // (every lock, for the exclusive lock).
    const QString letti = tipo == ltFull ? QString() : nome;
    const TLockRiga x = rigaNuova(tipo, nome, info);
    try {
        // Nothing at all on the name: taken at once, whatever the rules.
        switch (store_->takeIfFree(x, letti, int(timeout))) {
        case 1:
            counts_[key] = 1;
            return 0;
        case -1:
            return -1;
        default:
            break;
        }
        std::vector<TLockRiga> list;
        if (!store_->beginAndRead(tentativi(timeout), letti, list))
            return -1;
        open = true;
        const TLockRiga* holder = nullptr;
        int r = decide(tipo, nome, list, &holder);
        if (r != 0) {
            // Something stands in the way: it may belong to a session that is
            // dead; those go first, then the list is read again.
            store_->purgeDead();
            list = store_->readFor(letti);
            r = decide(tipo, nome, list, &holder);
        }
        if (r == 0) {
            store_->insertAndCommit(x);
        } else {
            store_->commit();
        }
        open = false;
        if (r == 0)
            counts_[key] = 1;
        return r;
    } catch (...) {
        AnnullaSeAperta(*store_, open);
        GestisciEccezioneRighe(nomeOperazione(tipo, true), rigaErrore(tipo, nome));
        TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
        return -1;
    }
}

TLockRiga TLocks::rigaNuova(TLockType tipo, const QString& nome, const QString& info) const
{
    TLockRiga x;
    x.Tipo = QString::fromLatin1(tipoRiga(tipo));
    x.Nome = tipo == ltFull ? QStringLiteral("FULL_LOCK") : nome;
    x.Shared = tipo == ltShareKey;
    x.NomeUtente = Identita.NomeUtente;
    x.Computer = Identita.Computer;
    x.Sigla = Identita.Sigla;
    x.Applicazione = Identita.Applicazione;
    x.Anno = Identita.Anno;
    x.Info = info;
    return x;
}

int TLocks::PrendiChiaviLibere(const QStringList& chiavi, const QStringList& info, unsigned timeout)
{
    if (!store_ || chiavi.isEmpty())
        return 0;
    // Held or kept back by this process: no change of the list for it.
    auto nostra = [this](const Chiave& k) {
        const auto it = counts_.find(k);
        return (it != counts_.end() && it->second > 0) || std::find(rimandati_.begin(), rimandati_.end(), k) != rimandati_.end();
    };
    std::vector<Chiave> chiaviNorm;
    QStringList daLeggere;
    for (const QString& c : chiavi) {
        chiaviNorm.emplace_back(int(ltKey), NomeLock(c, ltKey));
        if (!nostra(chiaviNorm.back()) && !daLeggere.contains(std::get<1>(chiaviNorm.back())))
            daLeggere << std::get<1>(chiaviNorm.back());
    }
    std::vector<TLockRiga> list, nuove;
    QStringList inserite;
    int prese = 0;
    bool open = false;
    try {
        if (!daLeggere.isEmpty()) {
            if (!store_->beginAndReadMany(tentativi(timeout), daLeggere, list))
                return 0;
            open = true;
        }
        for (const Chiave& k : chiaviNorm) {
            const QString& nome = std::get<1>(k);
            if (!nostra(k) && !inserite.contains(nome)) {
                const TLockRiga* holder = nullptr;
                // Something stands in the way: this key and those after it
                // are left to the ordinary take, which looks at dead sessions too.
                if (nome.isEmpty() || decide(ltKey, nome, list, &holder) != 0)
                    break;
                nuove.push_back(rigaNuova(ltKey, nome, info.value(prese)));
                inserite << nome;
            }
            ++prese;
        }
        if (open) {
            store_->insertManyAndCommit(nuove);
            open = false;
        }
    } catch (...) {
        AnnullaSeAperta(*store_, open);
        // Nothing taken: the ordinary take of each key tells what failed.
        return 0;
    }
    // Counted as StartOperazione counts them.
    for (int i = 0; i < prese; ++i) {
        const Chiave& k = chiaviNorm[size_t(i)];
        if (const auto r = std::find(rimandati_.begin(), rimandati_.end(), k); r != rimandati_.end()) {
            rimandati_.erase(r);
            counts_[k] = 1;
        } else {
            ++counts_[k];
        }
    }
    return prese;
}

bool TLocks::EndOperazione(TLockType tipo, const QString& nomeDato, unsigned timeout)
{
    if (!store_)
        return false;
    const QString nome = tipo == ltFull ? QString() : NomeLock(nomeDato, tipo);
    if (tipo != ltFull && nome.isEmpty())
        return true;
    const Chiave key{int(tipo), nome};
    auto it = counts_.find(key);
    if (it == counts_.end() || it->second <= 0)
        return true;  // not held by this process: nothing of ours to release
    if (it->second > 1) {
        --it->second;
        return true;
    }
    if (rimanda_ > 0 && (tipo == ltKey || tipo == ltTabella)) {
        it->second = 0;
        rimandati_.push_back(key);
        return true;
    }
    try {
        if (!store_->release(QString::fromLatin1(tipoRiga(tipo)), tipo == ltFull ? QStringLiteral("FULL_LOCK") : nome,
                             tipo == ltShareKey, int(timeout)))
            return false;
        counts_.erase(key);
        return true;
    } catch (...) {
        GestisciEccezioneRighe(nomeOperazione(tipo, false), rigaErrore(tipo, nome));
        TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
        return false;
    }
}

int TLocks::StartLockKey(const QString& Key, const QString& Info, unsigned TimeOut)
{
    return StartOperazione(ltKey, Key, Info, TimeOut);
}
int TLocks::StartLockShareKey(const QString& ShareKey, const QString& Info, unsigned TimeOut)
{
    return StartOperazione(ltShareKey, ShareKey, Info, TimeOut);
}
int TLocks::StartLockTabella(const QString& NomeTabella, const QString& Info, unsigned TimeOut)
{
    return StartOperazione(ltTabella, NomeTabella, Info, TimeOut);
}
int TLocks::StartLockFull(const QString& Info, unsigned TimeOut)
{
    return StartOperazione(ltFull, QString(), Info, TimeOut);
}
bool TLocks::EndLockKey(const QString& Key, unsigned TimeOut)
{
    return EndOperazione(ltKey, Key, TimeOut);
}
bool TLocks::EndLockShareKey(const QString& ShareKey, unsigned TimeOut)
{
    return EndOperazione(ltShareKey, ShareKey, TimeOut);
}
bool TLocks::EndLockTabella(const QString& NomeTabella, unsigned TimeOut)
{
    return EndOperazione(ltTabella, NomeTabella, TimeOut);
}
bool TLocks::EndLockFull(unsigned TimeOut)
{
    return EndOperazione(ltFull, QString(), TimeOut);
}

bool TLocks::RimuoviUser(unsigned TimeOut)
{
    if (!store_)
        return false;
    bool open = false;
    try {
        if (!store_->begin(tentativi(TimeOut)))
            return false;
        open = true;
        store_->purgeDead();
        store_->removeAllOwn();
        store_->commit();
        open = false;
        counts_.clear();
        rimandati_.clear();
        return true;
    } catch (...) {
        AnnullaSeAperta(*store_, open);
        GestisciEccezione(QStringLiteral("RimuoviUser"));
        TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
        return false;
    }
}

bool TLocks::RimuoviUserLocks()
{
    if (!FActive)
        return false;
    if (RimuoviUser(1000))
        return true;
    const QString detail = QStringLiteral(" Attesa sincronizzazione semaforo: ") + FNomeTabellaSemaforo + QStringLiteral("\r\n") +
                           QStringLiteral(" Attesa lettura tabella: ") + FNomeTabellaLocks;
    const bool ok = ExecuteUnlockForm(QString(), QStringLiteral("Attendere completamento operazione"), detail, 250, true,
                                      [this](TFinestraLock*) { return RimuoviUser(0); }, ltKey);
    if (!ok)
        TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
    return ok;
}

void TLocks::RiempiFinestra(TFinestraLock* window, TLockType tipo, const QString& nome, int risultato)
{
    if (!window || !store_)
        return;
    std::vector<TLockRiga> list;
    bool open = false;
    try {
        if (!store_->begin(tentativi(3000)))
            return;
        open = true;
        store_->purgeDead();
        list = store_->read();
        store_->commit();
        open = false;
    } catch (...) {
        AnnullaSeAperta(*store_, open);
        return;
    }
    auto cinque = [window](const TLockRiga& r) {
        LockFormAggiungiRiga(window, QStringLiteral("Dettaglio"), r.Info);
        LockFormAggiungiRiga(window, QStringLiteral("Nome utente"), r.NomeUtente);
        LockFormAggiungiRiga(window, QStringLiteral("Computer"), r.Computer);
        LockFormAggiungiRiga(window, QStringLiteral("Applicazione"), r.Applicazione);
        LockFormAggiungiRiga(window, QStringLiteral("Anno"), r.Anno);
    };
    if (tipo == ltFull) {
        LockFormImpostaIntestazione(window, QStringLiteral("Attendere per la modalità esclusiva (Full Lock)"));
        for (const auto& r : list) {
            if (r.Tipo == QLatin1String("FULL"))
                LockFormAggiungiRiga(window, QStringLiteral("Tipo lock"), QStringLiteral("Full lock"));
            else if (r.Tipo == QLatin1String("KEY"))
                LockFormAggiungiRiga(window, QStringLiteral("Identificativo"), r.Nome);
            else
                LockFormAggiungiRiga(window, QStringLiteral("Tabella"), r.Nome);
            cinque(r);
            LockFormAggiungiRiga(window, QString(), QString());
        }
        return;
    }
    static const char* headers[] = {"Identificativo (%1) già in uso da:", "Tabella (%1) già in uso da:",
                                    "Identificativo condiviso (%1) già in uso da:"};
    LockFormImpostaIntestazione(window, QString::fromUtf8(headers[tipo]).arg(nome));
    const TLockRiga* holder = nullptr;
    const int now = decide(tipo, nome, list, &holder);
    Q_UNUSED(risultato);
    if (tipo == ltShareKey) {
        // A shared key always shows the key's own holder, even when an
        // exclusive lock is what stands in the way (empty when nobody holds it).
        if (now != 1) {
            holder = nullptr;
            for (const auto& r : list)
                if (r.Tipo == QLatin1String("KEY") && r.Nome == nome) {
                    holder = &r;
                    break;
                }
        }
        cinque(holder ? *holder : TLockRiga{});
        return;
    }
    if (holder && (now == 1 || now == 2))
        cinque(*holder);
}

std::vector<TLockRiga> TLocks::ListaLocks()
{
    std::vector<TLockRiga> list;
    if (!store_ || !store_->begin(tentativi(3000)))
        return list;
    try {
        store_->purgeDead();
        list = store_->read();
        store_->commit();
    } catch (...) {
        store_->rollback();
    }
    return list;
}

int TLocks::SessioniAttive()
{
    try {
        return store_ ? store_->liveSessions() : 0;
    } catch (...) {
        GestisciEccezione(QStringLiteral("SessioniAttive"));
        return 0;
    }
}

int TLocks::Conteggio(TLockType tipo, const QString& nome) const
{
    auto it = counts_.find(Chiave{int(tipo), tipo == ltFull ? QString() : NomeLock(nome, tipo)});
    return it == counts_.end() ? 0 : it->second;
}

// ================================================================ the process's manager

void SetIdentitaLocks(const TLockIdentita& identita)
{
    identitaGlobale() = identita;
    if (globalLocks())
        globalLocks()->Identita = identita;
}

TLockIdentita IdentitaLocks()
{
    return identitaGlobale();
}

TLocks* GetLocks()
{
    return globalLocks().get();
}

bool InitLocks(const QString& NomeDatabase)
{
    if (!EsisteConnessione())
        return false;
    DoneLocks();
    auto locks = std::make_unique<TLocks>(NomeDatabase);
    if (!locks->Apri())
        return false;
    globalLocks() = std::move(locks);
    return globalLocks()->RimuoviUserLocks();
}

void DoneLocks()
{
    if (!globalLocks())
        return;
    // Our rows go with our session in any case; a fatal stop leaves them to
    // the session's end, which removes them as well.
    globalLocks()->RimuoviUser(1000);
    globalLocks().reset();
}

void SetLocksAttivi(bool Attivi)
{
    if (globalLocks())
        globalLocks()->FActive = Attivi;
}

bool StartLock(const QString& Nome, TLockType Tipo, const QString& Info, bool AbortAllowed)
{
    TLocks* locks = GetLocks();
    if (!locks || !locks->FActive)
        return false;
    if (Nome.isEmpty() && Tipo != ltFull) {
        ViewMessaggio({QStringLiteral("Funzione: StartLock"), QStringLiteral("Identificativo non assegnato!")}, QString(), mtError);
        return false;
    }
    const QString nome = NomeLock(Nome, Tipo);
    if (locks->StartOperazione(Tipo, nome, Info, 1000) == 0)
        return true;
    // Whoever waits for a lock of ours kept back gets it before we wait.
    locks->RilasciaRimandati();
    const bool ok = ExecuteLockForm(nome, Info, Tipo, intervalloFinestraLock(), AbortAllowed, [locks, Tipo, nome, Info](TFinestraLock* w) {
        if (w)
            w->SvuotaRighe();
        const int r = locks->StartOperazione(Tipo, nome, Info, 0);
        if (r == 0)
            return true;
        if (r == 1 || r == 2 || (Tipo == ltFull && r == 3)) {
            locks->RiempiFinestra(w, Tipo, nome, r);
        } else {
            LockFormImpostaIntestazione(w, QStringLiteral("Attesa sincronizzazione semaforo"));
            LockFormAggiungiRiga(w, QStringLiteral("Nome tabella"), locks->NomeTabellaSemaforo());
        }
        return false;
    });
    dbProcessaMessaggi();
    return ok;
}

qsizetype StartLockChiavi(const QStringList& Chiavi, const QStringList& Info, bool AbortAllowed, bool Attesa)
{
    TLocks* locks = GetLocks();
    if (!locks || !locks->FActive)
        return 0;
    qsizetype i = 0;
    while (i < Chiavi.size()) {
        i += locks->PrendiChiaviLibere(Chiavi.mid(i), Info.mid(i), 1000);
        if (i >= Chiavi.size())
            break;
        // The ordinary take, which also clears the keys of a program that died.
        if (!Attesa) {
            if (Chiavi[i].isEmpty() || locks->StartOperazione(ltKey, NomeLock(Chiavi[i], ltKey), Info.value(i), 1000) != 0)
                return i;
        } else if (!StartLock(Chiavi[i], ltKey, Info.value(i), AbortAllowed)) {
            return i;
        }
        ++i;
    }
    return i;
}

namespace {
// A release, with its wait window while the list is busy.
bool rilascioConAttesa(TLocks* locks, const QString& nome, TLockType Tipo)
{
    if (locks->EndOperazione(Tipo, nome, 1000))
        return true;
    static const char* prima[] = {"Identificativo: %1", "Tabella: %1", "Identificativo condiviso: %1", "Full-Lock"};
    QString first = QString::fromLatin1(prima[Tipo]);
    if (Tipo != ltFull)
        first = first.arg(nome);
    const QString detail = first + QStringLiteral("\r\n") + QStringLiteral(" Attesa sincronizzazione semaforo: ") +
                           locks->NomeTabellaSemaforo() + QStringLiteral("\r\n") +
                           QStringLiteral(" Attesa lettura tabella: ") + locks->NomeTabellaLocks();
    const bool ok = ExecuteUnlockForm(nome, QStringLiteral("Attendere completamento operazione"), detail, 250, true,
                                      [locks, Tipo, nome](TFinestraLock*) { return locks->EndOperazione(Tipo, nome, 0); }, Tipo);
    if (!ok)
        TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
    if (ApplicazioneInizializzata)
        dbProcessaMessaggi();
    return ok;
}
} // namespace

bool EndLock(const QString& Nome, TLockType Tipo)
{
    TLocks* locks = GetLocks();
    if (!locks || !locks->FActive)
        return false;
    return rilascioConAttesa(locks, NomeLock(Nome, Tipo), Tipo);
}

bool TLocks::RilasciaRimandati()
{
    if (rimandati_.empty() || !store_)
        return true;
    std::vector<LockStore::Rilascio> rilasci;
    for (const Chiave& k : rimandati_)
        rilasci.push_back({QString::fromLatin1(tipoRiga(TLockType(std::get<0>(k)))), std::get<1>(k), false});
    int fatti = 0;
    try {
        fatti = store_->releaseMany(rilasci, 1000);
    } catch (...) {
        const Chiave& k = rimandati_.front();
        GestisciEccezioneRighe(nomeOperazione(TLockType(std::get<0>(k)), false),
                               rigaErrore(TLockType(std::get<0>(k)), std::get<1>(k)));
        TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
        return false;
    }
    for (int i = 0; i < fatti; ++i)
        counts_.erase(rimandati_[size_t(i)]);
    rimandati_.erase(rimandati_.begin(), rimandati_.begin() + fatti);
    // Those the list did not take now are released one at a time, each with
    // its wait window, as any release.
    const int rimanda = std::exchange(rimanda_, 0);
    bool ok = true;
    for (const Chiave& k : std::exchange(rimandati_, {})) {
        counts_[k] = 1;
        ok = rilascioConAttesa(this, std::get<1>(k), TLockType(std::get<0>(k))) && ok;
    }
    rimanda_ = rimanda;
    return ok;
}

bool TLocks::FineRilasciRimandati()
{
    if (rimanda_ > 0)
        --rimanda_;
    return rimanda_ > 0 || RilasciaRimandati();
}

namespace {
// Inside a creation pass a table is covered by the pass's lock: its own is
// not taken, unless this process already holds it, so that the release that
// follows never takes away a count held from before the pass.
bool CopertaDalPassaggio(const TLocks& Locks, const QString& NomeTabella)
{
    return Locks.FTabelleCoperte > 0 && Locks.Conteggio(ltTabella, NomeLock(NomeTabella, ltTabella)) == 0;
}
} // namespace

bool StartLockTab(const QString& NomeTabella, const QString& Info, bool AbortAllowed)
{
    TLocks* locks = GetLocks();
    if (!locks || !locks->FActive || CopertaDalPassaggio(*locks, NomeTabella))
        return true;
    return StartLock(NomeTabella, ltTabella, Info, AbortAllowed);
}

bool EndLockTab(const QString& NomeTabella)
{
    TLocks* locks = GetLocks();
    if (!locks || !locks->FActive)
        return true;
    return EndLock(NomeTabella, ltTabella);
}

bool StartLockPassaggio(const QString& NomePassaggio, const QString& Info)
{
    TLocks* locks = GetLocks();
    if (!locks || !locks->FActive)
        return true;
    // A pass inside another works under the outer one's lock.
    if (locks->FTabelleCoperte == 0 && !StartLock(NomePassaggio, ltTabella, Info, false))
        return false;
    ++locks->FTabelleCoperte;
    return true;
}

void EndLockPassaggio(const QString& NomePassaggio)
{
    TLocks* locks = GetLocks();
    if (!locks || !locks->FActive || locks->FTabelleCoperte == 0)
        return;
    if (--locks->FTabelleCoperte == 0)
        EndLock(NomePassaggio, ltTabella);
}

bool StartLockTabelle(const QStringList& NomiTabelle, const QString& Info, bool AbortAllowed)
{
    TLocks* locks = GetLocks();
    if (!locks || !locks->FActive || NomiTabelle.isEmpty())
        return true;
    for (const QString& t : NomiTabelle)
        if (!CopertaDalPassaggio(*locks, t) && !StartLock(t, ltTabella, Info, AbortAllowed))
            return false;
    return true;
}

bool EndLockTabelle(const QStringList& NomiTabelle)
{
    TLocks* locks = GetLocks();
    if (!locks || !locks->FActive)
        return true;
    for (const QString& t : NomiTabelle)
        if (!EndLock(t, ltTabella))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// The wait windows, through the widgets layer's slot.

namespace {

// Without a window nobody can wait: the wait fails at once, and the caller
// sees a lock not taken (or a release not confirmed), never a success.
bool eseguiLockForm(const qrv::TRichiestaLockForm& r, const char* routine)
{
    if (!r.Tentativo)
        return false;
    try {
        if (!qrv::services().EseguiLockForm)
            return false;
        return qrv::services().EseguiLockForm(r);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QString::fromLatin1(routine));
        return false;
    }
}

} // namespace

bool ExecuteLockForm(const QString& Item, const QString& Info, TLockType LockType, int Intervallo, bool AbortAllowed,
                     const TCallBackLock& CallBack)
{
    qrv::TRichiestaLockForm r;
    r.Item = Item;
    r.Info = Info;
    r.TipoLock = LockType;
    r.Intervallo = Intervallo;
    r.AbortAllowed = AbortAllowed;
    r.Tentativo = CallBack;
    return eseguiLockForm(r, "ExecuteLockForm");
}

bool ExecuteUnlockForm(const QString& Item, const QString& Header, const QString& Detail, int Intervallo, bool AbortAllowed,
                       const TCallBackLock& CallBack, TLockType LockType)
{
    qrv::TRichiestaLockForm r;
    r.Unlock = true;
    r.Item = Item;
    r.Intestazione = Header;
    r.Dettaglio = Detail;
    r.TipoLock = LockType;
    r.Intervallo = Intervallo;
    r.AbortAllowed = AbortAllowed;
    r.Tentativo = CallBack;
    return eseguiLockForm(r, "ExecuteUnlockForm");
}

void LockFormImpostaIntestazione(TFinestraLock* window, const QString& testo)
{
    if (window)
        window->ImpostaIntestazione(testo);
}

void LockFormAggiungiRiga(TFinestraLock* window, const QString& descrizione, const QString& valore)
{
    if (window)
        window->AggiungiRiga(descrizione, valore);
}
