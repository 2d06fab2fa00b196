/*
 * Counts the days between two typed dates in a modal window and returns the count to the caller.
 * ApriCalcoloGiorni resets the shared count, runs the window and reads the count back; in between,
 * Calcola stores a result and Annulla stores -1. The count lives in a function static and not in
 * the form, so it outlives the window, and the program has a single one.
 */
#include "property/immobili/calcologiorni.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/globals.h"
#include "framework/messages.h"
#include "property/immobili/possesso.h"

namespace {

const QString kEtichettaGiorni = QStringLiteral("Giorni calcolati:");

} // namespace

int ContaGiorni(const QDate& Inizio, const QDate& Fine)
{
    if (!Inizio.isValid() || !Fine.isValid())
        return 0;
    // Reversed dates give 0 instead of a negative count. From 1 January to 31 January the result
    // is 30.
    return int(qMax<qint64>(0, Inizio.daysTo(Fine)));
}

int& UltimoCalcoloGiorni()
{
    static int ultimo = 0;
    return ultimo;
}

TFormCalcologiorni::TFormCalcologiorni(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCalcologiorni"));
    editinizio = new QLineEdit(this);
    editfine = new QLineEdit(this);
    for (QLineEdit* e : {editinizio, editfine}) {
        e->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
        e->setMaxLength(10);
    }
    LabelGiorni = new QLabel(kEtichettaGiorni, this);
    LabelVersione = new QLabel(QStringLiteral("Ver. 4.11.2"), this);
    ButtonCalcola = new QPushButton(QStringLiteral("&Calcola"), this);
    ButtonRiporta = new QPushButton(QStringLiteral("&Riporta"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);

    auto* date = new QGridLayout;
    date->addWidget(new QLabel(QStringLiteral("Dalla data:"), this), 0, 0);
    date->addWidget(editinizio, 0, 1);
    date->addWidget(new QLabel(QStringLiteral("Alla data:"), this), 1, 0);
    date->addWidget(editfine, 1, 1);
    auto* bottoni = new QHBoxLayout;
    bottoni->addWidget(LabelVersione);
    bottoni->addStretch();
    bottoni->addWidget(ButtonCalcola);
    bottoni->addWidget(ButtonRiporta);
    bottoni->addWidget(ButtonAnnulla);
    auto* l = new QVBoxLayout(this);
    l->addLayout(date);
    l->addWidget(LabelGiorni);
    l->addLayout(bottoni);
    l->setSizeConstraint(QLayout::SetFixedSize);

    connect(ButtonCalcola, &QPushButton::clicked, this, [this] { Calcola(); });
    // Only closes the window: what goes back is the count already stored by Calcola, not a new one
    // for the dates on screen.
    connect(ButtonRiporta, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAnnulla, &QPushButton::clicked, this, [this] {
        // The outcome travels in the shared count, not in the dialog result, so this button can
        // accept like the other once -1 is stored.
        Annulla();
        accept();
    });
}

void TFormCalcologiorni::showEvent(QShowEvent* e)
{
    setWindowTitle(PrgConf.AppInfo.Titolo);
    QDialog::showEvent(e);
}

bool TFormCalcologiorni::Calcola()
{
    const QString inizio = editinizio->text().trimmed();
    const QString fine = editfine->text().trimmed();
    if (inizio.isEmpty()) {
        ViewMessaggio({QStringLiteral("Manca la data \"inizio\"")}, QString(), mtError);
        return false;
    }
    if (fine.isEmpty()) {
        ViewMessaggio({QStringLiteral("Manca la data \"finale\"")}, QString(), mtError);
        return false;
    }
    // A failed check returns before the count is written, so the earlier count and its label stay
    // as they were.
    for (const QString& d : {inizio, fine})
        if (!DataPossesso(d).isValid()) {
            ViewMessaggio({QStringLiteral("Data non valida: ") + d}, QString(), mtError);
            return false;
        }
    UltimoCalcoloGiorni() = ContaGiorni(DataPossesso(inizio), DataPossesso(fine));
    LabelGiorni->setText(kEtichettaGiorni + QLatin1Char(' ') + QString::number(UltimoCalcoloGiorni()));
    return true;
}

void TFormCalcologiorni::Annulla()
{
    UltimoCalcoloGiorni() = -1;
}

int ApriCalcoloGiorni(int Default)
{
    // Each opening starts without a count: "&Riporta" hands back only what
    // was computed in this window, never a count left by an earlier one.
    UltimoCalcoloGiorni() = 0;
    {
        TFormCalcologiorni f;
        f.exec();
    }
    // Both 0 and -1 end in Default, so two equal dates or a reversed pair also leave the caller's
    // value in place.
    return UltimoCalcoloGiorni() > 0 ? UltimoCalcoloGiorni() : Default;
}
