#include "framework/dbparams.h"

#include <algorithm>
#include <functional>

#include "framework/appinfo.h"
#include "framework/cripta.h"
#include "framework/globals.h"
#include "framework/memini.h"
#include "framework/messages.h"
#include "framework/textutils.h"
#include "platform/errors.h"
#include "platform/inifile.h"

namespace {

const QString kSezione = QStringLiteral("Database");

// Runs Lavoro on the settings file, read as a memory INI under the work
// semaphore (taken with Info + the file's name): several programs of the
// workstation read and rewrite it. False when the semaphore is not had or the
// file cannot be opened; a failure is reported under Funzione with the file's name.
bool conFileImpostazioni(const QString& Funzione, const QString& Info, const QString& NomeFile,
                         const std::function<bool(TMemIniFile&)>& Lavoro)
{
    auto& semaforo = SemaforoLavoro();
    if (semaforo.Start && !semaforo.Start(Info + NomeFile))
        return false;
    bool r = false;
    try {
        if (auto ini = OpenMemIniFile(NomeFile))
            r = Lavoro(*ini);
    } catch (...) {
        GestisciEccezioneRighe(Funzione, {QStringLiteral("Nome file: ") + NomeFile});
        r = false;
    }
    if (semaforo.End)
        semaforo.End();
    return r;
}

// A value of section "Database" that cannot be used: the start stops naming
// it as it is written (between quotes, so that a stray blank shows), never
// runs on something else in its place.
[[noreturn]] void valoreNonValido(const TMemIniFile& ini, const QString& Cosa, const QString& Chiave,
                                  const QString& Valore, const QString& Ammessi)
{
    throw qrv::EEccezione(Cosa + QStringLiteral(": \"") + Valore + QStringLiteral("\" (") + Chiave +
                          QStringLiteral(" nella sezione [Database] di ") + ini.FileName() + QStringLiteral(")\r\n") +
                          Ammessi);
}

// The engine a workstation names: SQLite when it names none (no section, no
// key, an empty value); blanks around the name and its case do not count.
// An unknown name is refused: taking it for the embedded engine would keep
// that workstation's work off the office's server.
TDBEngine motoreDi(const TMemIniFile& ini)
{
    const QString engine = ini.ReadString(kSezione, QStringLiteral("Engine"), QString());
    const QString nome = engine.trimmed();
    if (nome.isEmpty() || nome.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return deSQLite;
    if (nome.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0)
        return dePostgreSQL;
    valoreNonValido(ini, QStringLiteral("Motore di database non valido"), QStringLiteral("Engine"), engine,
                    QStringLiteral("Motori ammessi: SQLite, PostgreSQL."));
}

// The server's port: none (0, the engine's default) when the key is missing
// or empty; otherwise a whole number from 1 to 65535, or the start stops.
int portaDi(const TMemIniFile& ini)
{
    const QString porta = ini.ReadString(kSezione, QStringLiteral("Porta"), QString());
    const QString cifre = porta.trimmed();
    if (cifre.isEmpty())
        return 0;
    const bool soloCifre = std::all_of(cifre.begin(), cifre.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    bool ok = false;
    const uint n = cifre.toUInt(&ok);
    if (!soloCifre || !ok || n < 1 || n > 65535)
        valoreNonValido(ini, QStringLiteral("Porta del server non valida"), QStringLiteral("Porta"), porta,
                        QStringLiteral("La porta è un numero da 1 a 65535."));
    return int(n);
}

bool isServer(const QString& a)
{
    return a.compare(QLatin1String("auServer"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString CriptaPasswordDatabase(const QString& Password)
{
    QString cifrata;
    CriptaStringa(Password, cifrata);
    return QString::fromLatin1(StringaToHex(cifrata.toLatin1()));
}

QString DecriptaPasswordDatabase(const QString& Stored)
{
    try {
        QString chiara;
        return DecriptaStringa(QString::fromLatin1(HexToStringa(Stored.toLatin1())), chiara);
    } catch (...) {
        return QString();
    }
}

bool CaricaParametriDatabase(TDBParams& Params)
{
    return CaricaParametriDatabase(Params, PrgConf.Impostazioni.NomeFileSuDisco);
}

namespace {

// Section "Database" of a settings file read into Params, with the defaults
// of whatever is missing.
void leggiParametri(const TMemIniFile& ini, TDBParams& Params)
{
    Params.Engine = motoreDi(ini);
    Params.CartellaDati = ini.ReadString(kSezione, QStringLiteral("CartellaDati"), QString());
    if (Params.CartellaDati.isEmpty())
        Params.CartellaDati = PrgConf.Dirs.DatiPredefinita;
    Params.Server = ini.ReadString(kSezione, QStringLiteral("Server"), QString());
    Params.Porta = portaDi(ini);
    Params.LoginModificato = ini.ReadBool(kSezione, QStringLiteral("LoginModificato"), false);
    Params.Authentication = ini.ReadString(kSezione, QStringLiteral("Authentication"), QString());
    Params.Username = ini.ReadString(kSezione, QStringLiteral("Username"), QString());
    Params.Password = ini.ReadString(kSezione, QStringLiteral("Password"), QString());
    Params.SalvaPassword = ini.ReadBool(kSezione, QStringLiteral("SalvaPassword"), false);
    if (Params.Istanza.isEmpty())
        Params.Istanza = kIstanzaPredefinita;
    // The database is always the program's own; a server may hold it under another name.
    Params.Database = kDatabasePredefinito;
    if (Params.Engine == dePostgreSQL) {
        const QString db = ini.ReadString(kSezione, QStringLiteral("Database"), QString()).trimmed();
        if (!db.isEmpty())
            Params.Database = db;
    }
    if (Params.LoginModificato) {
        if (!isServer(Params.Authentication))
            Params.Authentication = QStringLiteral("auWindows");
        if (Params.SalvaPassword && !Params.Password.isEmpty())
            Params.Password = DecriptaPasswordDatabase(Params.Password);
        else
            Params.Password.clear();
    } else {
        // The default access is the operating-system user's: the program
        // holds no password of its own that would open every installation.
        Params.Authentication = QStringLiteral("auWindows");
        Params.Username.clear();
        Params.Password.clear();
        Params.SalvaPassword = false;
    }
}

} // namespace

bool CaricaParametriDatabase(TDBParams& Params, const QString& NomeFile)
{
    return conFileImpostazioni(QStringLiteral("CaricaParametriDatabase"), QStringLiteral("Lettura file: "), NomeFile, [&](TMemIniFile& ini) {
        leggiParametri(ini, Params);
        return true;
    });
}

bool LeggiParametriDatabase(TDBParams& Params, const QString& NomeFile)
{
    try {
        TMemIniFile ini(NomeFile);
        if (!ini.Load())
            return false;
        leggiParametri(ini, Params);
        return true;
    } catch (...) {
        return false;
    }
}

bool SalvaParametriDatabase(const TDBParams& Params)
{
    return SalvaParametriDatabase(Params, PrgConf.Impostazioni.NomeFileSuDisco);
}

bool SalvaParametriDatabase(const TDBParams& Params, const QString& NomeFile)
{
    return conFileImpostazioni(QStringLiteral("SalvaParametriDatabase"), QStringLiteral("Scrittura file: "), NomeFile, [&](TMemIniFile& ini) {
        ini.EraseSection(kSezione);
        ini.WriteString(kSezione, QStringLiteral("Server"), Params.Server);
        ini.WriteBool(kSezione, QStringLiteral("LoginModificato"), Params.LoginModificato);
        if (Params.LoginModificato) {
            ini.WriteString(kSezione, QStringLiteral("Authentication"), Params.Authentication);
            if (Params.Authentication.compare(QLatin1String("auWindows"), Qt::CaseInsensitive) != 0) {
                ini.WriteString(kSezione, QStringLiteral("Username"), Params.Username);
                ini.WriteBool(kSezione, QStringLiteral("SalvaPassword"), Params.SalvaPassword);
                if (Params.SalvaPassword)
                    ini.WriteString(kSezione, QStringLiteral("Password"), CriptaPasswordDatabase(Params.Password));
            }
        }
        // Which engine, and where: the data folder of the embedded one, or the
        // server's port and database.
        ini.WriteString(kSezione, QStringLiteral("Engine"),
                        Params.Engine == dePostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
        if (Params.Engine == deSQLite) {
            if (!Params.CartellaDati.isEmpty() && Params.CartellaDati != PrgConf.Dirs.DatiPredefinita)
                ini.WriteString(kSezione, QStringLiteral("CartellaDati"), Params.CartellaDati);
        } else {
            if (Params.Porta > 0)
                ini.WriteInteger(kSezione, QStringLiteral("Porta"), Params.Porta);
            if (!Params.Database.isEmpty() && Params.Database != kDatabasePredefinito)
                ini.WriteString(kSezione, QStringLiteral("Database"), Params.Database);
        }
        return UpdateMemIniFile(&ini);
    });
}
