#pragma once
// The splash window of the start-up: title, version, the current step with a
// progress bar, a description line and a footer line. Every setter does
// nothing when there is no splash, so any routine may report through it.

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    TSplashForm();

    QLabel* LabelPrg = nullptr;
    QLabel* LabelBuild = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* LabelCaption = nullptr;
    QLabel* LabelDescr = nullptr;
    QLabel* LabelFooter = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// The one splash window (none when there is none).
extern TSplashForm* SplashForm;

void CreateSplashForm();
void CloseSplash();
bool IsSplashForm();
// Sets the step's caption, then the bar's position and maximum. With
// QRV_EVENT_TRACE the position and caption are traced, splash or not.
void SetSplashProgress(const QString& Caption, int Position, int Max);
void SetSplashDescr(const QString& Text);
void SetSplashFooter(const QString& Text);
