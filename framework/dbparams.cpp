#include "framework/dbparams.h"

#include <QDeadlineTimer>
#include <QThread>
#include <functional>

#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/textutils.h"
#include "platform/encoding.h"
#include "platform/filelock.h"
#include "platform/inifile.h"

namespace {

const QString kSezione = QStringLiteral("Database");
// The framework's fixed key of the string cipher for stored passwords.
constexpr std::uint16_t kChiave = 0x5A17;
// The built-in password of the default access, as the program holds it.
const char* const kPasswordPredefinita = "0BB95AC79733C2E8AB9AACB1FC9B";

// The settings file is read and rewritten by several programs of the
// workstation: the change is serialised on a lock file beside it.
class Semaforo {
public:
    explicit Semaforo(const QString& file) : lock_(file + QStringLiteral(".lock"))
    {
        QDeadlineTimer deadline(5000);
        while (!(ok_ = lock_.lock()) && !deadline.hasExpired())
            QThread::msleep(50);
    }
    bool ok() const { return ok_; }

private:
    qrv::FileLock lock_;
    bool ok_ = false;
};

// Runs Lavoro on the settings file, loaded under its lock; a failure is
// reported under Funzione with the file's name.
bool conFileImpostazioni(const QString& Funzione, const QString& NomeFile, const std::function<bool(TMemIniFile&)>& Lavoro)
{
    try {
        Semaforo semaforo(NomeFile);
        if (!semaforo.ok())
            return false;
        TMemIniFile ini(NomeFile);
        ini.Load();
        return Lavoro(ini);
    } catch (...) {
        GestisciEccezioneRighe(Funzione, {QStringLiteral("Nome file: ") + NomeFile});
        return false;
    }
}

bool isServer(const QString& a)
{
    return a.compare(QLatin1String("auServer"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString CriptaPasswordDatabase(const QString& Password)
{
    const QByteArray bytes = qrv::toCp1252(Password);
    return QString::fromLatin1(StringaToHex(CriptaTesto(bytes, kChiave)));
}

QString DecriptaPasswordDatabase(const QString& Stored)
{
    try {
        return qrv::fromCp1252(DecriptaTesto(HexToStringa(Stored.toLatin1()), kChiave));
    } catch (...) {
        return QString();
    }
}

QString PasswordPredefinitaDatabase()
{
    return DecriptaPasswordDatabase(QString::fromLatin1(kPasswordPredefinita));
}

bool CaricaParametriDatabase(TDBParams& Params)
{
    return CaricaParametriDatabase(Params, PrgConf.Impostazioni.NomeFileSuDisco);
}

bool CaricaParametriDatabase(TDBParams& Params, const QString& NomeFile)
{
    return conFileImpostazioni(QStringLiteral("CaricaParametriDatabase"), NomeFile, [&](TMemIniFile& ini) {
        const QString engine = ini.ReadString(kSezione, QStringLiteral("Engine"), QString());
        Params.Engine = engine.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0 ? dePostgreSQL : deSQLite;
        Params.CartellaDati = ini.ReadString(kSezione, QStringLiteral("CartellaDati"), QString());
        if (Params.CartellaDati.isEmpty())
            Params.CartellaDati = PrgConf.Dirs.DatiPredefinita;
        Params.Server = ini.ReadString(kSezione, QStringLiteral("Server"), QString());
        Params.Porta = ini.ReadInteger(kSezione, QStringLiteral("Porta"), 0);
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
            Params.Authentication = QStringLiteral("auServer");
            Params.Username = QStringLiteral("sa");
            Params.Password = PasswordPredefinitaDatabase();
            Params.SalvaPassword = false;
        }
        return true;
    });
}

bool SalvaParametriDatabase(const TDBParams& Params)
{
    return SalvaParametriDatabase(Params, PrgConf.Impostazioni.NomeFileSuDisco);
}

bool SalvaParametriDatabase(const TDBParams& Params, const QString& NomeFile)
{
    return conFileImpostazioni(QStringLiteral("SalvaParametriDatabase"), NomeFile, [&](TMemIniFile& ini) {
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
        return ini.UpdateFile();
    });
}
