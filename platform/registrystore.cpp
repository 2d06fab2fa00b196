#include "platform/registrystore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace qrv {

namespace {

const char* rootName(RegRoot r)
{
    switch (r) {
    case RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegRoot::Users: return "HKEY_USERS";
    case RegRoot::CurrentConfig: return "HKEY_CURRENT_CONFIG";
    }
    return "HKEY_CURRENT_USER";
}

QStringList parts(const QString& path)
{
    QString p = path;
    p.replace('\\', '/');
    return p.split('/', Qt::SkipEmptyParts);
}

} // namespace

QString RegistryStore::filePath()
{
    const QString env = qEnvironmentVariable("QRV_REGISTRY");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/qrv/registro.ini");
}

RegistryStore::RegistryStore(RegRoot root, RegView view)
    : root_(root), view_(view), settings_(std::make_unique<QSettings>(filePath(), QSettings::IniFormat))
{
}

RegistryStore::~RegistryStore() = default;

QString RegistryStore::group(const QString& path) const
{
    QStringList p = parts(path);
    if (view_ == RegView::View32 && !p.isEmpty() && p.value(1).compare(QLatin1String("WOW6432Node"), Qt::CaseInsensitive) != 0)
        p.insert(1, QStringLiteral("WOW6432Node"));
    p.prepend(QString::fromLatin1(rootName(root_)));
    return p.join('/');
}

QString RegistryStore::valueKey(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("@Default");
    QString n = name;
    n.replace('%', QLatin1String("%25")).replace('/', QLatin1String("%2F")).replace('\\', QLatin1String("%5C"));
    return n;
}

bool RegistryStore::keyExists(const QString& path) const
{
    const QString g = group(path);
    // A key exists when it, or a key below it, holds a value or a marker.
    for (const QString& k : settings_->allKeys())
        if (k == g + QStringLiteral("/@Key") || k.startsWith(g + '/'))
            return true;
    return false;
}

bool RegistryStore::openKey(const QString& path, bool create)
{
    closeKey();
    const QString g = group(path);
    if (!keyExists(path)) {
        if (!create)
            return false;
        QDir().mkpath(QFileInfo(filePath()).absolutePath());
        settings_->setValue(g + QStringLiteral("/@Key"), QString());
        settings_->sync();
        if (settings_->status() != QSettings::NoError)
            return false;
    }
    currentGroup_ = g;
    open_ = true;
    return true;
}

void RegistryStore::closeKey()
{
    open_ = false;
    currentGroup_.clear();
}

bool RegistryStore::valueExists(const QString& name) const
{
    return open_ && settings_->contains(currentGroup_ + '/' + valueKey(name));
}

std::optional<QString> RegistryStore::readString(const QString& name) const
{
    if (!valueExists(name))
        return std::nullopt;
    return settings_->value(currentGroup_ + '/' + valueKey(name)).toString();
}

bool RegistryStore::writeString(const QString& name, const QString& value)
{
    if (!open_)
        return false;
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
    settings_->setValue(currentGroup_ + '/' + valueKey(name), value);
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool RegistryStore::writeInteger(const QString& name, int value)
{
    return writeString(name, QString::number(value));
}

} // namespace qrv
