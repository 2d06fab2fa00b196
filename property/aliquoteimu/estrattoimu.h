#pragma once
// The IMU rates extract of the municipal rates service: its download into an
// XML file and its load into an in-memory copy of the rates table. The
// extract holds, per municipality, the municipality itself, its rates, its
// deductions and its documents; the load turns them into rows of record type
// C, A, D and P (see the table's description, ici-2025-aliquote-imu.res).

#include <QString>
#include <QVariant>
#include <QXmlStreamAttributes>
#include <functional>
#include <vector>

class QIODevice;
class TWaitForm;
namespace qrv {
class TDataSet;
}

// The name of the shared rates table.
inline const QString NomeTabellaAliquoteImu = QStringLiteral("ici_2025_aliquote_imu");
// The members of the complete extract's archive.
inline const QString MembroEstrattoCompleto = QStringLiteral("EstrattoImuCompleto.2025.xml");
inline const QString MembroEstrattoParziale = QStringLiteral("EstrattoImuParziale.2025.xml");

// A date of the extract ("31/12/2024 10:15:00") as the table keeps it: the
// text up to the first blank when it is a date dd/mm/yyyy of the years 2000
// to 2050, otherwise empty.
QString NormalizzaDataEstratto(const QString& Testo);

// Asks the service for the extract of the municipalities Comuni (cadastral
// codes separated by commas) and leaves it in NomeFile, which must not exist
// yet: one code asks for that municipality's extract, any other list for the
// complete extract (a ZIP, kept beside NomeFile with the extension ".zip").
// The service's own error answers are shown; false when NomeFile does not
// hold an extract. WaitForm (may be null) shows the transfer on line 7.
bool ScaricaFileXML(const QString& NomeFile, const QString& Username, const QString& Password, const QString& Anno,
                    const QString& Province, const QString& Comuni, TWaitForm* WaitForm);

// Appends to Tabella (open, with the columns of the rates table) the rows of
// the municipalities of the extract in NomeFile whose cadastral code is one
// of Comuni (codes separated by commas, each matched whole). QComuni is an
// open dataset over the municipality table with key1, comune and prov.
// True when every selected municipality was loaded or the extract is empty;
// rows appended before a failure stay. WaitForm (may be null) counts the
// municipalities on line 4.
bool CaricaFileXML(const QString& NomeFile, qrv::TDataSet* Tabella, qrv::TDataSet* QComuni, const QString& Comuni,
                   TWaitForm* WaitForm);

// As CaricaFileXML, handing the rows over one municipality at a time, so that
// the complete extract never sits in Tabella whole: after the rows of each
// chosen municipality are appended, Comune receives its code, its 1-based
// number among the chosen municipalities of the file and how many of them
// the file holds; it may empty Tabella, and stops the load by returning
// false (the result is then false, with no message of the load's own).
using TComuneCaricato = std::function<bool(const QString& Codice, int Numero, int Totale)>;
bool CaricaFileXMLPerComune(const QString& NomeFile, qrv::TDataSet* Tabella, qrv::TDataSet* QComuni,
                            const QString& Comuni, TWaitForm* WaitForm, const TComuneCaricato& Comune);

// As CaricaFileXMLPerComune, but the rows of each chosen municipality are
// handed to Comune instead of being appended to Tabella: each one value per
// field of Tabella, in the fields' order, as Tabella would hold it once
// appended (Tabella only converts them, and is left without rows of them).
using TRigheComuneCaricato = std::function<bool(const QString& Codice, int Numero, int Totale, std::vector<std::vector<QVariant>>& Righe)>;
bool CaricaRigheXMLPerComune(const QString& NomeFile, qrv::TDataSet* Tabella, qrv::TDataSet* QComuni,
                             const QString& Comuni, TWaitForm* WaitForm, const TRigheComuneCaricato& Comune);

// One municipality of an extract as read: its 0-based position among the
// municipality elements, its code, and the attributes of its element, of its
// statistics (empty without "dati/statistici") and of each of its rates,
// deductions and documents, in the extract's order.
struct TComuneEstratto {
    int Posizione = 0;
    QString Codice;
    QXmlStreamAttributes Attributi;
    QXmlStreamAttributes Statistici;
    std::vector<QXmlStreamAttributes> Aliquote;
    std::vector<QXmlStreamAttributes> Detrazioni;
    std::vector<QXmlStreamAttributes> Documenti;
};

// Reads an extract from Origine one municipality at a time, so that the
// complete extract never sits in memory whole: Scegli says from the code
// whether a municipality is wanted (the others are passed over), Comune
// receives each wanted one and stops the reading by returning false. False
// when Comune stopped it or the document is not well-formed (Errore then
// says where); Comune may have received municipalities before such a fault.
bool LeggiEstrattoImu(QIODevice& Origine, const std::function<bool(const QString&)>& Scegli,
                      const std::function<bool(const TComuneEstratto&)>& Comune, QString& Errore);
