#include "framework/stileapplicazione.h"

#include <QApplication>
#include <QStyleOption>

TStileApplicazione::TStileApplicazione(QStyle* base) : QProxyStyle(base), conserva_(FrecceFisse(base))
{
    if (base)
        setObjectName(base->objectName());
}

bool TStileApplicazione::FrecceFisse(const QStyle* base)
{
    if (!base)
        return false;
    const QString nome = base->name();
    return nome.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
           nome.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
}

QIcon TStileApplicazione::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    if (!conserva_ || (standardIcon != SP_ToolBarHorizontalExtensionButton && standardIcon != SP_ToolBarVerticalExtensionButton))
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The arrow depends on the direction only, read as the common style reads it.
    const bool destraSinistra = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
    const int chiave = int(standardIcon) * 2 + (destraSinistra ? 1 : 0);
    auto it = frecce_.constFind(chiave);
    if (it == frecce_.constEnd())
        it = frecce_.insert(chiave, QProxyStyle::standardIcon(standardIcon, option, widget));
    return *it;
}

void InstallaStileApplicazione()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !qApp->styleSheet().isEmpty())
        return;
    QStyle* attuale = QApplication::style();
    if (!attuale || qobject_cast<TStileApplicazione*>(attuale))
        return;
    // The proxy takes the style over, so the application does not delete it
    // when it changes style; palette and fonts come out as they were.
    QApplication::setStyle(new TStileApplicazione(attuale));
}
