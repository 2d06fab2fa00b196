// The data API: the process's database object, the literal rule, datasets,
// statements, the emptying of tables and the forwarding routines.
#include "database/dataapi.h"

#include "database/dbvalue.h"
#include "database/sqlparametri.h"
#include "framework/messages.h"

using namespace qrv;

namespace {
TUniDB*& globalDb()
{
    static TUniDB* db = nullptr;
    return db;
}
} // namespace

TUniDB* GetUniDB()
{
    return globalDb();
}

void SetUniDB(TUniDB* db)
{
    globalDb() = db;
}

bool EsisteConnessione()
{
    return globalDb() != nullptr;
}

bool Connesso()
{
    return globalDb() && globalDb()->Connesso();
}

// ---------------------------------------------------------------- the literal rule

QString Virgolette(const QString& valore)
{
    QString v = valore;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QVariant ValoreLegato(QString Testo)
{
    if (Testo.size() == 10 && Testo[4] == QLatin1Char('/') && Testo[7] == QLatin1Char('/')) {
        bool cifre = true;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
            cifre = cifre && Testo[i] >= QLatin1Char('0') && Testo[i] <= QLatin1Char('9');
        if (cifre) {
            Testo[4] = QLatin1Char('-');
            Testo[7] = QLatin1Char('-');
        }
    }
    if (Testo.isNull())
        Testo = QLatin1String("");
    return Testo;
}

QString RaddoppiaApici(const QString& Testo)
{
    QString out;
    out.reserve(Testo.size() + 8);
    for (const QChar c : Testo) {
        out += c;
        if (c == QLatin1Char('\''))
            out += c;
    }
    return out;
}

QString PreparaSQL(const QString& SQL)
{
    const QString testo = SQL.contains(QLatin1Char('\'')) ? RaddoppiaApici(SQL) : SQL;
    if (!testo.contains(QLatin1Char('"')))
        return testo;
    QString out;
    out.reserve(testo.size() + 8);
    const int n = int(testo.size());
    bool aperto = false;
    for (int i = 0; i < n; ++i) {
        const QChar c = testo[i];
        if (c != QLatin1Char('"')) {
            out += c;
        } else if (!aperto) {
            out += QLatin1Char('\'');
            aperto = true;
        } else if (i + 1 < n && testo[i + 1] == QLatin1Char('"')) {
            // a double quote written twice inside a literal is one double quote of the value
            out += QLatin1Char('"');
            ++i;
        } else {
            out += QLatin1Char('\'');
            aperto = false;
        }
    }
    if (aperto)
        throw DbError(DbErrorKind::Syntax, QStringLiteral("Testo tra virgolette non chiuso nell'istruzione: %1").arg(SQL));
    return out;
}

// ---------------------------------------------------------------- datasets and statements

namespace {

// The connected database and the engine-ready text of a query; null when
// there is no connection or the text cannot be prepared (said when asked).
TUniDB* preparaQuery(const QString& SQL, bool ViewError, QString& prepared)
{
    TUniDB* db = GetUniDB();
    if (!db || !db->Connesso())
        return nullptr;
    try {
        prepared = PreparaSQL(SQL);
    } catch (...) {
        if (ViewError)
            GestisciEccezioneRighe(QStringLiteral("EseguiQuery"), {QStringLiteral("SQL: ") + SQL});
        return nullptr;
    }
    return db;
}

} // namespace

TUniQuery* EseguiQuery(const QString& SQL, bool AbilitaLock, const QString& InfoLock, bool ViewError)
{
    QString prepared;
    TUniDB* db = preparaQuery(SQL, ViewError, prepared);
    return db ? db->EseguiQuery(prepared, AbilitaLock, InfoLock, ViewError) : nullptr;
}

TUniQuery* EseguiQueryParametri(const QString& SQL, const QVariantList& Parametri, bool AbilitaLock,
                                const QString& InfoLock, bool ViewError, const std::function<QString()>& Segnalato)
{
    QString prepared;
    TUniDB* db = preparaQuery(SQL, ViewError, prepared);
    if (!db)
        return nullptr;
    // Without a text of its own, a failure names the query with its values
    // written in, as it was written before they were bound.
    auto conValori = [&] {
        QString t;
        QChar aperto;  // the quote of the literal the character is in
        qsizetype n = 0;
        for (const QChar c : SQL) {
            if (aperto.isNull() && (c == QLatin1Char('"') || c == QLatin1Char('\'')))
                aperto = c;
            else if (c == aperto)
                aperto = QChar();
            if (c == QLatin1Char('?') && aperto.isNull()) {
                const QVariant& v = Parametri.value(n++);
                t += v.isNull() ? QStringLiteral("null") : Virgolette(testoSqlValore(v));
            } else {
                t += c;
            }
        }
        return PreparaSQL(t);
    };
    return db->EseguiQuery(prepared, std::vector<QVariant>(Parametri.begin(), Parametri.end()), AbilitaLock, InfoLock,
                           ViewError, Segnalato ? Segnalato : std::function<QString()>(conValori));
}

bool EseguiSQLRighe(const QString& SQL, int& RowsAffected, const QStringList& NomeTabelleLock, const QString& InfoLock,
                    bool ViewError)
{
    RowsAffected = 0;
    TUniDB* db = GetUniDB();
    if (!db || !db->Connesso())
        return false;
    QString prepared;
    try {
        prepared = PreparaSQL(SQL);
    } catch (...) {
        if (ViewError)
            GestisciEccezioneRighe(QStringLiteral("EseguiSQL"), {QStringLiteral("SQL: ") + SQL});
        return false;
    }
    return db->EseguiSQL(prepared, NomeTabelleLock, RowsAffected, InfoLock, QString(), ViewError);
}

namespace {

struct TTestoParametri {
    QString nativo;
    int segnaposti = 0;
};

const TTestoParametri& testoParametri(const QString& SQL)
{
    TUniDB* db = GetUniDB();
    if (!db || !db->Connesso())
        throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("Database non connesso"));
    // The engine's text of a program's text is made once: the literals,
    // the translation, then each "?" outside a literal becomes the
    // engine's placeholder.
    // One table of texts per engine (SQLite, PostgreSQL), found by the
    // program's text alone.
    static QHash<QString, TTestoParametri> testiMotore[2];
    const DbEngine engine = db->connection().engine();
    QHash<QString, TTestoParametri>& testi = testiMotore[static_cast<int>(engine)];
    // A text the caller keeps is found by its characters' address.
    static qrv::PostiPerIndirizzo<TTestoParametri> rapidi[2];
    if (const TTestoParametri* rapido = rapidi[static_cast<int>(engine)].trova(SQL))
        return *rapido;
    auto it = testi.constFind(SQL);
    if (it == testi.constEnd()) {
        const QString tradotto = db->translate(PreparaSQL(SQL));
        TTestoParametri t;
        bool literal = false;
        for (const QChar c : tradotto) {
            if (c == QLatin1Char('\''))
                literal = !literal;
            if (c == QLatin1Char('?') && !literal)
                t.nativo += db->connection().placeholder(++t.segnaposti);
            else
                t.nativo += c;
        }
        if (testi.size() > 256)
            testi.clear();
        it = testi.insert(SQL, t);
    }
    rapidi[static_cast<int>(engine)].metti(SQL, *it);
    return *it;
}

// The engine's text for these values: a count that does not match the
// placeholders is the caller's mistake, told as such (a server would take
// it for a fault of the connection).
QString testoPerValori(const QString& SQL, qsizetype valori)
{
    const TTestoParametri& t = testoParametri(SQL);
    if (t.segnaposti != valori)
        throw DbError(DbErrorKind::Usage, QStringLiteral("Numero di parametri errato (%1 invece di %2)\nSQL: %3")
                                              .arg(valori)
                                              .arg(t.segnaposti)
                                              .arg(SQL));
    return t.nativo;
}

} // namespace

QString TestoSQLParametri(const QString& SQL)
{
    return testoParametri(SQL).nativo;
}

namespace {

// A select on the program's connection; a failure is reported under the
// general select's name, whichever way its rows are taken.
template <class Leggi>
bool eseguiSelect(const QString& SQL, bool ViewError, Leggi&& leggi)
{
    TUniDB* db = GetUniDB();
    if (!db || !db->Connesso())
        return false;
    try {
        leggi(*db);
        return true;
    } catch (...) {
        if (ViewError)
            GestisciEccezioneRighe(QStringLiteral("EseguiSelectParametri"), {QStringLiteral("SQL: ") + SQL});
        return false;
    }
}

} // namespace

namespace {

// How many TLettureChiesteAvanti live.
int& lettureChiesteAvanti()
{
    static int n = 0;
    return n;
}

void leggiAccanto(const QString& SQL, const std::vector<QVariant>& Parametri)
{
    TUniDB* db = GetUniDB();
    if (!db || !db->Connesso())
        return;
    try {
        db->connection().readBeside(testoPerValori(SQL, qsizetype(Parametri.size())), Parametri);
    } catch (const DbError&) {
        // a text the engine cannot take is run, and reported, by the caller's select
    }
}

} // namespace

TLettureChiesteAvanti::TLettureChiesteAvanti() { ++lettureChiesteAvanti(); }
TLettureChiesteAvanti::~TLettureChiesteAvanti() { --lettureChiesteAvanti(); }

bool EseguiSelectParametri(const QString& SQL, const QVariantList& Parametri, ResultSet& Risultato, bool ViewError)
{
    Risultato = ResultSet();
    if (lettureChiesteAvanti() > 0) {
        leggiAccanto(SQL, std::vector<QVariant>(Parametri.begin(), Parametri.end()));
        return true;
    }
    return eseguiSelect(SQL, ViewError, [&](TUniDB& db) {
        std::vector<QVariant> valori(Parametri.begin(), Parametri.end());
        const QString& nativo = testoPerValori(SQL, Parametri.size());
        if (std::optional<ResultSet> letta = db.connection().takeBeside(nativo, valori))
            Risultato = std::move(*letta);
        else
            Risultato = db.run(nativo, valori, QStringLiteral("TUniQuery"), QStringLiteral("Open"));
    });
}

void LeggiAccantoAllaProssima(const QString& SQL, const QVariantList& Parametri)
{
    leggiAccanto(SQL, std::vector<QVariant>(Parametri.begin(), Parametri.end()));
}

void DimenticaLettureAccanto()
{
    if (TUniDB* db = GetUniDB(); db && db->Connesso())
        db->connection().forgetBeside();
}

bool EseguiSelectRighe(const QString& SQL, const std::vector<QVariant>& Parametri, const qrv::LettoreRiga& Riga,
                       bool ViewError)
{
    if (lettureChiesteAvanti() > 0) {
        leggiAccanto(SQL, Parametri);
        return true;
    }
    return eseguiSelect(SQL, ViewError, [&](TUniDB& db) {
        const QString& nativo = testoPerValori(SQL, qsizetype(Parametri.size()));
        if (std::optional<ResultSet> letta = db.connection().takeBeside(nativo, Parametri)) {
            for (size_t i = 0; i < letta->rows.size(); ++i)
                if (!Riga(i, letta->rows[i]))
                    break;
            return;
        }
        db.runRighe(nativo, Parametri, Riga, QStringLiteral("TUniQuery"), QStringLiteral("Open"));
    });
}

namespace {

// A select read as texts, plain or packed: the same failures either way.
template <class Risultato>
bool selectTesti(const QString& SQL, const QVariantList& Parametri, Risultato& Righe, bool ViewError,
                 Risultato (TUniDB::*Leggi)(const QString&, const std::vector<QVariant>&, const QString&,
                                            const QString&))
{
    Righe = Risultato();
    TUniDB* db = GetUniDB();
    if (!db || !db->Connesso())
        return false;
    try {
        std::vector<QVariant> valori(Parametri.begin(), Parametri.end());
        Righe = (db->*Leggi)(testoPerValori(SQL, Parametri.size()), valori, QStringLiteral("TUniQuery"),
                             QStringLiteral("Open"));
        return true;
    } catch (...) {
        if (ViewError)
            GestisciEccezioneRighe(QStringLiteral("EseguiSelectParametri"), {QStringLiteral("SQL: ") + SQL});
        return false;
    }
}

} // namespace

bool EseguiSelectTesto(const QString& SQL, const QVariantList& Parametri, TextResult& Risultato, bool ViewError)
{
    return selectTesti(SQL, Parametri, Risultato, ViewError, &TUniDB::runText);
}

bool EseguiSelectTestoCompatto(const QString& SQL, const QVariantList& Parametri, qrv::PackedText& Risultato,
                               bool ViewError)
{
    return selectTesti(SQL, Parametri, Risultato, ViewError, &TUniDB::runPacked);
}

bool EseguiSQLParametri(const QString& SQL, const QVariantList& Parametri, const QStringList& NomeTabelleLock,
                        const QString& InfoLock, bool ViewError)
{
    int righe = 0;
    return EseguiSQLParametriRighe(SQL, Parametri, righe, NomeTabelleLock, InfoLock, ViewError);
}

bool EseguiSQLParametriRighe(const QString& SQL, const QVariantList& Parametri, int& RowsAffected,
                             const QStringList& NomeTabelleLock, const QString& InfoLock, bool ViewError,
                             const std::function<QString()>& Segnalato)
{
    RowsAffected = 0;
    TUniDB* db = GetUniDB();
    if (!db || !db->Connesso())
        return false;
    QString nativo;
    try {
        nativo = testoPerValori(SQL, Parametri.size());
    } catch (...) {
        if (ViewError)
            GestisciEccezioneRighe(QStringLiteral("EseguiSQL"),
                                   {QStringLiteral("SQL: ") + SQL, QStringLiteral("Parametri: ") + righeValori(Parametri)});
        return false;
    }
    return db->EseguiSQLNativoParametri(nativo, std::vector<QVariant>(Parametri.begin(), Parametri.end()),
                                        NomeTabelleLock, RowsAffected, InfoLock, ViewError, SQL, Segnalato);
}

bool EseguiSQL(const QString& SQL, const QStringList& NomeTabelleLock, const QString& InfoLock, bool ViewError)
{
    int rows = 0;
    return EseguiSQLRighe(SQL, rows, NomeTabelleLock, InfoLock, ViewError);
}

TUniTable* ApriTabella(const QString& NomeTabella, const QString& InfoLock, bool Apri, bool AbortLockOp, bool AbilitaLock,
                       bool CheckExists)
{
    TUniDB* db = GetUniDB();
    if (!db)
        return nullptr;
    return db->ApriTabella(NomeTabella, InfoLock, Apri, AbortLockOp, AbilitaLock, CheckExists);
}

void ChiudiQuery(TUniQuery*& Query)
{
    TUniDB* db = GetUniDB();
    if (!Query)
        return;
    if (db && db->Connesso()) {
        db->ChiudiDataSet(Query);
    } else {
        delete Query;
        Query = nullptr;
    }
}

bool BloccaQuery(TUniQuery* Query, const QString& InfoLock)
{
    TUniDB* db = GetUniDB();
    return db && db->BloccaQuery(Query, InfoLock);
}

void ChiudiQuery(TUniTable*& Query)
{
    TUniQuery* q = Query;
    ChiudiQuery(q);
    Query = nullptr;
}

void ChiudiTabella(TDataSet*& DataSet)
{
    if (!DataSet)
        return;
    TUniDB* db = GetUniDB();
    if (auto* t = dynamic_cast<TUniTable*>(DataSet)) {
        if (db)
            db->ChiudiDataSet(t);
        else
            delete t;
        DataSet = nullptr;
    } else if (auto* v = dynamic_cast<TVirtualTable*>(DataSet)) {
        if (db)
            db->ChiudiDataSet(v);
        else
            delete v;
        DataSet = nullptr;
    } else {
        ViewMessaggioTesto(QStringLiteral("Errore UnlockTabella: Oggetto sconosciuto (") + DataSet->className() +
                               QStringLiteral(")"),
                           QString(), mtInformation);
    }
}

void ChiudiTabella(TUniTable*& DataSet)
{
    TDataSet* d = DataSet;
    ChiudiTabella(d);
    DataSet = static_cast<TUniTable*>(d);
}

void ChiudiTabella(TVirtualTable*& DataSet)
{
    TDataSet* d = DataSet;
    ChiudiTabella(d);
    DataSet = static_cast<TVirtualTable*>(d);
}

QString GetNomeTabellaDataSet(TDataSet* DataSet)
{
    TUniDB* db = GetUniDB();
    return db ? db->GetNomeTabellaFromDataSet(DataSet) : QString();
}

bool SvuotaTabella(const QString& NomeTabella, int MaxRecords)
{
    TUniDB* db = GetUniDB();
    if (!db || !db->Connesso() || MaxRecords < 0)
        return false;
    if (!EsisteTabella(NomeTabella, false))
        return true;
    if (MaxRecords == 0)
        return EseguiSQL(QStringLiteral("delete from ") + NomeTabella, {NomeTabella},
                         QStringLiteral("Svuota tabella: ") + NomeTabella, true);
    TUniTable* t = nullptr;
    bool ok = false;
    try {
        t = ApriTabella(NomeTabella, QStringLiteral("Svuota tabella (") + NomeTabella + QStringLiteral(")"), true, false, true,
                        true);
        if (!t)
            return false;
        ok = SvuotaDataSet(t, MaxRecords);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("SvuotaTabella"),
                               {QStringLiteral("NomeTabella: ") + NomeTabella, QStringLiteral("Max records: %1").arg(MaxRecords)});
        ok = false;
    }
    ChiudiTabella(t);
    return ok;
}

bool SvuotaDataSet(TDataSet* DataSet, int MaxRecords)
{
    TUniDB* db = GetUniDB();
    if (!db || !db->Connesso() || MaxRecords < 0 || !DataSet)
        return false;
    try {
        while (DataSet->RecordCount() > MaxRecords) {
            DataSet->Last();
            DataSet->Delete();
        }
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("SvuotaTabella"), {QStringLiteral("Max records: %1").arg(MaxRecords),
                                                                 QStringLiteral("Nome tabella: ") + GetNomeTabellaDataSet(DataSet)});
        return false;
    }
}

// ---------------------------------------------------------------- forwarding

#define DB_OR(value) \
    TUniDB* db = GetUniDB(); \
    if (!db) \
        return value

QString GetNomeDatabase() { DB_OR(QString()); return db->GetDatabase(); }
bool EsisteDatabase(const QString& n) { DB_OR(false); return db->EsisteDatabase(n); }
bool CreaDatabase(const QString& n) { DB_OR(false); return db->CreaDatabase(n); }
bool EliminaDatabase(const QString& n) { DB_OR(false); return db->EliminaDatabase(n); }
bool ConnettiDatabase(const QString& n) { DB_OR(false); return db->ConnettiDatabase(n); }
bool DisconnettiDatabase() { DB_OR(false); return db->DisconnettiDatabase(); }
void ConcludiPreparazioneDatabase() { DB_OR(); db->ConcludiPreparazione(); }
TTipoCampo ParadoxToTipoCampo(QChar t) { return TUniDB::ParadoxToTipoCampo(t); }
TListaCampiDef CreaListaCampi(std::initializer_list<TCampoDef> c) { return TUniDB::CreaListaCampi(c); }
TListaCampiDef GetListaCampiTabellaRes(const TMemIniFile& r) { DB_OR({}); return db->GetListaCampiTabella(r); }
TListaCampiDef GetListaCampiTabella(const QString& t) { DB_OR({}); return db->GetListaCampiTabella(t); }
QStringList GetListaNomeCampi(const QString& t) { DB_OR({}); return db->GetListaNomeCampi(t); }
bool EsisteCampo(const TListaCampiDef& l, const QStringList& n) { return TUniDB::EsisteCampo(l, n); }
bool EsisteCampo(const QString& t, const QStringList& n) { DB_OR(false); return db->EsisteCampo(t, n); }
bool EsisteTabella(const QString& t, bool e) { DB_OR(false); return db->EsisteTabella(t, e); }
bool EliminaTabella(const QString& t) { DB_OR(false); if (!db->Connesso()) return false; return db->EliminaTabella(t); }
bool CreaTabella(const QString& t, const TListaCampiDef& l) { DB_OR(false); return db->CreaTabella(t, l); }
bool CreaTabellaDaIdRes(int i, const QString& p, const QString& n, bool m, bool x) { DB_OR(false); return db->CreaTabella(i, p, n, m, x); }
bool EsisteIndice(const QString& t) { DB_OR(false); return db->EsisteIndice(t); }
QByteArray ImprontaStrutturaTabelle(const QStringList& t) { DB_OR(QByteArray()); return db->ImprontaStruttura(t); }
bool CreaIndice(const QString& t) { DB_OR(false); return db->CreaIndice(t); }
bool CreaIndiceDaFileRes(const QString& f) { DB_OR(false); return db->CreaIndiceDaFileRes(f); }
bool RebuildIndice(const QString& t) { DB_OR(false); return db->RebuildIndice(t); }
bool GetNumeroVincoliTabella(const QString& t, int& n) { n = 0; DB_OR(false); if (!db->Connesso()) return false; return db->GetNumeroVincoliTabella(t, n); }
bool CreaVincoliTabella(const QString& t) { DB_OR(false); if (!db->Connesso()) return false; return db->CreaVincoliTabella(t); }
bool CreaTabellaTempListaCampi(const QString& t, const TListaCampiDef& l) { DB_OR(false); return db->CreaTabellaTemp(t, l); }
bool CreaTabellaTemp(TDataSet* d, const QString& t, TCRBatchMode m, bool s) { DB_OR(false); return db->CreaTabellaTemp(d, t, m, s); }
TVirtualTable* CreaTabellaVirtualeListaCampi(const TListaCampiDef& l) { DB_OR(nullptr); return db->CreaTabellaVirtuale(l); }
TVirtualTable* CreaTabellaVirtualeDaDataSet(TDataSet* d, bool s) { DB_OR(nullptr); return db->CreaTabellaVirtuale(d, s); }
TVirtualTable* CreaTabellaVirtualeDaTabella(const QString& t, bool s) { DB_OR(nullptr); return db->CreaTabellaVirtuale(t, s); }
bool CopiaDataSet(TDataSet* s, TDataSet* d, const TProgressCallBack& c) { DB_OR(false); return db->CopiaDataSet(s, d, c); }
bool CopiaTabella(const QString& s, const QString& d) { DB_OR(false); return db->CopiaTabella(s, d); }
bool CopiaTabellaDaDataSet(TDataSet* s, const QString& d, TCRBatchMode m) { DB_OR(false); return db->CopiaTabella(s, d, m); }
bool ImportaTabella(const QString& d, TDataSet* s, const TProgressCallBack& c) { DB_OR(false); if (!db->Connesso()) return false; return db->ImportaTabella(d, s, c); }
int GetNumeroUtentiConnessi(const QString& e) { DB_OR(0); return db->GetNumeroUtentiConnessi(e); }
TListaUtentiConnessi GetListaUtentiConnessi() { DB_OR({}); return db->GetListaUtentiConnessi(); }
QDateTime GetDataOraServer() { DB_OR(QDateTime()); return db->GetDataOraServer(); }
QString GetNomeIstanza() { DB_OR(QString()); return db->GetNomeIstanza(); }
QString GetServerConnessione() { DB_OR(QString()); return db->Server(); }
QString GetAuthenticationConnessione() { DB_OR(QString()); return db->Authentication(); }
QString GetUtenteConnessione() { DB_OR(QString()); return db->Utente(); }
QString GetPasswordConnessione() { DB_OR(QString()); return db->Password(); }
QStringList GetListaDatabase() { DB_OR({}); return db->GetListaDatabase(); }
bool InizioTransazione() { DB_OR(false); return db->InizioTransazione(); }
bool ConsolidaTransazione() { DB_OR(false); return db->ConsolidaTransazione(); }
bool FineTransazione() { DB_OR(false); return db->FineTransazione(); }
bool InizioTransazioneBlocco() { DB_OR(false); return db->InizioTransazioneBlocco(); }
bool InizioTransazioneRipristinabile() { DB_OR(false); return db->InizioTransazioneRipristinabile(); }

bool EsisteTabellaIdRes(int IdRes, const QString& NomeFileInf, bool ShowError)
{
    DB_OR(false);
    if (!dbResources().nomeTabella)
        return false;
    const QString t = dbResources().nomeTabella(IdRes, ShowError, NomeFileInf);
    if (t.isEmpty())
        return false;
    return db->EsisteTabella(t, ShowError);
}
