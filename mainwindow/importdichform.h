#pragma once
// The import window of returns ("Importazione"): the taxpayers of a folder's
// declarants file, ticked in a list, imported into this database from the
// folder's XML table files (database/importazionedichiaranti.h), each return
// in one transaction; optionally under a new tax code, and after deleting
// the return's sections under that code.

#include "masks/widgets/elencodichiarantiform.h"

class QCheckBox;

class TImportDichForm : public TElencoDichiarantiForm {
public:
    explicit TImportDichForm(QWidget* parent = nullptr);

    // Fills the list from the folder's declarants file.
    void LoadDichiaranti();
    void ButtonSelPathClick();
    // "Importa": checks the folder and runs the import; while it runs, asks
    // whether to stop.
    void ButtonImportaClick();
    // "Excel": the list as a workbook.
    void ButtonEsportaElencoClick();

    QCheckBox* CheckBoxModCF;
    QCheckBox* CheckBoxEraseDich;
    QPushButton* ButtonSelPath;
    QPushButton* ButtonImporta;
    QPushButton* ButtonEsportaElenco;

private:
    void importaDichiaranti();
    // The code the return takes: the file's, or the new one asked for; empty
    // when the taxpayer is not to be imported.
    QString codiceDestinazione(const QString& Codice, const QString& Cognome, const QString& Nome);
};

// Opens the window (the common menu's "Importazione "); true when shown.
bool CreateImportDichForm();
