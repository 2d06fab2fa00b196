#pragma once
// The batch runner without its window: the keys of a table (as a rule the
// returns chosen for a command, in a "#" table with a "key1" column), the
// key range that narrows them, the ticks, and the run that calls the
// caller's callback once per ticked key with that key made the current
// taxpayer and, when asked, a key lock held around the call. A key whose
// lock is refused is left out, named at the end, and the run goes on with
// the others.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "masks/engine/tabellaselezione.h"

namespace qrv {
class TDataSet;
}

// The callback of every key: a result of -1 stops the run.
using TBatchEventCallBack = std::function<int(const QString& Key, bool Checked, bool DocuWare)>;

struct TParamsEventBatchForm {
    QString Key;
    bool Checked = false;
    bool DocuWare = false;
    qrv::TDataSet* DataSet = nullptr;  // the runner's rows, on the row being processed
    std::vector<void*> Data;           // handed through from the caller
};
using TBatchEventParamsCallBack = std::function<int(TParamsEventBatchForm& Params)>;

// One column of the grid: the field's position, its caption and, when fixed,
// its width in pixels (0: from the caption and the field's size).
struct TColonnaBatch {
    int Campo = 0;
    QString Caption;
    int Larghezza = 0;
    int Caratteri = 0;  // the longer of caption and field size, in characters
};

class TElaborazioneBatch {
public:
    TBatchEventCallBack BatchEvent;
    TBatchEventParamsCallBack BatchEventParams;
    TParamsEventBatchForm ParamsEventBatchForm;
    std::array<QString, 8> NomeColonna;  // captions of the first columns (empty: the field's)
    QString NomeTabella;                 // empty: the taxpayer registry
    QString NomeCampo;                   // the range column
    bool Key1IsCodFisc = false;
    bool TipoCampoInteger = false;
    bool EnableLock = false;
    QString InfoLock;                    // the lock's information (the window's caption)
    // The states of the main option box and of the document-archive box.
    bool Checked = false;
    bool DocuWare = false;
    bool InterrompiElabora = false;

    TTabellaSelezione Righe;

    bool ModoAnagrafica() const { return NomeTabella.isEmpty(); }
    QString TabellaSorgente() const;
    // The range condition on NomeCampo (values as literals); empty bounds
    // are left out.
    QString CondizioneLimiti(const QString& Da, const QString& A) const;
    QString SQLRighe(const QString& Da, const QString& A) const;

    // The lowest and highest value of the range column; the rows reloaded
    // with nothing ticked. Raises "AssegnaMinMax" when the table cannot be read.
    void AssegnaMinMax(QString& Da, QString& A);
    // The rows between Da and A, all ticked when Seleziona; false (after the
    // report) when they cannot be read.
    bool CreateBatchQuery(const QString& Da, const QString& A, bool Seleziona);
    // The grid's columns for the loaded rows.
    std::vector<TColonnaBatch> Colonne() const;

    // The callback for one key; -1 after an exception (reported under
    // "CallBatchEvent" with the key).
    int CallBatchEvent(const QString& Key);

    struct TEsito {
        int Elaborati = 0;
        bool Ok = true;                // not stopped and without errors
        QStringList NonElaborati;      // keys whose lock was refused
    };
    // Runs over the rows in the order given (the grid's display order); Passo
    // is told each row before its call (index in the order, key).
    TEsito Elabora(const std::vector<int>& Ordine, const std::function<void(int, const QString&)>& Passo = {});
};

// A bare column name as a grid column shows it when nothing labels the
// column: "key1" is "Codice", "key2" "Elemento", every other name upper-case
// first and lower-case after.
QString NormalizzaCaptionBatch(const QString& Caption);
