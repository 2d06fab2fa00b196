#pragma once
// Skins: the look of the whole program, chosen by the user from the skin menu
// of the main window (a per-user setting). The choice is applied to the main
// window and every open window at once, and to each section form that opens
// later; the skin menu keeps its check mark on the current entry.

#include <QString>

class QWidget;

// The skin menu: the drop-down 50300, its entries 50301 + index.
inline constexpr int ComandoMenuSkin = 50300;
// The check mark of the current entry (image of the shared list).
inline constexpr int ImmagineSkinCorrente = 96;

// The skin of an index ("" for 18 to 24 and indexes outside the table).
QString NomeSkin(int IndiceSkin);
// The command of an index's menu entry; 0 when the index has no skin.
int ComandoSkin(int IndiceSkin);
// The style of the glow buttons by skin index.
QString StileGlowButton(int IndiceSkin);
// The main ribbon's accent by application id.
QString AccentoRibbon(int IdApplicazione);

// Makes the index current and applies it everywhere; the settings are saved
// and the menu's check mark moved. Errors are reported under "SetSkinGlb".
void SetSkinGlb(int IndiceSkin);
// Applies the current skin to one window the application owns.
void SetSkinForm(QWidget* Form, bool BloccaRidisegno);
void AggiornaMenuSkin();
