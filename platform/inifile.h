#pragma once
// An INI text held in memory: sections and keys compare without regard to
// case, order and comment lines are kept, values are the text after the first
// '=' (backslashes and quotes are plain characters). Files are read as UTF-8
// (Windows-1252 when they are not valid UTF-8) and saved atomically as UTF-8.

#include <QAnyStringView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TMemIniFile {
public:
    // An empty file named FileName; call Load() to read it.
    explicit TMemIniFile(const QString& FileName = QString());

    const QString& FileName() const { return fileName_; }
    // Reads the file; a missing file leaves the object empty and is not a failure.
    bool Load();
    // Writes the whole text to FileName; false when it could not be saved.
    bool UpdateFile();
    // The same, unless the file holds these very bytes already: a write
    // waits for the disk, and a file rewritten at every start unchanged is
    // worth a read instead.
    bool UpdateFileIfChanged();

    void SetText(const QString& Testo);
    QString GetText() const;

    QString ReadString(QAnyStringView Section, QAnyStringView Ident, const QString& Default) const;
    // Changes with every change of the text (read, written, cleared): what
    // was worked out from the text at one revision holds while it lasts.
    quint64 Revisione() const { return revisione_; }
    int ReadInteger(QAnyStringView Section, QAnyStringView Ident, int Default) const;
    // "0" is false, any other integer true; anything else gives Default.
    bool ReadBool(QAnyStringView Section, QAnyStringView Ident, bool Default) const;
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    void WriteBool(const QString& Section, const QString& Ident, bool Value);  // "1" or "0"

    bool SectionExists(QAnyStringView Section) const;
    bool ValueExists(QAnyStringView Section, QAnyStringView Ident) const;
    QStringList ReadSections() const;
    QStringList ReadSection(QAnyStringView Section) const;  // the keys, in order
    void EraseSection(const QString& Section);
    void DeleteKey(QAnyStringView Section, QAnyStringView Ident);
    void Clear();

    // The position, in the order ReadSections gives, of the first section of
    // a name; -1 when there is none.
    int IndexOfSection(QAnyStringView Section) const;
    // A key's value, or nothing when the section or the key is missing: one
    // look-up answers both whether it is there and what it holds. The view
    // is valid until the object next changes.
    std::optional<QStringView> FindValue(QAnyStringView Section, QAnyStringView Ident) const;
    // The same in the section at a position (as IndexOfSection gives it).
    std::optional<QStringView> FindValueAt(int SectionIndex, QAnyStringView Ident) const;
    // A value read as ReadInteger reads it: decimal, or hexadecimal after "$"
    // or "0x"; Default when it is no number.
    static int ValueToInteger(QStringView Value, int Default);

private:
    // A line: its key, a position in chiavi_ (-1 for comments and blank
    // lines), and its value (the whole line when there is no key): the span
    // [inizio, inizio + lunghezza) of testo_, or, for a value written since
    // the text was read (lunghezza -1), the string scritti_[inizio].
    struct Riga {
        qsizetype inizio = 0;
        qint32 lunghezza = 0;
        qint32 chiave = -1;
    };
    // A section's lines are righe_[inizio, fine).
    struct Sezione {
        QString nome;
        qsizetype inizio = 0;
        qsizetype fine = 0;
    };
    Sezione* trova(QAnyStringView nome);
    const Sezione* trova(QAnyStringView nome) const;
    const Riga* trovaRiga(const Sezione& s, QAnyStringView chiave) const;
    QStringView valore(const Riga& r) const;
    void scrivi(Riga& r, const QString& valore);
    Sezione& aggiungiSezione(const QString& nome);
    // Moves the sections after the one at a position by a number of lines.
    void sposta(size_t dopo, qsizetype righe);
    void indicizza();

    QString fileName_;
    // The text the object was read from: its lines point into it rather than
    // holding copies of its parts.
    QString testo_;
    std::vector<QString> chiavi_;   // every key, once for each way it is written
    std::vector<qint64> hashChiavi_;  // each key's hash without regard to case (-1: not ASCII)
    std::vector<QString> scritti_;  // the values written since the text was read
    // Every line in the text's order: those before the first section, then
    // each section's. One vector for the whole text rather than one per
    // section: a description has hundreds of sections of a few lines each.
    std::vector<Riga> righe_;
    std::vector<Sezione> sezioni_;
    // The first section of each name, by its case-folded name: a description
    // has hundreds of sections, and each is looked up by name many times.
    QHash<QString, qsizetype> indice_;
    quint64 revisione_ = 0;
    void cambiato();
};
