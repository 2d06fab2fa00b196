#pragma once
// The import window of returns from a block text file chosen by the user,
// with its two registry side files beside it (".aun" the central registry,
// ".au2" its other data): the block file first, then each side file found.

#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

// The import the window runs, without the window: Stato receives the status
// text before each step, Progresso the share done. Checks the file first
// (missing: "File non trovato"; extension not the product code: "File non
// compatibile con l'applicazione", nothing imported then). The result is
// what was not imported, one line each; empty when everything went in.
// False when the checks refused the file.
bool ImportaFileEsterno(const QString& NomeFile, const std::function<void(const QString&)>& Stato,
                        const std::function<void(int)>& Progresso, QStringList& NonImportati);

// The sibling of a file with another extension, found in any letter case;
// empty when there is none.
QString FileAffiancato(const QString& NomeFile, const QString& Estensione);

class TFormAscii : public QDialog {
    Q_OBJECT
public:
    explicit TFormAscii(QWidget* parent = nullptr);

    QLabel* cxHeader1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* LMDFileOpenEdit1 = nullptr;
    QToolButton* BottoneSfoglia = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* cxLabel1 = nullptr;
    QProgressBar* cxProgressBar1 = nullptr;
    QLabel* Label2 = nullptr;

    void LMDFileOpenEdit1PropertiesButtonClick();
    void Button1Click();
};

// The window as the program's one instance, modal (command 9600).
void ApriFormAscii();
