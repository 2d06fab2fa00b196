#include "database/dbresources.h"

#include <QRegularExpression>

namespace qrv {

DbResourceSlots& dbResources()
{
    static DbResourceSlots istanza;
    return istanza;
}

TIniTesto::TIniTesto(const QString& testo)
{
    const QStringList lines = testo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    Sezione* cur = nullptr;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            sezioni_.push_back({line.mid(1, line.size() - 2).trimmed(), {}, {}});
            cur = &sezioni_.back();
            continue;
        }
        const int eq = int(line.indexOf('='));
        if (!cur || eq <= 0)
            continue;
        cur->chiavi << line.left(eq).trimmed();
        cur->valori << line.mid(eq + 1);
    }
}

const TIniTesto::Sezione* TIniTesto::trova(const QString& nome) const
{
    for (const auto& s : sezioni_)
        if (s.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QStringList TIniTesto::sezioni() const
{
    QStringList out;
    for (const auto& s : sezioni_)
        out << s.nome;
    return out;
}

QString TIniTesto::leggi(const QString& sezione, const QString& chiave, const QString& predefinito) const
{
    if (const Sezione* s = trova(sezione))
        for (int i = 0; i < s->chiavi.size(); ++i)
            if (s->chiavi[i].compare(chiave, Qt::CaseInsensitive) == 0)
                return s->valori[i];
    return predefinito;
}

bool TIniTesto::esisteChiave(const QString& sezione, const QString& chiave) const
{
    if (const Sezione* s = trova(sezione))
        for (const auto& k : s->chiavi)
            if (k.compare(chiave, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

} // namespace qrv
