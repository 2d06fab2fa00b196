#include "filing/ripresarecordb.h"

#include "filing/mappab.h"
#include "platform/encoding.h"

#include <QByteArray>

namespace {

bool soloCifreB(const QString& t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A code padded with zeros on the left, as its value list gives it ("01" is
// code "1"); a single "0" is no code.
QString senzaZeriIniziali(QString t)
{
    while (t.size() > 1 && t.startsWith(QLatin1Char('0')))
        t.remove(0, 1);
    return t;
}

// The period's dates, whose faults the reader of the declarant's fields
// already tells.
bool dataDelPeriodo(int Da) { return Da == 709 || Da == 717; }

} // namespace

QVector<TCampoFrontespizio> LeggiFrontespizioRecordB(const char* Record, QStringList& Errori)
{
    using namespace qrv::recordb;
    QVector<TCampoFrontespizio> campi;
    for (const CampoB& c : MAPPA_B) {
        // The print's names and what the registry gives are not the
        // frontispiece's; the registry's field that the frontispiece may fill
        // itself comes back into the frontispiece's column.
        if (c.quando == Quando::Stampa || c.modo == Modo::Nome || (c.reg && !c.proprio))
            continue;
        TCampoFrontespizio f;
        f.Numero = c.proprio ? 0 : c.col;
        f.Nome = c.proprio ? QString::fromLatin1(c.proprio) : QString();
        f.Da = c.da;
        f.Lunghezza = c.lung;
        const QString letto = qrv::fromCp1252(QByteArray(Record + c.da - 1, c.lung)).trimmed();
        QString v = letto;
        if (soloCifreB(v) && senzaZeriIniziali(v) == QLatin1String("0"))
            v.clear();  // all zeros: nothing filed
        auto errore = [&](const QString& Perche) {
            Errori << (c.lung == 1 ? QStringLiteral("posizione %1 del record B: %2").arg(c.da).arg(Perche)
                                   : QStringLiteral("posizioni %1-%2 del record B: %3")
                                         .arg(c.da)
                                         .arg(c.da + c.lung - 1)
                                         .arg(Perche));
        };
        switch (c.modo) {
        case Modo::N:
        case Modo::NX1:
        case Modo::Intero:
            if (!soloCifreB(v)) {
                errore(QStringLiteral("valore \"%1\" non numerico").arg(letto));
                continue;
            }
            // A box filed as "1"; a code of one or two digits without its
            // padding; a longer number (a tax code) keeps its zeros.
            if (c.modo == Modo::NX1 && v == QLatin1String("1"))
                v = QStringLiteral("X");
            else if (c.modo == Modo::Intero || c.lung <= 2)
                v = senzaZeriIniziali(v);
            break;
        case Modo::C:
        case Modo::Pieno:
            if (v == QLatin1String("1")) {
                v = QStringLiteral("X");
            } else if (!v.isEmpty()) {
                errore(QStringLiteral("casella \"%1\" non valida").arg(letto));
                continue;
            }
            break;
        case Modo::Data: {
            bool ok = false;
            v = ConvertoData(v, &ok);
            if (!ok) {
                if (!dataDelPeriodo(c.da))
                    errore(QStringLiteral("data \"%1\" non valida").arg(letto));
                continue;
            }
            break;
        }
        case Modo::A:
        case Modo::ZA:
        case Modo::Nome:
            break;
        }
        f.Valore = v;
        campi << f;
    }
    return campi;
}
