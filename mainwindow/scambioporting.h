#pragma once
// The exchange files the porting to the other product line leaves in the
// porting folder: one fixed-width text file per work table, written from the
// table on the program's connection. The registry's table has a fixed layout
// of 94 text fields; its line is the fields side by side, each field's first
// character right after the previous field's last. The other tables are
// written with whatever columns they have, each padded to its declared size
// and followed by the group's separator.
//
// The porting tool of the other line reads these files on Windows; the
// office's registry is filled into the registry's table from the central
// registry, so that the export is the office's own data.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "database/dbtypes.h"
#include "mainwindow/tracciatosv.h"

// The fields as the columns of the registry's work table.
TListaCampiDef ListaCampiAnagraficaSV();

// The work tables, in the order they are always handled.
enum class TGruppoTrascoSV { Anagrafica, CreditiF24, Terreni, Fabbricati };
struct TTabellaTrascoSV {
    const char* Nome;
    TGruppoTrascoSV Gruppo;
};
const std::array<TTabellaTrascoSV, 13>& TabelleTrascoSV();
// ";" for the land and building tables, nothing for the others.
QString SeparatoreTrascoSV(TGruppoTrascoSV Gruppo);
// "#PXT_ANA" -> "pxt-ana": without "#", "_" as "-", in lower case.
QString NomeFileTrascoSV(const QString& Tabella);
// The text file's full name in the porting folder.
QString PercorsoFileTrascoSV(const QString& Tabella);

// What a writer reports while it runs and how it learns of an interruption:
// the status panel (0 to 3) and its text; Interrotto true stops the run.
// Empty slots show nothing and never interrupt.
struct TAvanzamentoPorting {
    std::function<void(int Pannello, const QString& Testo)> Stato;
    std::function<bool()> Interrotto;
    void Mostra(int Pannello, const QString& Testo) const
    {
        if (Stato)
            Stato(Pannello, Testo);
    }
    bool Fermato() const { return Interrotto && Interrotto(); }
};

// An existing file of the porting folder goes before it is written again:
// true when it is gone or was never there; false when it is still in use
// after the user's choice (it is left as it is and nothing is written).
bool LiberaFileSV(const QString& File);
// Deletes the thirteen text files from the porting folder; a missing one is no error.
void EliminaFileTrascoSV();
// Writes one work table as its text file (a missing table writes an empty
// file). False when the run was interrupted part way (the rows written stay)
// or the file could not be written.
bool EsportaTabellaTrascoSVToFile(const QString& Tabella, const QString& Separatore, const TAvanzamentoPorting& Avanzamento);
// The registry and the F24 credits: every text file goes first, then the
// group's tables are written in order; false when interrupted.
bool EsportaTrascoAnagraficaSVToFile(const TAvanzamentoPorting& Avanzamento);
bool EsportaTrascoF24SVToFile(const TAvanzamentoPorting& Avanzamento);
// The land and building tables, each pair after its selection filter (the
// user keeps the tax codes to port); a filter that answers false stops the
// export with false. A filter is given the position table's name.
using TFiltroImmobiliSV = std::function<bool(const QString& TabellaPosizioni, const QString& TabellaImmobili)>;
bool EsportaTrascoImmobiliSVToFile(const TFiltroImmobiliSV& Filtro, const TAvanzamentoPorting& Avanzamento);

// Fills the registry's work table "#PXT_ANA" (made anew) with the central
// registry's taxpayers, in tax-code order: the number of rows written, -1
// on a failure (reported). Values longer than their field are cut.
int PreparaAnagraficaSV();
