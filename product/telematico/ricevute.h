#pragma once
// The import of the Agency's receipts: every receipt of the receipts folder
// (and its sub-folders) not imported yet writes into the register of filing
// files the sending data of its file, and into the frontispiece of each
// accepted return its protocol (key99), which keeps the return out of the
// next filing run. A rejected return keeps no protocol, so it can be filed
// again. A receipt is imported once, remembered by its whole path.
//
// A receipt that cannot be read, one of another supply or year, and one for a
// file the register does not know change nothing and are named in the closing
// message, so that the user can see why.
//
// The receipts folders are settings of the installation, one for the
// Agency's desktop program and one for the sending suite.

#include <QString>
#include <QStringList>

#include <functional>

inline const QString ImpCartellaRicevuteDesktop = QStringLiteral("CartellaRicevuteDesktopTelematico");
inline const QString ImpCartellaRicevuteSuite = QStringLiteral("CartellaRicevuteSuite");

// The stored folder (empty when not set), and its saving.
QString LeggiCartellaRicevute(const QString& Impostazione);
bool SalvaCartellaRicevute(const QString& Impostazione, const QString& Cartella);
// The folder to read, with a trailing "/": the stored one when it exists;
// otherwise the user is told that it is not set (or missing) and asked for
// it, and the choice is stored. Empty when none is chosen.
QString CartellaRicevute(const QString& Impostazione);

struct TEsitoRicevute {
    int Ricevute = 0;  // receipts imported
    int Trovate = 0;   // returns that got their protocol
    int Perse = 0;     // accepted returns found in no frontispiece row of the file
    QStringList Segnalazioni;  // one line per receipt or return left out, and why
};

// One receipt: read, checked and written in one transaction. False when it
// changed nothing (already imported, damaged, another supply, unknown file);
// the reason, if any, is added to Esito.
bool ElaboraRicevuta(const QString& FileName, TEsitoRicevute& Esito);
// Every receipt (a name holding ".rel", in any letter case) of the folder and
// its sub-folders; with DaLeggere, only those it accepts (by whole path): the
// others are passed over in silence.
TEsitoRicevute ImportaRicevute(const QString& Cartella,
                               const std::function<bool(const QString&)>& DaLeggere = {});

// The receipts imported so far, by whole path.
bool EsisteCacheNomeFile(const QString& FileName);
bool ScriviCacheNomeFile(const QString& FileName);

// The closing message of an import: the counts and the receipts and returns
// left out, with their reasons.
void MostraEsitoRicevute(const TEsitoRicevute& Esito);

// The command of the common menu: asks the source, imports, and shows the
// counts and the receipts left out.
void ElaboraRicevuteEntratel();
