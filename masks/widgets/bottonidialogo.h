#pragma once
// The "OK" and "Annulla" buttons of a small settings window: "OK" closes it
// only when what it holds was saved, "Annulla" closes it and changes nothing.

#include <QDialog>
#include <QDialogButtonBox>
#include <functional>

inline QDialogButtonBox* BottoniOkAnnulla(QDialog* Finestra, std::function<bool()> Salva)
{
    auto* bottoni = new QDialogButtonBox(Finestra);
    bottoni->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    bottoni->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    QObject::connect(bottoni, &QDialogButtonBox::accepted, Finestra, [Finestra, Salva] {
        if (Salva())
            Finestra->accept();
    });
    QObject::connect(bottoni, &QDialogButtonBox::rejected, Finestra, &QDialog::reject);
    return bottoni;
}
