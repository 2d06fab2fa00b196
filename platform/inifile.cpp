#include "platform/inifile.h"

#include <QFile>
#include <QSaveFile>

#include "platform/encoding.h"

TMemIniFile::TMemIniFile(const QString& FileName) : fileName_(FileName) {}

bool TMemIniFile::Load()
{
    Clear();
    QFile f(fileName_);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    SetText(qrv::decodeText(f.readAll()));
    return true;
}

bool TMemIniFile::UpdateFile()
{
    QSaveFile f(fileName_);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(GetText().toUtf8());
    return f.commit();
}

void TMemIniFile::Clear()
{
    intestazione_.clear();
    sezioni_.clear();
    indice_.clear();
}

TMemIniFile::Sezione& TMemIniFile::aggiungiSezione(const QString& nome)
{
    sezioni_.push_back({nome, {}});
    const QString chiave = nome.toCaseFolded();
    if (!indice_.contains(chiave))
        indice_.insert(chiave, qsizetype(sezioni_.size() - 1));
    return sezioni_.back();
}

void TMemIniFile::indicizza()
{
    indice_.clear();
    for (qsizetype i = qsizetype(sezioni_.size()) - 1; i >= 0; --i)
        indice_.insert(sezioni_[size_t(i)].nome.toCaseFolded(), i);  // the first of a name last
}

void TMemIniFile::SetText(const QString& Testo)
{
    Clear();
    std::vector<Riga>* corrente = &intestazione_;
    const QStringView t(Testo);
    qsizetype inizio = 0;
    while (inizio <= t.size()) {
        qsizetype fine = t.indexOf(QLatin1Char('\n'), inizio);
        if (fine < 0)
            fine = t.size();
        QStringView linea = t.mid(inizio, fine - inizio);
        inizio = fine + 1;
        if (linea.endsWith(QLatin1Char('\r')))
            linea.chop(1);
        const QStringView s = linea.trimmed();
        if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')) && s.size() >= 2) {
            corrente = &aggiungiSezione(s.mid(1, s.size() - 2).trimmed().toString()).righe;
            continue;
        }
        const qsizetype uguale = linea.indexOf(QLatin1Char('='));
        if (uguale > 0 && !s.startsWith(QLatin1Char(';')) && !s.startsWith(QLatin1Char('#')))
            corrente->push_back({linea.left(uguale).trimmed().toString(), linea.mid(uguale + 1).toString()});
        else
            corrente->push_back({QString(), linea.toString()});
    }
    // The last line is empty when the text ended with a line break.
    std::vector<Riga>& ultima = sezioni_.empty() ? intestazione_ : sezioni_.back().righe;
    if (!ultima.empty() && ultima.back().chiave.isEmpty() && ultima.back().valore.isEmpty())
        ultima.pop_back();
}

QString TMemIniFile::GetText() const
{
    QString out;
    auto scrivi = [&out](const std::vector<Riga>& righe) {
        for (const Riga& r : righe)
            out += (r.chiave.isEmpty() ? r.valore : r.chiave + '=' + r.valore) + '\n';
    };
    scrivi(intestazione_);
    for (const Sezione& s : sezioni_) {
        out += '[' + s.nome + QStringLiteral("]\n");
        scrivi(s.righe);
    }
    return out;
}

TMemIniFile::Sezione* TMemIniFile::trova(const QString& nome)
{
    const auto it = indice_.constFind(nome.toCaseFolded());
    return it == indice_.constEnd() ? nullptr : &sezioni_[size_t(*it)];
}

const TMemIniFile::Sezione* TMemIniFile::trova(const QString& nome) const
{
    return const_cast<TMemIniFile*>(this)->trova(nome);
}

const TMemIniFile::Riga* TMemIniFile::trovaRiga(const Sezione& s, const QString& chiave)
{
    for (const Riga& r : s.righe)
        if (!r.chiave.isEmpty() && r.chiave.compare(chiave, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

QString TMemIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    const Sezione* s = trova(Section);
    const Riga* r = s ? trovaRiga(*s, Ident) : nullptr;
    return r ? r->valore : Default;
}

int TMemIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    QString v = ReadString(Section, Ident, QString()).trimmed();
    bool ok = false;
    int n = 0;
    if (v.startsWith('$'))
        n = v.mid(1).toInt(&ok, 16);
    else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = v.mid(2).toInt(&ok, 16);
    else
        n = v.toInt(&ok);
    return ok ? n : Default;
}

bool TMemIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    const int n = ReadInteger(Section, Ident, Default ? 1 : 0);
    return n != 0;
}

void TMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    Sezione* s = trova(Section);
    if (!s)
        s = &aggiungiSezione(Section);
    if (auto* r = const_cast<Riga*>(trovaRiga(*s, Ident))) {
        r->valore = Value;
        return;
    }
    // After the last key, before trailing blank lines.
    auto pos = s->righe.end();
    while (pos != s->righe.begin() && std::prev(pos)->chiave.isEmpty() && std::prev(pos)->valore.trimmed().isEmpty())
        --pos;
    s->righe.insert(pos, {Ident, Value});
}

void TMemIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TMemIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TMemIniFile::SectionExists(const QString& Section) const { return trova(Section) != nullptr; }

bool TMemIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    const Sezione* s = trova(Section);
    return s && trovaRiga(*s, Ident);
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList out;
    for (const Sezione& s : sezioni_)
        out << s.nome;
    return out;
}

QStringList TMemIniFile::ReadSection(const QString& Section) const
{
    QStringList out;
    if (const Sezione* s = trova(Section))
        for (const Riga& r : s->righe)
            if (!r.chiave.isEmpty())
                out << r.chiave;
    return out;
}

void TMemIniFile::EraseSection(const QString& Section)
{
    for (auto it = sezioni_.begin(); it != sezioni_.end();) {
        if (it->nome.compare(Section, Qt::CaseInsensitive) == 0)
            it = sezioni_.erase(it);
        else
            ++it;
    }
    indicizza();
}

void TMemIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    Sezione* s = trova(Section);
    if (!s)
        return;
    for (auto it = s->righe.begin(); it != s->righe.end(); ++it) {
        if (!it->chiave.isEmpty() && it->chiave.compare(Ident, Qt::CaseInsensitive) == 0) {
            s->righe.erase(it);
            return;
        }
    }
}
