#pragma once
// The window "Esportazione dichiaranti": the taxpayers of the selection
// table that the central registry knows, ticked in a list and exported to
// the export folder as XML table files (database/esportazionedichiaranti.h).

#include "masks/widgets/elencodichiarantiform.h"

class TEsportaDichForm : public TElencoDichiarantiForm {
public:
    explicit TEsportaDichForm(QWidget* parent = nullptr);

    // Fills the list; the taxpayers the registry lacks are named in a list window.
    void LoadDichiaranti();
    void ButtonSelPathClick();
    // "Esporta": checks the folder and runs the export; while it runs, asks
    // whether to stop.
    void ButtonEsportaClick();

    QPushButton* ButtonSelPath;
    QPushButton* ButtonEsporta;

private:
    void esporta();
};

// Opens the window (the common menu's "Esportazione "); true when shown.
bool ViewEsportaDichForm();
