#include "framework/memini.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "framework/messages.h"
#include "framework/services.h"
#include "platform/encoding.h"

TMemIniFile::TMemIniFile(const QString& FileName) : FFileName(FileName)
{
    if (!FFileName.isEmpty())
        Load();
}

void TMemIniFile::Rename(const QString& FileName, bool Reload)
{
    FFileName = FileName;
    if (Reload)
        Load();
}

QString TMemIniFile::DecodeBytes(const QByteArray& bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(b);
    if (!utf8.hasError())
        return s;
    return qrv::fromCp1252(b);
}

bool TMemIniFile::Load()
{
    FSections.clear();
    QFile f(FFileName);
    if (FFileName.isEmpty() || !f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    SetText(DecodeBytes(f.readAll()));
    return true;
}

void TMemIniFile::UpdateFile() const
{
    QSaveFile f(FFileName);
    if (!f.open(QIODevice::WriteOnly))
        throw qrv::EFileCreateError(QStringLiteral("Impossibile creare il file %1: %2").arg(FFileName, f.errorString()));
    QString text = GetStrings().join(QStringLiteral("\r\n"));
    if (!text.isEmpty())
        text += QStringLiteral("\r\n");
    f.write(text.toUtf8());
    if (!f.commit())
        throw qrv::EFileCreateError(QStringLiteral("Impossibile scrivere il file %1: %2").arg(FFileName, f.errorString()));
}

TMemIniFile::Section* TMemIniFile::find(const QString& name)
{
    for (auto& s : FSections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const TMemIniFile::Section* TMemIniFile::find(const QString& name) const
{
    return const_cast<TMemIniFile*>(this)->find(name);
}

TMemIniFile::Line* TMemIniFile::findKey(Section& s, const QString& ident)
{
    for (auto& l : s.lines)
        if (!l.raw && l.name.compare(ident, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

const TMemIniFile::Line* TMemIniFile::findKey(const Section& s, const QString& ident) const
{
    return const_cast<TMemIniFile*>(this)->findKey(const_cast<Section&>(s), ident);
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList r;
    r.reserve(int(FSections.size()));
    for (const auto& s : FSections)
        r << s.name;
    return r;
}

QStringList TMemIniFile::ReadSection(const QString& Section) const
{
    QStringList r;
    if (const auto* s = find(Section))
        for (const auto& l : s->lines)
            if (!l.raw)
                r << l.name;
    return r;
}

QStringList TMemIniFile::ReadSectionValues(const QString& Section) const
{
    QStringList r;
    if (const auto* s = find(Section))
        for (const auto& l : s->lines)
            r << (l.raw ? l.value : l.name + QLatin1Char('=') + l.value);
    return r;
}

bool TMemIniFile::SectionExists(const QString& Section) const
{
    return find(Section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    const auto* s = find(Section);
    return s && findKey(*s, Ident);
}

QString TMemIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    if (const auto* s = find(Section))
        if (const auto* l = findKey(*s, Ident))
            return l->value;
    return Default;
}

int TMemIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    QString v = ReadString(Section, Ident, QString()).trimmed();
    if (v.isEmpty())
        return Default;
    bool ok = false;
    int n = 0;
    if (v.startsWith(QLatin1Char('$')))
        n = v.mid(1).toInt(&ok, 16);
    else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = v.mid(2).toInt(&ok, 16);
    else
        n = v.toInt(&ok, 10);
    return ok ? n : Default;
}

bool TMemIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    auto* s = find(Section);
    if (!s) {
        FSections.push_back({Section, {}});
        s = &FSections.back();
    }
    if (auto* l = findKey(*s, Ident))
        l->value = Value;
    else
        s->lines.push_back({Ident, Value, false});
}

void TMemIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TMemIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMemIniFile::EraseSection(const QString& Section)
{
    for (auto it = FSections.begin(); it != FSections.end(); ++it)
        if (it->name.compare(Section, Qt::CaseInsensitive) == 0) {
            FSections.erase(it);
            return;
        }
}

void TMemIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    if (auto* s = find(Section))
        for (auto it = s->lines.begin(); it != s->lines.end(); ++it)
            if (!it->raw && it->name.compare(Ident, Qt::CaseInsensitive) == 0) {
                s->lines.erase(it);
                return;
            }
}

void TMemIniFile::Clear()
{
    FSections.clear();
}

QStringList TMemIniFile::GetStrings() const
{
    QStringList r;
    for (size_t i = 0; i < FSections.size(); ++i) {
        const auto& s = FSections[i];
        r << QLatin1Char('[') + s.name + QLatin1Char(']');
        for (const auto& l : s.lines)
            r << (l.raw ? l.value : l.name + QLatin1Char('=') + l.value);
        if (i + 1 < FSections.size())
            r << QString();
    }
    return r;
}

void TMemIniFile::SetStrings(const QStringList& Lines)
{
    FSections.clear();
    Section* cur = nullptr;
    for (const QString& raw : Lines) {
        const QString s = raw.trimmed();
        if (s.isEmpty() || s.startsWith(QLatin1Char(';')))
            continue;
        if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']'))) {
            // A repeated section stays in the list (the checks of the
            // resource descriptions look for it); lookups find the first.
            FSections.push_back({s.mid(1, s.size() - 2).trimmed(), {}});
            cur = &FSections.back();
            continue;
        }
        if (!cur)
            continue;  // lines before the first section belong to none
        const int eq = s.indexOf(QLatin1Char('='));
        if (eq > 0)
            cur->lines.push_back({s.left(eq).trimmed(), s.mid(eq + 1).trimmed(), false});
        else
            cur->lines.push_back({QString(), s, true});
    }
}

QString TMemIniFile::Text() const
{
    return GetStrings().join(QStringLiteral("\r\n"));
}

void TMemIniFile::SetText(const QString& Text)
{
    QString t = Text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    SetStrings(t.split(QLatin1Char('\n')));
}

// ---------------------------------------------------------------------------

namespace {

// A file another program keeps in use, after the wait of the file-in-use
// window (an empty slot: no file is ever in use).
bool FileInUsoMemIni(const QString& FileName)
{
    const auto& attendi = qrv::services().CheckFileInUso;
    return attendi && !attendi(FileName, {});
}

} // namespace

std::unique_ptr<TMemIniFile> OpenMemIniFile(const QString& FileName)
{
    try {
        if (FileInUsoMemIni(FileName))
            return nullptr;
        return std::make_unique<TMemIniFile>(FileName);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("OpenMemIniFile"), {QStringLiteral("Nome file: ") + FileName});
        return nullptr;
    }
}

bool UpdateMemIniFile(const TMemIniFile* Ini)
{
    if (!Ini)
        return true;
    try {
        if (FileInUsoMemIni(Ini->FileName()))
            return false;
        Ini->UpdateFile();
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("UpdateMemIniFile"), {QStringLiteral("Nome file: ") + Ini->FileName()});
        return false;
    }
}

void SetMemIniFile(TMemIniFile* MemIni, const QString& Testo)
{
    try {
        if (MemIni)
            MemIni->SetText(Testo);
    } catch (...) {
        GestisciEccezione(QStringLiteral("SetMemIniFile"));
    }
}
