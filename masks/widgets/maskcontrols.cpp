#include "masks/widgets/maskcontrols.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QHelpEvent>
#include <QResizeEvent>
#include <QToolTip>

#include "framework/globals.h"
#include "masks/engine/maskobj.h"
#include "masks/widgets/aspetto.h"

bool TControlloCampo::MostraHintCampo(QWidget* controllo, QEvent* evento)
{
    if (!Campo || evento->type() != QEvent::ToolTip)
        return false;
    THintCampo h;
    h.Testo = Campo->Hint();
    h.HideTimeout = 5000;
    Campo->HandleShowHint(h, PopupAperto);
    QString testo = h.Caption.isEmpty() ? h.Testo : h.Caption + QStringLiteral("\n") + h.Testo;
    auto* he = static_cast<QHelpEvent*>(evento);
    if (testo.trimmed().isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(he->globalPos(), testo, controllo, QRect(), h.HideTimeout);
    return true;
}

namespace {

// The input font: bold everywhere when the user asked for bold input.
void preparaInput(QWidget* w)
{
    ImpostaFont(w, FontMaschera(8, PrgConf.Impostazioni.Utente.BoldInput ? fsBold : fsNessuno));
    w->setAttribute(Qt::WA_MacShowFocusRect, false);
}

// Text, number and popup edits write their text on the bottom edge.
constexpr Qt::Alignment kTestoInBasso = Qt::AlignLeft | Qt::AlignBottom;

} // namespace

TMaskLabel::TMaskLabel(QWidget* parent) : QLabel(parent)
{
    ImpostaFont(this, FontMaschera());
    setAttribute(Qt::WA_TranslucentBackground);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    resize(width(), 19);
    setTextFormat(Qt::PlainText);
}

void TMaskLabel::Evidenzia(bool attiva)
{
    // The colour is the label's own, drawn by paintEvent: a palette given to
    // each of a section's hundreds of labels made each of them work out its
    // palette against the window's, and a field's view tells its label the
    // colour again at every refresh.
    const QColor colore = attiva ? qrv::colori::EtichettaAttiva : ColoreTesto;
    if (colore == mostrato_)
        return;
    mostrato_ = colore;
    if (!disegnaTesto()) {
        // Any other label draws as QLabel does, from its palette.
        QPalette p = palette();
        p.setColor(QPalette::WindowText, colore);
        setPalette(p);
    }
    update();
}

bool TMaskLabel::disegnaTesto() const
{
    // What QLabel draws as a plain text in its contents rectangle: no frame,
    // margin, indent, wrap, picture, mnemonic or selectable text.
    return mostrato_.isValid() && textFormat() == Qt::PlainText && !wordWrap() && margin() == 0 && indent() < 0 &&
           frameWidth() == 0 && !buddy() && pixmap().isNull() &&
           !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable));
}

void TMaskLabel::paintEvent(QPaintEvent* e)
{
    if (!disegnaTesto()) {
        QLabel::paintEvent(e);
        return;
    }
    // QLabel's drawing of a plain text, with the label's colour in the
    // palette it hands the style.
    QPainter painter(this);
    QStyleOption opt;
    opt.initFrom(this);
    opt.palette.setColor(QPalette::WindowText, mostrato_);
    const Qt::LayoutDirection direzione = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags = int(QStyle::visualAlignment(direzione, alignment())) | Qt::TextExpandTabs |
                      (direzione == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    style()->drawItemText(&painter, contentsRect(), flags, opt.palette, isEnabled(), text(), foregroundRole());
}

TMaskLabelInput::TMaskLabelInput(QWidget* parent) : QLabel(parent)
{
    ImpostaFont(this, FontMaschera());
    setAttribute(Qt::WA_TranslucentBackground);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    resize(width(), 19);
    setTextFormat(Qt::PlainText);
}

bool TMaskLabelInput::event(QEvent* e)
{
    return MostraHintCampo(this, e) || QLabel::event(e);
}

TMaskCheckBox::TMaskCheckBox(QWidget* parent) : QCheckBox(parent)
{
    preparaInput(this);
    setFixedSize(18, 18);
}

bool TMaskCheckBox::event(QEvent* e)
{
    return MostraHintCampo(this, e) || QCheckBox::event(e);
}

TMaskMemo::TMaskMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    preparaInput(this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
}

bool TMaskMemo::event(QEvent* e)
{
    return MostraHintCampo(this, e) || QPlainTextEdit::event(e);
}

TMaskTextEdit::TMaskTextEdit(QWidget* parent) : QLineEdit(parent)
{
    preparaInput(this);
    setFixedHeight(19);
    setAlignment(kTestoInBasso);
}

bool TMaskTextEdit::event(QEvent* e)
{
    return MostraHintCampo(this, e) || QLineEdit::event(e);
}

TMaskPopupEdit::TMaskPopupEdit(QWidget* parent) : QLineEdit(parent)
{
    preparaInput(this);
    setFixedHeight(19);
    Freccia = new QToolButton(this);
    Freccia->setArrowType(Qt::DownArrow);
    Freccia->setFocusPolicy(Qt::NoFocus);
    Freccia->setCursor(Qt::ArrowCursor);
    Freccia->setAutoRaise(true);
    connect(Freccia, &QToolButton::clicked, this, &TMaskPopupEdit::apriPopup);
    setTextMargins(0, 0, 16, 0);
    setAlignment(kTestoInBasso);
}

bool TMaskPopupEdit::event(QEvent* e)
{
    return MostraHintCampo(this, e) || QLineEdit::event(e);
}

void TMaskPopupEdit::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    Freccia->setGeometry(width() - 17, 1, 16, height() - 2);
}

TMaskCurrencyEdit::TMaskCurrencyEdit(QWidget* parent) : QLineEdit(parent)
{
    preparaInput(this);
    setFixedHeight(19);
    setAlignment(Qt::AlignRight | Qt::AlignBottom);
}

bool TMaskCurrencyEdit::event(QEvent* e)
{
    // Numbers stand right-aligned and are edited from the left.
    if (e->type() == QEvent::FocusIn)
        setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    else if (e->type() == QEvent::FocusOut)
        setAlignment(Qt::AlignRight | Qt::AlignBottom);
    return MostraHintCampo(this, e) || QLineEdit::event(e);
}

TMaskButton::TMaskButton(QWidget* parent) : QPushButton(parent)
{
    preparaInput(this);
    setFixedHeight(18);
}

bool TMaskButton::event(QEvent* e)
{
    return MostraHintCampo(this, e) || QPushButton::event(e);
}

TMaskObj* CampoDelControllo(const QWidget* w)
{
    if (auto* c = dynamic_cast<const TControlloCampo*>(w))
        return c->Campo;
    return nullptr;
}
