#pragma once
// The settings store. The user-visible options live in the settings part of
// the configuration record (PrgConf.Impostazioni), in the shared table
// tbl_impostazioni_2025 under four scopes, and, for what must be known before
// the database is reachable, in the workstation's disk settings file. This
// unit holds the table of every stored setting with its type and default, the
// conversion of stored texts into the record and back, and the disk file; the
// database layer reads and writes the table rows through it.

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "framework/globals.h"

enum TAmbitoImpostazione { aiGlobale = 0, aiUtente = 1, aiApplicazione = 2, aiApplicazioneUtente = 3 };

// The key1 text of a scope: "globale", "utente", "applicazione", "applicazione_utente".
QString NomeAmbitoImpostazione(TAmbitoImpostazione Ambito);

inline constexpr const char* TABELLA_IMPOSTAZIONI = "tbl_impostazioni_2025";
inline constexpr const char* TABELLA_IMPOSTAZIONI_ANNO_PRECEDENTE = "tbl_impostazioni_2024";
inline constexpr int MAX_DOCUMENTI_RECENTI = 30;

// One stored row: scope, name and value text.
struct TRigaImpostazione {
    TAmbitoImpostazione Ambito;
    QString Identificativo;
    QString Valore;
};

// The stored settings of the four scopes, in the order of their groups
// (globale, utente, applicazione, applicazione_utente) and, inside each, in
// the order of the record's fields; the recent taxpayers come as
// "DocumentiRecenti1".. one row per entry. The values are those the record
// holds now, as they are stored ("True"/"False", decimal integers, texts).
std::vector<TRigaImpostazione> RigheImpostazioni();

// The names of every stored setting of a scope (the recent taxpayers as
// "DocumentiRecenti1" to "DocumentiRecenti30").
QStringList IdentificativiImpostazioni(TAmbitoImpostazione Ambito);

// Fills the record from stored values: Leggi gives the stored text of a
// setting, or nothing when it has no row; an empty or missing value takes the
// default. A stored value that is not of the setting's type takes the default
// too, and is returned as "scope/name=value" so that the caller can warn.
QStringList ApplicaImpostazioni(
    const std::function<std::optional<QString>(TAmbitoImpostazione, const QString&)>& Leggi);
// The same for the settings of one scope only.
QStringList ApplicaImpostazioni(
    TAmbitoImpostazione Ambito, const std::function<std::optional<QString>(TAmbitoImpostazione, const QString&)>& Leggi);

// What this process last read from, or wrote to, the table: the end-of-run
// save writes only the settings whose value differs, so that a setting
// another workstation changed meanwhile is not written back over.
class TStatoImpostazioni {
public:
    void Azzera() { FLetti.clear(); }
    void Registra(TAmbitoImpostazione Ambito, const QString& Identificativo, const QString& Valore);
    void Dimentica(TAmbitoImpostazione Ambito, const QString& Identificativo);
    // True when the row is not known to hold this value.
    bool Cambiata(const TRigaImpostazione& Riga) const;
    bool Conosciuta(TAmbitoImpostazione Ambito, const QString& Identificativo) const;

private:
    QMap<QPair<int, QString>, QString> FLetti;  // name in lower case
};
TStatoImpostazioni& StatoImpostazioni();

// The disk settings file of the workstation.
bool CaricaImpostazioniDaDisco();
bool CaricaImpostazioniDaDiscoAnnoPrecedente();
bool SalvaImpostazioniSuDisco();

// Fills the service slots of the disk settings (the table's come from the
// database layer).
void InstallaServiziImpostazioniDisco();
