#pragma once
// The summary page of a return: the company's identity, a few frontispiece
// flags, the advances, the credits of RX, four values of RF and the F24
// instalment plan of the balance with its interest. It reads the section
// tables and the F24 archive directly, and writes plain numbered fields
// ("1" ... "166"); the four RF values have boxes of their own ("RF150" ...
// "RF153"), since the plan's interest rates use the numbers 150 to 153.

#include <QString>
#include <QStringList>

class TSorgenteDati;
class TScrittoreCampi;
class TModuloTesto;

// The plan's table of the year.
inline constexpr const char* kTabellaPianoF24 = "tbgen_f24_2025_rtqrv";
// Debts that come from the return.
inline constexpr const char* kProvenienzaDichiarazione = "3";

// Writes the summary fields of the return whose key is CodiceFiscale (the
// extended tax code). False, with the reason in Errore, when a table cannot
// be read or the return has no frontispiece: then nothing should be printed.
bool StampaRiepilogo(TSorgenteDati& Sorgente, const QString& CodiceFiscale, TScrittoreCampi& Pagina,
                     QString* Errore = nullptr);

// The instalment plan Piano and the debts of origin Provenienza of the
// return: fields 137 to 166, six rows (the plan's rows 7 to 9 are summed and
// not printed). A plan that is not there writes nothing.
bool LeggiPianoF24Riepilogo(TSorgenteDati& Sorgente, const QString& CodiceFiscale, const QString& Provenienza,
                            const QString& Piano, TScrittoreCampi& Pagina, QString* Errore = nullptr);

// The text layout of the summary page.
void ModuloRiepilogo(TModuloTesto& Modulo);

// The first line of the message of a summary that cannot be made, before the key.
inline constexpr const char* kRiepilogoNonCreato = "Impossibile creare il riepilogo della dichiarazione: ";

// The summary of one return as the lines of its text page; false, with the
// reason in Errore, as StampaRiepilogo.
bool RigheRiepilogo(TSorgenteDati& Sorgente, const QString& CodiceFiscale, QStringList& Righe,
                    QString* Errore = nullptr);
// Writes the lines of a summary as a PDF (whole or not at all); false, with
// the reason in Errore, when it cannot.
bool ScriviPdfRiepilogo(const QStringList& Righe, const QString& NomeFilePdf, QString* Errore = nullptr);

// The summary of one return as a PDF of its own. A table that cannot be read
// or a missing return shows the reason and writes no file.
bool CreaPdfRiepilogo(TSorgenteDati& Sorgente, const QString& CodiceFiscale, const QString& NomeFilePdf);
