#include "masks/core/resinfodata.h"

#include <QByteArray>
#include <climits>

#include "framework/resinfochiavi.h"

std::optional<int> LeggiInteroIni(const QString& testo)
{
    QString t = testo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty())
        return std::nullopt;
    for (QChar c : t) {
        const bool ok = base == 10 ? c.isDigit() && c.unicode() < 128
                                   : (c.unicode() < 128 && QByteArray("0123456789abcdefABCDEF").contains(char(c.unicode())));
        if (!ok)
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    const qlonglong s = negativo ? -v : v;
    // Hexadecimal values fill 32 bits as the platform's integers did ($FFFFFFFF is -1).
    if (base == 16 && !negativo && v <= 0xFFFFFFFFLL)
        return int(quint32(v));
    if (s < INT_MIN || s > INT_MAX)
        return std::nullopt;
    return int(s);
}

int LeggiInteroChiave(const std::optional<QString>& valore, int def)
{
    return valore ? LeggiInteroIni(*valore).value_or(def) : def;
}

bool LeggiBoolChiave(const std::optional<QString>& valore, bool def)
{
    const std::optional<int> n = valore ? LeggiInteroIni(*valore) : std::nullopt;
    return n ? *n != 0 : def;
}

namespace {

struct Lettura {
    const TLettoreChiavi& lettore;
    QString testo(QLatin1String chiave, const QString& def = QString()) const
    {
        auto v = lettore(chiave);
        return v ? *v : def;
    }
    int intero(QLatin1String chiave, int def) const { return LeggiInteroChiave(lettore(chiave), def); }
    bool booleano(QLatin1String chiave, bool def) const { return LeggiBoolChiave(lettore(chiave), def); }
};

} // namespace

TResInfoData LeggiResInfoData(const TLettoreChiavi& lettore, int idRes, const QString& sezione,
                              const QString& nomeCampo)
{
    const Lettura l{lettore};
    TResInfoData d;
    d.IdRes = idRes;
    d.Section = sezione;
    d.NomeCampo = nomeCampo;
    d.Posizione = l.intero(RES_POSIZIONE, 0);
    // The first character of the value; an empty value counts as the unknown "X".
    const QString tipo = l.testo(RES_TIPOCAMPO, QStringLiteral("X")).trimmed();
    d.TipoCampo = tipo.isEmpty() ? QLatin1Char('X') : tipo.at(0);
    d.LenCampo = l.intero(RES_LENCAMPO, 0);
    d.TipoInput = l.intero(RES_TIPOINPUT, 0);
    d.IdMask = l.intero(RES_IDMASK, 0);
    d.Descrizione = l.testo(RES_DESCRIZIONE);
    d.Obbligatorio = l.booleano(RES_OBBLIGATORIO, false);
    d.Contabilita = l.testo(RES_CONTABILITA);
    d.SolaLettura = l.booleano(RES_SOLALETTURA, false);
    d.Disabilitato = l.booleano(RES_DISABILITATO, false);
    d.DisabilitaDopoIlPrimo = l.booleano(RES_DISABILITADOPOILPRIMO, false);
    d.Caption = l.testo(RES_CAPTION);
    d.Hint = l.testo(RES_HINT);
    d.ImageIndex = l.intero(RES_IMAGEINDEX, -1);
    d.ImageSize = l.intero(RES_IMAGESIZE, 0);
    d.NumRighe = l.intero(RES_NUMRIGHE, 1);
    d.NumCol = l.intero(RES_NUMCOL, 5);
    d.TextInfo = l.testo(RES_INFO);
    d.MaxViewChar = l.intero(RES_MAXVIEWCHAR, 0);
    d.ShortView = l.intero(RES_SHORTVIEW, 0);
    return d;
}

void ApplicaOverrideVisualizzazione(TResInfoData& dati, const TLettoreChiavi& lettore)
{
    const Lettura l{lettore};
    dati.TextInfo = l.testo(MSK_INFO);
    dati.MaxViewChar = l.intero(MSK_MAXVIEWCHAR, 0);
    dati.ShortView = l.intero(MSK_SHORTVIEW, 0);
    dati.NumRighe = l.intero(MSK_NUMRIGHE, 1);
    dati.NumCol = l.intero(MSK_NUMCOL, 5);
}
