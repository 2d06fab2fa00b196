#pragma once
// What the console's commands share: the question, the completion message,
// the choice of a folder or a file, the guard that reports a command's error
// under its name, and the type text of a column.

#include <QString>
#include <QStringList>

#include "database/dataset.h"
#include "database/dbtypes.h"
#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/engine/tabellaselezione.h"
#include "platform/errors.h"

namespace modificatabelle {

// Si/No, Si the default: true unless No.
inline bool chiedi(const QStringList& righe)
{
    return ViewQueryMessaggioRighe(righe, QString(), mtConfirmation, {mbYes, mbNo}, mbYes) != mrNo;
}

inline void completata(const QString& comando, const QStringList& righe = {})
{
    ViewMessaggio(QStringList{QStringLiteral("Operazione completata"), QString(), QStringLiteral("Comando: ") + comando} +
                      righe,
                  QString(), mtInformation);
}

inline QString sceltaCartella(const QString& titolo = QStringLiteral("Selezione percorso di esportazione"))
{
    return GetSelDirectory(PrgConf.OldDirs.Dati, titolo);
}

inline QString sceltaFileXML()
{
    return GetSelFileFilter(QStringLiteral("XML files (*.XML|*.XML"), QStringLiteral("Selezione file XML"),
                            PrgConf.OldDirs.Dati);
}

inline QString sceltaFileDBF()
{
    return GetSelFileFilter(QStringLiteral("DBF files (*.DBF|*.DBF"), QStringLiteral("Selezione file DBF"),
                            PrgConf.OldDirs.Dati);
}

// The type of a column as the structure views and exports write it.
inline QString TestoTipoCampo(const TCampoDef& c)
{
    switch (c.Tipo) {
    case tcUnknown: return QStringLiteral("Unknown");
    case tcText: return QStringLiteral("varchar(") + QString::number(c.Size) + QLatin1Char(')');
    case tcFloat: return QStringLiteral("decimal(15,5)");
    case tcInteger: return QStringLiteral("decimal(6,0)");
    case tcPercent: return QStringLiteral("decimal(6,3)");
    case tcDate: return QStringLiteral("date");
    case tcMemo: return QStringLiteral("text");
    case tcExtended: return QStringLiteral("decimal(20,6)");
    }
    return QStringLiteral("Tipo campo non trovato?");
}

// Whether the current row of a table the selection window handed back is ticked.
inline bool spuntata(qrv::TDataSet* d)
{
    return d->FieldByName(QString::fromLatin1(kCampoSelezione))->Value().toBool();
}

template <typename F>
void protetto(const char* nome, F&& f)
{
    try {
        f();
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QString::fromUtf8(nome));
    }
}

} // namespace modificatabelle
