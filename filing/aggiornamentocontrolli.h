#pragma once
// Keeping the Agency's control programs up to date: the lists of the update
// server read against the table of control programs (resource 493), the rule
// that says a program is out of date, and the install of a new one.
//
// An install never leaves a program half replaced: the new archives are
// downloaded over HTTPS and verified (the maker's signature published beside
// each, framework/firma.h, which the program runs them on; size and SHA-256
// when the index gives them; then opened as archives whose every entry stays
// inside its folder) beside the folder before anything is touched; only then do they replace the old ones,
// and the table's row is rewritten in one transaction after they are in
// place. A failure at any step puts the old archives back and leaves the row
// as it was. The archives are used as they are, on the class path of the
// run: nothing is unpacked.

#include "filing/listecontrolli.h"
#include "framework/waitform.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The named lock of an update of the control programs.
extern const QString LOCK_AGG_CTRL_TELEM;

// A row of the table of control programs.
struct TRigaControlli {
    QString CodiceFornitura;
    QString Descrizione;
    QString NomeJar;  // one name, or two joined by ";"
    QString ClasseControllo;
    QString ClasseVisualizza;
    QString DataPubblica;  // yyyymmddhhmmss
    QString Versione;
    QString DataVersione;  // yyyymmdd
};
// The rows by supply code in upper case.
using TTabellaControlli = QHash<QString, TRigaControlli>;

// The table's name (resource 493); empty when the definitions have none.
QString NomeTabellaControlli();
// Every row; false when the table cannot be read (reported).
bool LeggiTabellaControlli(TTabellaControlli& Tabella);

// The file exists, begins with "PK", opens as a ZIP archive with at least one
// entry, and every entry's name stays inside its folder; false, with the
// reason in Motivo, otherwise.
bool CheckValidFileJar(const QString& NomeFile, QString* Motivo = nullptr);

// The control program of C needs an update: no row in the table; the index
// entry of the same code published later, of a later version date or of a
// later version (each compared as numbers); an archive to install or one the
// row names missing from Cartella. With ControlloDimensione, also an archive
// in Cartella that differs from the published one: by the index's SHA-256 or
// size when it gives them, else by the size the server declares.
bool ControlloDaAggiornare(const TRecordControllo& C, const TRecordIndice& I, const TTabellaControlli& Tabella,
                           bool ControlloDimensione, const QString& Cartella);

// The address of the management file: the server of the configuration's
// update address + "uptxt/GestioneControlliTelematici.txt"; empty when the
// update checks are off.
QString UrlFileGestioneControlli();

// A control program of the list with its state.
struct TVoceControlli {
    TRecordControllo Controllo;
    TRecordIndice Indice;  // empty CodiceFornitura when the index has no entry
    bool DaAggiornare = false;
    QString Stato;
};

// The state of an update: the lists as the server gave them and the table as
// read. Cartella is the control-programs folder (with its separator).
class TAggiornamentoControlli {
public:
    QString Cartella;
    QString UrlGestione;
    int TimeoutMs = 0;  // 0: the network's usual limits

    TFileGestione Gestione;
    QStringList FileControlli, FileIndice;
    QString NomeFileControlli, NomeFileIndice;  // full names of the saved lists
    TTabellaControlli Tabella;
    QList<TVoceControlli> Voci;

    // Fetches the management file and both lists and fills Voci; false with
    // the lines to show in Motivo. A list that fails its format check is
    // neither saved nor used: with the index refused, the list is shown but
    // nothing is marked, since nothing could be verified.
    bool Carica(bool ControlloDimensione, QStringList& Motivo);
    // The first program of the list (not excluded) that needs an update,
    // without asking the server for sizes; -1 when none.
    int PrimoDaAggiornare() const;
    // Installs the program of Voci[Indice]. Progress gets (file name, bytes,
    // total) and stops the download with -1 (Annullato then true). False with
    // the reason, the old archives and row untouched; NonVerificato true when
    // an archive was refused by its checks (its signature missing or not the
    // maker's, its size or hash not the published ones, not an archive).
    bool Installa(int Indice, const TProgressCallBack& Progress, QString& Motivo, bool* Annullato = nullptr,
                  bool* NonVerificato = nullptr);
    // Deletes the archives Voci[Indice]'s entries name (the row stays).
    bool EliminaArchivi(int Indice);
    // Every row of the table and every archive (*.jar) of the folder deleted.
    bool Reset();

private:
    bool scaricaLista(const QString& Link, QStringList& Righe, QString& NomeLocale, QStringList& Motivo);
    bool scriviRiga(const TVoceControlli& V, const QList<TArchivioControllo>& Archivi);
};

// Runs Azione under the named lock, waiting for it with the information
// "Aggiornamento tabella controlli telematici"; nothing when the lock is not
// obtained, and the information "Tabella non trovata: " + name when the table
// of control programs is missing. The lock is released on every path. True
// when Azione ran.
bool EseguiConLockControlli(const std::function<void()>& Azione);
