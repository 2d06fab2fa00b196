#include "masks/widgets/campiservizio.h"

#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "masks/widgets/bottonidialogo.h"

TCampiServizio::TCampiServizio(QDialog* Finestra) : finestra_(Finestra), campi_(new QFormLayout(Finestra)) {}

QLineEdit* TCampiServizio::Riga(const QString& Etichetta, const QString& Valore, const QString& Esempio, bool Segreto)
{
    auto* e = new QLineEdit(Valore, finestra_);
    e->setMinimumWidth(360);
    if (!Esempio.isEmpty())
        e->setPlaceholderText(Esempio);
    if (Segreto)
        e->setEchoMode(QLineEdit::Password);
    campi_->addRow(Etichetta, e);
    return e;
}

QSpinBox* TCampiServizio::Chiudi(int TimeoutMs, std::function<bool()> Salva)
{
    auto* s = new QSpinBox(finestra_);
    s->setRange(5, 600);
    s->setSuffix(QStringLiteral(" s"));
    s->setValue(qBound(5, (TimeoutMs + 999) / 1000, 600));
    campi_->addRow(QStringLiteral("Attesa massima:"), s);
    campi_->addRow(BottoniOkAnnulla(finestra_, std::move(Salva)));
    return s;
}
