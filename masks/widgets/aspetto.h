#pragma once
// The look shared by the section form's widgets: the one font the masks are
// laid out with (DejaVu Sans, set in pixels so that the geometry is the same
// on every screen), the colours of the fields, colours written in the
// layout's blue-green-red order, the measurer of page texts, and the images
// that the image indexes of the bars and edit buttons name.

#include <QColor>
#include <QFont>
#include <QIcon>

class QWidget;

#include "masks/core/layoutmask.h"
#include "masks/engine/geometria.h"

// The font of the page texts and the fields: the layout's points at 96 dots
// per inch (8 points are 11 pixels), with the piece's style.
QFont FontMaschera(int punti = 8, int stile = fsNessuno);
QFont FontPezzo(const TAspettoPezzo& aspetto);
// Gives a widget a font unless it has that very font already (from the
// window it stands in): setting a font makes the widget and its children
// work out their looks again, hundreds of times in a section's pages.
void ImpostaFont(QWidget* w, const QFont& font);

// A colour of the layout ($BBGGRR as an integer).
QColor ColoreBGR(int bgr);
// One of the desktop's own colours by its index (clBtnFace is 15).
QColor ColoreSistema(int indice);

// The field colours.
namespace qrv::colori {
inline const QColor SolaLettura{214, 222, 223};
inline const QColor SolaLetturaFocus{192, 192, 192};
inline const QColor Modificabile{255, 255, 255};
inline const QColor ModificabileFocus{225, 255, 196};
inline const QColor BordoObbligatorio{255, 128, 128};
inline const QColor BordoNormale{122, 138, 153};
inline const QColor Negativo{255, 0, 0};
inline const QColor EtichettaAttiva{0, 128, 0};
inline const QColor Descrizione{0, 0, 255};
inline const QColor Regola{0xC0, 0xC0, 0xC0};
inline const QColor FacciaPulsante{240, 240, 240};
} // namespace qrv::colori

// Measures page texts with the mask font.
TMisuratore MisuratoreMaschera();

// Images of the section form's own buttons (indexes of the shared list).
enum : int {
    ImmagineSalva = 300, ImmagineSalvaEdEsci, ImmagineElenco, ImmaginePrecedente, ImmagineSuccessivo, ImmagineNuovo,
    ImmagineCancella, ImmagineDuplica, ImmagineIstruzioni, ImmagineStampa, ImmagineCalcolatrice, ImmagineCreaCodFisc,
    ImmagineSezioni,
};

// The picture of an image index of the shared image lists (16, 24 or 32
// pixels); a neutral picture for an index without one.
QIcon IconaImmagine(int indice, int dimensione = 16);
