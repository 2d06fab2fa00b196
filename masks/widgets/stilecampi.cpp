#include "masks/widgets/stilecampi.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>

#include "masks/widgets/aspetto.h"
#include "masks/widgets/maskcontrols.h"

namespace {

// The look of a field's line edit; -1 for any other widget.
int aspettoDi(const QWidget* w)
{
    if (!qobject_cast<const QLineEdit*>(w))
        return -1;
    const auto* c = dynamic_cast<const TControlloCampo*>(w);
    return c ? c->Aspetto : -1;
}

} // namespace

void TStileCampi::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const
{
    const int aspetto = pe == PE_PanelLineEdit || pe == PE_FrameLineEdit ? aspettoDi(w) : -1;
    if (aspetto < 0) {
        QProxyStyle::drawPrimitive(pe, opt, p, w);
        return;
    }
    if (pe == PE_FrameLineEdit)
        return;  // the panel drew it
    const bool ro = aspetto & AspettoSolaLettura;
    const bool focus = opt->state & State_HasFocus;
    const QColor sfondo = ro ? (focus ? qrv::colori::SolaLetturaFocus : qrv::colori::SolaLettura)
                             : (focus ? qrv::colori::ModificabileFocus : qrv::colori::Modificabile);
    p->fillRect(opt->rect, sfondo);
    const QColor bordo = (aspetto & AspettoObbligatorio) ? qrv::colori::BordoObbligatorio : qrv::colori::BordoNormale;
    const QRect r = opt->rect;
    p->fillRect(QRect(r.left(), r.top(), r.width(), 1), bordo);
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bordo);
    p->fillRect(QRect(r.left(), r.top(), 1, r.height()), bordo);
    p->fillRect(QRect(r.right(), r.top(), 1, r.height()), bordo);
}

QRect TStileCampi::subElementRect(SubElement se, const QStyleOption* opt, const QWidget* w) const
{
    // Inside the border, one more pixel each side.
    if (se == SE_LineEditContents && aspettoDi(w) >= 0)
        return opt->rect.adjusted(2, 1, -2, -1);
    return QProxyStyle::subElementRect(se, opt, w);
}

int TStileCampi::pixelMetric(PixelMetric pm, const QStyleOption* opt, const QWidget* w) const
{
    if (pm == PM_DefaultFrameWidth && aspettoDi(w) >= 0)
        return 1;
    return QProxyStyle::pixelMetric(pm, opt, w);
}

QStyle* StileCampi()
{
    // Parented to the application, so that it goes before the application does.
    static TStileCampi* stile = [] {
        auto* s = new TStileCampi;
        s->setParent(qApp);
        return s;
    }();
    return stile;
}

QColor ColoreTestoAspetto(int aspetto)
{
    return (aspetto & AspettoRosso) ? qrv::colori::Negativo : QColor(Qt::black);
}
