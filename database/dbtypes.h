#pragma once
// The small type system with which every column of the program is described:
// the one-letter types of the resource descriptions, column definitions and
// the shared enumerations of the database layer.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "framework/waitform.h"

// Column types, in the order of their letters "?ANS$DME".
enum TTipoCampo { tcUnknown = 0, tcText, tcFloat, tcInteger, tcPercent, tcDate, tcMemo, tcExtended };

struct TCampoDef {
    QString Nome;
    TTipoCampo Tipo = tcUnknown;
    int Size = 0;  // characters for tcText; 0 (or the field size of a dataset) otherwise
};
using TListaCampiDef = std::vector<TCampoDef>;

enum TStatoTransazione { stNessunaTransazione = 0, stInizioTransazione, stTransazioneCompletata };

// What the register of open datasets holds.
enum TTipoItem { tiQuery = 0, tiTabella, tiTabellaVirtuale };

// Comparison operators of the condition builders: "=", "<>", "<", ">", "<=", ">=".
using TOperatoreSQL = unsigned char;
// Match kinds of LIKE conditions: 0 starts with, 1 contains, 2 equals, 3 ends with.
using TTipoLike = unsigned char;

// Growth of a database file.
enum TGrowthType { gtInMB = 0, gtInPerc };

// Batch modes of the copy of a dataset into a table.
enum TCRBatchMode { batAppend = 0, batUpdate, batAppendUpdate, batDelete, batCopy };

// TProgressCallBack: framework/waitform.h

namespace qrv {

// Letters of the column types, in enumeration order.
inline constexpr const char* kLettereTipoCampo = "?ANS$DME";

// Decimal places of the number types (-1 for the others).
int scalaTipoCampo(TTipoCampo tipo);
// Precision of the number types (0 for the others).
int precisioneTipoCampo(TTipoCampo tipo);
bool isNumeroTipoCampo(TTipoCampo tipo);

} // namespace qrv
