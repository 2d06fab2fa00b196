#include "tests/support/db/fontememoria.h"

namespace qrvtest {

QString colonnaRes(const QString& nome, int pos, const QString& tipo, int len, const QString& extra)
{
    return QStringLiteral("[%1]\nPosizione=%2\nTipoCampo=%3\nLenCampo=%4\n%5").arg(nome).arg(pos).arg(tipo).arg(len).arg(extra);
}

} // namespace qrvtest
