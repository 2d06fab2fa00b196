#include "database/resinfo.h"
#include "database/resinfo_tabelle.h"

#include <QHash>
#include <QSet>
#include <array>
#include <optional>
#include <vector>

#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "database/deffiles.h"
#include "database/sqlparametri.h"
#include "database/unidb.h"
#include "platform/encoding.h"

namespace {

// The database's file tables.
class TFonteTabelle : public TFonteDefinizioni {
public:
    bool Esiste(const QString& NomeFile) override
    {
        // in a span, asked with its text, which a reader asks next
        if (!giaLetta(NomeFile) && inLettura())
            return TestiSeEsistono({NomeFile}).front().has_value();
        return esiste(NomeFile);
    }
    QString Testo(const QString& NomeFile) override
    {
        if (!giaLetta(NomeFile) && inLettura())
            return TestiSeEsistono({NomeFile}).front().value_or(QString());
        return testo(NomeFile);
    }
    QString NomeTabella(const QString& NomeFile) override { return GetNomeFileTabella(NomeFile); }

    // A batch asks for the same few files at every return (a section's
    // layout, an external index and its description), each tens of
    // kilobytes. A stored file's text changes only with a later stamp (the
    // program stores a file only when its stamp is newer than the stored
    // one), so the stamp is asked and the text read only when it is not the
    // one it was read with, through the same connection. A file stored
    // without a stamp is read every time.
    bool TestoSeEsiste(const QString& NomeFile, QString& Testo) override
    {
        std::vector<std::optional<QString>> testi = TestiSeEsistono({NomeFile});
        if (!testi.front())
            return false;
        Testo = std::move(*testi.front());
        return true;
    }
    // In a span (TLetturaDefinizioni), the files not answered yet in it are
    // asked, and every answer is kept for the span. A span's first question
    // also asks, in the same statement, the files the last span that began
    // with the same question went on to ask (an opening of the same section
    // asks the same files, one statement after another, each a round trip
    // to a server): their answers are then the span's, as of its first
    // question, as any answer of a span is.
    std::vector<std::optional<QString>> TestiSeEsistono(const QStringList& NomiFile) override
    {
        if (!inLettura())
            return chiedi(NomiFile);
        std::vector<std::optional<QString>> testi(size_t(NomiFile.size()));
        QStringList daChiedere;
        for (const QString& n : NomiFile)
            if (!lettura_.contains(n.toLower()) && !daChiedere.contains(n, Qt::CaseInsensitive))
                daChiedere << n;
        if (primaDomanda_.isNull()) {
            primaDomanda_ = NomiFile.join(QLatin1Char('\n')).toLower();
            for (const TSeguito& s : seguiti_)
                if (s.prima == primaDomanda_) {
                    for (const QString& n : s.poi)
                        if (!lettura_.contains(n) && !daChiedere.contains(n, Qt::CaseInsensitive) && !giaLetta(n))
                            daChiedere << n;
                    break;
                }
        }
        for (const QString& n : daChiedere)
            if (!chiestiLettura_.contains(n, Qt::CaseInsensitive))
                chiestiLettura_ << n.toLower();
        if (!daChiedere.isEmpty()) {
            std::vector<std::optional<QString>> chiesti = chiedi(daChiedere);
            for (qsizetype i = 0; i < daChiedere.size(); ++i)
                lettura_.insert(daChiedere[i].toLower(), std::move(chiesti[size_t(i)]));
        }
        for (qsizetype i = 0; i < NomiFile.size(); ++i)
            testi[size_t(i)] = lettura_.value(NomiFile[i].toLower());
        return testi;
    }

    void ApriLettura()
    {
        if (profondita_++ == 0)
            iniziaLettura();
    }
    void ChiudiLettura()
    {
        if (--profondita_ != 0)
            return;
        // what this span asked after its first question, for the next span
        // that begins with the same
        if (!primaDomanda_.isNull()) {
            TSeguito* s = nullptr;
            for (TSeguito& t : seguiti_)
                if (t.prima == primaDomanda_)
                    s = &t;
            if (!s)
                s = &seguiti_[turnoSeguiti_++ % seguiti_.size()];
            s->prima = primaDomanda_;
            s->poi = chiestiLettura_;
        }
        iniziaLettura();
    }
    bool LetturaAperta() const { return profondita_ > 0; }

private:
    // What a file's name tells, worked out once for the few names a batch
    // asks for at every return: its file table and its lower-case name (the
    // table's key).
    struct TNomeFile {
        QString file;
        QString tabella;
        QString nome;
    };
    TNomeFile nomeFile(const QString& NomeFile)
    {
        for (const TNomeFile& n : nomiFile_)
            if (!n.file.isNull() && n.file == NomeFile)
                return n;
        TNomeFile& n = nomiFile_[turnoNomiFile_++ % nomiFile_.size()];
        n = {NomeFile, GetNomeFileTabella(NomeFile), NomeFile.toLower()};
        return n;
    }
    // Whether the file's table was read whole by Leggi (a list's load).
    bool giaLetta(const QString& NomeFile)
    {
        const QString tabella = nomeFile(NomeFile).tabella;
        return letti_.contains(tabella) || nomi_.contains(tabella);
    }
    // Whether the file is stored, and its text, asked one at a time.
    bool esiste(const QString& NomeFile) const
    {
        const QString tabella = GetNomeFileTabella(NomeFile);
        if (const auto it = letti_.constFind(tabella); it != letti_.constEnd())
            return it->contains(NomeFile.toLower());
        if (const auto it = nomi_.constFind(tabella); it != nomi_.constEnd())
            return it->contains(NomeFile.toLower());
        return EsisteFileTabella(NomeFile);
    }
    QString testo(const QString& NomeFile) const
    {
        if (const auto it = letti_.constFind(GetNomeFileTabella(NomeFile)); it != letti_.constEnd())
            return it->value(NomeFile.toLower());
        QString t;
        GetTestoFileTabella(NomeFile, t);
        return t;
    }

    // Whether a span's answers may serve now: the same connection, and no
    // row or structure changed by this process since they were given (a
    // file this process stored, a table it made); otherwise they are let go.
    bool inLettura()
    {
        if (profondita_ == 0)
            return false;
        TUniDB* db = GetUniDB();
        const quint64 connessione = db ? db->NumeroConnessione() : 0;
        const quint64 dati = qrv::DbConnection::dataGeneration(), schema = qrv::DbConnection::schemaGeneration();
        if (connessione != connessioneLettura_ || dati != datiLettura_ || schema != schemaLettura_) {
            lettura_.clear();
            connessioneLettura_ = connessione;
            datiLettura_ = dati;
            schemaLettura_ = schema;
        }
        return true;
    }

    // The stamps of all the files in one statement (an external section's
    // index and description are asked together at every return).
    std::vector<std::optional<QString>> chiedi(const QStringList& NomiFile)
    {
        TUniDB* db = GetUniDB();
        const auto unoAllaVolta = [this, &NomiFile] {
            std::vector<std::optional<QString>> testi;
            for (const QString& n : NomiFile)
                testi.push_back(esiste(n) ? std::optional<QString>(testo(n)) : std::nullopt);
            return testi;
        };
        if (!db || !db->Connesso() || NomiFile.isEmpty())
            return unoAllaVolta();
        QStringList nomi, tabelle;
        for (const QString& n : NomiFile) {
            TNomeFile f = nomeFile(n);
            if (letti_.contains(f.tabella) || nomi_.contains(f.tabella))
                return unoAllaVolta();
            nomi << std::move(f.nome);
            tabelle << std::move(f.tabella);
        }
        // per file: whether it is stored, and its stamp
        std::vector<std::pair<bool, QString>> stamps(size_t(nomi.size()));
        try {
            std::vector<QVariant> valori;
            QString& sql = selectStamp_[tabelle.size() == 1 ? tabelle.front() : tabelle.join(QLatin1Char(' '))];
            if (sql.isEmpty()) {
                QStringList parti;
                for (qsizetype i = 0; i < tabelle.size(); ++i)
                    parti << (nomi.size() == 1 ? QStringLiteral("select ultmod from ")
                                               : QStringLiteral("select %1, ultmod from ").arg(i))
                                 + tabelle[i] + QStringLiteral(" where key1 = ?");
                sql = parti.join(QStringLiteral(" union all "));
            }
            for (const QString& n : nomi)
                valori.emplace_back(n);
            db->runRighe(TestoSQLParametri(sql), valori, [&](size_t, const qrv::Row& r) {
                const size_t i = nomi.size() == 1 ? 0 : size_t(r.empty() ? -1 : r.front().toInt());
                if (i < stamps.size())
                    stamps[i] = {true, r.size() < 1 ? QString() : r.back().toString()};
                return true;
            });
        } catch (...) {
            // asked as before, which tells what fails
            return unoAllaVolta();
        }
        std::vector<std::optional<QString>> testi(stamps.size());
        const quint64 connessione = db->NumeroConnessione();
        for (size_t i = 0; i < stamps.size(); ++i) {
            const QString& nome = nomi[qsizetype(i)];
            const QString& tabella = tabelle[qsizetype(i)];
            const auto& [presente, stamp] = stamps[i];
            if (!presente) {
                tenuti_.remove(nome);
                continue;
            }
            if (const auto it = tenuti_.constFind(nome); it != tenuti_.constEnd() && !stamp.isEmpty()
                                                          && it->connessione == connessione && it->tabella == tabella
                                                          && it->stamp == stamp) {
                testi[i] = it->testo;
                continue;
            }
            QString letto;
            GetTestoFileTabella(nome, letto);
            if (!stamp.isEmpty()) {
                if (tenuti_.size() >= kTestiTenuti)
                    tenuti_.clear();
                tenuti_.insert(nome, {connessione, tabella, stamp, letto});
            }
            testi[i] = std::move(letto);
        }
        return testi;
    }

public:
    // Reads every file of the tables Testi at once, and the names of the
    // files of the tables Nomi, and answers from them until Dimentica:
    // loading the list asks for each description's text and whether each
    // layout is there, one statement each otherwise. A table that cannot be
    // read is asked file by file.
    void Leggi(const QStringList& Testi, const QStringList& Nomi)
    {
        for (const QString& tabella : Testi) {
            TUniQuery* q = EseguiQuery(QStringLiteral("select * from ") + tabella, false, QString(), false);
            if (!q)
                continue;
            QHash<QString, QString>& letti = letti_[tabella];
            TField* chiave = q->FieldByName(QStringLiteral("key1"));
            TField* testo = q->FieldByName(QStringLiteral("testofile"));
            TField* dati = q->FindField(QStringLiteral("datifile"));
            for (q->First(); !q->Eof(); q->Next()) {
                QString t = testo->AsString();
                // a text file kept as bytes reads as its text, as GetTestoFileTabella gives it
                if (t.isEmpty() && dati && !dati->IsNull())
                    t = qrv::fromCp1252(dati->Value().toByteArray());
                letti.insert(chiave->AsString().toLower(), t);
            }
            ChiudiQuery(q);
        }
        for (const QString& tabella : Nomi) {
            TUniQuery* q = EseguiQuery(QStringLiteral("select key1 from ") + tabella, false, QString(), false);
            if (!q)
                continue;
            QSet<QString>& nomi = nomi_[tabella];
            TField* chiave = q->FieldByName(QStringLiteral("key1"));
            for (q->First(); !q->Eof(); q->Next())
                nomi.insert(chiave->AsString().toLower());
            ChiudiQuery(q);
        }
    }
    void Dimentica()
    {
        letti_.clear();
        nomi_.clear();
    }

private:
    struct TTestoTenuto {
        quint64 connessione = 0;
        QString tabella;
        QString stamp;
        QString testo;
    };
    static constexpr qsizetype kTestiTenuti = 64;
    void iniziaLettura()
    {
        lettura_.clear();
        primaDomanda_ = QString();
        chiestiLettura_.clear();
    }
    // The files a span asked, after the first question it began with.
    struct TSeguito {
        QString prima;    // the first question's lower-case names, one a line
        QStringList poi;  // every file the span asked, lower-case
    };
    std::array<TSeguito, 16> seguiti_;
    unsigned turnoSeguiti_ = 0;
    QString primaDomanda_;                               // the span's, null until asked
    QStringList chiestiLettura_;                         // what the span asked
    int profondita_ = 0;                                 // spans open
    QHash<QString, std::optional<QString>> lettura_;     // the span's answers by lower-case name
    quint64 connessioneLettura_ = 0, datiLettura_ = 0, schemaLettura_ = 0;
    QHash<QString, TTestoTenuto> tenuti_;            // lower-case name -> the text last read
    QHash<QString, QString> selectStamp_;            // tables asked, by a space -> the select of the files' stamps
    std::array<TNomeFile, 8> nomiFile_;
    unsigned turnoNomiFile_ = 0;
    QHash<QString, QHash<QString, QString>> letti_;  // table -> lower-case name -> text
    QHash<QString, QSet<QString>> nomi_;             // table -> lower-case names
};

TFonteTabelle& fonteTabelle()
{
    static TFonteTabelle tabelle;
    return tabelle;
}

} // namespace

TFonteDefinizioni& FonteFileTabelle() { return fonteTabelle(); }
void LeggiFileTabelle(const QStringList& Testi, const QStringList& Nomi) { fonteTabelle().Leggi(Testi, Nomi); }
void DimenticaFileTabelle() { fonteTabelle().Dimentica(); }

TLetturaDefinizioni::TLetturaDefinizioni() { fonteTabelle().ApriLettura(); }
TLetturaDefinizioni::~TLetturaDefinizioni() { fonteTabelle().ChiudiLettura(); }
bool TLetturaDefinizioni::Attiva() { return fonteTabelle().LetturaAperta(); }
