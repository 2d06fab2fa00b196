#pragma once
// The look of the section form's edits, drawn by one style that every edit
// shares: the background by state (editable or read-only, with or without the
// focus, the same when disabled), a one-pixel border (the required fields'
// own colour) and the text one pixel in from each side. A style sheet on each
// control drew the same, but each one was parsed and polished again for every
// control of every page the form opened.
#include <QProxyStyle>

// The looks a field's edit takes (TControlloCampo::Aspetto), combined.
enum : int { AspettoSolaLettura = 1, AspettoObbligatorio = 2, AspettoRosso = 4 };

class TStileCampi : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override;
    QRect subElementRect(SubElement se, const QStyleOption* opt, const QWidget* w) const override;
    int pixelMetric(PixelMetric pm, const QStyleOption* opt, const QWidget* w) const override;
};

// The one instance the edits share (it lives as long as the application).
QStyle* StileCampi();

// The colour of an edit's text in that look (red for negative values).
QColor ColoreTestoAspetto(int aspetto);
