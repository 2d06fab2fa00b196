#include "database/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <functional>

#include "database/backup_engine.h"
#include "database/dataapi.h"
#include "database/systables_trace.h"
#include "framework/files.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "framework/splash.h"
#include "framework/textutils.h"
#include "framework/waitform.h"
#include "platform/italian.h"

namespace {

TUniDB* connesso()
{
    TUniDB* db = GetUniDB();
    return db && db->Connesso() ? db : nullptr;
}

// The embedded engine's database is a file, copied as such; a server's is dumped.
bool sqlite(const TUniDB* db) { return db->dialetto().DatabaseSuFile; }

qrv::backup::PgServer server(const TUniDB* db)
{
    const TServerParams& p = db->ServerParams();
    qrv::backup::PgServer s;
    s.host = p.Server;
    s.port = p.Port;
    s.user = p.Utente;
    s.password = p.Password;
    // A table another session holds is waited for as long as a statement
    // would be, never without end: nobody can stop a dump from its window.
    s.attesaBlocchiMs = db->AttesaSenzaRisposta();
    return s;
}

// The backup of a database into a file; throws with the reason.
void copiaDatabase(const TUniDB* db, const QString& NomeDatabase, const QString& BackupFile)
{
    if (sqlite(db)) {
        const QString file = db->FileDatabase(NomeDatabase);
        if (file.isEmpty())
            throw qrv::EEccezione(QStringLiteral("Database non trovato: ") + NomeDatabase);
        qrv::backup::sqliteBackup(file, BackupFile, db->AttesaSenzaRisposta());
    } else {
        qrv::backup::pgBackup(server(db), NomeDatabase, BackupFile);
    }
}

// Reports the exception being handled as the failure of a database's backup.
void segnalaBackupNonRiuscito(const QString& NomeDatabase, const QString& BackupFile)
{
    GestisciEccezioneRighe(QStringLiteral("BackupDatabase"),
                           {QStringLiteral("Nome database: ") + NomeDatabase, QStringLiteral("Backup file: ") + BackupFile});
}

} // namespace

QString GetDirectoryBackup()
{
    const TUniDB* db = connesso();
    if (!db)
        return {};
    const QString base = sqlite(db) ? CartellaConSeparatore(db->ServerParams().Server) : PrgConf.Dirs.App;
    if (base.isEmpty())
        return {};
    const QString cartella = CartellaConSeparatore(base) + QStringLiteral("Backup/");
    return QDir().mkpath(cartella) ? cartella : QString();
}

bool EsisteFileBackup(const QString& NomeFile)
{
    return connesso() && QFileInfo(NomeFile).isFile();
}

bool DeleteFileBackup(const QString& PathBackup, const QString& DataStart)
{
    const QDate limite = QDate::fromString(DataStart, QStringLiteral("yyyy/MM/dd"));
    if (!limite.isValid() || !QFileInfo(PathBackup).isDir())
        return false;
    qrv::backup::deleteBackupsBefore(PathBackup, limite);
    return true;
}

bool BackupDatabase(const QString& NomeDatabase, const QString& BackupFile, const QString& Nome,
                    const QString& Descrizione, bool Verifica)
{
    Q_UNUSED(Verifica);  // every copy is checked before it takes the file's name
    const TUniDB* db = connesso();
    if (!db)
        return false;
    if (NomeDatabase.isEmpty()) {
        ViewMessaggio({QStringLiteral("Funzione BackupDatabase: Nome database non assegnato"),
                       QStringLiteral("Backup file : ") + BackupFile, QStringLiteral("Nome: ") + Nome,
                       QStringLiteral("Descrizione: ") + Descrizione},
                      QString(), mtInformation);
        return false;
    }
    if (BackupFile.isEmpty()) {
        ViewMessaggio({QStringLiteral("Funzione BackupDatabase: Backup file non assegnato"),
                       QStringLiteral("Nome database : ") + NomeDatabase, QStringLiteral("Nome: ") + Nome,
                       QStringLiteral("Descrizione: ") + Descrizione},
                      QString(), mtInformation);
        return false;
    }
    try {
        copiaDatabase(db, NomeDatabase, BackupFile);
        return true;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        segnalaBackupNonRiuscito(NomeDatabase, BackupFile);
        return false;
    }
}

bool RestoreDatabase(const QString& NomeDatabase, const QString& BackupFile)
{
    TUniDB* db = connesso();
    if (!db)
        return false;
    const bool corrente = GetNomeDatabase().compare(NomeDatabase, Qt::CaseInsensitive) == 0;
    bool ok = false;
    try {
        if (sqlite(db)) {
            // The copy goes into the live file in one transaction of its own:
            // this program's connection and the lock manager stay open.
            const QString file = db->FileDatabase(NomeDatabase);
            if (file.isEmpty())
                throw qrv::EEccezione(QStringLiteral("Database non trovato: ") + NomeDatabase);
            qrv::backup::sqliteRestore(file, BackupFile);
            ok = true;
        } else {
            // The swap of the names needs the database free of this program's
            // own sessions too: the connection and the lock manager's.
            qrv::backup::pgVerify(server(db), BackupFile);
            const bool locks = corrente && GetLocks();
            if (corrente)
                db->DisconnettiDatabase();
            if (locks)
                DoneLocks();
            try {
                qrv::backup::pgRestore(server(db), NomeDatabase, BackupFile);
                ok = true;
            } catch (...) {
                if (corrente)
                    db->ConnettiDatabase(NomeDatabase);
                if (locks)
                    InitLocks(NomeDatabase);
                throw;
            }
            if (corrente)
                db->ConnettiDatabase(NomeDatabase);
            if (locks)
                InitLocks(NomeDatabase);
        }
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("RestoreDatabase"),
                               {QStringLiteral("Nome database: ") + NomeDatabase, QStringLiteral("Backup file: ") + BackupFile,
                                QStringLiteral("Il database non è stato modificato.")});
        ok = false;
    }
    return ok;
}

// ---------------------------------------------------------------------------
// The daily, on-demand and exit backup.

namespace {

bool daEseguire(int modo)
{
    const auto& imp = PrgConf.Impostazioni;
    switch (modo) {
    case MODO_BACKUP_GIORNALIERO:
    case MODO_BACKUP_PRIMO_AVVIO:
        return imp.SuDisco.EseguiBackup;
    case MODO_BACKUP_SU_RICHIESTA:
        return true;
    case MODO_BACKUP_USCITA:
        return imp.SuDisco.EseguiBackup && imp.Globale.BackupUscita;
    default:
        return false;
    }
}

// A copy of a verified backup into a supplementary folder, through a
// temporary name; when the main backup failed the database is backed up
// there directly.
void copiaSupplementare(const QString& origine, bool origineValida, const QString& db, const QString& destinazione,
                        const QString& nome, const QString& descrizione)
{
    if (!origineValida) {
        BackupDatabase(db, destinazione, nome, descrizione, true);
        return;
    }
    const QString tmp = destinazione + QStringLiteral(".tmp");
    QFile::remove(tmp);
    if (QFile::copy(origine, tmp)) {
        QFile::remove(destinazione);
        if (QFile::rename(tmp, destinazione))
            return;
    }
    QFile::remove(tmp);
    GestisciEccezioneRighe(QStringLiteral("EseguiBackupGiornaliero"),
                           {QStringLiteral("Copia del backup non riuscita: ") + destinazione});
}

// The wait window stands above the splash while the start-up shows it.
TWaitForm* apriAttesa()
{
    int left = -1, top = -1;
    if (IsSplashForm()) {
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            left = (s->geometry().width() - 515) / 2;
            top = (s->geometry().height() - 220) / 2 - 200;
        }
    }
    return CreateWaitForm(QStringLiteral("Backup database in corso..."), left, top);
}

} // namespace

namespace {

// A database that is no longer among those there: dropped by someone else
// since the list was read.
bool eliminatoNelFrattempo(const QString& database)
{
    TUniDB* db = connesso();
    bool ok = false;
    const QStringList ora = db ? db->GetListaDatabase(&ok) : QStringList();
    return ok && !ora.contains(database, Qt::CaseInsensitive);
}

// The run of the backup over the databases `elenco` gives once the backup's
// lock is held.
bool eseguiBackup(int Modo, const std::function<QStringList()>& elenco)
{
    try {
        if (!daEseguire(Modo))
            return false;
        const bool giornaliero = Modo == MODO_BACKUP_GIORNALIERO || Modo == MODO_BACKUP_PRIMO_AVVIO;
        const QString cartella = GetDirectoryBackup();
        if (cartella.isEmpty())
            return false;
        const QString istanza = GetNomeIstanza();
        const QDateTime adesso = GetDataOraServer();
        if (!adesso.isValid())
            return false;
        const QString data = DataOraToStr14(adesso, true).left(Modo == MODO_BACKUP_SU_RICHIESTA ? 14 : 8);
        const QString server = GetServerConnessione();
        const QString quando = qrv::formatDateTimeIt(adesso);
        const auto& glb = PrgConf.Impostazioni.Globale;

        if (!AcquisisciLock(QStringLiteral("Lock_Backup"), QStringLiteral("Backup in corso da ") + PrgConf.AppInfo.UserName,
                            true))
            return false;
        TWaitForm* attesa = nullptr;
        bool ok = true;
        QStringList saltati;  // dropped while the run went on
        try {
            for (const QString& db : elenco()) {
                const QString nomeFile = qrv::backup::backupFileName(istanza, db, data);
                const QString file = cartella + nomeFile;
                if (giornaliero) {
                    bool fatto = false;
                    for (const QString& n : qrv::backup::backupFileNames(istanza, db, data))
                        fatto = fatto || EsisteFileBackup(cartella + n);
                    if (fatto)
                        continue;  // today's backup is there already, under this name or the former one
                }
                if (!attesa)
                    attesa = apriAttesa();
                const QString nome = QStringLiteral("Backup ") + db + QStringLiteral(" del ") + quando + QStringLiteral(" (") +
                                     server + ')';
                const QString descrizione = QStringLiteral("Backup ") + db + QStringLiteral(" del ") + quando +
                                            QStringLiteral(" Server: ") + server + QStringLiteral(" Utente:") +
                                            GetUtenteConnessione();
                auto righe = [&](const QString& quarta) {
                    if (!attesa)
                        return;
                    attesa->SetRiga(1, QStringLiteral("Backup database ") + db + QStringLiteral(" in corso..."));
                    attesa->SetRiga(2, QStringLiteral("Del: ") + quando);
                    attesa->SetRiga(3, QStringLiteral("Nome server: ") + server);
                    attesa->SetRiga(4, quarta);
                };
                righe(QStringLiteral("Percorso: ") + cartella);
                bool fatto = false;
                try {
                    if (const TUniDB* connessione = connesso()) {
                        copiaDatabase(connessione, db, file);
                        fatto = true;
                    }
                } catch (const qrv::EAbort&) {
                    throw;
                } catch (...) {
                    // A database dropped meanwhile has nothing left to back
                    // up: the run goes on with the others and names it at the end.
                    if (eliminatoNelFrattempo(db)) {
                        saltati << db;
                        continue;
                    }
                    segnalaBackupNonRiuscito(db, file);
                }
                ok = ok && fatto;
                for (int i = 1; i <= 4; ++i) {
                    const QString extra = glb.PathBackupSupp[size_t(i)].trimmed();
                    if (extra.isEmpty())
                        continue;
                    righe(QStringLiteral("Percorso supplementare: ") + extra);
                    if (QDir().mkpath(extra))
                        copiaSupplementare(file, fatto, db, CartellaConSeparatore(extra) + nomeFile, nome, descrizione);
                }
            }
            // Old sets go only after a complete daily run.
            if (giornaliero && ok) {
                const QDate oggi = adesso.date();
                DeleteFileBackup(cartella, oggi.addDays(-glb.GiorniBackup).toString(QStringLiteral("yyyy/MM/dd")));
                for (int i = 1; i <= 4; ++i) {
                    const QString extra = glb.PathBackupSupp[size_t(i)].trimmed();
                    if (!extra.isEmpty() && glb.AbilitaGiorniBackupSupp[size_t(i)] && glb.GiorniBackupSupp[size_t(i)] >= 1)
                        DeleteFileBackup(CartellaConSeparatore(extra),
                                         oggi.addDays(-glb.GiorniBackupSupp[size_t(i)]).toString(QStringLiteral("yyyy/MM/dd")));
                }
            }
        } catch (...) {
            RilasciaLock(QStringLiteral("Lock_Backup"));
            SetSplashDescr(QString());
            SetSplashFooter(QString());
            FreeWaitForm(attesa);
            throw;
        }
        RilasciaLock(QStringLiteral("Lock_Backup"));
        SetSplashDescr(QString());
        SetSplashFooter(QString());
        FreeWaitForm(attesa);
        if (!saltati.isEmpty())
            ViewMessaggio(QStringList{QStringLiteral("Backup non eseguito dei database eliminati durante il backup:")} + saltati,
                          QString(), mtWarning);
        return ok;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("EseguiBackupGiornaliero"));
        return false;
    }
}

} // namespace

bool EseguiBackupGiornaliero(int Modo)
{
    return eseguiBackup(Modo, [Modo] {
        QStringList elenco = qrv::backup::databaseDaSalvare(GetListaDatabase(), GetNomeDatabase(),
                                                            PrgConf.Impostazioni.Globale.BackupDiTuttiIDatabase);
        if (Modo == MODO_BACKUP_PRIMO_AVVIO)
            elenco.removeIf([](const QString& d) { return d.compare(GetNomeDatabase(), Qt::CaseInsensitive) == 0; });
        return elenco;
    });
}

bool EseguiBackupDatabase(int Modo, const QStringList& Databases)
{
    return eseguiBackup(Modo, [&Databases] { return Databases; });
}

void InstallaServiziBackup()
{
    auto& s = qrv::services();
    s.GetDirectoryBackup = [] { return GetDirectoryBackup(); };
    s.EseguiBackupGiornaliero = [](int Modo) { return EseguiBackupGiornaliero(Modo); };
}

bool ProponiBackup()
{
    const int r = ViewQueryMessaggioRighe({QStringLiteral("Si consiglia di eseguire il backup del database prima di procedere."),
                                           QStringLiteral("Eseguire il backup adesso?")},
                                          QStringLiteral("Backup"), mtConfirmation, {mbYes, mbNo, mbCancel}, mbYes);
    if (r == mrNo)
        return true;
    if (r != mrYes)
        return false;
    if (!EseguiBackupGiornaliero(MODO_BACKUP_SU_RICHIESTA))
        return false;
    ViewMessaggioTesto(QStringLiteral("Backup eseguito con successo"));
    return true;
}
