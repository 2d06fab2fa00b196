#include "mainwindow/responsabilitaform.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/finestre.h"
#include "framework/messages.h"
#include "platform/errors.h"

TResponsabilitaForm::TResponsabilitaForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ResponsabilitaForm"));
    setWindowTitle(QStringLiteral("Responsabilità"));
    // No caption buttons: the window closes by its choice, or by Esc when there is none.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* v = new QVBoxLayout(this);
    LabelTesto = new QLabel(TestoResponsabilita(), this);
    LabelTesto->setWordWrap(true);
    v->addWidget(LabelTesto);
    RadioButtonAccetto = new QRadioButton(QStringLiteral("&Accetto"), this);
    RadioButtonNonAccetto = new QRadioButton(QStringLiteral("&Non accetto"), this);
    v->addWidget(RadioButtonAccetto);
    v->addWidget(RadioButtonNonAccetto);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    v->addWidget(ButtonChiudi, 0, Qt::AlignRight);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(RadioButtonAccetto, &QRadioButton::clicked, this, &QDialog::accept);
    connect(RadioButtonNonAccetto, &QRadioButton::clicked, this, &QDialog::reject);
    setFixedSize(520, 260);
    CentraFinestra(this);
}

QString TestoResponsabilita()
{
    return QStringLiteral(
        "Il produttore e il distributore non garantiscono che il programma soddisfi le esigenze dell'utente e non "
        "assumono alcuna responsabilità per danni diretti o indiretti causati dall'installazione, da un uso improprio "
        "o da errori del programma, anche qualora siano stati informati che tali danni possano verificarsi o si siano "
        "verificati. L'acquirente è pertanto responsabile della scelta, dell'installazione e dell'uso del programma e "
        "dei risultati ottenuti.");
}

bool CreaResponsabilitaForm(bool Scelta)
{
    bool ok = false;
    try {
        TResponsabilitaForm f(QApplication::activeWindow());
        f.RadioButtonAccetto->setVisible(Scelta);
        f.RadioButtonNonAccetto->setVisible(Scelta);
        f.ButtonChiudi->setVisible(!Scelta);
        ok = f.exec() == QDialog::Accepted;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("CreaResponsabilitaForm"));
        return false;
    }
    QCoreApplication::processEvents();
    return ok;
}

bool AggiornaInfoPC()
{
    // Nothing about the workstation is collected: the table stays empty.
    return false;
}
