#include "masks/core/codicefiscale.h"

#include "framework/textutils.h"
#include "masks/core/calendario.h"
#include "platform/italian.h"

#include <QDate>
#include <array>

namespace {

// Values of the characters at odd positions, A to Z; the digits 0-9 are worth
// what the letters A-J are.
constexpr std::array<int, 26> kDispari = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18,
                                          20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

// Positions (1-based) that hold a digit or its omocodia letter.
constexpr std::array<int, 7> kPosizioniCifra = {7, 8, 10, 11, 13, 14, 15};

bool letteraCF(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool cifraCF(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isVocale(QChar c) { return QStringLiteral("AEIOU").contains(c); }
bool isPosizioneCifra(int pos)
{
    for (int p : kPosizioniCifra)
        if (p == pos)
            return true;
    return false;
}

// The digit a character stands for at a digit position: the digit itself or
// the digit of its omocodia letter; -1 otherwise.
int cifraDi(QChar c)
{
    if (cifraCF(c))
        return c.unicode() - '0';
    return int(LettereOmocodia.indexOf(c));
}

bool soloLettere(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!letteraCF(c))
            return false;
    return true;
}

// The check sum of positions 1-15.
struct Somma {
    int somma = 0;
    bool omocodice = false;     // an omocodia letter stands in a digit position
    bool lettereValide = true;  // every letter position holds a letter A-Z
    QChar carattereErrato;      // a digit position holding neither digit nor omocodia letter
};

Somma sommaControllo(const QString& codice)
{
    Somma s;
    for (int pos = 1; pos <= 15; ++pos) {
        const QChar c = codice.at(pos - 1);
        const bool dispari = pos % 2 == 1;
        if (isPosizioneCifra(pos)) {
            if (cifraCF(c)) {
            } else if (LettereOmocodia.contains(c)) {
                s.omocodice = true;
            } else {
                s.carattereErrato = c;
                return s;
            }
        } else if (!letteraCF(c)) {
            // A digit or any other sign where the code wants a letter: the code
            // fails the check-letter test.
            s.lettereValide = false;
            continue;
        }
        s.somma += dispari ? ValoreDispari(c) : ValorePari(c);
    }
    return s;
}

// The day field: 1-31 for a man, 41-71 for a woman.
bool giornoValido(int giorno) { return (giorno >= 1 && giorno <= 31) || (giorno >= 41 && giorno <= 71); }

// The day of the day field (a woman's less 40) exists in its month and year.
bool giornoEsiste(int giorno, int mese, int anno)
{
    if (giorno > 40)
        giorno -= 40;
    return giorno <= GiorniNelMese(mese, anno);
}

// An accented letter read as its plain letter (Ò is O, é is e); any other
// character as it is. Letters that are not an accented Latin letter (ß, Æ)
// stay what they are.
QChar letteraSemplice(QChar c)
{
    if (c.unicode() < 0x80)
        return c;
    const QString d = QString(c).normalized(QString::NormalizationForm_D);
    if (d.size() < 2 || d.at(0).unicode() >= 0x80 || !d.at(0).isLetter())
        return c;
    for (int i = 1; i < d.size(); ++i)
        if (d.at(i).category() != QChar::Mark_NonSpacing)
            return c;
    return d.at(0);
}

bool isApostrofo(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QChar(0x2018) || c == QLatin1Char('`') ||
           c == QChar(0x00B4);
}

QChar letteraSomma(int somma) { return QChar(QLatin1Char('A').unicode() + somma % 26); }

// Positions 7-8, 10-11, 13-15 with the omocodia letters turned back into digits.
QString decodificaOmocodice(const QString& codice)
{
    QString d = codice;
    for (int p : kPosizioniCifra) {
        const int cifra = cifraDi(d.at(p - 1));
        if (cifra >= 0)
            d[p - 1] = QChar(QLatin1Char('0').unicode() + cifra);
    }
    return d;
}

const QString kMeseNonValido = QStringLiteral("Codice fiscale errato: Mese non valido.");
const QString kGiornoNonValido = QStringLiteral("Codice fiscale errato: Giorno non valido.");
const QString kOmocodiceNonValido = QStringLiteral("Codice fiscale errato: Omocodice non valido.");

TEsitoControllo errore(const QString& riga) { return TEsitoControllo::Errore({riga}, CaptionAttenzione); }

} // namespace

int ValoreDispari(QChar c)
{
    if (letteraCF(c))
        return kDispari[c.unicode() - 'A'];
    if (cifraCF(c))
        return kDispari[c.unicode() - '0'];
    return -1;
}

int ValorePari(QChar c)
{
    if (letteraCF(c))
        return c.unicode() - 'A';
    if (cifraCF(c))
        return c.unicode() - '0';
    return -1;
}

QChar CarattereControllo(const QString& primi15)
{
    if (primi15.size() < 15)
        return QChar();
    int somma = 0;
    for (int pos = 1; pos <= 15; ++pos) {
        const int v = pos % 2 == 1 ? ValoreDispari(primi15.at(pos - 1)) : ValorePari(primi15.at(pos - 1));
        if (v < 0)
            return QChar();
        somma += v;
    }
    return letteraSomma(somma);
}

QString NormalizzaNominativo(const QString& testo)
{
    // Apostrophes go (D'ANGELO is DANGELO) and accented letters are read as
    // their plain letters (NICOLÒ is NICOLO), as the tax code is built from
    // them. Only a-z are raised: a letter outside A-Z stays one, however
    // written (an upper-cased "ß" would otherwise become the letters "SS").
    QString s;
    for (QChar c : testo.trimmed()) {
        if (isApostrofo(c))
            continue;
        c = letteraSemplice(c);
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
        s += c;
    }
    return EliminaCaratteri(s, " ");
}

QString CodiceCognomeNome(const QString& testo, bool nome)
{
    QString consonanti, vocali;
    for (QChar c : testo) {
        c = letteraSemplice(c);
        if (!letteraCF(c))
            continue;
        (isVocale(c) ? vocali : consonanti) += c;
    }
    if (nome && consonanti.size() >= 4)
        return QString(consonanti.at(0)) + consonanti.at(2) + consonanti.at(3);
    QString codice = (consonanti + vocali).left(3);
    if (codice.isEmpty())
        return codice;
    while (codice.size() < 3)
        codice += QLatin1Char('X');
    return codice;
}

QString CalcolaCodiceFiscale(const QString& cognome, const QString& nome, const QString& sesso,
                             const QString& dataNascita, const QString& comune, bool parziale)
{
    const QString cog = NormalizzaNominativo(cognome);
    const QString nom = NormalizzaNominativo(nome);
    const QString sex = sesso.trimmed().toUpper();
    const QString data = dataNascita.trimmed();
    const QString com = comune.trimmed().toUpper();
    QString r;

    if (soloLettere(cog))
        r += CodiceCognomeNome(cog, false);
    else if (!parziale)
        return QString();

    if (soloLettere(nom))
        r += CodiceCognomeNome(nom, true);
    else if (!parziale)
        return QString();

    const bool sessoValido = !sex.isEmpty() && (sex.at(0) == QLatin1Char('F') || sex.at(0) == QLatin1Char('M'));
    if (!sessoValido && !parziale)
        return QString();
    const bool maschio = sessoValido && sex.at(0) == QLatin1Char('M');

    bool dataValida = data.size() == 10 && data.at(2) == QLatin1Char('/') && data.at(5) == QLatin1Char('/');
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (dataValida && !cifraCF(data.at(i)))
            dataValida = false;
    QDate d;
    if (dataValida) {
        d = qrv::parseDateIt(data);
        dataValida = d.isValid();
    }
    if (dataValida) {
        r += data.mid(8, 2);
        r += LettereMese.at(d.month() - 1);
        r += maschio ? data.left(2) : QString::number(d.day() + 40);
    } else if (!parziale) {
        return QString();
    }

    // A letter and a number; -1 counts as no number.
    bool comuneValido = com.size() > 3 && letteraCF(com.at(0));
    if (comuneValido) {
        bool ok = false;
        const int numero = com.mid(1).toInt(&ok);
        comuneValido = ok && numero != -1;
    }
    if (comuneValido)
        r += com;
    else if (!parziale)
        return QString();

    if (r.size() == 15) {
        const QChar c = CarattereControllo(r);
        if (!c.isNull())
            r += c;
        else if (!parziale)
            return QString();  // not a code: only whole codes or nothing
    } else if (!parziale) {
        return QString();
    }
    return r;
}

TEsitoControllo VerificaPartitaIva(const QString& partitaIva)
{
    if (partitaIva.isEmpty())
        return TEsitoControllo::Ok();
    // Exactly eleven: a longer text is not a VAT number whatever its first
    // eleven characters are.
    if (partitaIva.size() != 11)
        return TEsitoControllo::Errore({QStringLiteral("Errore lunghezza (Partita Iva = 11 caratteri)")});
    const QString& p = partitaIva;
    int d[11];
    for (int i = 0; i < 11; ++i) {
        if (!cifraCF(p.at(i)))
            return errore(QStringLiteral("Partita IVA: errata"));
        d[i] = p.at(i).unicode() - '0';
    }
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        if (i % 2 == 0) {
            somma += d[i];
        } else {
            const int doppio = 2 * d[i];
            somma += doppio > 9 ? doppio - 9 : doppio;
        }
    }
    const int controllo = (10 - somma % 10) % 10;
    if (controllo != d[10])
        return errore(QStringLiteral("Partita IVA: errata"));
    return TEsitoControllo::Ok();
}

TEsitoControllo VerificaCodiceFiscale(const QString& codice, const QString& cognome, const QString& nome)
{
    if (codice.isEmpty() || codice.startsWith(QLatin1Char('#')))
        return TEsitoControllo::Ok();
    if (codice.size() == 11)
        return VerificaPartitaIva(codice);
    if (codice.size() != 16)
        return errore(QStringLiteral("Controllo codice fiscale: lunghezza errata"));

    const Somma s = sommaControllo(codice);
    if (!s.carattereErrato.isNull())
        return TEsitoControllo::Errore({kOmocodiceNonValido, QStringLiteral("Carattere: ") + s.carattereErrato},
                                       CaptionAttenzione);

    const int mese = int(LettereMese.indexOf(codice.at(8))) + 1;
    if (mese == 0)
        return errore(kMeseNonValido);

    const int giorno = cifraDi(codice.at(9)) * 10 + cifraDi(codice.at(10));
    // Of the two centuries a two-digit year may stand for, 20yy is the one
    // that has every 29 February either may have (2000, not 1900).
    const int anno = 2000 + cifraDi(codice.at(6)) * 10 + cifraDi(codice.at(7));
    if (!giornoValido(giorno) || !giornoEsiste(giorno, mese, anno))
        return errore(kGiornoNonValido);

    if (!s.lettereValide || letteraSomma(s.somma) != codice.at(15))
        return errore(s.omocodice ? QStringLiteral("Codice fiscale errato: Verificare Omocodice.")
                                  : QStringLiteral("Codice fiscale errato."));

    if (!cognome.isEmpty() && CodiceCognomeNome(cognome, false) != codice.left(3))
        return errore(QStringLiteral("Controllo codice fiscale: cognome errato"));
    if (!nome.isEmpty() && CodiceCognomeNome(nome, true) != codice.mid(3, 3))
        return errore(QStringLiteral("Controllo codice fiscale: nome errato"));
    return TEsitoControllo::Ok();
}

TEsitoControllo VerificaCodiceFiscaleEstraiDati(const QString& codiceDato, const QString& cognome, const QString& nome,
                                                QString& dataNascita, QString& sesso, QString& comune)
{
    sesso.clear();
    comune.clear();
    if (codiceDato.size() == 11)
        return VerificaPartitaIva(codiceDato);
    if (codiceDato.size() < 16) {
        if (codiceDato.isEmpty())
            return TEsitoControllo::Errore({});
        return TEsitoControllo::Errore({QStringLiteral("Errore lunghezza (Codice fiscale / Partita Iva)")});
    }
    QString codice = codiceDato.left(16);

    const Somma s = sommaControllo(codice);
    if (!s.carattereErrato.isNull())
        return TEsitoControllo::Errore({kOmocodiceNonValido, QStringLiteral("Carattere: ") + s.carattereErrato},
                                       CaptionAttenzione);
    if (!s.lettereValide || letteraSomma(s.somma) != codice.at(15)) {
        QStringList righe{QStringLiteral("Controllo codice fiscale: caratteri inseriti (AAA AAA NN A NN A NNN A)")};
        if (s.omocodice)
            righe << QStringLiteral("Trovato omocodice");
        return TEsitoControllo::Errore(righe, CaptionAttenzione);
    }
    if (s.omocodice)
        codice = decodificaOmocodice(codice);

    const bool riempi = dataNascita.isEmpty();
    if (riempi)
        dataNascita = QStringLiteral("00/00/19  ");
    const QString cifre = [&] {
        QString c;
        for (QChar ch : dataNascita)
            if (cifraCF(ch))
                c += ch;
        return c;
    }();

    // Year: up to 19 it is of this century, from 20 of the last one.
    if (cifre.size() != 8 || cifre.mid(6, 2) != codice.mid(6, 2)) {
        if (!riempi)
            return errore(QStringLiteral("Controllo codice fiscale: anno nascita errato"));
        if (codice.mid(6, 2).toInt() <= 19)
            dataNascita.replace(6, 2, QStringLiteral("20"));
        dataNascita.replace(8, 2, codice.mid(6, 2));
    }

    // A date being filled is handed back only whole: a code that fails on its
    // day or month leaves it empty, never half made or impossible.
    const auto erroreData = [&](const QString& riga) {
        if (riempi)
            dataNascita.clear();
        return errore(riga);
    };

    // Day and sex.
    int giorno = codice.mid(9, 2).toInt();
    if (!giornoValido(giorno))
        return erroreData(kGiornoNonValido);
    if (giorno < 41) {
        sesso = QStringLiteral("M");
    } else {
        sesso = QStringLiteral("F");
        giorno -= 40;
    }
    const QString testoGiorno = QStringLiteral("%1").arg(giorno, 2, 10, QLatin1Char('0'));
    if (riempi)
        dataNascita.replace(0, 2, testoGiorno);
    else if (testoGiorno != cifre.left(2))
        return errore(QStringLiteral("Controllo codice fiscale: giorno nascita errato"));

    // Month.
    const int mese = int(LettereMese.indexOf(codice.at(8))) + 1;
    if (mese == 0)
        return erroreData(kMeseNonValido);
    // The day must exist in its month and year (no 30 February, no 29 in a
    // year that is not a leap one).
    const int anno = (riempi ? dataNascita.mid(6, 4) : cifre.mid(4, 4)).toInt();
    if (giorno > GiorniNelMese(mese, anno))
        return erroreData(kGiornoNonValido);
    const QString testoMese = QStringLiteral("%1").arg(mese, 2, 10, QLatin1Char('0'));
    if (riempi)
        dataNascita.replace(3, 2, testoMese);
    else if (testoMese != cifre.mid(2, 2))
        return errore(QStringLiteral("Controllo codice fiscale: mese nascita errato"));

    comune = codice.mid(11, 4);

    // A wrong surname is told first; with a right one the name is checked too.
    if (!cognome.isEmpty() && CodiceCognomeNome(cognome, false) != codice.left(3))
        return errore(QStringLiteral("Controllo codice fiscale: cognome errato"));
    if (!nome.isEmpty() && CodiceCognomeNome(nome, true) != codice.mid(3, 3))
        return errore(QStringLiteral("Controllo codice fiscale: nome errato"));
    return TEsitoControllo::Ok();
}
