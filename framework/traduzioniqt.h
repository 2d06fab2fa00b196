#pragma once
// Qt's own texts in Italian: the standard buttons ("Annulla"), the file
// dialogs ("Cerca in", "Nome file"), the context menus of a text box. The
// program's own texts are Italian already; these come from Qt's translation
// catalogue as the system installs it (Debian's qt6-translations-l10n).

// Loads the catalogue of Qt's base module for Italian, once per process,
// from the folder Qt reports for its translations. False when the catalogue
// is not installed: Qt then speaks English, and nothing else changes.
bool InstallaTraduzioniQt();
