#include "filing/mappadef.h"

#include "filing/valoritelematico.h"

#include <QSet>

bool CodiceCampoValido(QStringView Codice)
{
    if (Codice.size() != LUNGHEZZA_CODICE)
        return false;
    for (QChar c : Codice)
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    return true;
}

QString VerificaMappaDef(const QString& Nome, const QString& Testo)
{
    const TMappaDef m = LeggiMappaDef(Nome, Testo);
    if (!m.Valida())
        return m.Errori.first();
    return m.Righe.isEmpty() ? QStringLiteral("nessun campo") : QString();
}

QString VerificaCoperturaMappaDef(const QString& Nome, const QString& Testo, const QString& TestoSpedito)
{
    QSet<QString> presenti;
    for (const TRigaMappa& r : LeggiMappaDef(Nome, Testo).Righe)
        presenti.insert(r.Codice);
    QStringList mancano;
    for (const TRigaMappa& r : LeggiMappaDef(Nome, TestoSpedito).Righe)
        if (!presenti.contains(r.Codice)) {
            mancano << r.Codice;
            presenti.insert(r.Codice);  // named once
        }
    if (mancano.isEmpty())
        return QString();
    constexpr int kMostrati = 5;
    QString motivo = mancano.size() == 1 ? QStringLiteral("manca 1 codice della mappa del programma: ")
                                         : QStringLiteral("mancano %1 codici della mappa del programma: ").arg(mancano.size());
    motivo += mancano.mid(0, kMostrati).join(QStringLiteral(", "));
    if (mancano.size() > kMostrati)
        motivo += QStringLiteral(" e altri %1").arg(mancano.size() - kMostrati);
    return motivo;
}

TMappaDef LeggiMappaDef(const QString& Nome, const QString& Testo)
{
    TMappaDef m;
    m.Nome = Nome;
    const QStringList righe = Testo.split(QLatin1Char('\n'));
    int n = 0;
    for (QString riga : righe) {
        ++n;
        if (riga.endsWith(QLatin1Char('\r')))
            riga.chop(1);
        if (riga.size() < 8)
            continue;
        TRigaMappa r;
        r.Riga = n;
        r.Codice = TrattaLinea(riga);
        bool ok = false;
        r.Colonna = TrattaLinea(riga).trimmed().toInt(&ok);
        r.Formato = TrattaLinea(riga).trimmed();
        r.Preparato = FormatoDettaglio(r.Formato);
        for (int i = 0; i < 3; ++i)
            r.Parametri << TrattaLinea(riga);
        // A column that is not a number is told and the line kept with what
        // the conversion gives (0: no column, so no value).
        if (!ok)
            m.Errori << QStringLiteral("Errore nella riga con id: %1 nfile: %2 riga: %3").arg(r.Codice, Nome).arg(n);
        if (!CodiceCampoValido(r.Codice)) {
            m.Errori << QStringLiteral("Codice campo \"%1\" non valido nel file: %2 riga: %3").arg(r.Codice, Nome).arg(n);
            continue;
        }
        m.Righe << r;
    }
    return m;
}
