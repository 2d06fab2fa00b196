/*
 * Reads and writes single registry values, each call creating its own registry object and
 * releasing it before returning. CreaRegistro picks root and view; reading falls back to the
 * default, and both writers share ScriviRegistro, which opens the key, runs the given write and
 * turns failures into false. Exceptions are caught and reported with the path and the value name.
 */
#include "framework/registry.h"

#include "framework/files.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/system.h"

namespace {

qrv::RegRoot Radice(THKey k)
{
    switch (k) {
    case HKEY_CLASSES_ROOT: return qrv::RegRoot::ClassesRoot;
    case HKEY_CURRENT_USER: return qrv::RegRoot::CurrentUser;
    case HKEY_LOCAL_MACHINE: return qrv::RegRoot::LocalMachine;
    case HKEY_USERS: return qrv::RegRoot::Users;
    case HKEY_CURRENT_CONFIG: return qrv::RegRoot::CurrentConfig;
    }
    // A number outside the enum ends up under the current user.
    return qrv::RegRoot::CurrentUser;
}

QString SenzaDelimitatoreFinale(QString p)
{
    // Removes all trailing delimiters of either kind, so a path ending in two backslashes loses
    // both.
    while (p.endsWith('\\') || p.endsWith('/'))
        p.chop(1);
    return p;
}

} // namespace

TRegistry* CreaRegistro(THKey RootKey, TAccessoRegistro Accesso, bool Vista64)
{
    // Vista64 counts only when Windows64 is set; otherwise the view is Native whatever the caller
    // asks.
    const qrv::RegView vista = !PrgConf.AppInfo.Windows64 ? qrv::RegView::Native
                               : Vista64                  ? qrv::RegView::View64
                                                          : qrv::RegView::View32;
    // The caller owns the object and gives it back through LiberaRegistro.
    return new TRegistry(Radice(RootKey), vista);
}

void LiberaRegistro(TRegistry*& Registro)
{
    FreeObject(Registro);
}

void ReadRegString(THKey RootKey, const QString& Path, const QString& ValueName, QString& Value, bool Vista64,
                   const QString& Default)
{
    // Set first, so a key that does not open leaves the default in place.
    Value = Default;
    TRegistry* reg = nullptr;
    try {
        reg = CreaRegistro(RootKey, KEY_READ, Vista64);
        if (reg->openKeyReadOnly(SenzaDelimitatoreFinale(Path))) {
            // A missing value and an empty one become the same here, and both give Default.
            const QString v = reg->readString(ValueName).value_or(QString());
            Value = v.isEmpty() ? Default : v;
        }
    } catch (...) {
        Value = Default;
        GestisciEccezioneRighe(QStringLiteral("ReadRegString"),
                               {QStringLiteral("Path: ") + Path, QStringLiteral("ValueName: ") + ValueName});
    }
    LiberaRegistro(reg);
}

namespace {

template <class Scrivi>
bool ScriviRegistro(const char* funzione, THKey RootKey, const QString& Path, const QString& ValueName, bool Vista64,
                    Scrivi scrivi)
{
    TRegistry* reg = nullptr;
    bool ok = false;
    try {
        reg = CreaRegistro(RootKey, KEY_ALL_ACCESS, Vista64);
        // A key that cannot be opened or a value that cannot be saved is a
        // failure: the caller must not believe it was written.
        ok = reg->openKey(SenzaDelimitatoreFinale(Path), true) && scrivi(*reg);
        reg->closeKey();
    } catch (...) {
        // ok may already be true when closeKey throws, so it is taken back.
        ok = false;
        GestisciEccezioneRighe(QString::fromLatin1(funzione),
                               {QStringLiteral("Path: ") + Path, QStringLiteral("ValueName: ") + ValueName});
    }
    LiberaRegistro(reg);
    return ok;
}

} // namespace

bool WriteRegString(THKey RootKey, const QString& Path, const QString& ValueName, bool Vista64, const QString& Value)
{
    // The lambda runs before ScriviRegistro returns, so holding ValueName and Value by reference
    // is enough.
    return ScriviRegistro("WriteRegString", RootKey, Path, ValueName, Vista64,
                          [&](TRegistry& r) { return r.writeString(ValueName, Value); });
}

bool WriteRegInteger(THKey RootKey, const QString& Path, const QString& ValueName, bool Vista64, int Value)
{
    return ScriviRegistro("WriteRegInteger", RootKey, Path, ValueName, Vista64,
                          [&](TRegistry& r) { return r.writeInteger(ValueName, Value); });
}

bool IsUtenteAmministratore()
{
    return qrv::isAdministrator();
}
