#include "framework/traduzioniqt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

bool InstallaTraduzioniQt()
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    // Owned by the application object: one per application, whatever the
    // number of starts it sees.
    static QPointer<QTranslator> traduttore;
    if (traduttore)
        return true;
    // The catalogue is mapped, not read: the start pays for a file opened.
    auto* t = new QTranslator(app);
    if (!t->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    traduttore = t;
    return true;
}
