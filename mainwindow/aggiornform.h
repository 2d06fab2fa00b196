#pragma once
// The window of a program update's download, over the main window: the file,
// its folder, a bar, the size, the bytes received, the rate and the times,
// and "Interrompi". The download runs while the window is up; its progress
// callback repaints the window and lets the user's clicks through, and
// answers -1 once the user stopped it (the button, or closing the window and
// confirming).

#include <QDialog>
#include <QElapsedTimer>
#include <functional>

#include "framework/waitform.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TAggiornForm : public QDialog {
    Q_OBJECT
public:
    explicit TAggiornForm(const QString& NomeFile, QWidget* parent = nullptr);

    // The progress callback of the download.
    int Progresso(int Ricevuti, int Totale);
    bool Interrotto() const { return interrotto_; }

    QString NomeFile;
    QLabel* LabelFileName = nullptr;
    QLabel* LabelDirDestinazione = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* LabelFileSize = nullptr;
    QLabel* LabelDownloaded = nullptr;
    QLabel* LabelTranfertRate = nullptr;
    QLabel* LabelEstimateTimeLeft = nullptr;
    QLabel* LabelTimeLeft = nullptr;
    QPushButton* ButtonStop = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool chiediInterruzione();
    bool interrotto_ = false;
    QElapsedTimer tempo_;
};

// Shows the window over the main window while Scarica runs with its callback.
void EseguiAggiornForm(const QString& NomeFile, const std::function<void(const TProgressCallBack&)>& Scarica);
