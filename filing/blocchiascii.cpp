#include "filing/blocchiascii.h"

#include "framework/textutils.h"
#include "masks/core/codicefiscale.h"
#include "platform/encoding.h"

#include <QStringDecoder>

namespace {

// A line of the file's text, seen in place: the text outlives every line
// read from it, and a line's own copy is only made where a block keeps it.
struct TRigaBlocchi {
    int Numero;
    QStringView Testo;
};

// The id of a header line "[n]", or -1 when the line is none: the number as
// written, without a leading zero or a sign, and nothing around the brackets.
int IdIntestazione(QStringView r)
{
    if (r.size() < 3 || r.size() > 11 || r.front() != u'[' || r.back() != u']')
        return -1;
    const QStringView cifre = r.mid(1, r.size() - 2);
    if (cifre.front() == u'0' && cifre.size() > 1)
        return -1;
    int n = 0;
    for (QChar c : cifre) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

std::vector<TRigaBlocchi> RigheNonVuote(const QString& Testo)
{
    std::vector<TRigaBlocchi> righe;
    int numero = 0;
    qsizetype inizio = 0;
    const qsizetype n = Testo.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && Testo[i] != u'\r' && Testo[i] != u'\n')
            continue;
        ++numero;
        // a blank line is passed over before its text is made
        const QStringView r = QStringView(Testo).sliced(inizio, i - inizio);
        if (!r.trimmed().isEmpty())
            righe.push_back({numero, r});
        if (i + 1 < n && Testo[i] == u'\r' && Testo[i + 1] == u'\n')
            ++i;
        inizio = i + 1;
    }
    return righe;
}

std::pair<QString, QString> NomeValore(QStringView r)
{
    const qsizetype p = r.indexOf(u'=');
    if (p < 0)
        return {QString(), QString()};
    return {r.first(p).toString(), r.sliced(p + 1).toString()};
}

QString CodiceDellaRiga(QStringView r)
{
    const qsizetype p = r.indexOf(u'=');
    return (p < 0 ? r : r.sliced(p + 1)).trimmed().toString().toUpper();
}

// The blocks of one taxpayer's lines: each begins at a line that begins
// with "[" (its header id, -1 for a line that is no header).
struct TBloccoGrezzo {
    int Id;
    TBloccoAscii Blocco;
};

std::vector<TBloccoGrezzo> Blocchi(const std::vector<TRigaBlocchi>& Righe, size_t Da, size_t A)
{
    std::vector<TBloccoGrezzo> blocchi;
    for (size_t i = Da; i < A; ++i) {
        const QStringView r = Righe[i].Testo;
        if (r.startsWith(u'[')) {
            blocchi.push_back({IdIntestazione(r), {}});
            blocchi.back().Blocco.Riga = Righe[i].Numero;
        } else if (!blocchi.empty()) {
            auto nv = NomeValore(r);
            if (!nv.first.isEmpty() || r.contains(u'='))
                blocchi.back().Blocco.Righe.push_back(std::move(nv));
        }
    }
    return blocchi;
}

// Each block goes to its section once: it is moved there, not copied.
void Sezioni(TDichiarazioneAscii& d, std::vector<TBloccoGrezzo> blocchi)
{
    for (size_t i = 0; i < blocchi.size(); ++i) {
        const int id = blocchi[i].Id;
        if (id < PrimaSezioneBlocchi || id > UltimaSezioneBlocchi || d.Sezioni.count(id))
            continue;
        auto& run = d.Sezioni[id];
        for (size_t j = i; j < blocchi.size() && blocchi[j].Id == id; ++j)
            run.push_back(std::move(blocchi[j].Blocco));
        // Later blocks of the same id, past another header, are not part of
        // the run: the section is read from its first run only.
    }
}

// Why a return's tax code cannot key its rows; empty when it can: a
// codice fiscale of 16 characters or a partita IVA of 11 digits, each with
// its check character, optionally followed by "_" and the letters or digits
// that tell two returns of one taxpayer apart.
QString MotivoCodiceNonValido(const QString& CodiceDato, int Riga)
{
    const QString citato = TestoAbbreviato(CodiceDato, 20);
    if (CodiceDato.isEmpty())
        return QStringLiteral("L'intestazione [3] alla riga %1 non è seguita dal codice fiscale.").arg(Riga);
    const qsizetype sotto = CodiceDato.indexOf(u'_');
    const QString Codice = sotto < 0 ? CodiceDato : CodiceDato.left(sotto);
    if (sotto >= 0) {
        const QStringView suffisso = QStringView(CodiceDato).mid(sotto + 1);
        bool ok = !suffisso.isEmpty();
        for (QChar ch : suffisso)
            ok = ok && ((ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9'));
        if (!ok)
            return QStringLiteral("Il codice fiscale \"%1\" dopo l'intestazione [3] alla riga %2 non è valido: "
                                  "dopo \"_\" sono ammesse solo lettere e cifre.")
                .arg(citato)
                .arg(Riga);
    }
    if (Codice.size() != 11 && Codice.size() != 16)
        return QStringLiteral("Il codice fiscale \"%1\" dopo l'intestazione [3] alla riga %2 non è valido: "
                              "non ha né 11 né 16 caratteri.")
            .arg(citato)
            .arg(Riga);
    const TEsitoControllo esito = VerificaCodiceFiscale(Codice);
    if (esito.ok && !Codice.startsWith(u'#'))
        return QString();
    return QStringLiteral("Il codice fiscale \"%1\" dopo l'intestazione [3] alla riga %2 non è valido: %3")
        .arg(citato)
        .arg(Riga)
        .arg(esito.righe.isEmpty() ? QStringLiteral("carattere non ammesso.") : esito.righe.join(u' '));
}

} // namespace

QString TBloccoAscii::Valore(const QString& Nome) const
{
    for (const auto& [n, v] : Righe)
        if (n.compare(Nome, Qt::CaseInsensitive) == 0)
            return v;
    return QString();
}

bool TBloccoAscii::Contiene(const QString& Nome) const
{
    for (const auto& r : Righe)
        if (r.first.compare(Nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TestoFileBlocchi(const QByteArray& Dati, QString& Errore)
{
    Errore.clear();
    if (Dati.size() > DimensioneMassimaFileBlocchi) {
        Errore = QStringLiteral("Il file supera la dimensione massima di %1 MB.")
                     .arg(DimensioneMassimaFileBlocchi / (1024 * 1024));
        return QString();
    }
    QString testo;
    if (Dati.startsWith("\xFF\xFE") || Dati.startsWith("\xFE\xFF")) {
        auto dec = QStringDecoder(Dati.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                                  QStringDecoder::Flag::Stateless);
        testo = dec(Dati.mid(2));
        if (dec.hasError() || Dati.size() % 2 != 0)
            testo = QString(QChar(0));
    } else {
        testo = qrv::decodeText(Dati);
    }
    // A text file holds no control characters but the line ends and tabs.
    for (QChar c : testo)
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n' && c != u'\f') || c.unicode() == 0x7F ||
            c == QChar::ReplacementCharacter) {
            Errore = QStringLiteral("Il file non è un file di testo.");
            return QString();
        }
    if (testo.trimmed().isEmpty()) {
        Errore = QStringLiteral("Il file è vuoto.");
        return QString();
    }
    return testo;
}

TFileBlocchi LeggiFileBlocchi(const QByteArray& Dati)
{
    TFileBlocchi f;
    const QString testo = TestoFileBlocchi(Dati, f.Errore);
    if (!f.Errore.isEmpty())
        return f;
    const std::vector<TRigaBlocchi> righe = RigheNonVuote(testo);
    // A block of a section the program does not have is no part of a
    // return that can be imported: the file is refused whole, not read in
    // part.
    for (const TRigaBlocchi& r : righe) {
        const int id = IdIntestazione(r.Testo);
        if (id >= 0 && (id < PrimaSezioneBlocchi || id > UltimaSezioneBlocchi)) {
            f.Errore = QStringLiteral("La sezione [%1] alla riga %2 non è una sezione del programma.")
                           .arg(id)
                           .arg(r.Numero);
            return f;
        }
    }
    // The parts: [inizio, fine) over the lines, each opened by a "[3]" whose
    // code differs from the part before.
    size_t inizio = righe.size();
    QString codice;
    bool aperta = false;
    auto chiudi = [&](size_t fine) {
        if (aperta)
            Sezioni(f.Dichiarazioni.back(), Blocchi(righe, inizio, fine));
    };
    for (size_t i = 0; i < righe.size(); ++i) {
        if (righe[i].Testo != QLatin1String("[3]"))
            continue;
        const QString c = i + 1 >= righe.size() || righe[i + 1].Testo.startsWith(u'[')
                              ? QString()
                              : CodiceDellaRiga(righe[i + 1].Testo);
        if (aperta && c == codice)
            continue;
        // A return keyed by no valid tax code would be a taxpayer nobody
        // has: the file is refused whole.
        if (const QString motivo = MotivoCodiceNonValido(c, righe[i].Numero); !motivo.isEmpty()) {
            f.Dichiarazioni.clear();
            f.Errore = motivo;
            return f;
        }
        chiudi(i);
        TDichiarazioneAscii d;
        d.Riga = righe[i].Numero;
        d.CodiceFiscale = c;
        f.Dichiarazioni.push_back(std::move(d));
        codice = c;
        inizio = i;
        aperta = true;
    }
    chiudi(righe.size());
    if (f.Dichiarazioni.empty())
        f.Errore = QStringLiteral("Il file non contiene dichiarazioni: nessuna riga [3].");
    return f;
}

std::vector<TBloccoAscii> LeggiFileLaterale(const QByteArray& Dati, int IdRes, QString& Errore)
{
    std::vector<TBloccoAscii> blocchi;
    const QString testo = TestoFileBlocchi(Dati, Errore);
    if (!Errore.isEmpty())
        return blocchi;
    bool dentro = false;
    for (const TRigaBlocchi& r : RigheNonVuote(testo)) {
        if (IdIntestazione(r.Testo) == IdRes) {
            blocchi.emplace_back();
            blocchi.back().Riga = r.Numero;
            dentro = true;
        } else if (dentro) {
            // Names and values trimmed; a header of another id names nothing.
            const auto [n, v] = NomeValore(r.Testo);
            if (!n.trimmed().isEmpty())
                blocchi.back().Righe.emplace_back(n.trimmed(), v);
        }
    }
    if (blocchi.empty())
        Errore = QStringLiteral("Il file non contiene righe [%1].").arg(IdRes);
    return blocchi;
}

bool FileBlocchiMarcato(const QByteArray& Dati) { return Dati.startsWith("[#]"); }
