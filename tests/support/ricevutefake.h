#pragma once
// Receipt files of the Agency made up for the tests and the fuzz corpus: a
// supply record and one record per return, of either length (2502 or 2002
// bytes), with the fields where the program reads them and blanks elsewhere.
// Every record ends with CR LF. No real taxpayer is in them.

#include <QByteArray>
#include <QList>
#include <QString>

namespace qrvtest {

struct TRitornoFinto {
    QString CodiceFiscale;           // up to 16 characters
    QString Esito = "R";             // "R" accepted, "Q" rejected
    QString Protocollo = "25061012000123456";
    QString Progressivo = "000001";
    QString Nominativo;
};

struct TRicevutaFinta {
    int Lunghezza = 2502;
    QString Protocollo = "25061012000100001";
    QString Esito = "P";             // "P" accepted, "Z" rejected
    QString Fornitura = "RSC25";
    QString DataInvio = "20250610";  // yyyymmdd
    QString OraInvio = "1200";       // hhmm
    QString DataRicevuta = "20250611";
    QString NomeFile;
    QList<TRitornoFinto> Ritorni;
};

QByteArray CreaRicevutaFinta(const TRicevutaFinta& Ricevuta);

} // namespace qrvtest
