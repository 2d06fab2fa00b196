#pragma once
// The substitute declaration ("Dichiarazione sostitutiva"): one page per
// return that carries the flag in RF, signed by the company's signatory. Two
// kinds: the flag DICHIARAZI (command 106) and DICHIARAZ2 (command 708), each
// with its own page.

#include <QDate>
#include <QList>
#include <QString>

class TSorgenteDati;
class TScrittoreCampi;
class TModuloTesto;
struct TFilePdf;

struct TDichiarazioneSelezionata {
    QString Key1;
    QString Denominazione;
};

// The returns whose RF row carries the kind's flag ("X") and that have a
// frontispiece, by key. False, with the reason, when a table cannot be read.
bool SelezionaDichiarazioniSostitutive(TSorgenteDati& Sorgente, bool Tipo, QList<TDichiarazioneSelezionata>& Elenco,
                                       QString* Errore = nullptr);

// Fills the page of the return Key: "4" the real tax code, the signatory
// (registry of the frontispiece's signatory), the company, and the day of the
// print Oggi. False when the frontispiece cannot be read or is missing.
bool StampaPaginaDichiarazioneSostitutiva(TSorgenteDati& Sorgente, const QString& Key, const QDate& Oggi,
                                          TScrittoreCampi& Pagina, QString* Errore = nullptr);

// The text layout of the declaration's page, for the kind.
void ModuloDichiarazioneSostitutiva(TModuloTesto& Modulo, bool Tipo);

// The PDF of one return in Cartella: "<code>-<product>-Dichiarazione sostitutiva"
// cut to 35 characters, ".PDF". Its list record goes to File. A return that
// cannot be read shows why and leaves no file.
bool CallbackDichiarazioneSostitutiva(TSorgenteDati& Sorgente, const QString& Key, bool Tipo, const QString& Cartella,
                                      TFilePdf* File = nullptr);

// The whole print of the kind: "Nessuna dichiarazione trovata" when no return
// is flagged; else one PDF per return into Cartella, their records appended
// to Prodotti. A return that fails is left out and the others are printed.
// The number of PDFs made.
int StampaDichiarazioneSostitutiva(TSorgenteDati& Sorgente, bool Tipo, const QString& Cartella,
                                   QList<TFilePdf>& Prodotti);
