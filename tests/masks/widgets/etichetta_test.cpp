// A page label draws its text in its own colour (plain, highlighted, the
// layout's colours) with the very pixels of a QLabel holding that colour in
// its palette, in every font of the pages, enabled or not; a label set up
// otherwise (word wrap) still takes its colour.
#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include "masks/widgets/aspetto.h"
#include "masks/widgets/maskcontrols.h"

namespace {

// The label as the window makes it, on a panel of the page colour.
template <class Label>
QImage disegna(Label* l, QWidget& pannello, const QColor& colore, bool abilitata)
{
    l->setText(QStringLiteral("Rigo RF12 reddito d'impresa: colonna 1\tvalore"));
    l->setFixedSize(260, 19);
    l->move(3, 4);
    l->setEnabled(abilitata);
    if constexpr (std::is_same_v<Label, TMaskLabel>) {
        l->ColoreTesto = colore;
        l->Evidenzia(false);
    } else {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colore);
        l->setPalette(p);
    }
    pannello.show();
    QApplication::processEvents();
    return pannello.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage comeQLabel(const QFont& font, const QColor& colore, bool abilitata)
{
    QWidget pannello;
    pannello.resize(270, 27);
    pannello.setAutoFillBackground(true);
    QPalette p = pannello.palette();
    p.setColor(QPalette::Window, qrv::colori::FacciaPulsante);
    pannello.setPalette(p);
    auto* l = new QLabel(&pannello);
    l->setFont(font);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setTextFormat(Qt::PlainText);
    return disegna(l, pannello, colore, abilitata);
}

QImage comeEtichetta(const QFont& font, const QColor& colore, bool abilitata)
{
    QWidget pannello;
    pannello.resize(270, 27);
    pannello.setAutoFillBackground(true);
    QPalette p = pannello.palette();
    p.setColor(QPalette::Window, qrv::colori::FacciaPulsante);
    pannello.setPalette(p);
    auto* l = new TMaskLabel(&pannello);
    ImpostaFont(l, font);
    return disegna(l, pannello, colore, abilitata);
}

TEST(EtichettaPagina, DrawsItsColourAsAQLabelWithThatPalette)
{
    for (const QFont& font : {FontMaschera(), FontMaschera(8, fsBold), FontMaschera(10, fsBold | fsItalic)})
        for (const QColor& colore : {QColor(Qt::black), ColoreBGR(0x984E00), ColoreBGR(0xFF8000), qrv::colori::EtichettaAttiva})
            for (bool abilitata : {true, false})
                EXPECT_EQ(comeQLabel(font, colore, abilitata), comeEtichetta(font, colore, abilitata))
                    << font.toString().toStdString() << ' ' << colore.name().toStdString() << ' ' << abilitata;
}

TEST(EtichettaPagina, HighlightFollowsTheField)
{
    TMaskLabel l;
    l.ColoreTesto = Qt::blue;
    l.Evidenzia(true);
    EXPECT_EQ(l.Colore(), qrv::colori::EtichettaAttiva);
    l.Evidenzia(false);
    EXPECT_EQ(l.Colore(), QColor(Qt::blue));
    // A wrapped label draws as QLabel does: the colour is in its palette.
    TMaskLabel aCapo;
    aCapo.setWordWrap(true);
    aCapo.ColoreTesto = Qt::blue;
    aCapo.Evidenzia(false);
    EXPECT_EQ(aCapo.palette().color(QPalette::WindowText), QColor(Qt::blue));
}

} // namespace
