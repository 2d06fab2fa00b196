#pragma once
// Value helpers of the filing writers and the format codes of the field maps:
// how a column's text becomes the value of a detail field.

#include "filing/formatodettaglio.h"

#include <QString>
#include <QStringList>

// Field of a detail record: an 8-character code and a 16-character value.
constexpr int LUNGHEZZA_CODICE = 8;
constexpr int LUNGHEZZA_VALORE = 16;
constexpr int SLOT_PER_RECORD = 75;
constexpr int FINE_POSIZIONALE = 89;

// The decimal text of Valore padded on the left with "0" to QuantiCaratteri
// characters; a longer text is left unchanged.
QString AddZeri(long long Valore, int QuantiCaratteri);
// "12.500" gives "12,5", "12.000" gives "12"; a value without "." is unchanged.
QString CheckDec(const QString& AStr);
// "50" gives "50,00", "50.000" gives "50,00"; a value with "," is unchanged.
QString CheckQuota(const QString& AStr);
// Splits a phone number at its first non-digit: the digits before are the
// prefix, the digits after the number; without a non-digit all is the number.
void Telefono(const QString& NumeroUnico, QString& Prefisso, QString& Numero);
// The prefix for Cosa "P", the number for "L", empty otherwise.
QString TrattaNumeroTelefono(const QString& Dettaglio, const QString& Cosa);
// The date without "/" (dd/mm/yyyy gives ddmmyyyy).
QString TrasformoData(const QString& Valore);
// The phone number without "-", "/" and ".", trimmed.
QString TrasformoTel(const QString& Valore);
// "1" for "X", else "0".
QString TrasformoBarrata(const QString& Valore);
// The name the product's writers call it by.
inline QString __TrasformoBarrata(const QString& Valore) { return TrasformoBarrata(Valore); }
// mmyyyy of a dd/mm/yyyy value of exactly 10 characters; empty otherwise.
QString DammiMMAAAA(const QString& Valore);
// Valore1 followed by Valore2, a 2-character Valore2 taking "19" in front.
QString TrasformoMMAAAA(const QString& Valore1, const QString& Valore2);
// The text of Riga up to the first "|", removed from Riga with the "|"; with
// no "|" the result is empty and Riga stays.
QString TrattaLinea(QString& Riga);

enum class TAllineamento { Sinistra, Destra };

// What a value must look like after its conversion.
enum class TClasseValore {
    Testo,     // any text of the character set
    Intero,    // optional "-" and digits
    Decimale,  // optional "-", digits, optional "," and digits
    Cifre,     // digits only
};

struct TValoreFormattato {
    bool Scrivere = false;  // false: the field is left out of the file
    QString Valore;         // converted, not yet aligned
    TAllineamento Allineamento = TAllineamento::Sinistra;
    TClasseValore Classe = TClasseValore::Testo;
    bool Spezzabile = false;  // text kept as it is: a longer value continues in "+" pieces
};

// The format of a code (trimmed, compared exactly).
TFormatoDettaglio FormatoDettaglio(const QString& Tipo);

// Applies a format code (trimmed, compared exactly) to a value. Parametri are
// the map line's parts 4, 5 and 6, read by the codes "C" and "UG".
TValoreFormattato FormattaDettaglio(const QString& Valore, const QString& Tipo, const QStringList& Parametri = {});
// The same with the format looked up before, into Risultato, whose text
// keeps its room from one value to the next.
void FormattaDettaglio(QStringView Valore, const TFormatoDettaglio& Formato, const QStringList& Parametri,
                       TValoreFormattato& Risultato);

// True when Valore fits its class. An empty text does not: a conversion that
// gives nothing (a phone number without a prefix) is written as blanks by the
// caller without this check.
bool ValoreConforme(const QString& Valore, TClasseValore Classe);
