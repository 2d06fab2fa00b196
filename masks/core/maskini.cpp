#include "masks/core/maskini.h"

namespace {

// The platform's Trim: every character up to and including the blank
// (control characters too) goes at both ends.
QString trimIni(const QString& s)
{
    int a = 0, b = int(s.size());
    while (a < b && s.at(a).unicode() <= 32)
        ++a;
    while (b > a && s.at(b - 1).unicode() <= 32)
        --b;
    return s.mid(a, b - a);
}

QStringList splitLines(const QString& testo)
{
    QStringList out;
    QString cur;
    for (int i = 0; i < testo.size(); ++i) {
        const QChar c = testo.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out << cur;
            cur.clear();
            if (c == QLatin1Char('\r') && i + 1 < testo.size() && testo.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty())
        out << cur;
    return out;
}

} // namespace

void TMaskIni::carica(const QString& testo)
{
    caricaRighe(splitLines(testo));
}

void TMaskIni::caricaRighe(const QStringList& righe)
{
    sezioni_.clear();
    for (const QString& riga : righe) {
        const QString t = trimIni(riga);
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
            continue;
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')) && t.size() >= 2) {
            sezioni_.push_back({trimIni(t.mid(1, t.size() - 2)), {}});
            continue;
        }
        if (sezioni_.empty())
            continue;
        const int uguale = int(t.indexOf(QLatin1Char('=')));
        if (uguale < 0)
            sezioni_.back().righe << riga;
        else
            sezioni_.back().righe << trimIni(t.left(uguale)) + QLatin1Char('=') + trimIni(t.mid(uguale + 1));
    }
}

const TMaskIniSezione* TMaskIni::sezione(const QString& nome) const
{
    for (const auto& s : sezioni_)
        if (s.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

std::optional<std::pair<QString, QString>> ChiaveValoreRiga(const QString& riga)
{
    // Stored key lines carry no blank at either end; a line kept as read with an
    // "=" inside cannot exist, because such a line is always stored as key=value.
    const int uguale = int(riga.indexOf(QLatin1Char('=')));
    if (uguale < 0)
        return std::nullopt;
    return std::make_pair(riga.left(uguale), riga.mid(uguale + 1));
}

std::optional<QString> TMaskIni::valore(const QString& nomeSezione, const QString& chiave, int limite) const
{
    const TMaskIniSezione* s = sezione(nomeSezione);
    if (!s)
        return std::nullopt;
    const int n = limite < 0 ? int(s->righe.size()) : std::min(limite, int(s->righe.size()));
    for (int i = 0; i < n; ++i) {
        auto kv = ChiaveValoreRiga(s->righe.at(i));
        if (kv && kv->first.compare(chiave, Qt::CaseInsensitive) == 0)
            return kv->second;
    }
    return std::nullopt;
}

QString TMaskIni::readString(const QString& sezione, const QString& chiave, const QString& def) const
{
    return valore(sezione, chiave).value_or(def);
}

int TMaskIni::readInteger(const QString& sezione, const QString& chiave, int def) const
{
    return LeggiInteroChiave(valore(sezione, chiave), def);
}

bool TMaskIni::readBool(const QString& sezione, const QString& chiave, bool def) const
{
    return LeggiBoolChiave(valore(sezione, chiave), def);
}

TLettoreChiavi TMaskIni::lettore(const QString& nomeSezione) const
{
    return [this, nomeSezione](const QString& chiave) { return valore(nomeSezione, chiave); };
}

QStringList RigheTestoIni(const QString& testo)
{
    return splitLines(testo);
}

void CaricaIniDaRighe(TMaskIni& ini, const QStringList& righe)
{
    ini.caricaRighe(righe);
}

void SetMaskMemIniFile(TMaskIni& ini, const QString& testo)
{
    ini.carica(testo);
}
