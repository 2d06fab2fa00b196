#include "framework/splash.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/eventtrace.h"
#include "framework/globals.h"

TSplashForm* SplashForm = nullptr;

namespace {

QLabel* Etichetta(QWidget* padre, int pixel, bool grassetto = false)
{
    auto* l = new QLabel(padre);
    QFont f = l->font();
    if (pixel > 0)
        f.setPixelSize(pixel);
    f.setBold(grassetto);
    l->setFont(f);
    return l;
}

// The splash's bar, drawn as a frame and a filled part. The style's own bar
// draws its stripes line by line, antialiased, and the splash repaints it at
// every step while the start waits: that cost the start more than some of its
// steps.
class BarraSplash : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.fillRect(rect(), palette().color(QPalette::Base));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r);
        const qint64 ampiezza = qint64(maximum()) - minimum();
        if (ampiezza <= 0 || value() <= minimum())
            return;
        const int pieno = int((r.width() - 1) * (qint64(value()) - minimum()) / ampiezza);
        p.fillRect(QRect(r.left() + 1, r.top() + 1, pieno, r.height() - 1), palette().color(QPalette::Highlight));
    }
};

} // namespace

TSplashForm::TSplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(571, 160);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setCursor(Qt::WaitCursor);

    auto* v = new QVBoxLayout(this);
    auto* banda = new QWidget(this);
    banda->setAutoFillBackground(true);
    QPalette pb = banda->palette();
    pb.setColor(QPalette::Window, QColor(0x1F, 0x4E, 0x79));
    pb.setColor(QPalette::WindowText, Qt::white);
    banda->setPalette(pb);
    auto* vb = new QVBoxLayout(banda);
    LabelPrg = Etichetta(banda, 24, true);
    LabelBuild = Etichetta(banda, 0);
    vb->addWidget(LabelPrg);
    vb->addWidget(LabelBuild);
    v->addWidget(banda);

    LabelCaption = Etichetta(this, 13);
    LabelCaption->setWordWrap(true);
    ProgressBar = new BarraSplash(this);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumHeight(10);
    LabelDescr = Etichetta(this, 0);
    LabelFooter = Etichetta(this, 0);
    LabelFooter->setText(QStringLiteral("Connesso a:"));
    v->addWidget(LabelCaption);
    v->addWidget(ProgressBar);
    v->addWidget(LabelDescr);
    v->addWidget(LabelFooter);
}

void TSplashForm::showEvent(QShowEvent* event)
{
    const auto& ai = PrgConf.AppInfo;
    LabelPrg->setText(' ' + ai.Titolo);
    LabelBuild->setText(QStringLiteral("    Versione: ") + ai.Build + QStringLiteral(" del ") + ai.UltimaModifica);
    LabelCaption->clear();
    // Progress 0 of 0; a range of 0..0 would be a busy indicator in Qt.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    LabelDescr->clear();
    LabelFooter->clear();
    QWidget::showEvent(event);
}

void CreateSplashForm()
{
    if (SplashForm)
        return;
    SplashForm = new TSplashForm();
    if (QScreen* s = QGuiApplication::primaryScreen())
        SplashForm->move(s->availableGeometry().center() - SplashForm->rect().center());
    SplashForm->show();
    SplashForm->repaint();
}

void CloseSplash()
{
    delete SplashForm;
    SplashForm = nullptr;
}

bool IsSplashForm() { return SplashForm != nullptr; }

void SetSplashProgress(const QString& Caption, int Position, int Max)
{
    TracciaSplash(Position, Caption);
    if (!SplashForm)
        return;
    SplashForm->LabelCaption->setText(Caption);
    // A range of 0..0 would be a busy indicator; a position beyond the range
    // fills the bar (or empties it) instead of being ignored.
    QProgressBar* bar = SplashForm->ProgressBar;
    // A bar repaints itself at once when its value changes, and that pass
    // painted the caption waiting to be drawn too, then the one below painted
    // both again: the bar is held still while it is set.
    bar->setUpdatesEnabled(false);
    bar->setRange(0, Max > 0 ? Max : 1);
    bar->setValue(std::clamp(Position, bar->minimum(), bar->maximum()));
    bar->setUpdatesEnabled(true);
    // The caption and the bar are painted now (the step that follows may hold
    // the event loop), in one pass over both.
    SplashForm->repaint(QRegion(SplashForm->LabelCaption->geometry()) + bar->geometry());
}

void SetSplashDescr(const QString& Text)
{
    if (!SplashForm)
        return;
    SplashForm->LabelDescr->setText(Text);
    // A run of descriptions (one for each file read or table checked, a
    // fraction of a millisecond apart) is painted at most twenty times a
    // second, more than anyone can read: painting each cost a start more
    // than reading its files. One not painted now is painted with the next
    // that is, or with the next step's caption.
    static QElapsedTimer dipinta;
    if (dipinta.isValid() && dipinta.elapsed() < 50)
        return;
    SplashForm->LabelDescr->repaint();
    dipinta.start();
}

void SetSplashFooter(const QString& Text)
{
    if (!SplashForm)
        return;
    SplashForm->LabelFooter->setText(Text);
    SplashForm->LabelFooter->repaint();
}
