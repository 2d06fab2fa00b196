#pragma once
// The section-open dispatcher: the value of the chosen node of the section
// tree ("QRV-2025-SQ.MSK"; not a section number) to what opens, with the few
// nodes that open only under a condition and the summaries of the land and
// building incomes.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

struct TSezione;

enum TCondizioneQuadro : int {
    cqNessuna,
    cqFlagFrontespizio,        // the frontispiece box of TipoFlag must be set
    cqNonResidente,            // IsNonResidenteDal2015
    cqProssimoAggiornamento,   // not yet enabled: a message, nothing opens
};

struct TVoceApertura {
    int Valore;                    // the node's value
    int IdRes;                     // what opens (0: no section)
    const TSezione* Sezione;       // the section unit, when it is one
    bool (*Apri)();                // the routine that opens
    TCondizioneQuadro Condizione;
    int TipoFlag;                  // for cqFlagFrontespizio
};

const std::vector<TVoceApertura>& TabellaApertura();
const TVoceApertura* VoceApertura(int Valore);

// Opens what the node's value names; any other value does nothing.
void ApriQuadroPrg(int Valore);

// The summary grid of the current taxpayer's rows of a table; nothing when
// the table or the columns are missing or the captions do not match them.
void VisualizzaRiepilogoTabella(const QString& NomeTabella, const QStringList& Campi, const QStringList& Intestazioni);
void ImpostaLarghezzeColonne(QList<int>& Larghezze);

// The summaries of nodes 533 and 534.
bool RiepilogoTerreni();
bool RiepilogoFabbricati();
