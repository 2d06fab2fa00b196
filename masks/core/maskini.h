#pragma once
// The in-memory text of a section's layout. A layout text looks like an INI
// file, but its page texts must keep their lines as typed, so it is read with
// this loader and not with a standard INI parser:
//  - lines split at CR LF, LF or CR; each line is judged on its trimmed copy;
//  - empty lines and lines beginning with ";" are dropped;
//  - "[name]" opens a section (name trimmed); lines before the first are ignored;
//  - a line without "=" is kept exactly as read, blanks included;
//  - any other line is kept as "key=value", both trimmed;
//  - section names and keys match without regard to case.
// A repeated section header starts a second section of that name; lookups find
// the first one.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "masks/core/resinfodata.h"

struct TMaskIniSezione {
    QString nome;
    QStringList righe;  // stored lines in order, as described above
};

class TMaskIni {
public:
    // Empties the object and fills it from the text (CaricaIniDaRighe).
    void carica(const QString& testo);
    // Empties the object and fills it from lines already split.
    void caricaRighe(const QStringList& righe);
    void svuota() { sezioni_.clear(); }

    const std::vector<TMaskIniSezione>& sezioni() const { return sezioni_; }
    // The first section of that name, or nullptr.
    const TMaskIniSezione* sezione(const QString& nome) const;
    bool esisteSezione(const QString& nome) const { return sezione(nome) != nullptr; }

    // The value of the first "key=value" line of the key in the section, among
    // the first `limite` stored lines (all when negative).
    std::optional<QString> valore(const QString& sezione, const QString& chiave, int limite = -1) const;

    QString readString(const QString& sezione, const QString& chiave, const QString& def = QString()) const;
    // Integers: decimal or hexadecimal ("$", "0x"); a value that is not a number
    // counts as missing. Booleans are integers: 0 false, anything else true.
    int readInteger(const QString& sezione, const QString& chiave, int def) const;
    bool readBool(const QString& sezione, const QString& chiave, bool def) const;

    // A key source over one section, for LeggiResInfoData.
    TLettoreChiavi lettore(const QString& sezione) const;

private:
    std::vector<TMaskIniSezione> sezioni_;
};

// Splits a stored "key=value" line; nothing for a line kept as read.
std::optional<std::pair<QString, QString>> ChiaveValoreRiga(const QString& riga);

// The lines of a text, split at CR LF, LF or CR.
QStringList RigheTestoIni(const QString& testo);

// The layout loader: empties `ini` and fills it from the lines by the rules above.
void CaricaIniDaRighe(TMaskIni& ini, const QStringList& righe);

// Fills `ini` from `testo` with the layout loader. The loader itself cannot
// fail on any text; the routine keeps the program's rule of reporting its own
// failures under its name ("SetMaskMemIniFile") without passing them on.
void SetMaskMemIniFile(TMaskIni& ini, const QString& testo);
