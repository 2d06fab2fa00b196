#pragma once
// Read access to the management program's Firebird archives: one connection
// object opens one archive at a time, runs queries on it and hands out the
// rows, all fetched at once, so that the archive is free again as soon as a
// query ends. The Firebird client library is opened when first needed (no
// start loads it); a file path with no server is opened by the embedded
// engine, a server name reaches that server. The archive's user and
// password are the caller's (asked or configured), never a constant here.
//
// A build without the Firebird headers, or an installation without the
// client library, answers every connection with the text of
// TestoArchiviFirebirdNonDisponibili().

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <memory>

// The user and password an archive is opened with.
struct TCredenzialiArchivio {
    QString Utente;
    QString Password;
};

// The rows of one query. Column names in lower case; values as QString
// (texts and scaled numbers, as exact decimal text), qlonglong, double,
// QDate, QDateTime, QTime or bool; a null is an invalid QVariant.
class TQueryFirebird {
public:
    QStringList Colonne;
    QVector<QVector<QVariant>> Righe;

    int RecordCount() const { return int(Righe.size()); }
    bool Eof() const { return Riga >= Righe.size(); }
    void First() { Riga = 0; }
    void Next() { ++Riga; }
    int RecNo() const { return int(Riga) + 1; }
    // The column's index, -1 when the query has none of that name (any case).
    int IndiceCampo(const QString& Nome) const;
    // The current row's value of a column by index (invalid past the end).
    QVariant Valore(int Indice) const;

private:
    qsizetype Riga = 0;
};

namespace qrv {
class LibreriaDinamica;
}

// A text of the archive from its bytes: UTF-8 when it reads as such, else
// the Windows code page the older archives were written in (every byte is
// a character there).
QString TestoArchivio(const QByteArray& Byte);

// The text every connection answers when the archives cannot be read here.
QString TestoArchiviFirebirdNonDisponibili();
// The client library as the program opens it (tests name another file
// through it); null in a build without the Firebird headers.
qrv::LibreriaDinamica* LibreriaClientFirebird();
// True when this build can reach the client library (opening it if needed);
// otherwise the reason in Motivo.
bool ArchiviFirebirdDisponibili(QString* Motivo = nullptr);

class TFirebird {
public:
    TFirebird();
    ~TFirebird();
    TFirebird(const TFirebird&) = delete;
    TFirebird& operator=(const TFirebird&) = delete;

    // Opens Database (a file path) on Server (empty: the local engine). An
    // earlier connection is closed first. False on failure, reported under
    // "TFirebird.Connetti" unless Silenzioso; the reason stays in
    // UltimoErrore().
    bool Connetti(const QString& Server, const QString& Database, const TCredenzialiArchivio& Credenziali,
                  bool Silenzioso = false);
    void Disconnetti();
    bool Connesso() const;
    // The engine's reason for the last failure, in one line.
    QString UltimoErrore() const;

    // Runs a select and fetches all its rows; Parametri fill its "?" in
    // order (a null QVariant is a null). Null on failure (reported under
    // "TFirebird.EseguiQuery" unless Silenzioso) and while not connected.
    TQueryFirebird* EseguiQuery(const QString& SQL, bool Silenzioso, const QVariantList& Parametri = {});
    static void ChiudiQuery(TQueryFirebird*& Query);
    // True when the table can be read (an empty table too). The name must be
    // a plain name: any other is refused without a statement.
    bool EsisteTabella(const QString& NomeTabella, bool Silenzioso);

    // A statement that writes (or defines), in a transaction of its own.
    bool EseguiSQL(const QString& SQL, const QVariantList& Parametri = {}, bool Silenzioso = false);
    // Creates an empty archive file and leaves it closed: the tests make
    // their archives with it. Its writes are not forced to the disk.
    bool CreaArchivio(const QString& Database, const TCredenzialiArchivio& Credenziali, bool Silenzioso = false);

    // The current row's value of a field, Default when the query or the
    // field is missing or the value is null.
    static QVariant GetValoreCampo(const TQueryFirebird* Query, const QString& NomeCampo, const QVariant& Default);
    // The same as a date "yyyymmdd": a date value, or a text that reads as a
    // date (dd/mm/yyyy, ddmmyyyy...); empty text when the field exists but
    // holds no valid date; Default when the field is missing.
    static QVariant GetValoreCampoData(const TQueryFirebird* Query, const QString& NomeCampo, const QVariant& Default);

private:
    struct Stato;
    std::unique_ptr<Stato> s_;
};
