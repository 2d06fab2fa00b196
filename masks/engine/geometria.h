#pragma once
// Where everything of a section's pages stands, in pixels of the page panels:
// the labels of the page text, the rules, the input controls with their
// widths, the edit buttons and description labels of the fields, and the
// height of each page. The rules are the mask builder's; the widths of texts
// come from a measurer, so that the window measures with its font and the
// tests with a fixed one.

#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

#include "masks/core/layoutmask.h"

class TMaskForm;
class TMaskObj;

struct TMisuratore {
    // Drawn width and height of a text in the font of a piece.
    std::function<int(const QString& testo, const TAspettoPezzo& aspetto)> larghezza;
    std::function<int(const TAspettoPezzo& aspetto)> altezza;
};

struct TGeomEtichetta {
    int pagina = 0;
    int riga = 0;   // from 1
    int pezzo = 0;  // from 0
    TTipoPezzo tipo = tpNormale;
    QString testo;  // as drawn (":" shown as blanks)
    TAspettoPezzo aspetto;
    QRect rect;
};

struct TGeomRegola {
    int pagina = 0;
    QRect rect;
};

struct TGeomCampo {
    int campo = -1;      // index in the form's field list
    int pagina = 0;
    int etichetta = -1;  // the label holding the marker (LabelLink)
    QRect rect;          // the input control
    int maxWidth = 0;    // pixels for the control, its buttons and its description label
};

struct TGeometriaMaschera {
    int larghezzaPannello = 0;
    std::vector<TGeomEtichetta> etichette;
    std::vector<TGeomRegola> regole;
    std::vector<TGeomCampo> campi;
    std::vector<int> altezzaPagine;  // by page, from page 1
};

// The width of every page panel (the page area's inner width).
inline constexpr int LarghezzaPannelloPagina = 790;
// The height of text, number and popup edits; check boxes and buttons.
inline constexpr int AltezzaEdit = 19;
inline constexpr int AltezzaCheckBox = 18;
inline constexpr int LatoEditButton = 19;

TGeometriaMaschera CalcolaGeometria(const TMaskForm& form, const TMisuratore& misura,
                                    int larghezzaPannello = LarghezzaPannelloPagina);

// The size of a field's input control by its kind: text and number edits
// 7 n + 6 (9 n + 6 for n up to 2), popup edits 18 more, memos 7 columns + 6 by
// 20 rows, check boxes 18 by 18; n is the maximum input length, or the
// visible characters when they are given. Buttons size themselves.
QSize DimensioneControllo(const TMaskObj& campo);

// A button field: 19, 27 or 35 high by its image size; as wide as its caption
// plus twice the letter "R" plus the image, or as the image alone.
QSize DimensioneBottone(const TMaskObj& campo, int larghezzaCaption, int larghezzaR);

// The edit buttons of a field, from the control's right edge, one pixel apart
// (a button with a caption is wider by the caption plus twice the letter "R").
std::vector<QRect> RettangoliEditButton(const QRect& controllo, const std::vector<int>& larghezze);
int LarghezzaEditButton(int larghezzaCaption, int larghezzaR);

// The description label of a lookup field: 3 pixels right of the last button,
// as wide as the field's room allows less 15.
QRect RettangoloDescrizione(const QRect& controllo, const std::vector<QRect>& pulsanti, int maxWidth);
