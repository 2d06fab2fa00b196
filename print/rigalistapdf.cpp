#include "print/rigalistapdf.h"

#include <QStringList>

QString RigaListaPdf(const TFilePdf& f)
{
    return f.CodiceFiscale + QLatin1Char('|') + f.Cognome + QLatin1Char('|') + f.Nome + QLatin1Char('|') + f.File;
}

bool LeggiRigaListaPdf(const QString& Riga, TFilePdf& f)
{
    f = TFilePdf();
    // Each of the first three fields ends at its '|'; a missing '|' leaves the
    // field empty and the rest of the line as it is.
    QString resto = Riga;
    QString* campi[3] = {&f.CodiceFiscale, &f.Cognome, &f.Nome};
    for (QString* c : campi) {
        const qsizetype i = resto.indexOf(QLatin1Char('|'));
        if (i < 0)
            continue;
        *c = resto.left(i);
        resto = resto.mid(i + 1);
    }
    f.File = resto.trimmed();
    return !f.File.isEmpty();
}

bool LeggiListaPdf(const QString& Testo, QList<TFilePdf>& Righe)
{
    Righe.clear();
    int lette = 0;
    for (QStringView riga : QStringView(Testo).split(QLatin1Char('\n'))) {
        if (riga.endsWith(QLatin1Char('\r')))
            riga.chop(1);
        if (riga.trimmed().isEmpty())
            continue;
        if (riga.size() > kMaxLunghezzaRigaListaPdf || ++lette > kMaxRigheListaPdf)
            return false;
        TFilePdf f;
        if (!LeggiRigaListaPdf(riga.toString(), f))
            return false;
        Righe << f;
    }
    return true;
}
