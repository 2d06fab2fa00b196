#include "masks/widgets/waitforms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "framework/mainform.h"
#include "framework/services.h"
#include "masks/widgets/aspetto.h"

namespace {

const QString kIntestazione = QStringLiteral("Attendere completamento operazioni");
constexpr int kLarghezzaAttesa = 509;
constexpr int kAltezzaAttesa = 207;
// The room "Interrompi" takes under the lines while it shows.
constexpr int kAltezzaInterrompi = 36;

// A window the user cannot close: only its opener frees it.
class FinestraAttesa : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
    void reject() override {}
};

Qt::WindowFlags senzaIcone()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

void ripinta(QWidget* w)
{
    if (w->isVisible())
        w->repaint();
}

} // namespace

// ================================================================ wait window

TWaitFormQt::TWaitFormQt()
{
    finestra_ = new FinestraAttesa(nullptr, senzaIcone());
    finestra_->setFont(FontMaschera());
    finestra_->setFixedSize(kLarghezzaAttesa, kAltezzaAttesa);
    auto* v = new QVBoxLayout(finestra_);
    v->setContentsMargins(8, 8, 8, 8);
    auto* testata = new QWidget(finestra_);
    auto* h = new QHBoxLayout(testata);
    h->setContentsMargins(0, 0, 0, 0);
    auto* icona = new QLabel(testata);
    icona->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* testo = new QLabel(kIntestazione, testata);
    QFont f = FontMaschera(10, fsBold);
    testo->setFont(f);
    h->addWidget(icona);
    h->addWidget(testo, 1);
    v->addWidget(testata);
    lista_ = new QListWidget(finestra_);
    lista_->setFocusPolicy(Qt::NoFocus);
    lista_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    for (int i = 0; i < NumeroRighe; ++i) {
        auto* item = new QListWidgetItem(QString(), lista_);
        item->setTextAlignment(Qt::AlignCenter);
    }
    v->addWidget(lista_, 1);
    interrompi_ = new QPushButton(QStringLiteral("Interrompi"), finestra_);
    interrompi_->setObjectName(QStringLiteral("ButtonInterrompi"));
    interrompi_->setVisible(false);
    QObject::connect(interrompi_, &QPushButton::clicked, finestra_, [this] { Interrompi(); });
    v->addWidget(interrompi_, 0, Qt::AlignHCenter);
    finestra_->move(LeftProgetto, TopProgetto);
}

void TWaitFormQt::MostraInterrompi(bool Mostra)
{
    // The modality of a window on screen changes only when it is shown again.
    const bool visibile = finestra_->isVisible();
    if (visibile)
        finestra_->hide();
    finestra_->setWindowModality(Mostra ? Qt::ApplicationModal : Qt::NonModal);
    interrompi_->setVisible(Mostra);
    finestra_->setFixedSize(kLarghezzaAttesa, kAltezzaAttesa + (Mostra ? kAltezzaInterrompi : 0));
    if (visibile) {
        finestra_->show();
        finestra_->raise();
    }
    if (Mostra)
        interrompi_->setFocus();
}

void TWaitFormQt::ElaboraInput()
{
    // Modal while it may be stopped: the input that comes through is its own.
    if (finestra_->isVisible() && finestra_->isModal())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TWaitFormQt::~TWaitFormQt()
{
    delete finestra_;
}

void TWaitFormQt::Mostra(int Left, int Top)
{
    finestra_->setWindowTitle(Titolo);
    for (int i = 0; i < NumeroRighe; ++i)
        lista_->item(i)->setText(Righe().value(i));
    finestra_->hide();
    if (Left != -1 || Top != -1) {
        // The designed place, then the coordinates given.
        finestra_->move(Left != -1 ? Left : LeftProgetto, Top != -1 ? Top : TopProgetto);
    } else if (MainForm && MainForm->isVisible()) {
        const QRect m = MainForm->frameGeometry();
        finestra_->move(m.center() - QPoint(finestra_->width() / 2, finestra_->height() / 2));
    } else if (QScreen* s = QGuiApplication::primaryScreen()) {
        finestra_->move(s->availableGeometry().center() - QPoint(finestra_->width() / 2, finestra_->height() / 2));
    }
    finestra_->show();
}

void TWaitFormQt::PortaInPrimoPiano()
{
    finestra_->raise();
}

void TWaitFormQt::RipintaEAttiva()
{
    finestra_->repaint();
    finestra_->activateWindow();
}

void TWaitFormQt::AggiornaRiga(int Riga)
{
    lista_->item(Riga - 1)->setText(Righe().value(Riga - 1));
    ripinta(lista_->viewport());
}

// ================================================================ progress window

TProgressFormQt::TProgressFormQt()
{
    finestra_ = new FinestraAttesa(nullptr, senzaIcone());
    finestra_->setFont(FontMaschera());
    finestra_->setFixedSize(488, 182);
    auto* v = new QVBoxLayout(finestra_);
    v->setContentsMargins(12, 10, 12, 10);
    auto crea = [this, v](int punti, int stile) {
        auto* l = new QLabel(finestra_);
        l->setFont(FontMaschera(punti, stile));
        l->setAlignment(Qt::AlignCenter);
        v->addWidget(l);
        return l;
    };
    LabelHeader = crea(12, fsBold);
    LabelHeader->setText(kIntestazione);
    LabelTitolo = crea(8, fsBold);
    LabelDescr = crea(8, fsNessuno);
    LabelDescr->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ProgressBar = new QProgressBar(finestra_);
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    v->addWidget(ProgressBar);
    LabelFooter = crea(8, fsNessuno);
    LabelFooter->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

TProgressFormQt::~TProgressFormQt()
{
    delete finestra_;
}

void TProgressFormQt::Mostra()
{
    finestra_->setWindowTitle(Titolo);
    LabelHeader->setText(Header.isEmpty() ? kIntestazione : Header);
    // The show handler: the lines and the bar as the creator left them
    // (title, description and footer empty, the bar at 0), whatever the
    // designed texts.
    Aggiorna();
    if (QScreen* s = QGuiApplication::primaryScreen())
        finestra_->move(s->availableGeometry().center() - QPoint(finestra_->width() / 2, finestra_->height() / 2));
    finestra_->show();
    QCoreApplication::processEvents();
}

void TProgressFormQt::Aggiorna()
{
    finestra_->setWindowTitle(Titolo);
    LabelTitolo->setText(TestoTitolo);
    LabelDescr->setText(Descrizione);
    LabelFooter->setText(Footer);
    // Positions outside 0 to 100 reach the bar as they are.
    ProgressBar->setValue(std::clamp(Posizione, ProgressBar->minimum(), ProgressBar->maximum()));
    for (QWidget* w : {static_cast<QWidget*>(LabelTitolo), static_cast<QWidget*>(LabelDescr),
                       static_cast<QWidget*>(LabelFooter), static_cast<QWidget*>(ProgressBar)})
        ripinta(w);
}

void InstallaFinestreAttesa()
{
    auto& s = qrv::services();
    s.CreaWaitForm = []() -> TWaitForm* { return new TWaitFormQt(); };
    s.CreaProgressForm = []() -> TProgressForm* { return new TProgressFormQt(); };
}
