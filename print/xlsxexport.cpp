#include "print/xlsxexport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/mainform.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "framework/waitform.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "print/modulopdf.h"

namespace {

bool interattivo()
{
    return qrv::DialogService::instance().mode() == qrv::DialogMode::Interactive;
}

// The file name asked through the dialog service when no one sits at the screen.
QString chiediNomeFile(const QString& iniziale) { return ChiediTesto(QStringLiteral("Nome file XLSX"), iniziale); }

} // namespace

bool ScriviFileXLSX(const QString& NomeFile, const TFoglioXLSX& Foglio, QString* Errore)
{
    // The workbook is written by the PDF module (print/modulopdf.h).
    try {
        return qrv::pdfModule().writeXlsx(NomeFile, {&Foglio}, Errore);
    } catch (const qrv::EEccezione& e) {
        if (Errore)
            *Errore = e.message();
        return false;
    }
}

bool ScriviFileXLSX(const QString& NomeFile, const std::vector<const TFoglioXLSX*>& Fogli, QString* Errore)
{
    try {
        return qrv::pdfModule().writeXlsx(NomeFile, Fogli, Errore);
    } catch (const qrv::EEccezione& e) {
        if (Errore)
            *Errore = e.message();
        return false;
    }
}

bool EsportaInXLSX(const TFoglioXLSX& Foglio, const QString& NomeProposto)
{
    QString nome = NomeProposto.isEmpty() ? QStringLiteral("esporta.xlsx") : NomeProposto;
    try {
        const QString iniziale = QDir(PrgConf.Dirs.Documenti).filePath(QFileInfo(nome).fileName());
        nome = interattivo() ? QFileDialog::getSaveFileName(MainForm, QString(), iniziale,
                                                            QStringLiteral("Cartella di lavoro Excel (*.xlsx)"))
                             : chiediNomeFile(iniziale);
        if (nome.isEmpty())
            return false;
        if (QFileInfo(nome).suffix().isEmpty())
            nome += QStringLiteral(".xlsx");
        TWaitForm* w = CreateWaitForm(QStringLiteral("Esportazione dati in formato Microsoft Excel in corso..."));
        if (w)
            w->SetRiga(2, QStringLiteral("Nome file XLSX: ") + nome);
        // Written beside the target and renamed at the end, so that a failed
        // export never leaves half a workbook under the chosen name.
        const QString provvisorio = nome + QStringLiteral(".tmp");
        QFile::remove(provvisorio);
        QString errore;
        bool ok = ScriviFileXLSX(provvisorio, Foglio, &errore);
        if (ok) {
            QFile::remove(nome);
            ok = QFile::rename(provvisorio, nome);
            if (!ok)
                errore = QStringLiteral("Impossibile sostituire il file: ") + nome;
        }
        FreeWaitForm(w);
        if (!ok) {
            QFile::remove(provvisorio);
            ViewMessaggio({QStringLiteral("Esportazione non riuscita"), errore}, QString(), mtError);
            return false;
        }
        if (ViewQueryMessaggioTesto(QStringLiteral("Vuoi aprire il file: ") + nome, QString(), mtConfirmation, {mbYes, mbNo},
                                    mbYes) == mrYes)
            RunShellOpen(nome);
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("EsportaInXLSX"), {QStringLiteral("Nome file: ") + nome});
    }
    return false;
}
