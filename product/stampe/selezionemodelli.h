#pragma once
// The window that chooses the quadri to print: one box per code of the
// selection string, "Seleziona Tutti", "Deseleziona Tutti", "Stampa", "Esci".

#include <QDialog>
#include <QVector>

class QCheckBox;

class TFormSelezioneModelli : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelezioneModelli(QWidget* Parent = nullptr);

    // True: opened for a selection of returns; false: the current return.
    bool E_stata_richiamata_da_menu = false;

    QVector<bool> Spunte() const;
    QCheckBox* Casella(const QString& Nome) const;

    void Button1Click();  // "&Seleziona Tutti"
    void Button2Click();  // "&Deseleziona Tutti"
    void Button3Click();  // "S&tampa"

private:
    QVector<QCheckBox*> FCaselle;
};
