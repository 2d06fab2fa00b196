#pragma once
// The codice fiscale of a person (16 characters) and the partita IVA (11
// digits, also the codice fiscale of a company): building, checking and
// reading the birth data back, by the public rules of the Italian tax code
// (letters of surname and name, year, month letter, day plus 40 for women,
// cadastral code of the birth municipality, check letter, omocodia letters in
// place of digits) and of the VAT number (a Luhn-like check digit).
//
// These routines are pure: a check gives its result with the exact message it
// would show. ControllaCodiceFiscale and the other routines of
// controllocodicefiscale.h show the messages.

#include <QString>
#include <QStringList>

// The outcome of a check: ok, or the lines of its message and the caption of
// the dialog ("Attenzione", or empty for the program's title).
struct TEsitoControllo {
    bool ok = true;
    QStringList righe;
    QString caption;

    static TEsitoControllo Ok() { return {}; }
    static TEsitoControllo Errore(const QStringList& righe, const QString& caption = QString())
    {
        return {false, righe, caption};
    }
};

inline const QString CaptionAttenzione = QStringLiteral("Attenzione");

// The month letters of months 1 to 12.
inline const QString LettereMese = QStringLiteral("ABCDEHLMPRST");
// Omocodia letters: the letter at place k stands for the digit k.
inline const QString LettereOmocodia = QStringLiteral("LMNPQRSTUV");

// The value of a character at an odd (1, 3, ... 15) or even (2, ... 14)
// position for the check letter; -1 when it has none.
int ValoreDispari(QChar c);
int ValorePari(QChar c);
// The check letter of the first 15 characters; a null QChar when one of them
// has no value.
QChar CarattereControllo(const QString& primi15);

// The three-letter code of a surname (nome false) or a name (nome true), from
// the letters A-Z of the text in order, an accented letter read as its plain
// letter (Ù as U); every other character (lower case, blanks, apostrophes) is
// dropped, so callers pass upper-case text.
QString CodiceCognomeNome(const QString& testo, bool nome);

// A surname or name as the builder takes it: trimmed, upper-cased, without
// blanks and apostrophes, accented letters read as their plain letters
// (D'ANGELO is DANGELO, NICOLÒ is NICOLO). Anything but the letters A-Z left
// in it makes it invalid.
QString NormalizzaNominativo(const QString& testo);

// Builds a codice fiscale. Not partial: a complete 16-character code, or empty
// when any input is not valid. Partial: every part that can be built, in
// order, the invalid ones skipped (the builder shows the code growing).
// sesso: "M" or "F" (its first character counts); dataNascita "dd/mm/yyyy";
// comune: the cadastral code, a letter and a number (H501).
QString CalcolaCodiceFiscale(const QString& cognome, const QString& nome, const QString& sesso,
                             const QString& dataNascita, const QString& comune, bool parziale);

// Checks a codice fiscale, or with 11 characters a partita IVA, and, when given,
// its agreement with surname and name. An empty code or one beginning with "#"
// passes. The birth day must exist in its month (30 February never does; 29
// February only when the two-digit year is a multiple of 4).
TEsitoControllo VerificaCodiceFiscale(const QString& codice, const QString& cognome = QString(),
                                      const QString& nome = QString());

// The registry masks' check: the same tests (with their own messages) plus the
// birth data. With an empty dataNascita it is filled ("dd/mm/yyyy") from the
// code, a two-digit year up to 19 taken as 20yy and from 20 as 19yy; otherwise
// it is compared with the code. sesso gets "M" or "F" and comune the cadastral
// code. A day that does not exist in its month and year fails the check, and
// a date being filled is left empty on a failed day or month. Characters after
// the 16th are ignored.
TEsitoControllo VerificaCodiceFiscaleEstraiDati(const QString& codice, const QString& cognome, const QString& nome,
                                                QString& dataNascita, QString& sesso, QString& comune);

// Checks a partita IVA: empty passes; otherwise exactly 11 digits with the
// right check digit (any other length is a length error).
TEsitoControllo VerificaPartitaIva(const QString& partitaIva);
