#include "mainwindow/aggiornform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/mainform.h"
#include "framework/messages.h"

namespace {

QString kb(qint64 byte)
{
    return QString::number(double(byte) / 1024.0, 'f', 1);
}

QString durata(qint64 secondi)
{
    return QStringLiteral("%1:%2:%3")
        .arg(secondi / 3600, 2, 10, QLatin1Char('0'))
        .arg(secondi / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(secondi % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TAggiornForm::TAggiornForm(const QString& NomeFileDownload, QWidget* parent) : QDialog(parent), NomeFile(NomeFileDownload)
{
    setWindowTitle(QStringLiteral("Download in corso..."));
    setObjectName(QStringLiteral("AggiornForm"));
    auto* l = new QVBoxLayout(this);
    const QFileInfo fi(NomeFile);
    LabelFileName = new QLabel(QStringLiteral("Nome file: ") + fi.fileName(), this);
    LabelDirDestinazione = new QLabel(QStringLiteral("Directory di destinazione: ") + fi.absolutePath(), this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 0);
    LabelFileSize = new QLabel(this);
    LabelDownloaded = new QLabel(this);
    LabelTranfertRate = new QLabel(this);
    LabelEstimateTimeLeft = new QLabel(this);
    LabelTimeLeft = new QLabel(this);
    ButtonStop = new QPushButton(QStringLiteral("Interrompi"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{LabelFileName, LabelDirDestinazione, ProgressBar1, LabelFileSize,
                                                      LabelDownloaded, LabelTranfertRate, LabelEstimateTimeLeft,
                                                      LabelTimeLeft})
        l->addWidget(w);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonStop);
    l->addLayout(bottoni);
    connect(ButtonStop, &QPushButton::clicked, this, [this] { close(); });
    tempo_.start();
}

bool TAggiornForm::chiediInterruzione()
{
    if (interrotto_)
        return true;
    if (ViewQueryMessaggioRighe({QStringLiteral("Vuoi interrompere il download del file:"),
                                 QFileInfo(NomeFile).fileName() + QStringLiteral("?")},
                                QStringLiteral("Aggiornamento programma"), mtInformation, {mbYes, mbNo}, mbNo) != mrYes)
        return false;
    interrotto_ = true;
    return true;
}

void TAggiornForm::closeEvent(QCloseEvent* event)
{
    if (chiediInterruzione())
        event->accept();
    else
        event->ignore();
}

void TAggiornForm::reject()
{
    if (chiediInterruzione())
        QDialog::reject();
}

int TAggiornForm::Progresso(int Ricevuti, int Totale)
{
    if (Totale > 0) {
        ProgressBar1->setRange(0, Totale);
        ProgressBar1->setValue(std::min(Ricevuti, Totale));
    }
    LabelFileSize->setText(QStringLiteral("Dimensione file: ") + kb(Totale) + QStringLiteral(" Kb"));
    LabelDownloaded->setText(QStringLiteral("Ricevuti: ") + kb(Ricevuti) + QStringLiteral(" Kb:"));
    const qint64 ms = std::max<qint64>(tempo_.elapsed(), 1);
    const double velocita = double(Ricevuti) * 1000.0 / double(ms);
    LabelTranfertRate->setText(QStringLiteral("Velocità di trasferimento: ") + kb(qint64(velocita)) +
                               QStringLiteral(" Kb/s"));
    LabelEstimateTimeLeft->setText(
        QStringLiteral("Tempo stimato: ") +
        (Totale > 0 && velocita > 0 ? durata(qint64((Totale - Ricevuti) / velocita)) : QStringLiteral("-")));
    LabelTimeLeft->setText(QStringLiteral("Tempo trascorso: ") + durata(ms / 1000));
    if (isMinimized() && Totale > 0)
        setWindowTitle(QStringLiteral("(") + QString::number(qint64(Ricevuti) * 100 / Totale) + QStringLiteral("%)"));
    else
        setWindowTitle(QStringLiteral("Download in corso..."));
    // The user's clicks reach the window between two blocks.
    QCoreApplication::processEvents();
    return interrotto_ ? -1 : 0;
}

void EseguiAggiornForm(const QString& NomeFile, const std::function<void(const TProgressCallBack&)>& Scarica)
{
    TAggiornForm f(NomeFile, MainForm);
    f.setWindowModality(Qt::WindowModal);
    f.show();
    Scarica([&f](const QString&, int Posizione, int Massimo) { return f.Progresso(Posizione, Massimo); });
    f.hide();
}
