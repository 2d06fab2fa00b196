// The database object: the tables of a database the start has just created,
// made beforehand side by side on sessions of their own.
#include <algorithm>

#include "database/pgconnection.h"
#include "database/unidb.h"
#include "framework/messages.h"

using namespace qrv;

namespace {

// The sessions that make the tables. A server gives each its own process:
// on a busy machine each gets its share of the processors, and each waits
// for the disk (an index is written through at its creation) while the
// others work.
constexpr int kSessioniTabelle = 4;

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

void TUniDB::PreparaSessioniTabelle()
{
    if (!senzaAttesaAttiva_ || dialetto().DatabaseSuFile || sessioniTabelle_ > 0)
        return;
    sessioniTabelle_ = kSessioniTabelle;
    for (int n = 1; n <= sessioniTabelle_; ++n)
        DbConnection::prepare(sessioneTabelle(params_, currentDb_, n));
}

void TUniDB::PreparaTabelleNuove(const std::vector<TTabellaNuova>& Tabelle)
{
    // Only while the commits do not wait for the disk: a database this
    // start created, before anything but the program's own files is in it.
    if (!senzaAttesaAttiva_ || dialetto().DatabaseSuFile || !dialetto().Domini || depth_ > 0 || !conn_)
        return;
    struct Lavoro {
        QString nome;  // lower case
        TListaCampiDef campi;
        QString testo;
        bool indice = false;
        qsizetype peso = 0;
    };
    std::vector<Lavoro> lavori;
    try {
        // what is there now, in one statement
        azzeraCatalogo();
        leggiCatalogo(QString());
        for (const TTabellaNuova& t : Tabelle) {
            const QString plain = stripOwner(t.Nome);
            const QString chiave = plain.toLower();
            if (t.Campi.empty() || IsTabellaTemporanea(plain) || !NomeValido(plain) || preparate_.contains(chiave) ||
                std::any_of(lavori.begin(), lavori.end(), [&chiave](const Lavoro& l) { return l.nome == chiave; }) ||
                catalogo_.contains(chiave))
                continue;
            QStringList cols;
            bool valida = true;
            for (const TCampoDef& d : t.Campi) {
                if (!NomeValido(d.Nome) || (d.Tipo == tcText && d.Size <= 0)) {
                    valida = false;
                    break;
                }
                // the domains are made here, committed before the sessions use them
                ensureDomain(d);
                cols << columnSql(d);
            }
            if (!valida)
                continue;
            Lavoro l;
            l.nome = chiave;
            l.campi = t.Campi;
            l.testo = QStringLiteral("create table if not exists %1 (%2)")
                          .arg(engineTableName(plain), cols.join(QStringLiteral(", ")));
            if (const QString indice = indiceNuovaTabella(plain, t.Campi); !indice.isEmpty()) {
                l.testo += QStringLiteral(";\n") + indice;
                l.indice = true;
            }
            l.peso = l.testo.size();
            lavori.push_back(std::move(l));
        }
    } catch (...) {
        // each table is then created on its own, where a failure is reported
        return;
    }
    if (lavori.empty())
        return;
    // The heaviest first, each to the lightest share so far.
    std::sort(lavori.begin(), lavori.end(), [](const Lavoro& a, const Lavoro& b) { return a.peso > b.peso; });
    const int n = std::min<int>(kSessioniTabelle, int(lavori.size()));
    const size_t quante = static_cast<size_t>(n);
    std::vector<QStringList> testi(quante);
    std::vector<std::vector<const Lavoro*>> quote(quante);
    std::vector<qsizetype> pesi(quante, 0);
    for (const Lavoro& l : lavori) {
        const size_t i = size_t(std::min_element(pesi.begin(), pesi.end()) - pesi.begin());
        pesi[i] += l.peso;
        testi[i] << l.testo;
        quote[i].push_back(&l);
    }
    struct Sessione {
        std::unique_ptr<DbConnection> connessione;
        PgConnection* pg = nullptr;
        QString testo;
        bool inviato = false;
    };
    std::vector<Sessione> sessioni(quante);
    for (int i = 0; i < n; ++i) {
        Sessione& s = sessioni[size_t(i)];
        // One text, one transaction: either all of a share is there, or none.
        s.testo = dialetto().SessioneSenzaAttesaDisco + QStringLiteral(";\nbegin;\n") +
                  testi[size_t(i)].join(QStringLiteral(";\n")) + QStringLiteral(";\ncommit");
        try {
            const ConnectParams cp = sessioneTabelle(params_, currentDb_, i + 1);
            s.connessione = DbConnection::takePrepared(cp);
            if (!s.connessione)
                s.connessione = DbConnection::open(cp);
            s.pg = dynamic_cast<PgConnection*>(s.connessione.get());
            if (s.pg) {
                s.pg->inviaBatch(s.testo);
                s.inviato = true;
            }
        } catch (...) {
            // the share is created by the start itself
        }
    }
    for (int i = 0; i < n; ++i) {
        Sessione& s = sessioni[size_t(i)];
        if (!s.inviato)
            continue;
        try {
            s.pg->attendiBatch(s.testo);
            for (const Lavoro* l : quote[size_t(i)]) {
                preparate_.insert(l->nome, l->campi);
                if (l->indice)
                    indiciPreparati_.insert(l->nome);
            }
        } catch (...) {
            // nothing of the share was kept; the start creates it itself
        }
    }
    sessioni.clear();
    // The catalogue is read again, with the new tables in it (unseen until created).
    azzeraCatalogo();
}

bool TUniDB::prendiPreparata(const QString& plain, const TListaCampiDef& defs)
{
    const QString chiave = plain.toLower();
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
