#include "mainwindow/suggform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/fileansi.h"
#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "platform/errors.h"
#include "print/modulopdf.h"
#include "print/pdf.h"
#include "print/pdfprodotti.h"

namespace {

QToolButton* suggBottone(QToolBar* Barra, const QString& Testo)
{
    auto* b = new QToolButton(Barra);
    b->setText(Testo);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Barra->addWidget(b);
    return b;
}

} // namespace

QString NomeFilePdfSuggerimenti()
{
    const QFileInfo f(PrgConf.Suggerimenti.FileName);
    return f.path() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral(".pdf");
}

TSuggForm::TSuggForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SuggForm"));
    setWindowTitle(QStringLiteral("Suggerimenti"));
    auto* v = new QVBoxLayout(this);
    auto* azioni = new QToolBar(QStringLiteral("Azioni"), this);
    ButtonStampa = suggBottone(azioni, QStringLiteral("Stampa"));
    ButtonSalva = suggBottone(azioni, QStringLiteral("Salva"));
    ButtonPDF = suggBottone(azioni, QStringLiteral("PDF"));
    ButtonEMail = suggBottone(azioni, QStringLiteral("E-Mail"));
    ButtonAssistenza = suggBottone(azioni, QStringLiteral("Assistenza online"));
    v->addWidget(azioni);
    v->addWidget(new QLabel(QStringLiteral("Testo suggerimenti"), this));
    cxMemo1 = new QPlainTextEdit(this);
    v->addWidget(cxMemo1, 1);
    auto* stato = new QStatusBar(this);
    PannelloStato = new QLabel(stato);
    stato->addWidget(PannelloStato);
    v->addWidget(stato);

    connect(cxMemo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!Modificato)
            PannelloStato->setText(QStringLiteral("Modificato"));
        Modificato = true;
    });
    connect(ButtonSalva, &QToolButton::clicked, this, [this] {
        if (Salva())
            azzeraModificato();
    });
    connect(ButtonStampa, &QToolButton::clicked, this, [this] { salvaPoi([this] { Stampa(); }); });
    connect(ButtonPDF, &QToolButton::clicked, this, [this] { salvaPoi([this] { CreaPDF(); }); });
    connect(ButtonEMail, &QToolButton::clicked, this, [this] { salvaPoi([this] { CreaEMail(); }); });
    connect(ButtonAssistenza, &QToolButton::clicked, this,
            [] { RunShellOpenCmd(PrgConf.Support.URLTicket, SW_SHOWNORMAL); });
    DimensionaForm(this, true, true);
}

void TSuggForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Leggi();
    azzeraModificato();
}

void TSuggForm::azzeraModificato()
{
    Modificato = false;
    PannelloStato->clear();
}

void TSuggForm::salvaPoi(const std::function<void()>& Azione)
{
    if (!Salva())
        return;
    azzeraModificato();
    Azione();
}

void TSuggForm::Leggi()
{
    const QString nome = PrgConf.Suggerimenti.FileName;
    QString testo;
    if (QFileInfo(nome).isFile()) {
        QByteArray dati;
        FileToAnsiString(nome, dati);
        testo = QString::fromUtf8(dati);
    }
    // Loading is no change of the user's.
    const QSignalBlocker blocco(cxMemo1);
    cxMemo1->setPlainText(testo);
}

bool TSuggForm::Salva()
{
    const QString nome = PrgConf.Suggerimenti.FileName;
    QDir().mkpath(QFileInfo(nome).path());
    QByteArray dati = cxMemo1->toPlainText().toUtf8();
    if (!dati.isEmpty() && !dati.endsWith('\n'))
        dati += '\n';
    if (AnsiStringToFile(nome, dati))
        return true;
    ViewMessaggio({QStringLiteral("Impossibile salvare il file dei suggerimenti:"), nome}, QString(), mtWarning);
    return false;
}

void TSuggForm::Stampa()
{
    QString stampante;
    try {
        if (!qrv::pdfModule().choosePrinter(this, &stampante))
            return;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("Stampa"));
        return;
    }
    // The lines go to the printer as a text document.
    const QString file = PrgConf.Dirs.Temp + QStringLiteral("Suggerimenti.pdf");
    if (CreaFileDiReport(cxMemo1->toPlainText().split(QLatin1Char('\n')), file))
        qrv::stampa::stampaPdf(file, stampante, 1);
}

QString TSuggForm::CreaPDF()
{
    const QString pdf = NomeFilePdfSuggerimenti();
    if (QFileInfo::exists(pdf) && !QFile::remove(pdf))
        return QString();
    const QString testo = cxMemo1->toPlainText();
    const QStringList righe = testo.isEmpty() ? QStringList() : testo.split(QLatin1Char('\n'));
    if (!CreaFileDiReport(righe, pdf))
        return QString();
    RunShellOpen(pdf);
    return pdf;
}

void TSuggForm::CreaEMail()
{
    MakeEmail(QString(), QStringLiteral("Suggerimenti"), PrgConf.Suggerimenti.FileName, {});
}

bool TSuggForm::puoChiudere()
{
    if (!Modificato)
        return true;
    switch (ViewQueryMessaggioTesto(QStringLiteral("Salvare i cambiamenti correnti?"), QStringLiteral("Suggerimenti"),
                                    mtInformation, {mbYes, mbNo, mbCancel}, mbYes)) {
    case mrYes:
        // A save that fails keeps the window and the text.
        if (!Salva())
            return false;
        azzeraModificato();
        return true;
    case mrCancel:
        return false;
    default:
        return true;
    }
}

void TSuggForm::reject()
{
    if (puoChiudere())
        QDialog::reject();
}

void ApriSuggerimenti()
{
    TSuggForm f(QApplication::activeWindow());
    f.setWindowTitle(QStringLiteral("Suggerimenti"));
    f.exec();
}
