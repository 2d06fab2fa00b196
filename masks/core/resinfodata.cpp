#include "masks/core/resinfodata.h"

#include <QByteArray>
#include <climits>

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

namespace {

struct Lettura {
    const TLettoreChiavi& lettore;
    QString testo(const char* chiave, const QString& def = QString()) const
    {
        auto v = lettore(QString::fromLatin1(chiave));
        return v ? *v : def;
    }
    int intero(const char* chiave, int def) const
    {
        auto v = lettore(QString::fromLatin1(chiave));
        if (!v)
            return def;
        return LeggiInteroIni(*v).value_or(def);
    }
    bool booleano(const char* chiave, bool def) const
    {
        auto v = lettore(QString::fromLatin1(chiave));
        if (!v)
            return def;
        auto n = LeggiInteroIni(*v);
        return n ? *n != 0 : def;
    }
};

} // namespace

TResInfoData LeggiResInfoData(const TLettoreChiavi& lettore, int idRes, const QString& sezione,
                              const QString& nomeCampo)
{
    using namespace qrv;
    const Lettura l{lettore};
    TResInfoData d;
    d.IdRes = idRes;
    d.Section = sezione;
    d.NomeCampo = nomeCampo;
    d.Posizione = l.intero(chiavi::Posizione, 0);
    // The first character of the value; an empty value counts as the unknown "X".
    const QString tipo = l.testo(chiavi::TipoCampo, QStringLiteral("X")).trimmed();
    d.TipoCampo = tipo.isEmpty() ? QLatin1Char('X') : tipo.at(0);
    d.LenCampo = l.intero(chiavi::LenCampo, 0);
    d.TipoInput = l.intero(chiavi::TipoInput, 0);
    d.IdMask = l.intero(chiavi::IdMask, 0);
    d.Descrizione = l.testo(chiavi::Descrizione);
    d.Obbligatorio = l.booleano(chiavi::Obbligatorio, false);
    d.Contabilita = l.testo(chiavi::Contabilita);
    d.SolaLettura = l.booleano(chiavi::SolaLettura, false);
    d.Disabilitato = l.booleano(chiavi::Disabilitato, false);
    d.DisabilitaDopoIlPrimo = l.booleano(chiavi::DisabilitaDopoIlPrimo, false);
    d.Caption = l.testo(chiavi::Caption);
    d.Hint = l.testo(chiavi::Hint);
    d.ImageIndex = l.intero(chiavi::ImageIndex, -1);
    d.ImageSize = l.intero(chiavi::ImageSize, 0);
    d.NumRighe = l.intero(chiavi::NumRighe, 1);
    d.NumCol = l.intero(chiavi::NumCol, 5);
    d.TextInfo = l.testo(chiavi::Info);
    d.MaxViewChar = l.intero(chiavi::MaxViewChar, 0);
    d.ShortView = l.intero(chiavi::ShortView, 0);
    return d;
}

void ApplicaOverrideVisualizzazione(TResInfoData& dati, const TLettoreChiavi& lettore)
{
    using namespace qrv;
    const Lettura l{lettore};
    dati.TextInfo = l.testo(chiavi::Info);
    dati.MaxViewChar = l.intero(chiavi::MaxViewChar, 0);
    dati.ShortView = l.intero(chiavi::ShortView, 0);
    dati.NumRighe = l.intero(chiavi::NumRighe, 1);
    dati.NumCol = l.intero(chiavi::NumCol, 5);
}
