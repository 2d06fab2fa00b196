#pragma once
// The notes window "Suggerimenti": free text the users of an installation
// keep in one shared file, which they can print, make into a PDF or mail,
// with a link to the support site. The last save wins.

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QToolButton;

class TSuggForm : public QDialog {
public:
    explicit TSuggForm(QWidget* parent = nullptr);

    // Loads the notes file into the memo, when it exists.
    void Leggi();
    // Writes the memo's lines to the notes file; false (after a message) when it cannot.
    bool Salva();
    // Prints the memo's lines on the printer the user chooses.
    void Stampa();
    // Writes the memo as a PDF beside the notes file and opens it; the PDF's name, empty on failure.
    QString CreaPDF();
    // Opens a mail in the desktop's program with the notes file attached.
    void CreaEMail();

    bool Modificato = false;
    QPlainTextEdit* cxMemo1 = nullptr;
    QLabel* PannelloStato = nullptr;
    QToolButton* ButtonStampa = nullptr;
    QToolButton* ButtonSalva = nullptr;
    QToolButton* ButtonPDF = nullptr;
    QToolButton* ButtonEMail = nullptr;
    QToolButton* ButtonAssistenza = nullptr;

    // Closing by the window button or Esc asks first when the memo changed.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void salvaPoi(const std::function<void()>& Azione);
    void azzeraModificato();
    bool puoChiudere();
};

// The PDF of the notes: the notes file's name with the extension ".pdf".
QString NomeFilePdfSuggerimenti();

// Shows the notes window modally.
void ApriSuggerimenti();
