// The porting from the management program's archives as the user runs it:
// the credentials asked for a server, the outcome shown.
#include <QGuiApplication>

#include "framework/globals.h"
#include "framework/messages.h"
#include "mainwindow/credenzialiarchivioform.h"
#include "mainwindow/portinggestionale.h"

bool EseguiPortingGestionale(const QString& Server, const QString& Cartella, const QStringList& Scelti,
                             TCredenzialiArchivio& Credenziali)
{
    QString motivo;
    if (!ArchiviFirebirdDisponibili(&motivo)) {
        ViewMessaggio({motivo}, QString(), mtWarning);
        return false;
    }
    if (!Server.trimmed().isEmpty() && !ChiediCredenzialiArchivio(Credenziali, Server))
        return false;
    TEsitoPortingGestionale esito;
    QString errore;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = PortaDaArchiviGestionale(Server, Cartella, Credenziali, errore, &esito, Scelti, PrgConf.Dirs.Porting);
    QGuiApplication::restoreOverrideCursor();
    if (!ok) {
        ViewMessaggio({errore, QStringLiteral("Nessuna anagrafica riportata.")}, QString(), mtError);
        return false;
    }
    MostraEsitoPortingGestionale(esito);
    return true;
}

void MostraEsitoPortingGestionale(const TEsitoPortingGestionale& esito)
{
    QStringList righe{QStringLiteral("Operazione di porting completata"),
                      QStringLiteral("Anagrafiche lette: ") + QString::number(esito.Lette),
                      QStringLiteral("Anagrafiche riportate: ") + QString::number(esito.Inserite)};
    if (!esito.Presenti.isEmpty())
        righe << QStringLiteral("Anagrafiche già presenti, non modificate: ") + QString::number(esito.Presenti.size());
    if (!esito.FileReport.isEmpty())
        righe << QStringLiteral("Anagrafiche non riportate: ") + esito.FileReport;
    else if (!esito.Report.isEmpty())
        righe << QStringLiteral("Anagrafiche non riportate:") << esito.Report;
    ViewMessaggio(righe);
}
