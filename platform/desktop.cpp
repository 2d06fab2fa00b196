#include "platform/desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/processes.h"

namespace qrv {

namespace {

bool hasDefaultApplication(const QString& file)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    const QString mime = QMimeDatabase().mimeTypeForFile(file).name();
    QProcess p;
    p.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mime});
    if (!p.waitForFinished(5000))
        return false;
    return p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

int shellExecute(const QString& operation, const QString& file, const QString& parameters, const QString& directory)
{
    const QString op = operation.isEmpty() ? QStringLiteral("open") : operation.toLower();
    const QUrl url(file);
    const bool address = !url.scheme().isEmpty() && url.scheme().size() > 1;  // not a drive letter
    const QString opener = qEnvironmentVariable("QRV_OPENER");

    if (address) {
        const QString program = opener.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-open")) : opener;
        if (program.isEmpty())
            return SHELL_NESSUNA_ASSOCIAZIONE;
        return startProgram(program, {file}, directory) ? SHELL_OK : SHELL_ERRORE_AVVIO;
    }

    QFileInfo fi(QDir(directory.isEmpty() ? QDir::currentPath() : directory), file);
    if (!fi.exists())
        return fi.dir().exists() ? SHELL_FILE_NON_TROVATO : SHELL_PERCORSO_NON_TROVATO;
    const QString path = fi.absoluteFilePath();

    if (op == QLatin1String("print")) {
        const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
        if (lp.isEmpty())
            return SHELL_NESSUNA_ASSOCIAZIONE;
        return startProgram(lp, {path}, directory) ? SHELL_OK : SHELL_ERRORE_AVVIO;
    }
    if (fi.isFile() && fi.isExecutable()) {
        return startProgram(path, splitCommandLine(parameters), directory.isEmpty() ? fi.absolutePath() : directory)
                   ? SHELL_OK
                   : SHELL_ERRORE_AVVIO;
    }
    if (!opener.isEmpty())
        return startProgram(opener, {path}, directory) ? SHELL_OK : SHELL_ERRORE_AVVIO;
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty() || (!fi.isDir() && !hasDefaultApplication(path)))
        return SHELL_NESSUNA_ASSOCIAZIONE;
    return startProgram(xdgOpen, {path}, directory) ? SHELL_OK : SHELL_ERRORE_AVVIO;
}

} // namespace qrv
