#pragma once
// The notes of a taxpayer in a larger window: a plain-text memo under a bar
// "Azioni"; whatever way it is closed, its text is given back.

#include <QDialog>

class QPlainTextEdit;

class TNoteForm : public QDialog {
    Q_OBJECT
public:
    explicit TNoteForm(QWidget* parent = nullptr);
    QPlainTextEdit* MemoDich = nullptr;
};

// Shows the notes window over Testo; the edited text (Testo when the window
// could not be shown, after the information "NoteForm").
QString EditaAppunti(const QString& Testo);
