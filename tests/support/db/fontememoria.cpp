#include "tests/support/db/fontememoria.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "database/deffiles.h"
#include "platform/encoding.h"

namespace qrvtest {

QString FonteMemoria::NomeTabella(const QString& n)
{
    return GetNomeFileTabella(n);
}

bool FonteMemoria::AggiungiSpediti()
{
    bool letti = true;
    QDirIterator it(QStringLiteral(":/definizioni"), QDir::Files);
    while (it.hasNext()) {
        const QString p = it.next();
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            file.insert(QFileInfo(p).fileName().toLower(), qrv::fromCp1252(f.readAll()));
        else
            letti = false;
    }
    return letti;
}

QString colonnaRes(const QString& nome, int pos, const QString& tipo, int len, const QString& extra)
{
    return QStringLiteral("[%1]\nPosizione=%2\nTipoCampo=%3\nLenCampo=%4\n%5").arg(nome).arg(pos).arg(tipo).arg(len).arg(extra);
}

} // namespace qrvtest
