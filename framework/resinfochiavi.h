#pragma once
// The key names of the definition texts, one set for every reader: the
// database layer's loader of the resource descriptions, and the mask layer
// that reads a field's description and the layout text of a section (whose
// extra-field sections carry the same column keys). It sits in the framework,
// below both of them.

#include <QLatin1String>

// Section and key names of the resource descriptions.
inline constexpr QLatin1String RES_GLOBALE{"globale"};
inline constexpr QLatin1String RES_KEY1{"key1"};
inline constexpr QLatin1String RES_KEY2{"key2"};
inline constexpr QLatin1String RES_NEWSTATUS{"newstatus"};
inline constexpr QLatin1String RES_ULTMODDATE{"ultmoddate"};
inline constexpr QLatin1String RES_USERNAME{"username"};
inline constexpr QLatin1String RES_STATOSQ{"statosq"};
inline constexpr QLatin1String RES_RELAZSQ{"relazsq"};
inline constexpr QLatin1String RES_FILERES{"FileRes"};
inline constexpr QLatin1String RES_FILEDBF{"FileDBF"};
inline constexpr QLatin1String RES_FILEMSK{"FileMSK"};
inline constexpr QLatin1String RES_TITOLO{"Titolo"};
inline constexpr QLatin1String RES_INDEX{"Index"};
inline constexpr QLatin1String RES_VIEWLISTANOMECAMPI{"ViewListaNomeCampi"};
inline constexpr QLatin1String RES_VIEWLISTASORTORDER{"ViewListaSortOrder"};
inline constexpr QLatin1String RES_VIEWLISTAGROUPFIELD{"ViewListaGroupField"};
inline constexpr QLatin1String RES_VIEWLISTADETAIL{"ViewListaDetail"};
inline constexpr QLatin1String RES_POSIZIONE{"Posizione"};
inline constexpr QLatin1String RES_TIPOCAMPO{"TipoCampo"};
inline constexpr QLatin1String RES_LENCAMPO{"LenCampo"};
inline constexpr QLatin1String RES_TIPOINPUT{"TipoInput"};
inline constexpr QLatin1String RES_IDMASK{"IdMask"};
inline constexpr QLatin1String RES_DESCRIZIONE{"Descrizione"};
inline constexpr QLatin1String RES_OBBLIGATORIO{"Obbligatorio"};
inline constexpr QLatin1String RES_CONTABILITA{"Contabilita"};
inline constexpr QLatin1String RES_SOLALETTURA{"SolaLettura"};
inline constexpr QLatin1String RES_DISABILITATO{"Disabilitato"};
inline constexpr QLatin1String RES_DISABILITADOPOILPRIMO{"DisabilitaDopoIlPrimo"};
inline constexpr QLatin1String RES_CAPTION{"Caption"};
inline constexpr QLatin1String RES_HINT{"Hint"};
inline constexpr QLatin1String RES_IMAGEINDEX{"ImageIndex"};
inline constexpr QLatin1String RES_IMAGESIZE{"ImageSize"};
inline constexpr QLatin1String RES_NUMRIGHE{"NumRighe"};
inline constexpr QLatin1String RES_NUMCOL{"NumCol"};
inline constexpr QLatin1String RES_INFO{"Info"};
inline constexpr QLatin1String RES_MAXVIEWCHAR{"MaxViewChar"};
inline constexpr QLatin1String RES_SHORTVIEW{"ShortView"};
inline constexpr QLatin1String RES_INDICIZZATO{"Indicizzato"};

// Keys of the layout texts of the masks.
inline constexpr QLatin1String MSK_NUMRIGHE{"NumRighe"};
inline constexpr QLatin1String MSK_NUMCOL{"NumCol"};
inline constexpr QLatin1String MSK_INFO{"Info"};
inline constexpr QLatin1String MSK_MAXVIEWCHAR{"MaxViewChar"};
inline constexpr QLatin1String MSK_SHORTVIEW{"ShortView"};
inline constexpr QLatin1String MSK_TITOLO{"Titolo"};
inline constexpr QLatin1String MSK_FILEPDF{"FilePDF"};
inline constexpr QLatin1String MSK_PAGINAPDF{"PaginaPDF"};
inline constexpr QLatin1String MSK_FILEPDFMODELLO{"FilePDFModello"};
inline constexpr QLatin1String MSK_PAGINAPDFMODELLO{"PaginaPDFModello"};
inline constexpr QLatin1String MSK_COLOR{"Color"};
inline constexpr QLatin1String MSK_FONTCOLOR{"FontColor"};
inline constexpr QLatin1String MSK_FONTSIZE{"FontSize"};
inline constexpr QLatin1String MSK_FONTSTYLE{"FontStyle"};
inline constexpr QLatin1String MSK_TILDECOLOR{"TildeColor"};
inline constexpr QLatin1String MSK_TILDEFONTCOLOR{"TildeFontColor"};
inline constexpr QLatin1String MSK_TILDEFONTSIZE{"TildeFontSize"};
inline constexpr QLatin1String MSK_TILDEFONTSTYLE{"TildeFontStyle"};
