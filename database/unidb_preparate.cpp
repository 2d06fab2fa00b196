// The database object: the tables of a database the start has just created,
// made beforehand side by side on sessions of their own.
#include <algorithm>
#include <deque>

#include <QThread>

#include "database/pgconnection.h"
#include "database/unidb.h"
#include "framework/messages.h"

using namespace qrv;

namespace {

// The sessions that make the tables. A server gives each its own process:
// on a busy machine each gets its share of the processors, and each waits
// for the disk (an index is written through at its creation) while the
// others work. No more than the processors this program may use, at least
// two: on two processors shared with the server, six sessions made a first
// start slower than two.
int sessioniTabelle()
{
    static const int n = std::clamp(QThread::idealThreadCount(), 2, 6);
    return n;
}

ConnectParams sessioneTabelle(const TServerParams& server, const QString& database, int n)
{
    ConnectParams cp = ParametriConnessione(server, database);
    cp.applicationName = QStringLiteral("qrv-tabelle-%1").arg(n);
    cp.tipiColonne = false;  // it only creates
    return cp;
}

bool stesseColonne(const TListaCampiDef& a, const TListaCampiDef& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TCampoDef& x, const TCampoDef& y) {
        return x.Nome.compare(y.Nome, Qt::CaseInsensitive) == 0 && x.Tipo == y.Tipo &&
               (x.Tipo != tcText || x.Size == y.Size);
    });
}

} // namespace

void TUniDB::PreparaSessioniTabelle(const QString& NomeDatabase)
{
    if (NomeDatabase.isEmpty() || dialetto().DatabaseSuFile || sessioniTabelle_ > 0)
        return;
    sessioniTabelle_ = sessioniTabelle();
    for (int n = 1; n <= sessioniTabelle_; ++n)
        DbConnection::prepare(sessioneTabelle(params_, NomeDatabase, n));
}

// A session at work: its text, and the tables it makes in their order, each
// with the number of statements that end it.
struct TUniDB::TPreparazioneTabelle {
    struct Tabella {
        QString nome;  // lower case
        TListaCampiDef campi;
        bool indice = false;
    };
    struct Sessione {
        std::unique_ptr<DbConnection> connessione;
        PgConnection* pg = nullptr;
        std::deque<Tabella> tabelle;  // not yet known made
        int daSaltare = 0;            // groups before the first table
    };
    std::vector<Sessione> sessioni;
    QHash<QString, size_t> sessioneDi;  // a table in the making -> its session
};

bool TUniDB::PreparaTabelleNuoveAttiva() const
{
    // Only while the commits do not wait for the disk: a database this
    // start created, before anything but the program's own files is in it.
    return senzaAttesaAttiva_ && !dialetto().DatabaseSuFile && dialetto().Domini && depth_ == 0 && conn_;
}

void TUniDB::PreparaTabelleNuove(const std::vector<TTabellaNuova>& Tabelle)
{
    if (!PreparaTabelleNuoveAttiva())
        return;
    using Tabella = TPreparazioneTabelle::Tabella;
    std::vector<std::pair<Tabella, QStringList>> lavori;  // in the order the start creates them, with their statements
    try {
        // what is there now, in one statement
        azzeraCatalogo();
        leggiCatalogo(QString());
        QSet<QString> viste;
        std::vector<const TTabellaNuova*> valide;
        for (const TTabellaNuova& t : Tabelle) {
            const QString plain = stripOwner(t.Nome);
            const QString chiave = plain.toLower();
            if (t.Campi.empty() || IsTabellaTemporanea(plain) || !NomeValido(plain) || preparate_.contains(chiave) ||
                inAttesa_.contains(chiave) || viste.contains(chiave) || catalogo_.contains(chiave))
                continue;
            const bool valida = std::all_of(t.Campi.begin(), t.Campi.end(), [](const TCampoDef& d) {
                return NomeValido(d.Nome) && (d.Tipo != tcText || d.Size > 0);
            });
            if (!valida)
                continue;
            viste.insert(chiave);
            valide.push_back(&t);
        }
        // the domains are made here, all in one statement, committed before the sessions use them
        TListaCampiDef campi;
        for (const TTabellaNuova* t : valide)
            campi.insert(campi.end(), t->Campi.begin(), t->Campi.end());
        ensureDomains(campi);
        for (const TTabellaNuova* pt : valide) {
            const TTabellaNuova& t = *pt;
            const QString plain = stripOwner(t.Nome);
            const QString chiave = plain.toLower();
            QStringList cols;
            for (const TCampoDef& d : t.Campi)
                cols << columnSql(d);
            Tabella l;
            l.nome = chiave;
            l.campi = t.Campi;
            // each table in a transaction of its own: the start takes it as soon as it is there
            QStringList istruzioni{QStringLiteral("create table if not exists %1 (%2)")
                                       .arg(engineTableName(plain), cols.join(QStringLiteral(", ")))};
            if (const QString indice = indiceNuovaTabella(plain, t.Campi); !indice.isEmpty()) {
                istruzioni << indice;
                l.indice = true;
            }
            lavori.emplace_back(std::move(l), std::move(istruzioni));
        }
    } catch (...) {
        // each table is then created on its own, where a failure is reported
        return;
    }
    if (lavori.empty())
        return;
    // Asked again while the sessions are at work, the new tables follow
    // those they have in hand, on the same sessions.
    if (inPreparazione_) {
        auto& p = *inPreparazione_;
        std::vector<size_t> vive;
        for (size_t i = 0; i < p.sessioni.size(); ++i)
            if (p.sessioni[i].pg)
                vive.push_back(i);
        if (!vive.empty()) {
            std::vector<std::vector<QStringList>> gruppi(vive.size());
            std::vector<std::vector<Tabella>> tabelle(vive.size());
            for (size_t i = 0; i < lavori.size(); ++i) {
                gruppi[i % vive.size()].push_back(std::move(lavori[i].second));
                tabelle[i % vive.size()].push_back(std::move(lavori[i].first));
            }
            for (size_t k = 0; k < vive.size(); ++k) {
                auto& s = p.sessioni[vive[k]];
                if (tabelle[k].empty())
                    continue;
                try {
                    s.pg->inviaGruppi(gruppi[k]);
                } catch (...) {
                    // what it had in hand is created by the start itself
                    s.pg = nullptr;
                    continue;
                }
                for (auto& t : tabelle[k]) {
                    p.sessioneDi.insert(t.nome, vive[k]);
                    inAttesa_.insert(t.nome);
                    s.tabelle.push_back(std::move(t));
                }
            }
            return;
        }
        attendiPreparate();
    }
    // One table after the other to each session in turn: they go on side by
    // side through the tables in the order the start takes them.
    const size_t quante = std::min(size_t(sessioniTabelle()), lavori.size());
    auto p = std::make_shared<TPreparazioneTabelle>();
    p->sessioni.resize(quante);
    std::vector<std::vector<QStringList>> gruppi(quante, {{dialetto().SessioneSenzaAttesaDisco}});
    for (size_t i = 0; i < lavori.size(); ++i) {
        gruppi[i % quante].push_back(std::move(lavori[i].second));
        p->sessioni[i % quante].tabelle.push_back(std::move(lavori[i].first));
    }
    for (size_t i = 0; i < quante; ++i) {
        auto& s = p->sessioni[i];
        try {
            const ConnectParams cp = sessioneTabelle(params_, currentDb_, int(i) + 1);
            s.connessione = DbConnection::takePrepared(cp);
            if (!s.connessione)
                s.connessione = DbConnection::open(cp);
            s.pg = dynamic_cast<PgConnection*>(s.connessione.get());
            if (s.pg) {
                s.daSaltare = 1;
                s.pg->inviaGruppi(gruppi[i]);
            }
        } catch (...) {
            s.pg = nullptr;
        }
        if (!s.pg) {
            // its tables are created by the start itself
            s.tabelle.clear();
            s.connessione.reset();
            continue;
        }
        for (const auto& t : s.tabelle) {
            p->sessioneDi.insert(t.nome, i);
            inAttesa_.insert(t.nome);
        }
    }
    inPreparazione_ = std::move(p);
}

void TUniDB::attendiPreparate(const QString& chiave)
{
    if (!inPreparazione_)
        return;
    auto& p = *inPreparazione_;
    auto avanza = [this, &p](size_t i) {
        auto& s = p.sessioni[i];
        // a session that failed or ended: what it did not make is made by the start
        auto abbandona = [this, &p, &s] {
            for (const auto& t : s.tabelle) {
                p.sessioneDi.remove(t.nome);
                inAttesa_.remove(t.nome);
            }
            s.tabelle.clear();
            s.pg = nullptr;
            s.connessione.reset();  // what it had still to do goes with it
        };
        if (!s.pg || s.tabelle.empty()) {
            abbandona();
            return;
        }
        try {
            while (s.daSaltare > 0) {
                if (!s.pg->esitoGruppo()) {
                    abbandona();
                    return;
                }
                --s.daSaltare;
            }
            auto t = std::move(s.tabelle.front());
            s.tabelle.pop_front();
            p.sessioneDi.remove(t.nome);
            inAttesa_.remove(t.nome);
            // one that failed is created by the start itself
            if (s.pg->esitoGruppo()) {
                preparate_.insert(t.nome, t.campi);
                if (t.indice)
                    indiciPreparati_.insert(t.nome);
            }
            // with nothing in hand it stays open for tables asked for later
        } catch (...) {
            abbandona();
        }
    };
    if (!chiave.isEmpty()) {
        while (p.sessioneDi.contains(chiave))
            avanza(p.sessioneDi.value(chiave));
        return;
    }
    for (size_t i = 0; i < p.sessioni.size(); ++i)
        while (p.sessioni[i].pg)
            avanza(i);
    inAttesa_.clear();
    inPreparazione_.reset();
}

bool TUniDB::prendiPreparata(const QString& plain, const TListaCampiDef& defs)
{
    const QString chiave = plain.toLower();
    if (inAttesa_.contains(chiave))
        attendiPreparate(chiave);
    const auto it = preparate_.constFind(chiave);
    if (it == preparate_.constEnd())
        return false;
    const bool stesse = stesseColonne(*it, defs);
    preparate_.erase(it);
    if (!stesse) {
        indiciPreparati_.remove(chiave);
        eliminaPreparate({chiave});
        return false;
    }
    if (depth_ > 0)
        prese_.push_back({chiave, depth_});
    // read from the server at the first question, as the start's own would be
    toccate_.insert(chiave);
    return true;
}

void TUniDB::scartaPrese(int livello)
{
    QStringList nomi;
    for (auto it = prese_.begin(); it != prese_.end();) {
        if (it->second >= livello) {
            nomi << it->first;
            indiciPreparati_.remove(it->first);
            it = prese_.erase(it);
        } else {
            ++it;
        }
    }
    if (!nomi.isEmpty())
        eliminaPreparate(nomi);
}

void TUniDB::ScartaTabellePreparate()
{
    attendiPreparate();
    if (preparate_.isEmpty())
        return;
    const QStringList nomi = preparate_.keys();
    preparate_.clear();
    for (const QString& n : nomi)
        indiciPreparati_.remove(n);
    eliminaPreparate(nomi);
}

void TUniDB::eliminaPreparate(const QStringList& nomi)
{
    if (nomi.isEmpty() || !conn_)
        return;
    QStringList tabelle;
    for (const QString& n : nomi)
        tabelle << engineTableName(n);
    try {
        run(QStringLiteral("drop table if exists ") + tabelle.join(QStringLiteral(", ")), {});
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("EliminaTabella"), {QStringLiteral("Nome tabella: ") + nomi.join(QStringLiteral(", "))});
    }
}
