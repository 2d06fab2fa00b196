#include "filing/listecontrolli.h"

#include "platform/inifile.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QUrl>

#include <cmath>

namespace {

const QString SEZIONE_GLOBALE = QStringLiteral("Globale");
const QString SEZIONE_ESCLUSI = QStringLiteral("ControlliDaEscludere");

// The members of a line by their lower-case key; false when the line is not
// one JSON object.
bool membriRigaLista(const QString& Riga, QHash<QString, QJsonValue>& Membri)
{
    Membri.clear();
    if (Riga.size() > LIMITE_RIGA_CONTROLLI)
        return false;
    QJsonParseError errore;
    const QJsonDocument d = QJsonDocument::fromJson(Riga.trimmed().toUtf8(), &errore);
    if (errore.error != QJsonParseError::NoError || !d.isObject())
        return false;
    const QJsonObject o = d.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString k = it.key().trimmed().toLower();
        if (!Membri.contains(k))
            Membri.insert(k, it.value());
    }
    return true;
}

// A scalar as text: a number without exponent or decimals when it is whole
// and within 64 bits; any other number (1e66, decimals) keeps its exponent or
// decimals, which no reader of the lists takes as a whole number.
QString testoLista(const QJsonValue& v)
{
    if (v.isString())
        return v.toString().trimmed();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // -2^63 and 2^63 are exact doubles: converting only inside them is defined
        constexpr double limite = 9223372036854775808.0;
        if (std::isfinite(d) && d >= -limite && d < limite && d == std::trunc(d))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return QString();
}

// A value given once or as an array: its first two items as texts.
QStringList coppiaLista(const QJsonValue& v)
{
    QStringList r;
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size() && i < 2; ++i)
            r << testoLista(a[i]);
    } else if (!v.isUndefined() && !v.isNull()) {
        r << testoLista(v);
    }
    while (r.size() < 2)
        r << QString();
    return r;
}

QString cifreLista(const QString& t)
{
    QString r;
    for (const QChar c : t)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

// A size: empty gives -1; false when it is not a whole number of bytes.
bool dimensioneLista(const QString& t, qint64& d)
{
    d = -1;
    if (t.isEmpty())
        return true;
    bool ok = false;
    d = t.toLongLong(&ok);
    return ok && d >= 0 && cifreLista(t) == t;
}

bool improntaLista(const QString& t, QByteArray& h)
{
    h.clear();
    if (t.isEmpty())
        return true;
    if (t.size() != 64)
        return false;
    for (const QChar c : t)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))))
            return false;
    h = QByteArray::fromHex(t.toLatin1());
    return true;
}

// The file name of a link's last part; empty when it is not a plain name.
QString nomeDaLink(const QString& Link)
{
    const QUrl u(Link, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty() ||
        (u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 &&
         u.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0))
        return QString();
    const QString n = u.fileName(QUrl::FullyDecoded);
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..") || n.size() > 200)
        return QString();
    for (const QChar c : n)
        if (c.unicode() < 32 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('*') || c == QLatin1Char('?') ||
            c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|'))
            return QString();
    return n;
}

} // namespace

QStringList RigheListaControlli(const QByteArray& Testo)
{
    QString t = QString::fromUtf8(Testo);
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    if (t.isEmpty())
        return {};
    return t.split(QLatin1Char('\n'));
}

bool ControllaFormatoFile(const QStringList& Righe)
{
    qsizetype totale = 0;
    for (const QString& r : Righe) {
        totale += r.size() + 1;
        if (r.size() > LIMITE_RIGA_CONTROLLI || totale > LIMITE_LISTA_CONTROLLI)
            return false;
        const QString t = r.trimmed();
        if (!t.startsWith(QLatin1Char('{')) || !t.endsWith(QLatin1Char('}')))
            return false;
    }
    return true;
}

QString ConvertiDataIndice(const QString& Data)
{
    const QString t = Data.trimmed();
    if (t.isEmpty())
        return QString();
    QDate d;
    if (t.contains(QLatin1Char('/'))) {
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    } else if (t.contains(QLatin1Char('-'))) {
        d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    } else if (t.size() == 8 && cifreLista(t) == t) {
        d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("ddMMyyyy"));
    }
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString NomeFileArchivio(const QString& Link)
{
    const QString n = nomeDaLink(Link);
    return n.endsWith(QLatin1String(".jar"), Qt::CaseInsensitive) && n.size() > 4 ? n : QString();
}

QString NomeFileLista(const QString& Link)
{
    QString n = nomeDaLink(Link);
    if (n.isEmpty())
        return n;
    const qsizetype punto = n.lastIndexOf(QLatin1Char('.'));
    if (punto > 0)
        n.truncate(punto);
    return n + QStringLiteral(".txt");
}

bool LeggiRecordControllo(const QString& Riga, TRecordControllo& Record)
{
    Record = TRecordControllo();
    QHash<QString, QJsonValue> m;
    if (!membriRigaLista(Riga, m))
        return false;
    Record.CodiceFornitura = testoLista(m.value(QStringLiteral("codicefornitura")));
    Record.Descrizione = testoLista(m.value(QStringLiteral("descrizione")));
    const QStringList link = coppiaLista(m.value(QStringLiteral("link")));
    Record.Link1 = link[0];
    Record.Link2 = link[1];
    Record.MainControllo = testoLista(m.value(QStringLiteral("maincontrollo")));
    Record.MainDiagnostico = testoLista(m.value(QStringLiteral("maindiagnostico")));
    Record.NomeFileJar1 = NomeFileArchivio(Record.Link1);
    Record.NomeFileJar2 = NomeFileArchivio(Record.Link2);
    return !Record.CodiceFornitura.isEmpty() && !Record.Descrizione.isEmpty() && !Record.Link1.isEmpty() &&
           !Record.NomeFileJar1.isEmpty() && (Record.Link2.isEmpty() || !Record.NomeFileJar2.isEmpty());
}

bool LeggiRecordIndice(const QString& Riga, TRecordIndice& Record)
{
    Record = TRecordIndice();
    QHash<QString, QJsonValue> m;
    if (!membriRigaLista(Riga, m))
        return false;
    Record.CodiceFornitura = testoLista(m.value(QStringLiteral("codicefornitura")));
    Record.DataPubblicazione = ConvertiDataIndice(testoLista(m.value(QStringLiteral("datapubblicazione"))));
    Record.OraPubblicazione = cifreLista(testoLista(m.value(QStringLiteral("orapubblicazione"))));
    const QStringList link = coppiaLista(m.value(QStringLiteral("link")));
    Record.Link1 = link[0];
    Record.Link2 = link[1];
    Record.Versione = testoLista(m.value(QStringLiteral("versione")));
    Record.DataVersione = ConvertiDataIndice(testoLista(m.value(QStringLiteral("dataversione"))));
    Record.NomeFileJar1 = NomeFileArchivio(Record.Link1);
    Record.NomeFileJar2 = NomeFileArchivio(Record.Link2);
    const QStringList dim = coppiaLista(m.value(QStringLiteral("dimensione")));
    const QStringList sha = coppiaLista(m.value(QStringLiteral("sha256")));
    const bool verifiche = dimensioneLista(dim[0], Record.Dimensione1) && dimensioneLista(dim[1], Record.Dimensione2) &&
                           improntaLista(sha[0], Record.Sha2561) && improntaLista(sha[1], Record.Sha2562);
    return verifiche && !Record.CodiceFornitura.isEmpty() && !Record.DataPubblicazione.isEmpty() &&
           !Record.OraPubblicazione.isEmpty() && Record.OraPubblicazione.size() <= 6 && !Record.Link1.isEmpty() &&
           !Record.NomeFileJar1.isEmpty() && (Record.Link2.isEmpty() || !Record.NomeFileJar2.isEmpty());
}

bool CercaRecordIndice(const QString& CodiceFornitura, const QStringList& Righe, TRecordIndice& Record)
{
    for (const QString& r : Righe)
        if (LeggiRecordIndice(r, Record) && Record.CodiceFornitura.compare(CodiceFornitura, Qt::CaseInsensitive) == 0)
            return true;
    Record = TRecordIndice();
    return false;
}

bool CercaRecordControllo(const QString& CodiceFornitura, const QStringList& Righe, TRecordControllo& Record)
{
    for (const QString& r : Righe)
        if (LeggiRecordControllo(r, Record) && Record.CodiceFornitura.compare(CodiceFornitura, Qt::CaseInsensitive) == 0)
            return true;
    Record = TRecordControllo();
    return false;
}

QList<TArchivioControllo> ArchiviDaInstallare(const TRecordControllo& C, const TRecordIndice& I)
{
    QList<TArchivioControllo> r;
    if (!I.CodiceFornitura.isEmpty() && I.CodiceFornitura.compare(C.CodiceFornitura, Qt::CaseInsensitive) == 0) {
        if (!I.Link1.isEmpty())
            r.push_back({I.Link1, I.NomeFileJar1, I.Dimensione1, I.Sha2561});
        if (!I.Link2.isEmpty())
            r.push_back({I.Link2, I.NomeFileJar2, I.Dimensione2, I.Sha2562});
    } else {
        if (!C.Link1.isEmpty())
            r.push_back({C.Link1, C.NomeFileJar1, -1, {}});
        if (!C.Link2.isEmpty())
            r.push_back({C.Link2, C.NomeFileJar2, -1, {}});
    }
    return r;
}

bool LeggiFileGestione(const QByteArray& Testo, TFileGestione& Gestione, QString* Motivo)
{
    Gestione = TFileGestione();
    auto fallisce = [&](const QString& m) {
        if (Motivo)
            *Motivo = m;
        return false;
    };
    if (Testo.size() > LIMITE_LISTA_CONTROLLI)
        return fallisce(QStringLiteral("File di gestione troppo grande"));
    TMemIniFile ini;
    ini.SetText(QString::fromUtf8(Testo));
    Gestione.LinkControlli = ini.ReadString(SEZIONE_GLOBALE, QStringLiteral("LinkControlli"), QString()).trimmed();
    Gestione.LinkIndice = ini.ReadString(SEZIONE_GLOBALE, QStringLiteral("LinkIndice"), QString()).trimmed();
    for (const QString& k : ini.ReadSection(SEZIONE_ESCLUSI))
        if (!k.trimmed().isEmpty())
            Gestione.DaEscludere.insert(k.trimmed().toUpper());
    if (Gestione.LinkControlli.isEmpty() || NomeFileLista(Gestione.LinkControlli).isEmpty())
        return fallisce(QStringLiteral("Url controlli telematici non trovato"));
    if (Gestione.LinkIndice.isEmpty() || NomeFileLista(Gestione.LinkIndice).isEmpty())
        return fallisce(QStringLiteral("Url indice controlli telematici non trovato"));
    return true;
}
