#pragma once
// The rows of the register of filing files as its window shows and corrects
// them: read for this product, compared with what was read, and written
// back. Only what the user changed is written: a column another workstation
// changed meanwhile, in the same row or in another one, keeps its value.

#include <QDate>
#include <QString>
#include <QVector>

struct TRigaRegistroTelematici {
    QString Key1;
    int Key2 = 0;
    QString NomeFile;
    QString Intermediario;
    QString DataCreazione;
    QString StatoControllo;
    QString DataInvio;
    QString DataRicevuta;
    QString Protocollo;
    QString Esito;
    bool operator==(const TRigaRegistroTelematici&) const = default;
};

// The control states a user may choose, and the one the sending suite's
// export adds when the suite is installed.
QStringList StatiControlloRegistro(bool ConSuite);
// The outcomes of a sending a user may choose.
QStringList EsitiRegistro();

// The earliest date the sending and receipt columns accept.
QDate DataMinimaRegistro();
// Whether a typed date is accepted: empty (no date), or a date dd/mm/yyyy
// not before DataMinimaRegistro(). A text that is no date is refused: the
// register's dates are read back as dates.
bool DataRegistroAccettabile(const QString& Testo);
// The accepted text as stored: dd/mm/yyyy ("5/6/2025" -> "05/06/2025"), or empty.
QString DataRegistroNormalizzata(const QString& Testo);

// The rows of this product (key1 the product code, in any case), in the
// order of their numbers. False, with nothing read, when the register
// cannot be read (the reason has been shown).
bool LeggiRegistroTelematici(QVector<TRigaRegistroTelematici>& Righe);

// The columns of the register a row's field is written to, by the field's
// position after the two keys: nomefile, intermed, dtcreazion, stcontroll,
// dtinvio, dtricevuta, protocollo, stato.
QStringList ColonneRegistroTelematici();

// Writes back the changes: each row of Modificate is compared with the row
// of Lette with the same keys, and only its changed columns are written (an
// emptied value as null). A row another workstation removed is named with
// "Record non trovato:" and the others go on. Gives the number of rows
// written, -1 when the register cannot be written at all.
int SalvaRegistroTelematici(const QVector<TRigaRegistroTelematici>& Lette,
                            const QVector<TRigaRegistroTelematici>& Modificate);
