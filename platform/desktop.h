#pragma once
// Opening and printing documents with the desktop's programs.

#include <QString>

namespace qrv {

// Result codes of the shell, kept from the other platform because callers
// report them: above 32 is success.
enum : int {
    SHELL_ERRORE_AVVIO = 0,            // the program could not be started
    SHELL_FILE_NON_TROVATO = 2,
    SHELL_PERCORSO_NON_TROVATO = 3,
    SHELL_NESSUNA_ASSOCIAZIONE = 31,   // no program is associated with the file's type
    SHELL_OK = 42,
};

// Performs `operation` ("open", "print"; empty means "open") on `file`: a
// document opens with the desktop's default program for its type (xdg-open,
// or the command in QRV_OPENER), a program starts with `parameters`, an
// address (http:, mailto:) opens in the desktop's browser or mail program.
int shellExecute(const QString& operation, const QString& file, const QString& parameters = QString(),
                 const QString& directory = QString());

} // namespace qrv
