#pragma once
// The print of the model pages: which quadri to print (the selection string),
// and the driver that prints one return: the filing writer in print mode
// leaves the return's records in its side files, then the cover, the quadri
// module by module, VO and AC are filled on their templates, and the pages
// kept are merged into one PDF per return, the summary page first when it
// is chosen.
//
// The selection string is a run of three-character codes, a quadro's letters
// and "#" ("FR#" the cover, "IV#" the VAT module VO, "**#" the summary), found
// by substring search. To the filing writer an empty string means every
// quadro; to the print it means nothing to print.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <memory>

#include "print/elencopdf.h"
#include "print/esecuzionepdf.h"
#include "print/pdfdatelematico.h"

class TSorgenteDati;
class Makeqrv_2025;

// The taxpayer's part of a run list line: "cf|cognome|nome|" from the
// central registry (the first name only for a person's 16-character code),
// "cf|||" when the registry has no card.
QString GetAnagraficaListaPdf(TSorgenteDati& Sorgente, const QString& CodiceFiscale);

// What "Seleziona tutti" does to a box.
enum class TSelezionaTutti { Spunta, Lascia };

// One box of the selection window, in the order its code is appended.
struct TCodiceStampa {
    const char* Codice;
    const char* Casella;
    const char* Caption;
    bool Iniziale;   // ticked when the window opens
    bool Abilitata;
    bool Visibile;
    TSelezionaTutti Tutti;
    const char* Gruppo;  // "Modelli", "Altri", "IVA"
};
extern const std::array<TCodiceStampa, 34> CODICI_STAMPA;

// The selection string of the ticked boxes (one flag per row of CODICI_STAMPA).
QString StringaSelezioneModelli(const QVector<bool>& Spunte);
// The state of the boxes after "Seleziona tutti".
QVector<bool> SpunteSelezionaTutti(const QVector<bool>& Spunte);
// The process-wide selection of the last "Stampa".
QString& SelezioneModelli();

// The quadri printed module by module, in the order of their pages.
inline constexpr std::array<const char*, 29> QUADRI_STAMPA{
    "RF", "RO", "DI", "RN", "RX", "RS", "RA", "RB", "RT", "RK", "RZ", "RM", "RQ", "RI", "RJ",
    "RH", "RV", "TN", "CE", "NI", "GC", "GN", "PN", "FC", "TR", "OP", "RL", "CP", "RU"};

// The footer lines of the model's pages and of the VAT module's.
QString PiePaginaModelli();
QString PiePaginaIva();

// One print run over one or more returns.
class TStampaModelli {
public:
    TStampaModelli(TSorgenteDati& Sorgente, TOpzioniStampaPdf Opzioni);
    ~TStampaModelli();

    QString Selezione;              // the selection string
    TElencoPdf* Elenco = nullptr;   // the run list of a batch
    bool StampaData = false;        // the print date on every page
    bool StampaProtocollo = false;  // the filing protocol in its place
    QString PiedeRiepilogo;         // the summary's last line ("Elaborato da: ..."); empty: none
    // Stamps a return as printed for good (key98); by default through the
    // program's database, only with "Definitiva" on and the return verified.
    std::function<void(const QString& Key)> Timbra;

    // The per-return driver: prints the chosen quadri of Key (its extended tax
    // code). Checked: the PDF goes to the documents folder; DocuWare: a copy
    // to the document archive. Always 0: a batch never stops on a return.
    int GeneraStampaQrv2021(const QString& Key, bool Checked, bool DocuWare);

    // The print of the returns the user ticks in the batch runner, keys from
    // the taxpayer list ("key1" of the frontispiece table), each under its
    // key lock. "&Archivia stampa" (ticked at first) puts each PDF in the
    // documents folder, the box beside it a copy in the document archive;
    // "Definitiva" and "Stampa protocollo Entratel" set the stamp and the
    // protocol. True when the batch ran to its end.
    bool StampaSelezione();

    // The final PDF of the last return and whether it was made.
    const QString& UltimoPdf() const { return FUltimo; }
    bool UltimoRiuscito() const { return FRiuscito; }
    TEsecuzionePdf& Run() { return FRun; }

private:
    bool verificata(const QString& Key, QString* Protocollo);
    bool riepilogo(const QString& Key, int NumeroPagina);

    TSorgenteDati& FSorgente;
    std::unique_ptr<Makeqrv_2025> FScrittore;
    TEsecuzionePdf FRun;
    QHash<QString, TMappaPdf> FMappe;
    TFileComodoStampa FFile;
    int FContatore = 0;
    QString FUltimo;
    bool FRiuscito = false;
};

// The print of the current return (command 718): the chosen quadri into one
// PDF, opened at the end. Through the program's database.
bool StampaDichiarazioneCorrente(const QString& Selezione, TElencoPdf* Elenco);
// The print of a selection of returns (command 105) through the batch runner.
bool StampaModelliSelezione(const QString& Selezione, TElencoPdf* Elenco);
// Opens the selection window; DaMenu: a selection of returns, else the current one.
void ApriSelezioneModelli(bool DaMenu);
