#pragma once
// The registry store: an INI file in place of the system registry, so that
// the program keeps its keys (and finds those of the programs it works with)
// the same way on every machine. The file is QRV_REGISTRY, or
// ~/.config/qrv/registro.ini. Keys are paths under a root, with '\' or '/'
// between their parts; the 32-bit view of a 64-bit system keeps its keys under
// a "WOW6432Node" part inserted after the first, as the system registry does.

#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace qrv {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

enum class RegView { Native, View64, View32 };

class RegistryStore {
public:
    // The store's file (QRV_REGISTRY, else the default in the user's configuration folder).
    static QString filePath();

    RegistryStore(RegRoot root, RegView view);
    ~RegistryStore();

    // Opens a key for reading (it must exist) or for writing (created when missing).
    bool openKey(const QString& path, bool create);
    bool openKeyReadOnly(const QString& path) { return openKey(path, false); }
    void closeKey();
    bool keyExists(const QString& path) const;

    bool valueExists(const QString& name) const;
    // Reads a value of the open key; a missing value gives nothing.
    std::optional<QString> readString(const QString& name) const;
    // Writes a value of the open key and saves the store; false when it could not be saved.
    bool writeString(const QString& name, const QString& value);
    bool writeInteger(const QString& name, int value);

private:
    QString group(const QString& path) const;
    static QString valueKey(const QString& name);

    RegRoot root_;
    RegView view_;
    QString currentGroup_;
    bool open_ = false;
    std::unique_ptr<QSettings> settings_;
};

} // namespace qrv
