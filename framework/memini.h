#pragma once
// Memory INI files: an INI text held in memory, read and written by section
// and key without regard to case, saved to its file only when asked. The
// definition index, the resource descriptions, the disk settings and the
// shared files of the installation are all handled through it.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TMemIniFile {
public:
    // A missing file gives an empty object that creates the file when saved.
    explicit TMemIniFile(const QString& FileName = QString());

    const QString& FileName() const { return FFileName; }
    void Rename(const QString& FileName, bool Reload);

    // Sections in file order; a name that occurs twice is listed twice, and
    // reads and writes go to its first occurrence.
    QStringList ReadSections() const;
    // Names of the keys of a section, in order.
    QStringList ReadSection(const QString& Section) const;
    // The lines of a section as "name=value" (lines without '=' as they stand).
    QStringList ReadSectionValues(const QString& Section) const;
    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // Integers in decimal (or $hex); anything else gives the default.
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    // Booleans are integers: 0 false, any other number true; a text that is
    // no number gives the default.
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;

    // Writing a key of a missing section adds the section at the end.
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    void WriteBool(const QString& Section, const QString& Ident, bool Value);  // "1" / "0"

    void EraseSection(const QString& Section);
    void DeleteKey(const QString& Section, const QString& Ident);
    void Clear();

    // The whole content as lines, and its replacement by lines of text.
    QStringList GetStrings() const;
    void SetStrings(const QStringList& Lines);
    QString Text() const;
    void SetText(const QString& Text);

    // Reads the file again (a missing file leaves the object empty).
    bool Load();
    // Writes the whole content to the file; throws on failure.
    void UpdateFile() const;

    // Decodes file bytes: UTF-8 when they are valid UTF-8 (a byte-order mark
    // is dropped), otherwise Windows-1252.
    static QString DecodeBytes(const QByteArray& bytes);

private:
    struct Line {
        QString name;   // key name; empty for a raw line
        QString value;  // value, or the whole raw line
        bool raw = false;
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
    };
    Section* find(const QString& name);
    const Section* find(const QString& name) const;
    Line* findKey(Section& s, const QString& ident);
    const Line* findKey(const Section& s, const QString& ident) const;

    QString FFileName;
    std::vector<Section> FSections;
};

// Opens a shared text file of the installation as a memory INI object, after
// waiting while another program holds it; the caller owns the object.
// Nothing (nullptr) when the file stays in use or on failure (reported).
std::unique_ptr<TMemIniFile> OpenMemIniFile(const QString& FileName);
// Saves the object to its file. Nothing counts as saved.
bool UpdateMemIniFile(const TMemIniFile* Ini);
// Replaces the object's whole content with the lines of a text.
void SetMemIniFile(TMemIniFile* MemIni, const QString& Testo);
