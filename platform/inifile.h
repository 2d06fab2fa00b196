#pragma once
// An INI text held in memory: sections and keys compare without regard to
// case, order and comment lines are kept, values are the text after the first
// '=' (backslashes and quotes are plain characters). Files are read as UTF-8
// (Windows-1252 when they are not valid UTF-8) and saved atomically as UTF-8.

#include <QHash>
#include <QString>
#include <QStringList>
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

    void SetText(const QString& Testo);
    QString GetText() const;

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    // "0" is false, any other integer true; anything else gives Default.
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    void WriteBool(const QString& Section, const QString& Ident, bool Value);  // "1" or "0"

    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& Section) const;  // the keys, in order
    void EraseSection(const QString& Section);
    void DeleteKey(const QString& Section, const QString& Ident);
    void Clear();

private:
    struct Riga {
        QString chiave;  // empty for comments and blank lines
        QString valore;  // the value, or the whole line when there is no key
    };
    struct Sezione {
        QString nome;
        std::vector<Riga> righe;
    };
    Sezione* trova(const QString& nome);
    const Sezione* trova(const QString& nome) const;
    static const Riga* trovaRiga(const Sezione& s, const QString& chiave);
    Sezione& aggiungiSezione(const QString& nome);
    void indicizza();

    QString fileName_;
    std::vector<Riga> intestazione_;  // lines before the first section
    std::vector<Sezione> sezioni_;
    // The first section of each name, by its case-folded name: a description
    // has hundreds of sections, and each is looked up by name many times.
    QHash<QString, qsizetype> indice_;
};
