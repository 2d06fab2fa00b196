/*
 * Shows the boxes of the print selection and turns their ticks into the selection string handed to
 * the print. The constructor builds one box per row of CODICI_STAMPA and appends it to FCaselle in
 * table order, so index i means the same row in FCaselle, in Spunte() and in the table. The select
 * and clear buttons only change ticks. The print button stores the string, runs either the batch
 * or the current return, passes the produced list to ChiudiElencoPdf and closes the window.
 */
#include "product/stampe/selezionemodelli.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/globals.h"
#include "print/elencopdf.h"
#include "product/stampe/pdfprodottiform.h"
#include "product/stampe/stampamodelli.h"

TFormSelezioneModelli::TFormSelezioneModelli(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Selezione modelli QUARVEL SOCIETA' DI CAPITALI"));
    auto* principale = new QVBoxLayout(this);
    auto* modelli = new QGroupBox(QStringLiteral("Modelli"), this);
    auto* altri = new QGroupBox(QStringLiteral("Altri"), this);
    auto* iva = new QGroupBox(QStringLiteral("IVA"), this);
    auto* gModelli = new QGridLayout(modelli);
    auto* gAltri = new QVBoxLayout(altri);
    auto* gIva = new QVBoxLayout(iva);
    int n = 0;
    for (const TCodiceStampa& c : CODICI_STAMPA) {
        const QString gruppo = QLatin1String(c.Gruppo);
        auto* b = new QCheckBox(QString::fromUtf8(c.Caption),
                                gruppo == QLatin1String("Altri") ? altri : gruppo == QLatin1String("IVA") ? iva : modelli);
        // Casella() finds a box by this object name, so the names in the table must stay unique.
        b->setObjectName(QLatin1String(c.Casella));
        b->setChecked(c.Iniziale);
        b->setEnabled(c.Abilitata);
        b->setVisible(c.Visibile);
        if (gruppo == QLatin1String("Altri"))
            gAltri->addWidget(b);
        else if (gruppo == QLatin1String("IVA"))
            gIva->addWidget(b);
        else {
            // Six boxes to a row, counting this group only: n = 7 lands on row 1, column 1. A
            // hidden box takes its cell too, so EC (n = 28) leaves row 4, column 4 blank.
            gModelli->addWidget(b, n / 6, n % 6);
            ++n;
        }
        FCaselle << b;
    }
    auto* riga = new QHBoxLayout;
    riga->addWidget(modelli, 3);
    auto* destra = new QVBoxLayout;
    destra->addWidget(altri);
    destra->addWidget(iva);
    riga->addLayout(destra, 1);
    principale->addLayout(riga);
    auto* bottoni = new QHBoxLayout;
    bottoni->addWidget(new QLabel(QStringLiteral("Ver. 10.3.26"), this));
    bottoni->addStretch();
    auto* tutti = new QPushButton(QStringLiteral("&Seleziona Tutti"), this);
    auto* nessuno = new QPushButton(QStringLiteral("&Deseleziona Tutti"), this);
    auto* stampa = new QPushButton(QStringLiteral("S&tampa"), this);
    auto* esci = new QPushButton(QStringLiteral("&Esci"), this);
    for (QPushButton* b : {tutti, nessuno, stampa, esci})
        bottoni->addWidget(b);
    principale->addLayout(bottoni);
    connect(tutti, &QPushButton::clicked, this, &TFormSelezioneModelli::Button1Click);
    connect(nessuno, &QPushButton::clicked, this, &TFormSelezioneModelli::Button2Click);
    connect(stampa, &QPushButton::clicked, this, &TFormSelezioneModelli::Button3Click);
    connect(esci, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
}

QVector<bool> TFormSelezioneModelli::Spunte() const
{
    QVector<bool> r;
    for (QCheckBox* b : FCaselle)
        r << b->isChecked();
    return r;
}

QCheckBox* TFormSelezioneModelli::Casella(const QString& Nome) const
{
    for (QCheckBox* b : FCaselle)
        if (b->objectName() == Nome)
            return b;
    return nullptr;
}

void TFormSelezioneModelli::Button1Click()
{
    // Starts from the present ticks, because rows marked Lascia must keep what the user chose.
    const QVector<bool> s = SpunteSelezionaTutti(Spunte());
    for (int i = 0; i < FCaselle.size(); ++i)
        FCaselle[i]->setChecked(s.value(i));
}

void TFormSelezioneModelli::Button2Click()
{
    for (QCheckBox* b : FCaselle)
        b->setChecked(false);
}

void TFormSelezioneModelli::Button3Click()
{
    // Stored before the print starts, since both print functions are given this process-wide
    // string.
    SelezioneModelli() = StringaSelezioneModelli(Spunte());
    TElencoPdf elenco;
    // The single-return call gives false even when its PDF was made, so only a batch can reach
    // ChiudiElencoPdf as completed.
    const bool fatto = E_stata_richiamata_da_menu ? StampaModelliSelezione(SelezioneModelli(), &elenco)
                                                  : StampaDichiarazioneCorrente(SelezioneModelli(), &elenco);
    ChiudiElencoPdf(elenco, fatto);
    accept();
}

void ApriSelezioneModelli(bool DaMenu)
{
    TFormSelezioneModelli f;
    // Must be set before exec(), because Button3Click reads it while the window is running.
    f.E_stata_richiamata_da_menu = DaMenu;
    f.exec();
}
