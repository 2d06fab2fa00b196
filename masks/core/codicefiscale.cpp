#include "masks/core/codicefiscale.h"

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

bool isLettera(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool isCifra(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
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
    if (isCifra(c))
        return c.unicode() - '0';
    return int(LettereOmocodia.indexOf(c));
}

// Upper case, accents removed (an accented letter counts as its plain letter).
QString senzaAccenti(const QString& testo)
{
    const QString d = testo.normalized(QString::NormalizationForm_D).toUpper();
    QString out;
    out.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out;
}

bool soloLettere(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!isLettera(c))
            return false;
    return true;
}

int giorniNelMese(int mese, bool bisestile)
{
    static constexpr int kGiorni[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mese < 1 || mese > 12)
        return 0;
    return mese == 2 && bisestile ? 29 : kGiorni[mese - 1];
}

bool bisestile(int anno) { return anno % 4 == 0 && (anno % 100 != 0 || anno % 400 == 0); }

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
            if (isCifra(c)) {
            } else if (LettereOmocodia.contains(c)) {
                s.omocodice = true;
            } else {
                s.carattereErrato = c;
                return s;
            }
        } else if (!isLettera(c)) {
            // A digit or any other sign where the code wants a letter: the code
            // fails the check-letter test.
            s.lettereValide = false;
            continue;
        }
        s.somma += dispari ? ValoreDispari(c) : ValorePari(c);
    }
    return s;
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
    if (isLettera(c))
        return kDispari[c.unicode() - 'A'];
    if (isCifra(c))
        return kDispari[c.unicode() - '0'];
    return -1;
}

int ValorePari(QChar c)
{
    if (isLettera(c))
        return c.unicode() - 'A';
    if (isCifra(c))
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
    QString s = senzaAccenti(testo.trimmed());
    QString out;
    for (QChar c : s)
        if (!c.isSpace() && c != QLatin1Char('\'') && c != QChar(0x2019) && c != QLatin1Char('`')
            && c != QLatin1Char('-') && c != QLatin1Char('.'))
            out += c;
    return out;
}

QString CodiceCognomeNome(const QString& testo, bool nome)
{
    QString consonanti, vocali;
    for (QChar c : senzaAccenti(testo)) {
        if (!isLettera(c))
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
        if (dataValida && !isCifra(data.at(i)))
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

    const bool comuneValido = com.size() == 4 && isLettera(com.at(0)) && isCifra(com.at(1)) && isCifra(com.at(2))
        && isCifra(com.at(3));
    if (comuneValido)
        r += com;
    else if (!parziale)
        return QString();

    if (r.size() == 15) {
        const QChar c = CarattereControllo(r);
        if (!c.isNull())
            r += c;
    }
    if (!parziale && r.size() != 16)
        return QString();
    return r;
}

TEsitoControllo VerificaPartitaIva(const QString& partitaIva)
{
    if (partitaIva.isEmpty())
        return TEsitoControllo::Ok();
    if (partitaIva.size() < 11)
        return TEsitoControllo::Errore({QStringLiteral("Errore lunghezza (Partita Iva = 11 caratteri)")});
    const QString p = partitaIva.left(11);
    int d[11];
    for (int i = 0; i < 11; ++i) {
        if (!isCifra(p.at(i)))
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
    const int anno2 = cifraDi(codice.at(6)) * 10 + cifraDi(codice.at(7));
    const bool giornoInRange = (giorno >= 1 && giorno <= 31) || (giorno >= 41 && giorno <= 71);
    // The century is unknown: a 29th of February stands for any year whose last
    // two digits are a multiple of four.
    if (!giornoInRange || (giorno % 40) > giorniNelMese(mese, anno2 % 4 == 0))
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

int AnnoNascitaDaDueCifre(int dueCifre, int annoCorrente)
{
    if (annoCorrente <= 0)
        annoCorrente = QDate::currentDate().year();
    const int anno = 2000 + dueCifre;
    return anno <= annoCorrente ? anno : 1900 + dueCifre;
}

TEsitoControllo VerificaCodiceFiscaleEstraiDati(const QString& codiceDato, const QString& cognome, const QString& nome,
                                                QString& dataNascita, QString& sesso, QString& comune, int annoCorrente)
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
            if (isCifra(ch))
                c += ch;
        return c;
    }();

    // Year.
    int anno = 0;
    if (cifre.size() != 8 || cifre.mid(6, 2) != codice.mid(6, 2)) {
        if (!riempi)
            return errore(QStringLiteral("Controllo codice fiscale: anno nascita errato"));
        anno = AnnoNascitaDaDueCifre(codice.mid(6, 2).toInt(), annoCorrente);
        dataNascita.replace(6, 4, QString::number(anno));
    } else {
        anno = cifre.mid(4, 4).toInt();
    }

    // Day and sex.
    int giorno = codice.mid(9, 2).toInt();
    if (!((giorno >= 1 && giorno <= 31) || (giorno >= 41 && giorno <= 71)))
        return errore(kGiornoNonValido);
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
        return errore(kMeseNonValido);
    const QString testoMese = QStringLiteral("%1").arg(mese, 2, 10, QLatin1Char('0'));
    if (riempi)
        dataNascita.replace(3, 2, testoMese);
    else if (testoMese != cifre.mid(2, 2))
        return errore(QStringLiteral("Controllo codice fiscale: mese nascita errato"));

    // The day must exist in that month of that year.
    if (giorno > giorniNelMese(mese, bisestile(anno)))
        return errore(kGiornoNonValido);

    comune = codice.mid(11, 4);

    // Both are checked when both are given: a right surname does not excuse a
    // wrong name.
    if (!cognome.isEmpty() && CodiceCognomeNome(cognome, false) != codice.left(3))
        return errore(QStringLiteral("Controllo codice fiscale: cognome errato"));
    if (!nome.isEmpty() && CodiceCognomeNome(nome, true) != codice.mid(3, 3))
        return errore(QStringLiteral("Controllo codice fiscale: nome errato"));
    return TEsitoControllo::Ok();
}
