#pragma once
// The commands of the porting assistant's "Porting gestionale" page, over
// the page's own widgets: its list of company archives (columns
// "Selezione" as a check box, "Codice", "Azienda", "Modulo", "Archivio",
// "Elaborate"), its "Nome server:" and "Percorso dati:" fields, its label
// and its status panels. The assistant hands them over for each command.

#include <QList>
#include <functional>

#include "mainwindow/portinggestionale.h"

class QLabel;
class QLineEdit;
class QTreeWidget;

struct TPaginaGestionale {
    QTreeWidget* Lista = nullptr;
    QLineEdit* Server = nullptr;
    QLineEdit* Cartella = nullptr;
    QLabel* Etichetta = nullptr;  // may be null
    // Writes a status panel (0 to 3); may be empty.
    std::function<void(int Pannello, const QString& Testo)> Stato;
    // The exchange rows of the last "Avvia esportazione", for whoever also
    // writes them to the review workbook.
    QList<TRigaScambio> Righe;
};

// "Carica archivi": the list from the archive folder ("Totale aziende: "
// in the first panel); files that cannot be opened are told.
void CaricaArchiviPagina(TPaginaGestionale& Pagina);
// "Seleziona tutto" / "Deseleziona tutti".
void SelezionaArchiviPagina(TPaginaGestionale& Pagina, bool Seleziona);
// "Avvia esportazione": the ticked archives read and ported into the
// central registry ("Elaborate" gets "Anagrafiche: " + the rows read, the
// fourth panel "Totale anagrafiche: "); the outcome is told. True when the
// registry was written.
bool AvviaEsportazionePagina(TPaginaGestionale& Pagina);

// The credentials of this session's archives on a server (the user typed is
// offered next time).
TCredenzialiArchivio& CredenzialiArchivioSessione();

// Connects the porting assistant's "Porting gestionale" page to the commands
// above: the archives' list and the registry's porting, the review
// workbook's opening and the import through the other line's tool.
void CollegaPaginaGestionale();
