/*
 * Creates the program's system tables, keeps indexes and constraints in place, and copies the
 * whole database to and from a folder of XML files, one per table. Restore and merge share
 * operazioneXML, which takes the database lock, opens a transaction, has the folder verified,
 * loads the files, checks indexes and constraints, commits and only then does the closing work.
 * The file names written by the backup carry database, stamp and table, and the verification
 * depends on that form. Progress goes to an Attesa window, which the XML callback reaches through
 * gAttesaXML, or to the splash screen. Much of the rest forwards to the TUniDB object and gives a
 * neutral result when there is none.
 */
#include "database/systables.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "database/dataapi.h"
#include "database/deffiles.h"
#include "database/resinfo.h"
#include "database/xmltables.h"
#include "framework/appinfo_esterni.h"
#include "framework/files.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "framework/splash.h"
#include "framework/textutils.h"
#include "framework/waitform.h"
#include "platform/dialogs.h"
#include "platform/italian.h"

namespace {

// True when the table is there at the end, whether found or created together with its index. A
// table already present is accepted as it is: its columns are not compared with Campi. An
// exception is reported under Funzione and becomes false, so the callers need no handler of their
// own.
bool creaTabellaSistema(const QString& Funzione, const QString& Tabella, const TListaCampiDef& Campi)
{
    bool r = false;
    try {
        if (EsisteTabella(Tabella, false)) {
            r = true;
        } else {
            SetSplashDescr(QStringLiteral("Creazione tabella: ") + Tabella + QStringLiteral(" in corso.."));
            r = CreaTabella(Tabella, Campi) && CreaIndice(Tabella);
        }
    } catch (...) {
        GestisciEccezioneRighe(Funzione, {QStringLiteral("Nome tabella: ") + Tabella});
        r = false;
    }
    // Reached after success, failure and exception alike, so the creation message does not stay on
    // the splash screen.
    SetSplashDescr(QString());
    return r;
}

const QString kElencoImm = QStringLiteral("tbl_elencoimm");

// The wait window of the long database operations, released in every case.
class Attesa {
public:
    explicit Attesa(const QString& riga1) : w_(CreateWaitForm(riga1)) {}
    ~Attesa() { FreeWaitForm(w_); }
    void riga(int n, const QString& t)
    {
        if (w_)
            w_->SetRiga(n, t);
    }
    // Line n tells the item at hand, line n + 1 how far the list is ("3 di 10").
    void avanzamento(int n, const QString& etichetta, const QString& nome, int i, int totale)
    {
        riga(n, etichetta + nome);
        // i counts from 0, so the third of ten items, i = 2, reads "3 di 10".
        riga(n + 1, QString::number(i + 1) + QStringLiteral(" di ") + QString::number(totale));
    }
    // Lets the window repaint during a loop that would otherwise keep the event queue waiting;
    // with i from 0 it acts at 0, 10, 20 and so on, which keeps its cost low on long lists.
    void ogniDieci(int i)
    {
        if (i % 10 == 0)
            QCoreApplication::processEvents();
    }

private:
    // Owned by this object and freed in its destructor, which is why the helpers take an Attesa by
    // reference: a copy would free the same window a second time. It may be null, and riga then
    // writes nothing.
    TWaitForm* w_;
};

Attesa* gAttesaXML = nullptr;  // the window MostraProgressoXML writes to

// Uses the list window when that service is installed and falls back to a warning message
// otherwise, so the caller's list is shown in both cases.
void mostraLista(const QStringList& righe, const QString& intestazione)
{
    const auto& slot = qrv::services().ViewMsgMemoForm;
    if (slot)
        slot(righe, intestazione);
    else
        ViewMessaggio(righe, intestazione, mtWarning);
}

QString nomeDatabase()
{
    return GetNomeDatabase();
}

const QString kRientrare =
    QStringLiteral("Per rendere effettive le impostazioni, è necessario uscire e rientrare nel programma");

// The folder of an XML copy, with its trailing slash; false (told to the
// user when it does not exist) when there is none.
bool cartellaXML(const QString& Cartella, QString& cartella)
{
    // The trailing slash matters because file paths are later built by plain joining of folder and
    // name. An empty folder returns false without a message, while one that does not exist is
    // reported.
    cartella = CartellaConSeparatore(Cartella);
    if (cartella.isEmpty())
        return false;
    if (!QFileInfo(cartella).isDir()) {
        ViewMessaggio({QStringLiteral("Percorso non trovato"), cartella}, QString(), mtError);
        return false;
    }
    return true;
}

// The moment of a copy's stamp, as the user reads it.
QString dataStamp(const QString& stamp)
{
    // A stamp is 14 digits from the year down to the second; one ending in 093005 reads 09:30:05.
    // Digits that form no real date or time give an empty text, since an invalid QDateTime formats
    // to nothing.
    return QDateTime::fromString(stamp, QStringLiteral("yyyyMMddhhmmss")).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// A verified backup folder: the files of one database and one stamp.
struct TCartellaXML {
    // Full paths. Each entry belongs to the table name at the same index of tabelle; the two lists
    // are appended to together and must stay the same length, because caricaFileXML reads them
    // side by side.
    QStringList files;
    QStringList tabelle;
    QString database;
    QString stamp;
};

// Checks a backup folder (the steps shared by the restore and the merge);
// false stops the operation (its messages already shown).
bool controllaCartella(const QString& Cartella, bool Importa, Attesa& attesa, TCartellaXML& c)
{
    // Changes no table: it reads file names, not contents, and ends by asking the user.
    // operazioneXML calls it with the lock held and the transaction open, so both last while the
    // question is on screen, and a No ends the operation with nothing to undo.
    attesa.riga(2, QStringLiteral("Verifica formato file xml in corso..."));
    QDir dir(Cartella);
    const QStringList files = dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    // Returns false so that each check can show its message and leave in one statement.
    auto nonValido = [](const QStringList& righe) {
        ViewMessaggio(QStringList{QStringLiteral("Il formato dei file xml non è valido")} + righe, QString(), mtError);
        return false;
    };
    int i = 0;
    for (const QString& nome : files) {
        if (Importa)
            attesa.ogniDieci(i);
        ++i;
        const QString file = Cartella + nome;
        attesa.riga(3, QStringLiteral("File xml: ") + file);
        const int primo = nome.indexOf(QLatin1Char('@'));
        if (primo < 0)
            continue;  // not a file of a backup: left aside
        const QString db = nome.left(primo);
        // The first name with an @ sets the database and later ones must agree, ignoring case.
        // This comes before the stamp is looked at, so a file whose stamp is malformed still takes
        // part in the comparison, though it is not loaded.
        if (c.database.isEmpty())
            c.database = db;
        else if (db.compare(c.database, Qt::CaseInsensitive) != 0)
            return nonValido({file});
        const QString resto = nome.mid(primo + 1);
        // What follows the first @ must be 14 characters of stamp, another @ and at least one
        // character more. In "studio@", 14 digits, "@tbl_accounts.xml" the first @ is at 6, the
        // second at 14 of resto, and the table's part starts at 15. A name of another shape is
        // skipped rather than refused.
        if (resto.size() < 16 || resto.at(14) != QLatin1Char('@'))
            continue;
        const QString stamp = resto.left(14);
        bool cifre = true;
        for (QChar ch : stamp)
            cifre = cifre && ch.isDigit();
        if (!cifre)
            continue;
        // One folder must hold one backup: files of two different moments stop the operation,
        // since tables saved at different times need not agree with each other.
        if (c.stamp.isEmpty())
            c.stamp = stamp;
        else if (stamp != c.stamp)
            return nonValido({file});
        QString tabella = resto.mid(15);
        tabella.chop(4);  // ".xml"
        // The file's name becomes a table's name only when it is one.
        if (!IsNomeTabellaAmmesso(tabella))
            return nonValido({file, QStringLiteral("Nome tabella non valido: ") + tabella});
        c.files << file;
        c.tabelle << tabella;
    }
    if (c.files.isEmpty()) {
        ViewMessaggio({QStringLiteral("Nessun file xml presente")});
        return false;
    }
    const QString data = dataStamp(c.stamp);
    const QString domanda = Importa ? QStringLiteral("Importare il database ") + c.database + QStringLiteral(" del ") + data
                                    : QStringLiteral("Continuare con il restore del database ") + c.database
                                          + QStringLiteral(" del ") + data;
    // The preset answer is No, so confirming by habit does not start the operation.
    return ViewQueryMessaggioTesto(domanda, PrgConf.AppInfo.Titolo, mtConfirmation, {mbYes, mbNo}, mbNo) == mrYes;
}

// Runs a restore or a merge under the exclusive lock of the whole database and
// one transaction; Lavoro does the part before the commit, Dopo the part after.
bool operazioneXML(const QString& Cartella, bool Importa, const std::function<bool(Attesa&, const TCartellaXML&)>& Lavoro,
                   const std::function<bool(Attesa&, const TCartellaXML&)>& Dopo)
{
    // The order is lock, transaction, folder check, Lavoro, indexes and constraints, commit, Dopo.
    // Whatever stops it before the commit leaves the database as it was. The lock is taken before
    // the transaction and given back after it, so that no other workstation gets in between.
    const QString funzione = Importa ? QStringLiteral("ImportaDatabaseInXML") : QStringLiteral("RestoreDatabaseInXML");
    QString cartella;
    if (!cartellaXML(Cartella, cartella))
        return false;
    if (!StartLock(QString(), ltFull,
                   Importa ? QStringLiteral("Importazione database xml in corso...")
                           : QStringLiteral("Restore database xml in corso..."),
                   true))
        return false;
    bool fatto = false;
    bool consolidato = false;
    {
        // The inner block makes the wait window close before the database lock is released.
        Attesa attesa((Importa ? QStringLiteral("Importazione database: ") : QStringLiteral("Restore database: "))
                      + nomeDatabase() + QStringLiteral(" in corso..."));
        // From here MostraProgressoXML has a window to write to. The pointer refers to a local
        // object, so it must be cleared before the block ends.
        gAttesaXML = &attesa;
        try {
            TCartellaXML c;
            // The conditions run from left to right and stop at the first false: the folder is
            // examined only with a transaction open, and Lavoro touches the tables only after the
            // user has confirmed.
            if (InizioTransazione() && controllaCartella(cartella, Importa, attesa, c) && Lavoro(attesa, c)) {
                // Done before the commit, so that indexes and constraints added for the loaded
                // tables belong to the same transaction as their rows.
                VerificaIndici();
                VerificaVincoliTabelle();
                consolidato = ConsolidaTransazione();
                if (consolidato)
                    fatto = Dopo(attesa, c);
            }
        } catch (...) {
            // The exception is reported and goes no further, so the end of the transaction and the
            // release of the lock below are still reached.
            GestisciEccezione(funzione);
            fatto = false;
        }
        gAttesaXML = nullptr;
        FineTransazione();  // without the commit, every change is rolled back
    }
    EndLock(QString(), ltFull);
    // False does not always mean an unchanged database: when Dopo fails, or throws, the commit has
    // already been made and the loaded data stay.
    return fatto;
}

// Loads the files of a verified folder one by one into Carica, the window
// showing which; false as soon as one fails.
bool caricaFileXML(Attesa& attesa, const TCartellaXML& c,
                   const std::function<bool(const QString& file, const QString& tabella)>& Carica)
{
    // A false from Carica goes back through Lavoro to operazioneXML, which then does not commit,
    // so the files loaded before the failing one are undone too.
    attesa.riga(2, QStringLiteral("Importazione file xml in corso..."));
    attesa.riga(3, QString());
    attesa.riga(4, QString());
    for (int i = 0; i < c.files.size(); ++i) {
        attesa.ogniDieci(i);
        attesa.avanzamento(3, QStringLiteral("Caricamento file xml: "), c.files.at(i), i, int(c.files.size()));
        attesa.riga(5, QString());
        if (!Carica(c.files.at(i), c.tabelle.at(i)))
            return false;
    }
    return true;
}

// Runs an XML operation on a folder the user chooses.
void suCartellaScelta(bool (*Operazione)(const QString&))
{
    // An empty path means no folder was chosen, and nothing runs. The operation's result is
    // dropped here, as the user learns the outcome from the messages the operation shows.
    const QString c = SceltaCartella(QString());
    if (!c.isEmpty())
        Operazione(c);
}

// Stops at the first table whose index cannot be rebuilt. Both callers run it after the commit, so
// such a failure does not undo the loaded rows.
bool ricostruisciIndici(Attesa& attesa, const QStringList& tabelle)
{
    attesa.riga(2, QStringLiteral("Ricostruzione indici database ") + nomeDatabase() + QStringLiteral(" in corso.."));
    for (int i = 0; i < tabelle.size(); ++i) {
        attesa.avanzamento(3, QStringLiteral("Tabella: "), tabelle.at(i), i, int(tabelle.size()));
        if (!RebuildIndice(tabelle.at(i)))
            return false;
    }
    return true;
}

// Whether two tables have the same columns, in order, of the same kinds.
bool stessaStruttura(const QString& a, const QString& b)
{
    // The condition 1 = 0 matches no row, so the query brings just the description of the columns,
    // whatever the size of the table.
    TUniQuery* qa = EseguiQuery(QStringLiteral("select * from ") + a + QStringLiteral(" where 1 = 0"), false, QString(), true);
    TUniQuery* qb = EseguiQuery(QStringLiteral("select * from ") + b + QStringLiteral(" where 1 = 0"), false, QString(), true);
    // If either query fails the tables count as different, and the loop below, which tests uguali
    // first, does not touch a null query.
    bool uguali = qa && qb && qa->FieldCount() == qb->FieldCount();
    for (int i = 0; uguali && i < qa->FieldCount(); ++i) {
        const qrv::ColumnInfo& x = qa->Field(i)->Info();
        const qrv::ColumnInfo& y = qb->Field(i)->Info();
        uguali = x.name.compare(y.name, Qt::CaseInsensitive) == 0 && x.kind == y.kind && x.size == y.size
                 && x.scale == y.scale;
    }
    if (qa)
        ChiudiQuery(qa);
    if (qb)
        ChiudiQuery(qb);
    return uguali;
}

bool compatta(Attesa& attesa)
{
    attesa.riga(2, QStringLiteral("Compressione database ") + nomeDatabase() + QStringLiteral(" in corso.."));
    // Clears what the loading steps left on the lower lines, since the compaction reports no
    // progress of its own.
    for (int r = 3; r <= 5; ++r)
        attesa.riga(r, QString());
    return CompattaDatabase();
}

} // namespace

// ---------------------------------------------------------------------------
// System tables

namespace {

// These column lists serve both the single creation of a table and PreparaTabelleDiSistema, so a
// column changed here changes in both. Text columns carry their width, the other types 0. A table
// that already exists is not altered by a change made here.
TListaCampiDef campiVersioneApplicazione()
{
    return CreaListaCampi({{"key1", tcText, 20},
                           {"anno", tcText, 10},
                           {"build", tcText, 30},
                           {"firstrun", tcDate, 0},
                           {"username", tcText, 30},
                           {"computer", tcText, 30},
                           {"reserved", tcText, 50}});
}

TListaCampiDef campiImpostazioni()
{
    return CreaListaCampi({{"key1", tcText, 20},
                           {"key2", tcInteger, 0},
                           {"applicazione", tcText, 20},
                           {"utente", tcText, 30},
                           {"identificativo", tcText, 80},
                           {"valore", tcMemo, 0},
                           {"info", tcText, 50},
                           {"reserved", tcText, 50}});
}

TListaCampiDef campiInfoPC()
{
    return CreaListaCampi({{"key1", tcText, 30},
                           {"key2", tcText, 18},
                           {"versione", tcText, 1},
                           {"info", tcText, 200},
                           {"reserved", tcText, 50},
                           {"ultmod", tcText, 18}});
}

TListaCampiDef campiElencoImmobili()
{
    return CreaListaCampi({{"key1", tcText, 20}, {"filexml", tcMemo, 0}, {"ultmod", tcText, 18}});
}

// The creation functions and PreparaTabelleDiSistema both take the names from here, so that a
// table prepared in advance is the same one that creaTabellaSistema later looks for.
const QString kImpostazioni = QStringLiteral("tbl_impostazioni_2025");
const QString kVersioni = QStringLiteral("tbl_app_version");
const QString kInfoPC = QStringLiteral("tbl_info_pc");

} // namespace

bool CreaTabellaVersioneApplicazione()
{
    return creaTabellaSistema(QStringLiteral("CreaTabellaVersioneApplicazione"), kVersioni, campiVersioneApplicazione());
}

bool CreaTabellaImpostazioni()
{
    return creaTabellaSistema(QStringLiteral("CreaTabellaImpostazioni"), kImpostazioni, campiImpostazioni());
}

bool CreaTabellaInfoPC()
{
    return creaTabellaSistema(QStringLiteral("CreaTabellaInfoPC"), kInfoPC, campiInfoPC());
}

// Hands the database object the definitions of several system tables in one call. It is an
// optional step and returns nothing: without a connection, or when the object does not have this
// preparation active, it leaves at once. The two account tables are not in the list and come from
// their own functions.
void PreparaTabelleDiSistema()
{
    TUniDB* db = GetUniDB();
    if (!db || !Connesso() || !db->PreparaTabelleNuoveAttiva())
        return;
    try {
        // in the order the start creates them
        std::vector<TUniDB::TTabellaNuova> tabelle{{kImpostazioni, campiImpostazioni()},
                                                   {kVersioni, campiVersioneApplicazione()}};
        // The tables named by FileTabelleDiSistema share one column layout, so only the name
        // changes from one to the next.
        for (const QString& t : FileTabelleDiSistema())
            tabelle.push_back({t, CampiFileTabella()});
        tabelle.push_back({kElencoImm, campiElencoImmobili()});
        tabelle.push_back({kInfoPC, campiInfoPC()});
        db->PreparaTabelleNuove(tabelle);
    } catch (...) {
        // each is created on its own then
    }
}

bool CreaTabellaAccounts()
{
    // psw holds a salted hash of the password, never the password itself: its
    // width is that of the hash's text.
    return creaTabellaSistema(QStringLiteral("CreaTabellaAccounts"), QStringLiteral("tbl_accounts"),
                              CreaListaCampi({{"key1", tcText, 20},
                                              {"tipoaccount", tcInteger, 0},
                                              {"scadenzaaccount", tcDate, 0},
                                              {"scadenzapsw", tcDate, 0},
                                              {"disabilitascadenzapsw", tcInteger, 0},
                                              {"dirittidistampa", tcInteger, 0},
                                              {"psw", tcText, 128},
                                              {"descrizione", tcText, 30},
                                              {"info", tcText, 50},
                                              {"reserved", tcText, 50}}));
}

bool CreaTabellaTentativiAccounts()
{
    // key1 the name as typed (a name that is no account counts too, so that
    // the wait tells nothing of which names exist); ultimo the moment of the
    // last wrong password, in milliseconds since 1970 (UTC).
    return creaTabellaSistema(QStringLiteral("CreaTabellaTentativiAccounts"), QStringLiteral("tbl_accounts_tentativi"),
                              CreaListaCampi({{"key1", tcText, 20}, {"tentativi", tcInteger, 0}, {"ultimo", tcText, 20}}));
}

bool CreaTabellaElencoImmobili()
{
    return creaTabellaSistema(QStringLiteral("CreaTabellaElencoImmobili"), kElencoImm, campiElencoImmobili());
}

// Stores the XML of a code only when its stamp is later than the stored one, so an older copy
// cannot replace a newer one. True means that no error occurred, not that something was written:
// an equal or older stamp also returns true.
bool AggiornaTabellaElencoImmobili(const QString& CodiceFiscale, const QString& FileXML, const QString& UltimaModifica)
{
    TUniTable* t = nullptr;
    try {
        t = ApriTabella(kElencoImm, QString(), true, true, true, false);
        if (!t)
            return false;
        const QString memorizzato =
            GetValoreCampo(t, QStringLiteral("key1"), CodiceFiscale, QStringLiteral("ultmod"), QString()).toString();
        // The stamps are compared as text, which follows time only if they have the same width and
        // run from the year down: as text "9" is greater than "10". A code not yet stored gives
        // the empty fallback, which any non-empty stamp exceeds.
        if (UltimaModifica > memorizzato)
            SetValoreCampo(t, {QStringLiteral("key1")}, {CodiceFiscale}, {QStringLiteral("filexml"), QStringLiteral("ultmod")},
                           {FileXML, UltimaModifica}, 2, true);
        ChiudiTabella(t);
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("AggiornaTabellaElencoImmobili"));
        if (t)
            ChiudiTabella(t);
        return false;
    }
}

void GetFileXMLElencoImmobili(const QString& CodiceFiscale, QString& FileXML)
{
    FileXML = SQLGetValoreCampo(kElencoImm, QStringLiteral("key1"), CodiceFiscale, QStringLiteral("filexml"), QString(), true)
                  .toString();
}

bool EsisteElencoImmobili(const QString& CodiceFiscale)
{
    // The code becomes part of the condition's text, so it goes through Virgolette. The 0 is the
    // fallback for the count and reads as not present.
    return SQLGetCount(kElencoImm, QStringLiteral("key1"), QStringLiteral("key1 = ") + Virgolette(CodiceFiscale), 0).toInt()
           > 0;
}

// ---------------------------------------------------------------------------
// Indexes and constraints

bool VerificaIndici()
{
    // Works in two passes whose order matters. The first gives a table without an index the one
    // its resource file calls for; the second gives the general index to the tables still without
    // one. The other way round, the general index would come first and the first pass would then
    // skip those tables. False means that one of the two lists could not be read or that an
    // exception occurred.
    const QString db = nomeDatabase();
    Attesa attesa(QStringLiteral("Verifica indici database ") + db + QStringLiteral(" in corso..."));
    TUniQuery* q = nullptr;
    try {
        q = EseguiQuery(QStringLiteral("select * from tbl_file_res"), false, QString(), true);
        if (!q)
            return false;
        attesa.riga(2, QStringLiteral("Creazione indici database ") + db + QStringLiteral(" in corso..."));
        attesa.riga(3, QString());
        attesa.riga(4, QString());
        const int n = q->RecordCount();
        int i = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            const QString res = q->FieldByName(QStringLiteral("key1"))->AsString();
            attesa.avanzamento(3, QStringLiteral("Nome file res: "), res, i++, n);
            const QString tabella = GetNomeTabellaDaFileRes(res);
            // A resource file may name no table, or one this database does not have yet; both are
            // passed over, as is a table that already has its index.
            if (!tabella.isEmpty() && EsisteTabella(tabella, false) && !EsisteIndice(tabella))
                CreaIndiceDaFileRes(res);
        }
        ChiudiQuery(q);
        const auto tabelle = GetListaTabelle(QString(), false);
        if (!tabelle)
            return false;
        for (int k = 0; k < tabelle->size(); ++k) {
            attesa.avanzamento(3, QStringLiteral("Tabella: "), tabelle->at(k), k, int(tabelle->size()));
            if (!EsisteIndice(tabelle->at(k)))
                CreaIndice(tabelle->at(k));
        }
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("VerificaIndici"));
        if (q)
            ChiudiQuery(q);
        return false;
    }
}

bool RebuildIndici()
{
    // Unlike VerificaIndici, which adds missing indexes, this rebuilds those of every listed table
    // and gives up at the first that fails.
    Attesa attesa(QStringLiteral("Rebuild indici database ") + nomeDatabase() + QStringLiteral(" in corso..."));
    try {
        const auto tabelle = GetListaTabelle(QString(), false);
        if (!tabelle)
            return false;
        for (int i = 0; i < tabelle->size(); ++i) {
            attesa.ogniDieci(i);
            attesa.avanzamento(2, QStringLiteral("Tabella: "), tabelle->at(i), i, int(tabelle->size()));
            if (!RebuildIndice(tabelle->at(i)))
                return false;
        }
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("RebuildIndici"));
        return false;
    }
}

void VerificaVincoliTabelle()
{
    // Declared outside the try block so that the handler can name the table at hand when the
    // exception came.
    QString corrente;
    std::unique_ptr<Attesa> attesa;
    try {
        QStringList ristrutturate;
        const auto tabelle = GetListaTabelle(QString(), false);
        if (!tabelle)
            return;
        // During the start the splash screen shows the progress and no second window opens;
        // otherwise a wait window does. mostra writes to whichever of the two is in use.
        if (!IsSplashForm())
            attesa = std::make_unique<Attesa>(QStringLiteral("VerificaVincoliTabelle"));
        auto mostra = [&](const QString& t) {
            if (attesa)
                attesa->riga(1, t);
            else
                SetSplashDescr(t);
        };
        const int n = tabelle->size();
        for (int i = 0; i < n; ++i) {
            corrente = tabelle->at(i);
            const int k = i + 1;
            const QString testo = QStringLiteral("Analisi vincoli tabella in corso.. ") + QString::number(k)
                                  + QStringLiteral(" di ") + QString::number(n);
            // The plain progress text is shown only at tables 50, 100, 150 and so on, as most
            // tables need just a quick look. A table that is restructured is shown at once,
            // whatever its number.
            if (k % 50 == 0)
                mostra(testo);
            int vincoli = 0;
            // Both parts are needed: a table whose constraints cannot be counted is left alone,
            // and is not taken for one that has none.
            if (GetNumeroVincoliTabella(corrente, vincoli) && vincoli < 1) {
                ristrutturate << corrente;
                mostra(testo + QStringLiteral(" (Ristrutturazione tabella: ") + corrente + QLatin1Char(')'));
                // The constraints are created first and the rows are then written again under
                // them; if the creation fails, the rows are not touched.
                if (CreaVincoliTabella(corrente)) {
                    RistrutturaVincoliTabella(corrente);
                    mostra(testo);
                    SetSplashFooter(QString());
                }
            }
        }
        if (!ristrutturate.isEmpty()) {
            ristrutturate.prepend(QStringLiteral("Lista tabelle ristrutturate"));
            mostraLista(ristrutturate, QStringLiteral("Attenzione"));
        }
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("VerificaVincoliTabelle"), {QStringLiteral("Nome tabella: ") + corrente});
    }
    SetSplashDescr(QString());
}

// Writes a table's rows again after its constraints were created: copy the table to a backup,
// empty it, import the rows from the query opened at the beginning. The table is emptied only once
// the backup exists and has the same number of rows. True is returned only when the import
// succeeded; a recovered table still gives false.
bool RistrutturaVincoliTabella(const QString& T)
{
    if (!Connesso())
        return false;
    bool ok = false;
    bool bloccata = false;
    TUniQuery* righe = nullptr;
    QString B;
    try {
        bloccata = StartLockTab(T, QStringLiteral("Ristrutturazione vincoli tabella"), true);
        if (bloccata) {
            // The table lock just taken covers the work, so the other locks are switched off while
            // the rows are rewritten. They must be switched on again on every path, which the end
            // of the function does.
            SetLocksAttivi(false);
            // Opened before the table is emptied, because these rows are the source of the import
            // and of the first attempt at recovery. It therefore stays open until the end of the
            // function.
            righe = EseguiQuery(QStringLiteral("select * from ") + T, false, QString(), true);
            B = QStringLiteral("_bck_") + DataOraToStr14(QDateTime::currentDateTime(), true);
            if (righe && CopiaTabella(T, B)) {
                // A last check before the rows are removed: if the backup holds 99 rows against
                // 100, the table is not emptied and the user is told.
                if (GetNumeroRecord(T) != GetNumeroRecord(B)) {
                    ViewMessaggio({QStringLiteral("Funzione: RistrutturaVincoliTabella"),
                                   QStringLiteral("Copia tabella non andata a buon fine"),
                                   QStringLiteral("Numero records differenti"), QStringLiteral("Nome tabella: ") + T});
                } else if (SvuotaTabella(T, 0)) {
                    ok = ImportaTabella(T, righe, &MostraProgressoVincoli);
                    if (ok) {
                        // The backup goes only after a successful import. After a failure it is
                        // kept, even when the recovery below works.
                        EliminaTabella(B);
                    } else {
                        ViewMessaggio({QStringLiteral("Impossibile ristrutturare vincoli tabella: ") + T});
                        // Two sources are tried in turn: the rows of the open query, then the
                        // backup table. Each attempt empties the table first, so that rows of a
                        // partial import or of the first attempt are not left in twice.
                        const bool recuperata = (SvuotaTabella(T, 0) && CopiaTabellaDaDataSet(righe, T, batCopy))
                                                || (EsisteTabella(B, false) && SvuotaTabella(T, 0) && CopiaTabella(B, T));
                        if (!recuperata)
                            ViewMessaggio({QStringLiteral("Funzione: RistrutturaVincoliTabella"),
                                           QStringLiteral("Impossibile recuperare la tabella: ") + T,
                                           QStringLiteral("Contattare il servizio assistenza")});
                    }
                }
            }
        }
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("RistrutturaVincoliTabella"), {QStringLiteral("Nome tabella: ") + T});
        ok = false;
    }
    if (righe)
        ChiudiQuery(righe);
    // Undoes the steps in reverse: locks on again, then the table lock released. Without the flag,
    // a table lock that was refused would be released here although it was not taken.
    if (bloccata) {
        SetLocksAttivi(true);
        EndLockTab(T);
    }
    return ok;
}

// ---------------------------------------------------------------------------
// Whole-database XML copies

bool BackupDatabaseInXMLCartella(const QString& Cartella)
{
    QString cartella;
    if (!cartellaXML(Cartella, cartella))
        return false;
    const QString db = nomeDatabase();
    bool ok = false;
    try {
        Attesa attesa(QStringLiteral("Backup database: ") + db + QStringLiteral(" in corso..."));
        const auto tabelle = GetListaTabelle(QString(), false);
        if (!tabelle)
            return false;
        // Taken once before the loop, so that all files of a backup carry the same stamp;
        // controllaCartella refuses a folder in which the stamps differ.
        const QString stamp = DataOraToStr14(QDateTime::currentDateTime());
        ok = true;
        for (int i = 0; i < tabelle->size(); ++i) {
            attesa.ogniDieci(i);
            attesa.avanzamento(2, QStringLiteral("Tabella: "), tabelle->at(i), i, int(tabelle->size()));
            // A table that cannot be written does not stop the others.
            if (!TabellaToXML(tabelle->at(i), cartella + db + QLatin1Char('@') + stamp + QLatin1Char('@') + tabelle->at(i)
                                                  + QStringLiteral(".xml"),
                              true))
                ok = false;
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("BackupDatabaseInXML"));
        return false;
    }
    ViewMessaggio({QStringLiteral("Backup del database ") + db + QStringLiteral(" in formato XML completato")});
    return ok;
}

bool RestoreDatabaseInXMLCartella(const QString& Cartella)
{
    QStringList eliminate;
    // Replaces the whole database: the existing tables are dropped first, so one that is not in
    // the backup does not survive. The drops and the loading belong to the same transaction, and a
    // file that fails to load therefore brings the dropped tables back.
    return operazioneXML(
        Cartella, false,
        [&](Attesa& attesa, const TCartellaXML& c) {
            attesa.riga(2, QStringLiteral("Eliminazione tabelle in corso..."));
            attesa.riga(3, QString());
            // An unreadable list stops the restore. Taken for an empty one, it would leave the old
            // tables in place under the loaded files.
            const auto tabelle = GetListaTabelle(QString(), false);
            if (!tabelle)
                return false;
            eliminate = *tabelle;
            for (int i = 0; i < eliminate.size(); ++i) {
                attesa.avanzamento(3, QStringLiteral("Tabella: "), eliminate.at(i), i, int(eliminate.size()));
                if (!EliminaTabella(eliminate.at(i)))
                    return false;
            }
            return caricaFileXML(attesa, c, [](const QString& file, const QString& tabella) {
                return XMLToTabella(file, tabella, &MostraProgressoXML);
            });
        },
        [&](Attesa& attesa, const TCartellaXML&) {
            if (!compatta(attesa) || !ricostruisciIndici(attesa, eliminate))
                return false;
            ViewMessaggio({QStringLiteral("Restore del database ") + nomeDatabase() + QStringLiteral(" in formato XML completato"),
                           QString(), kRientrare});
            return true;
        });
}

bool ImportaDatabaseInXMLCartella(const QString& Cartella)
{
    // Filled while the files are loaded and shown after the commit, so the user sees the list only
    // for an import that really took place.
    QStringList nonImportati;
    return operazioneXML(
        Cartella, true,
        [&](Attesa& attesa, const TCartellaXML& c) {
            return caricaFileXML(attesa, c, [&](const QString& file, const QString& tabella) {
                // A table the database lacks has no rows to protect, so its file is loaded
                // straight under its final name.
                if (!EsisteTabella(tabella, false))
                    return XMLToTabella(file, tabella, &MostraProgressoXML);
                // An existing table is merged through a temporary one with the prefix #_, so that
                // rows can be discarded before they reach the real table. One left from earlier is
                // dropped first, or its rows would mix with those of the file.
                const QString temp = QStringLiteral("#_") + tabella;
                if (EsisteTabella(temp, false) && !EliminaTabella(temp))
                    return false;
                if (!XMLToTabella(file, temp, &MostraProgressoXML))
                    return false;
                const QStringList campi = GetListaNomeCampi(temp);
                if (campi.isEmpty())
                    return false;
                // The rows whose first column the table already has stay out:
                // the taxpayers already in the database keep all their rows.
                const QString k = campi.first();
                // If the table has 3 rows for code A, and the file 5 for A and 2 for B, the 5 are
                // deleted here and the 2 of B are copied below.
                if (!EseguiSQL(QStringLiteral("delete from ") + temp + QStringLiteral(" where ") + k
                                   + QStringLiteral(" in (select ") + k + QStringLiteral(" from ") + tabella
                                   + QStringLiteral(")"),
                               {}, QString(), true))
                    return false;
                attesa.riga(5, QStringLiteral("Aggiorna tabella: ") + tabella);
                // A table of another structure, or a copy that fails, does not stop the import:
                // the file is noted for the final list and the next one follows. The structure is
                // tested first, so CopiaTabella is not tried on columns that do not match.
                if (!stessaStruttura(temp, tabella) || !CopiaTabella(temp, tabella))
                    nonImportati << file;
                EliminaTabella(temp);
                return true;
            });
        },
        [&](Attesa& attesa, const TCartellaXML& c) {
            if (!compatta(attesa))
                return false;
            // Read again at this point, because the import may have added tables that were not
            // there at the beginning.
            const auto tabelle = GetListaTabelle(QString(), false);
            if (!tabelle || !ricostruisciIndici(attesa, *tabelle))
                return false;
            ViewMessaggio({QStringLiteral("Importazione database ") + c.database + QStringLiteral(" del ") + dataStamp(c.stamp)
                               + QStringLiteral(" in formato XML completato"),
                           QString(), kRientrare});
            if (!nonImportati.isEmpty()) {
                QStringList righe{QString(), QStringLiteral("Lista file xml non importati")};
                righe += nonImportati;
                mostraLista(righe, QStringLiteral("Lista file xml non importati"));
            }
            return true;
        });
}

void BackupDatabaseInXML()
{
    suCartellaScelta(&BackupDatabaseInXMLCartella);
}

void RestoreDatabaseInXML()
{
    suCartellaScelta(&RestoreDatabaseInXMLCartella);
}

void ImportaDatabaseInXML()
{
    suCartellaScelta(&ImportaDatabaseInXMLCartella);
}

// ---------------------------------------------------------------------------
// Small services

std::optional<QStringList> GetListaTabelle(const QString& NomeDatabase, bool Sorted)
{
    // Keeps an unreadable list apart from an empty one: without a connection, or when the query
    // fails, the result is nullopt. Callers that drop or rebuild tables must test it before use.
    TUniDB* db = GetUniDB();
    if (!db || !db->Connesso())
        return std::nullopt;
    bool ok = false;
    QStringList l = db->GetListaTabelle(NomeDatabase, Sorted, &ok);
    if (!ok)
        return std::nullopt;
    return l;
}

TTipoCampo GetTipoCampo(const QString& NomeTabella, const QString& NomeCampo)
{
    TUniDB* db = GetUniDB();
    // Without a database object the type is unknown; the wrappers below answer false or 0 in the
    // same way, so callers need not test for the object first.
    return db ? db->GetTipoCampo(NomeTabella, NomeCampo) : tcUnknown;
}

bool AggiungiCampoTabellaVirtuale(qrv::TDataSet* Tabella, const QString& NomeCampo, TTipoCampo Tipo, int Len)
{
    TUniDB* db = GetUniDB();
    return db && db->AggiungiCampoTabellaVirtuale(Tabella, NomeCampo, Tipo, Len);
}

bool FilterSQL(qrv::TDataSet* Tabella, const QString& Filtro)
{
    TUniDB* db = GetUniDB();
    return db && db->FilterSQL(Tabella, Filtro);
}

double GetSizeDatabaseFile(const QString& NomeDatabase, const QString& NomeFile)
{
    TUniDB* db = GetUniDB();
    return db ? db->GetSizeDatabaseFile(NomeDatabase, NomeFile) : 0;
}

bool CompattaDatabase()
{
    // A vacuum cannot run inside an open transaction, so the restore and the merge call this only
    // after their commit.
    return EseguiSQL(QStringLiteral("vacuum"), {}, QString(), true);
}

// Compares position by position: the same columns in another order count as different. Case is
// ignored in the names, while type and size must match exactly.
bool ConfrontaListaCampi(const TListaCampiDef& Lista1, const TListaCampiDef& Lista2)
{
    if (Lista1.size() != Lista2.size())
        return false;
    for (size_t i = 0; i < Lista1.size(); ++i)
        if (Lista1[i].Nome.compare(Lista2[i].Nome, Qt::CaseInsensitive) != 0 || Lista1[i].Tipo != Lista2[i].Tipo
            || Lista1[i].Size != Lista2[i].Size)
            return false;
    return true;
}

namespace {

// A progress text with its percentage when the total is known.
QString conPercentuale(const QString& Testo, int Posizione, int Massimo)
{
    // A total of 0 or less leaves the text as it is, which also keeps a zero total out of the
    // percentage.
    return Massimo > 0 ? Testo + QLatin1Char(' ') + QString::number(Percentuale(Massimo, Posizione)) + QLatin1Char('%')
                       : Testo;
}

} // namespace

// Given to XMLToTabella as a plain function, so it finds its window through gAttesaXML and shows
// nothing when no restore or merge is running. A total of -1 stands for one not known: position
// 120 then adds "120 elementi" in place of a percentage.
int MostraProgressoXML(const QString& Testo, int Posizione, int Massimo)
{
    QString t = conPercentuale(Testo, Posizione, Massimo);
    if (Massimo == -1)
        t += QLatin1Char(' ') + QString::number(Posizione) + QStringLiteral(" elementi ");
    if (gAttesaXML)
        gAttesaXML->riga(5, t);
    return 0;
}

int MostraProgressoVincoli(const QString& Testo, int Posizione, int Massimo)
{
    // The counterpart for the rewriting of a table's rows: it writes to the splash footer, which
    // VerificaVincoliTabelle clears after each restructured table.
    SetSplashFooter(conPercentuale(Testo, Posizione, Massimo));
    return 0;
}
