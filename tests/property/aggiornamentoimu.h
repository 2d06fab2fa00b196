#pragma once
// What the tests of the rates update and of the rates form share: a database
// of their own on the suite's engine made as a start makes it (the rates
// table, the taxpayer registry, the shipped municipality list, the land and
// buildings tables the program ships), a minimal payment table, the lock
// manager and its wait windows; and extracts of the rates service written
// from a short description, put in place of the download.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

#include "tests/support/db/fixturedb.h"

namespace qrvtest {

struct TAliquotaProva {
    QString Codice, Sub, Valore, Descrizione;
    QString DataEliminazione;
};
struct TDetrazioneProva {
    QString Codice, Valore, CodiceAliquota, SubAliquota;
};
struct TDocumentoProva {
    QString Tipo, Numero, Data, DataPubblicazione, Id, Stato, DataEliminazione;
};
struct TComuneProva {
    QString Codice;
    QString ImportoMinimo = QStringLiteral("12");
    QString HaDeliberato = QStringLiteral("S");
    std::vector<TAliquotaProva> Aliquote;
    std::vector<TDetrazioneProva> Detrazioni;
    std::vector<TDocumentoProva> Documenti;
};

// The extract's XML for the municipalities, in order.
QString EstrattoProva(const std::vector<TComuneProva>& Comuni);
// A municipality with three rates, one deduction and one document.
TComuneProva ComuneDiProva(const QString& Codice);

class AliquoteImuTest : public FixtureDatabase {
protected:
    void SetUp() override;
    void TearDown() override;

    // The shipped land and buildings tables (resources 50 and 51).
    static const QString kTerreni, kFabbricati;

    // The next downloads leave this extract (what the service would send).
    void servizioRisponde(const QString& Xml);
    // The codes the download was asked for, one entry per download.
    QStringList richieste;
    QStringList utenti;
    // What was handed to the desktop to open, in order.
    QStringList aperti;
    // The PDFs of the property-documents folder whose name begins Prefisso.
    QStringList pdf(const QString& Prefisso) const;
    // The text of a PDF as pdftotext reads it.
    static QString testoPdf(const QString& File);
    // Empties the property-documents folder.
    void svuotaDocumenti() const;
    // A value of the rates table (a row of the municipality and record type).
    QString valore(const QString& Comune, const QString& Tipo, const QString& Colonna, const QString& Condizione = QString());
    int righe(const QString& Comune, const QString& Tipo);
    void exec(const QString& Sql);

    QTemporaryDir dir;
    QString xml_;
};

} // namespace qrvtest
