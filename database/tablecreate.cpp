#include "database/tablecreate.h"

#include <QCryptographicHash>
#include <vector>

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/restructure.h"
#include "database/systables.h"
#include "database/systables_trace.h"
#include "database/tabellegenerali.h"
#include "database/unidb.h"
#include "framework/events.h"
#include "framework/messages.h"
#include "framework/splash.h"
#include "platform/dialogreplay.h"

namespace {

constexpr int kIdResTabellaTrace = 495;

// The trace row holding the fingerprint of the last pass that found every
// table as its description wants it.
const QString kTraceStrutturaVerificata = QStringLiteral("StrutturaTabelleVerificata");
// Raised whenever the comparison of a table with its description changes, so
// that a database verified by the former comparison is compared again.
constexpr int kVersioneConfronto = 1;

// The trace row keeping the fingerprint of the tables' structure beside what
// the embedded engine's file said of its structure when it was taken.
const QString kTraceStrutturaLetta = QStringLiteral("StrutturaTabelleLetta");
// The trace row keeping what the embedded engine's file said of its
// structure when a look for tables of an earlier form found none left.
const QString kTraceFormaVerificata = QStringLiteral("FormaTabelleVerificata");

// What the embedded engine's file says of its structure: the count of every
// change of it the file keeps, the number of its objects and where they are
// kept (a count taken from another file, its rows copied here, is told by
// the objects' places). Empty on a server, or when the file cannot say.
QString statoStrutturaFile()
{
    TUniDB* db = GetUniDB();
    if (!db || !db->dialetto().DatabaseSuFile)
        return QString();
    try {
        const qrv::ResultSet r = db->run(QStringLiteral("select (select schema_version from pragma_schema_version), "
                                                        "count(*), total(rootpage) from sqlite_master"),
                                         {});
        if (r.rows.empty() || r.rows[0].size() != 3)
            return QString();
        return QStringLiteral("%1 %2 %3")
            .arg(r.rows[0][0].toLongLong())
            .arg(r.rows[0][1].toLongLong())
            .arg(qint64(r.rows[0][2].toDouble()));
    } catch (...) {
        return QString();  // asked as on a server
    }
}

// The tables of an earlier form made again in the present one, unless a
// look at this very structure of the file found none: the look reads the
// text of the whole schema.
void aggiornaFormaTabelle()
{
    TUniDB* db = GetUniDB();
    if (!db)
        return;
    const QString prima = statoStrutturaFile();
    if (!prima.isEmpty()) {
        QString tenuto;
        LeggiTraceLog(kTraceFormaVerificata, tenuto);
        if (tenuto == prima)
            return;
    }
    if (!db->AggiornaFormaTabelle())
        return;
    if (const QString dopo = statoStrutturaFile(); !dopo.isEmpty())
        ScriviTraceLog(kTraceFormaVerificata, dopo);
}

// The fingerprint of the tables' structure (ImprontaStrutturaTabelle), which
// reads the text of the whole schema. On the embedded engine it is kept with
// what the file says of its structure (statoStrutturaFile) and the list of
// tables it was taken of, and taken again only when one of them moved.
QByteArray strutturaTabelle(const QStringList& tabelle)
{
    QString chiave = statoStrutturaFile();
    if (!chiave.isEmpty()) {
        QCryptographicHash nomi(QCryptographicHash::Sha1);
        for (const QString& t : tabelle)
            nomi.addData((t.toLower() + QLatin1Char('\n')).toUtf8());
        chiave += QLatin1Char(' ') + QString::fromLatin1(nomi.result().toHex());
        QString tenuta;
        LeggiTraceLog(kTraceStrutturaLetta, tenuta);
        if (tenuta.size() > chiave.size() && tenuta.startsWith(chiave + QLatin1Char(' ')))
            return tenuta.mid(chiave.size() + 1).toLatin1();
    }
    const QByteArray struttura = ImprontaStrutturaTabelle(tabelle);
    if (!chiave.isEmpty() && !struttura.isEmpty())
        ScriviTraceLog(kTraceStrutturaLetta, chiave + QLatin1Char(' ') + QString::fromLatin1(struttura));
    return struttura;
}

// What the comparison of every table with its description depends on: the
// program that compares, the descriptions (the texts they were read from)
// and the structure the tables have now. A pass that found them all as
// described stores it; the next start that finds the same skips comparing
// them column by column, and any change of a description, of the program or
// of a table (created, altered, an index gone) makes it compare them again.
// Empty when the structure cannot be read.
QString improntaConfronto(const std::vector<int>& ids)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(QByteArray::number(kVersioneConfronto) + ' ' + QRV_VERSIONE_PROGRAMMA + '\n');
    QStringList tabelle;
    for (const int id : ids) {
        if (!EsisteIdRes(id))
            continue;
        const TResInfo* ri = GetResInfo(id, 0);
        const QString tabella = ri->GetNomeTabella();
        h.addData(QByteArray::number(id) + ' ' + tabella.toUtf8() + ' ' + ri->Impronta().toHex() + '\n');
        if (!tabella.isEmpty())
            tabelle << tabella;
    }
    const QByteArray struttura = strutturaTabelle(tabelle);
    if (struttura.isEmpty())
        return QString();
    h.addData(struttura);
    return QString::fromLatin1(h.result().toHex());
}

// The name of the lock a pass holds while it creates tables: no table has it.
const QString kLockPassaggio = QStringLiteral("QRV_TABELLE_DI_PARTENZA");

// The tables a pass creates go in one batch: one transaction (one commit on
// the disk, not one per table and per index) under the pass's one lock. A
// failure leaves none of the batch's tables behind. What touches a table that
// exists (a comparison that rebuilds it, an index made again) runs outside
// the batch, under that table's own lock, as it always did.
class LottoCreazione {
public:
    LottoCreazione() = default;
    LottoCreazione(const LottoCreazione&) = delete;
    LottoCreazione& operator=(const LottoCreazione&) = delete;
    ~LottoCreazione() { chiudi(false); }

    bool apri()
    {
        if (aperto_)
            return true;
        if (!StartLockPassaggio(kLockPassaggio, QStringLiteral("Creazione tabelle di partenza")))
            return false;
        if (!InizioTransazione()) {
            EndLockPassaggio(kLockPassaggio);
            return false;
        }
        aperto_ = true;
        return true;
    }

    // Commits the batch when `ok`, else rolls it back; false when it did not
    // commit. A batch that an inner transaction left to roll back (an action
    // of the product on a new table that failed) is rolled back without a
    // word and told by compromesso().
    bool chiudi(bool ok)
    {
        if (!aperto_)
            return ok;
        aperto_ = false;
        if (ok && GetUniDB() && GetUniDB()->TransazioneCompromessa()) {
            compromesso_ = true;
            ok = false;
        }
        if (ok)
            ok = ConsolidaTransazione();
        FineTransazione();
        EndLockPassaggio(kLockPassaggio);
        return ok;
    }
    bool compromesso() const { return compromesso_; }

private:
    bool aperto_ = false;
    bool compromesso_ = false;
};

// A table of a description: created when missing, else compared with its
// description (unless a stored fingerprint vouches for it) and rebuilt when
// it differs.
bool creaTabellaDiPartenza(int IdRes, bool GeneraMessaggio, const TProgressCallBack& P, int Totale, bool Verificata,
                           LottoCreazione* lotto = nullptr)
{
    if (!EsisteIdRes(IdRes))
        return true;
    QString tabella;
    try {
        TResInfo* ri = GetResInfo(IdRes, 2);
        tabella = ri->GetNomeTabella();
        if (tabella.isEmpty())
            return false;
        if (GeneraMessaggio)
            RaiseEvent(MSG_BEFORE_CHECK_FILE_DBF, IdRes, 0);
        if (!EsisteTabella(tabella, false)) {
            if (P)
                P(QStringLiteral("Creazione tabella: ") + tabella, IdRes + 1, Totale);
            if (lotto && !lotto->apri())
                return false;
            return CreaTabellaDaIdRes(IdRes, QString(), QString(), GeneraMessaggio, true);
        }
        if (lotto && !lotto->chiudi(true))
            return false;
        if (P)
            P(QStringLiteral("Verifica tabella: ") + tabella, IdRes + 1, Totale);
        // A verified table had its index too (the fingerprint covers it).
        switch (Verificata ? 0 : VerificaStruttura(IdRes)) {
        case -1: return false;
        case 1:
            if (!RistrutturaTabella(IdRes, GeneraMessaggio, &MostraProgressoPercentuale))
                return false;
            break;
        default: {
            // A start cut short (a full disk, a kill) may have created the
            // table and not its index: what the description asks is made now.
            const QStringList& sez = ri->Sections();
            if (!Verificata && sez.size() > 1 && sez.at(1).compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0
                && !EsisteIndice(tabella))
                CreaIndice(tabella);
            break;
        }
        }
        if (GeneraMessaggio)
            RaiseEvent(MSG_AFTER_CHECK_FILE_DBF, IdRes, 0);
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaTabellaDiPartenza"),
                               {QStringLiteral("Nome tabella: ") + tabella, QStringLiteral("IdRes: ") + QString::number(IdRes)});
        return false;
    }
}

} // namespace

int MostraProgressoPercentuale(const QString& Testo, int Posizione, int Totale)
{
    QString t = Testo;
    if (Totale > 0)
        t += QLatin1Char(' ') + QString::number(Percentuale(Totale, Posizione)) + QLatin1Char('%');
    SetSplashDescr(t);
    return 0;
}

bool CreaTabellaDiPartenza(int IdRes, bool GeneraMessaggio, const TProgressCallBack& P, int Totale)
{
    return creaTabellaDiPartenza(IdRes, GeneraMessaggio, P, Totale, false);
}

bool CreaTabelleDiPartenza(bool GeneraMessaggio, const TProgressCallBack& P)
{
    if (!Connesso())
        return false;
    int corrente = -1;
    try {
        SetSplashProgress(QStringLiteral("Analisi tabelle in corso..."), 0, 100);
        const int totale = ResInfoList ? int(ResInfoList->size()) : 0;
        corrente = kIdResTabellaTrace;
        if (!CreaTabellaDiPartenza(kIdResTabellaTrace, GeneraMessaggio, P, totale))
            return false;
        std::vector<int> ids{kIdResTabellaTrace};
        for (int id = 0; id < totale; ++id)
            if (id != kIdResTabellaTrace && EsisteIdRes(id))
                ids.push_back(id);
        // Tables of an earlier form are made again in the present one
        // first: the next starts parse the shorter texts.
        aggiornaFormaTabelle();
        const QString impronta = improntaConfronto(ids);
        QString registrata;
        if (!impronta.isEmpty())
            LeggiTraceLog(kTraceStrutturaVerificata, registrata);
        const bool verificate = !impronta.isEmpty() && registrata == impronta;
        // An action of the product on a new table (last year's data carried
        // over) that fails inside the batch takes the batch down with it: the
        // pass is then made again a table at a time, where such a failure
        // stays its own, as it always did.
        // The pass made again tells and asks nothing the batch told or asked.
        qrv::DialogReplay unaVolta;
        for (const bool inLotto : {true, false}) {
            if (!inLotto)
                unaVolta.replay();
            LottoCreazione lotto;
            bool ok = true;
            for (size_t i = 1; ok && i < ids.size(); ++i) {
                corrente = ids[i];
                ok = creaTabellaDiPartenza(ids[i], GeneraMessaggio, P, totale, verificate, inLotto ? &lotto : nullptr);
            }
            corrente = -1;
            if (ok && lotto.chiudi(true))
                break;
            if (!lotto.compromesso())
                return false;
        }
        // Every table is as described now: the next start need not compare them.
        if (!verificate)
            if (const QString ora = improntaConfronto(ids); !ora.isEmpty() && ora != registrata)
                ScriviTraceLog(kTraceStrutturaVerificata, ora);
        MostraProgressoPercentuale(QString(), 0, 0);
        SetSplashProgress(QStringLiteral("Analisi tabelle completata"), 100, 100);
        if (P)
            P(QStringLiteral("Analisi tabelle completata"), 0, 0);
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaTabelleDiPartenza"), {QStringLiteral("IdRes: ") + QString::number(corrente)});
        return false;
    }
}

void PreparaTabelleDiPartenza()
{
    TUniDB* db = GetUniDB();
    if (!db || !Connesso() || !db->PreparaTabelleNuoveAttiva())
        return;
    try {
        // In the order the start creates them: the trace table first
        // (VerificaTabelleDiSistema), then the pass's.
        std::vector<TUniDB::TTabellaNuova> tabelle;
        const int totale = ResInfoList ? int(ResInfoList->size()) : 0;
        std::vector<int> ids{kIdResTabellaTrace};
        for (int id = 0; id < totale; ++id)
            if (id != kIdResTabellaTrace)
                ids.push_back(id);
        for (const int id : ids) {
            if (!EsisteIdRes(id))
                continue;
            const QString nome = GetResInfo(id, 2)->GetNomeTabella();
            if (!nome.isEmpty())
                tabelle.push_back({nome, db->GetListaCampiTabella(id)});
        }
        // Only those made empty: a table the start loads is made in the
        // transaction that loads it, so that its rows lie in its pages as
        // such a load lays them.
        for (const TTabellaGenerale& g : TabelleGenerali()) {
            const QString nome = QString::fromLatin1(g.Nome);
            if (!g.Spedita)
                tabelle.push_back({nome, CampiTabellaGenerale(nome)});
        }
        db->PreparaTabelleNuove(tabelle);
    } catch (...) {
        // each table is created on its own then
    }
}

void ScartaTabelleDiPartenza()
{
    if (TUniDB* db = GetUniDB())
        db->ScartaTabellePreparate();
}

bool VerificaTabelleDiSistema()
{
    SetSplashDescr(QStringLiteral("Verifica tabella: Log trace"));
    if (!CreaTabellaDiPartenza(kIdResTabellaTrace, true, nullptr, 0))
        return false;
    SetSplashDescr(QStringLiteral("Verifica tabella: Elenco immobili"));
    if (!CreaTabellaElencoImmobili())
        return false;
    SetSplashDescr(QString());
    return true;
}
