#pragma once
// The passage of the return's payments to the F24 archive: the advances of
// the advance-payment screen and the debts and credits of section RX, each
// passed as one debt or one credit of this return, with a log line for every
// amount that is not 0. What is passed, in which order and with which codes
// is the table in the unit; the archive decides which rows it keeps.
//
// Everything a run learns (instalment flag, number of instalments, region
// code, the period of the frontispiece) lives in the run: a batch over many
// returns carries nothing from one company to the next.

#include "framework/importo.h"
#include "property/f24/archiviof24.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>

namespace qrv::calcoli {

// One row of a section as read with "select *": the values as text under the
// column's name in lower case (a decimal as its exact text).
struct TRigaF24 {
    bool Trovata = false;
    QHash<QString, QString> Valori;
    // The column's value as an amount; 0 when empty or when the table has no
    // such column.
    TImporto Importo(const QString& Colonna) const;
    QString Testo(const QString& Colonna) const { return Valori.value(Colonna.toLower()); }
};

// Where the passage reads the return.
struct TFontiF24 {
    // The taxpayer's row of a section (16 the advances, 15 RX, 3 the
    // frontispiece, 5 RN). False when the statement could not be run.
    std::function<bool(int IdRes, TRigaF24& Riga)> Riga;
    // The region code of the taxpayer's central-registry record (empty
    // without one).
    std::function<QString()> CodiceRegione;
};

// The return's rows read through the data API, every section by the
// extended tax code (so that a second return of one company reads its own),
// the registry record by the real one.
TFontiF24 FontiDatabaseF24(const QString& CodFiscEsteso, const QString& CodFiscReale);

enum class TColoreF24 { Normale, Grigio, Verde, Rosso };

// One line of the log window.
struct TRigaLogF24 {
    QString Testo;
    TColoreF24 Colore = TColoreF24::Normale;
    bool Punto = false;  // a bulleted line
    int Rientro = 0;     // first-line indent
    bool operator==(const TRigaLogF24&) const = default;
};

// Where the passage writes: the log window and the archive; and where it
// tells why a return was refused whole.
struct TUscitaF24 {
    std::function<void(const TRigaLogF24&)> Log;
    std::function<void(const TDebitoF24&)> Debito;
    std::function<void(const TCreditoF24&)> Credito;
    std::function<void(const QStringList&)> Rifiuto;
};

// The caption of the advance screen's field that holds the plan the
// return's debts are paid by.
inline constexpr const char* CampoPianoF24 = "Piano di rateazione";

// The archive's own writers, the log lines to `Log`.
TUscitaF24 UscitaArchivioF24(std::function<void(const TRigaLogF24&)> Log);

// The reference year of a debt of type `TipoImposta` for the period that
// begins on `DaPeriodo` ("dd/mm/yyyy", empty without a frontispiece).
QString PeriodoRiferimentoF24(int TipoImposta, const QString& DaPeriodo);

// "saldo ires - € 1234,50": a log line's text.
QString TestoImportoF24(const QString& Descrizione, TImporto Importo);

class TPassaggioF24 {
public:
    // The archive keys every row by the company's real code; a return the
    // company files beside its first one (`ChiaveDichiarazione`, its key1)
    // marks its rows as its own (DichiarazioneF24).
    TPassaggioF24(QString CodFiscReale, QDate Oggi, TFontiF24 Fonti, TUscitaF24 Uscita,
                  const QString& ChiaveDichiarazione = QString());

    // The whole passage. False when a statement could not be run (the
    // passage ends there, without its closing line) or when a debt to pay
    // has no plan: then nothing is written and the refusal names the field.
    bool PassaDatiF24();
    // Logs the amount (when it is not 0) and passes one debt.
    void ScriviDebitoF24(int TipoImposta, const QString& Descrizione, int Flag, int Rate, int TipoMinimo,
                         TImporto Importo);
    // Logs the amount (when it is not 0) and passes one credit.
    void ScriviCreditoF24(const QString& CodiceTributo, const QString& Descrizione, TImporto Importo);

private:
    QString cf_;
    QString dichiarazione_;
    QDate oggi_;
    TFontiF24 fonti_;
    TUscitaF24 uscita_;
    int flag_ = 0;
    int rate_ = 1;
    QString regione_;
    QString daPeriodo_;
    void log(const QString& Testo, TColoreF24 Colore = TColoreF24::Normale, bool Punto = false, int Rientro = 0);
};

// The passage of the current return, every write in one transaction: after a
// failure, or a crash part way, the archive keeps its rows as they were.
// False when a statement failed or the transaction could not be committed.
bool PassaDatiF24InTransazione(TPassaggioF24& Passaggio);

} // namespace qrv::calcoli
