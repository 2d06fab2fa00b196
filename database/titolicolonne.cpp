#include "database/titolicolonne.h"

#include "database/resinfo.h"
#include "database/tabellegenerali.h"

QString TitoloColonnaTabella(int IdRes, const QString& NomeTabella, const QString& Campo)
{
    if (IdRes >= 0) {
        if (const QString t = TitoloCampoRes(IdRes, Campo, QString()); !t.isEmpty())
            return t;
    }
    if (NomeTabella.isEmpty())
        return QString();
    if (const QString t = TitoloCampoTabellaGenerale(NomeTabella, Campo); !t.isEmpty())
        return t;
    const int id = GetIdResDaNomeTabella(NomeTabella);
    return id >= 0 && id != IdRes ? TitoloCampoRes(id, Campo, QString()) : QString();
}
