// The definition generator: the check of every filed code against the
// Agency's box list (the model of the next edition, as a fixture of the
// suite), and the report of where each section's lines come from.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>

#include "tools/defgen/defgen.h"

namespace defgen {

namespace {

// The input types whose field takes a sign.
bool inputFirmato(int t) { return t == 3 || t == 5 || t == 10 || t == 25; }

// The input types of an amount (a whole or rounded figure, signed or not).
bool inputImporto(int t) { return t == 2 || t == 3 || t == 4 || t == 5 || t == 24 || t == 25; }

// The input types that keep decimals as typed (percentages, shares).
bool inputDecimale(int t) { return t == 2 || t == 3 || t == 6 || t == 16 || t == 26; }

// The input types of a date.
bool inputData(int t) { return t == 7 || t == 11 || t == 50; }

// The input types of a code: a value list, a table of the program, digits.
bool inputCodice(int t)
{
    // incompatibile refuses a box for a code when the column's input type is not in this list.
    // Type 10 is also among the signed ones, so it can fill a code but not an amount that must not
    // be negative.
    return t == 1 || t == 8 || t == 9 || t == 10 || t == 13 || t == 15 || t == 23 || t == 65
           || (t >= 100 && t <= 122);
}

// The input type of a column; -1: none (a figure the program computes).
int inputDi(const Colonna& c)
{
    // An empty input fails the conversion and "0" is excluded by hand, so both give -1. The tests
    // written "t >= 0 &&" in incompatibile therefore pass over columns nobody types into.
    bool ok = false;
    const int t = c.input.toInt(&ok);
    return ok && t != 0 ? t : -1;
}

// Says that the type holds a number, not that it has room for any amount: incompatibile later
// refuses S and $ for amounts, and S for decimals.
bool numerica(const Colonna& c)
{
    return c.tipo == QLatin1Char('N') || c.tipo == QLatin1Char('S') || c.tipo == QLatin1Char('$')
           || c.tipo == QLatin1Char('E');
}

bool testuale(const Colonna& c) { return c.tipo == QLatin1Char('A') || c.tipo == QLatin1Char('M'); }

// "una colonna A di 16 caratteri", "una colonna N".
QString descrittaColonna(const Colonna& c)
{
    return testuale(c) ? QStringLiteral("una colonna %1 di %2 caratteri").arg(c.tipo).arg(c.len)
                       : QStringLiteral("una colonna %1").arg(c.tipo);
}

// The filing formats the writer writes as the box's format asks (the map's
// format of a column filed in a box of that format).
bool formatoScritto(const QString& modello, const QString& f)
{
    // An equal format is accepted before the table is consulted, so the table lists just the
    // differing ones.
    if (f == modello)
        return true;
    // The key is the box's format and the list holds the map's formats it takes, so the relation
    // has a direction. A DN box takes D or DT, while a DT box takes D but not DN.
    static const QMap<QString, QStringList> equivalenti{
        {QStringLiteral("NP"), {QStringLiteral("NU"), QStringLiteral("O"), QStringLiteral("FZ")}},
        {QStringLiteral("NU"), {QStringLiteral("NP"), QStringLiteral("O"), QStringLiteral("FZ")}},
        {QStringLiteral("VP"), {QStringLiteral("QU"), QStringLiteral("VN"), QStringLiteral("NV")}},
        {QStringLiteral("PC"), {QStringLiteral("$")}},
        {QStringLiteral("DT"), {QStringLiteral("D")}},
        {QStringLiteral("DN"), {QStringLiteral("D"), QStringLiteral("DT")}},
        {QStringLiteral("CF"), {QStringLiteral("AN")}},
        {QStringLiteral("CN"), {QStringLiteral("AN"), QStringLiteral("CF")}},
        {QStringLiteral("PN"), {QStringLiteral("AN")}},
        {QStringLiteral("PR"), {QStringLiteral("AN")}},
        {QStringLiteral("N4"), {QStringLiteral("N")}},
    };
    // A constant written for a value (C, UG) fills a code, a tick or a text.
    if ((f == QLatin1String("C") || f == QLatin1String("UG"))
        && ((modello.startsWith(QLatin1Char('N')) && modello.size() == 2 && modello.at(1).isDigit())
            || modello == QLatin1String("CB") || modello == QLatin1String("AN")))
        return true;
    // A box format without an entry yields an empty list, so nothing but its own format, or a
    // constant accepted above, fits it.
    return equivalenti.value(modello).contains(f);
}

// Why a column cannot fill a box of the model's format; empty: it can.
QString incompatibile(const Colonna& c, const Casella& k)
{
    // The box's format picks one block, and the first mismatch in it is returned as words for the
    // message. Order matters: the exemption for lists comes first, because the blocks below would
    // refuse those texts as not numeric or too long.
    const QString& m = k.formato;
    const int t = inputDi(c);
    const bool costante = c.formato == QLatin1String("C") || c.formato == QLatin1String("UG");
    // A text chosen from a list (input 23) holds only the values the section's
    // rules offer: a year, a code, a rate or a count of instalments is as long
    // as those values, which the rules' own tests hold, not the column's room.
    const bool elenco = t == 23 && testuale(c);
    // Lists bound for a date, tick or plain text box are not exempted. A list filing into an AN
    // box still has its length compared with the cells.
    if (elenco && (m == QLatin1String("DA") || m == QLatin1String("NP") || m == QLatin1String("PC")
                   || (m.size() == 2 && m.at(0) == QLatin1Char('N') && m.at(1).isDigit())))
        return {};
    if (m == QLatin1String("NP") || m == QLatin1String("NU")) {
        if (!numerica(c))
            return QStringLiteral("un importo da una colonna non numerica (%1)").arg(c.tipo);
        // S and $ count as numeric but are too small for an amount, which leaves N and E.
        if (c.tipo == QLatin1Char('S') || c.tipo == QLatin1Char('$'))
            return QStringLiteral("la colonna %1 non ha posto per l'importo più grande").arg(c.tipo);
        // Types 9 and 10 are let through although they are not amounts. Type 10 takes a sign, so
        // it passes for NU and is stopped for NP just below.
        if (t >= 0 && !inputImporto(t) && t != 9 && t != 10)
            return QStringLiteral("un importo da un campo di tipo input %1").arg(t);
        if (m == QLatin1String("NP") && t >= 0 && inputFirmato(t))
            return QStringLiteral("un importo non negativo da un campo con segno (tipo input %1)").arg(t);
        return {};
    }
    if (m == QLatin1String("VP") || m == QLatin1String("PC")) {
        if (!numerica(c))
            return QStringLiteral("un valore con decimali da una colonna non numerica (%1)").arg(c.tipo);
        // Only S is refused here: a $ column, refused for a whole amount above, may fill a box
        // with decimals.
        if (c.tipo == QLatin1Char('S'))
            return QStringLiteral("un valore con decimali da una colonna intera (S)");
        if (t >= 0 && !inputDecimale(t))
            return QStringLiteral("un valore con decimali da un campo che arrotonda o non è un numero (tipo input %1)")
                .arg(t);
        return {};
    }
    // "N" and one digit is a code with that many digits. The digit test keeps NP and NU, which
    // also have two characters, out of this block.
    if (m.size() == 2 && m.at(0) == QLatin1Char('N') && m.at(1).isDigit()) {
        if (costante)
            return {};
        const int n = m.at(1).digitValue();
        const QString cifre = n == 1 ? QStringLiteral("1 cifra") : QStringLiteral("%1 cifre").arg(n);
        // The amount, tick and date tests come before the general one to give a more exact
        // message; their input types are not in inputCodice either.
        if (numerica(c) && t >= 0 && inputImporto(t))
            return QStringLiteral("un codice di %1 da un campo importo (tipo input %2)").arg(cifre).arg(t);
        if (t == 12)
            return QStringLiteral("un codice di %1 da una casella da barrare").arg(cifre);
        if (c.tipo == QLatin1Char('D') || (t >= 0 && inputData(t)))
            return QStringLiteral("un codice di %1 da una data").arg(cifre);
        if (t >= 0 && !inputCodice(t))
            return QStringLiteral("un codice di %1 da un campo di tipo input %2").arg(cifre).arg(t);
        // A text of 5 characters is too long for an N4 box, one of 4 or fewer fits. The width is
        // tested for texts alone, so a number is judged by its input type.
        if (testuale(c) && c.len > n)
            return QStringLiteral("un codice di %1 da un testo di %2 caratteri").arg(cifre).arg(c.len);
        return {};
    }
    if (m == QLatin1String("CB")) {
        // Besides a constant and input 12, a computed text of exactly one character is accepted,
        // since it has no input type to judge by.
        if (costante || t == 12 || (t < 0 && testuale(c) && c.len == 1))
            return {};
        return QStringLiteral("una casella da barrare da un campo di tipo input %1").arg(t < 0 ? QStringLiteral("-") : c.input);
    }
    if (m == QLatin1String("DT") || m == QLatin1String("DN") || m == QLatin1String("D6")) {
        // Either the column's type or its input is enough, so a text column with a date input
        // passes. Input 20 is accepted for D6 but not for DT or DN.
        if (c.tipo == QLatin1Char('D') || (t >= 0 && inputData(t)) || (m == QLatin1String("D6") && t == 20))
            return {};
        return QStringLiteral("una data da una colonna %1 di tipo input %2").arg(c.tipo).arg(t < 0 ? QStringLiteral("-") : c.input);
    }
    if (m == QLatin1String("DA")) {
        // A number passes if computed or typed with input 9 or 10; a text passes if it has exactly
        // four characters. Texts chosen from a list have already returned above.
        if ((numerica(c) && (t < 0 || t == 9 || t == 10)) || (testuale(c) && c.len == 4))
            return {};
        return QStringLiteral("un anno da una colonna %1 di tipo input %2").arg(c.tipo).arg(t < 0 ? QStringLiteral("-") : c.input);
    }
    if (m == QLatin1String("CF")) {
        // The bounds are inclusive: 11 and 16 characters pass, 10 and 17 do not.
        if (c.tipo == QLatin1Char('A') && c.len >= 11 && c.len <= 16)
            return {};
        return QStringLiteral("un codice fiscale da ") + descrittaColonna(c);
    }
    if (m == QLatin1String("CN")) {
        // Input 101 is accepted whatever the column's length; otherwise the length must be exactly
        // 11.
        if (c.tipo == QLatin1Char('A') && (c.len == 11 || t == 101))
            return {};
        return QStringLiteral("un codice fiscale di 11 cifre da ") + descrittaColonna(c);
    }
    if (m == QLatin1String("PN") || m == QLatin1String("PR")) {
        if (c.tipo == QLatin1Char('A') && (c.len == 2 || t == 116))
            return {};
        return QStringLiteral("una sigla di provincia da ") + descrittaColonna(c);
    }
    if (m == QLatin1String("AN")) {
        if (costante)
            return {};
        if (!testuale(c))
            return QStringLiteral("un testo da una colonna %1").arg(c.tipo);
        // A box with 0 cells has no known width and skips this test. A length of 0 means text
        // without limit, so it is refused for a box that has one; 40 characters into 35 cells are
        // refused as well.
        if (k.celle > 0 && (c.len == 0 || c.len > k.celle))
            return QStringLiteral("un testo di %1 caratteri in una casella di %2").arg(c.len).arg(k.celle);
        return {};
    }
    // A format with no block above, an empty one included, raises no objection.
    return {};
}

// The kind of source of a column: its own, else its line's.
QPair<QString, QString> fonteDi(const Descrizione& d, const Colonna& c)
{
    // A column's own source replaces the line's as a pair, so its kind is not joined to the line's
    // reference.
    if (!c.fonte.isEmpty())
        return {c.fonte, c.riferimento};
    // rigo is -1 for a column outside any line, and such a column without a source of its own gets
    // an empty pair, which does not count as confirmed.
    if (c.rigo >= 0 && c.rigo < d.righi.size())
        return {d.righi.at(c.rigo).fonte, d.righi.at(c.rigo).riferimento};
    return {};
}

bool eSolo2026(const Modello& m, const QString& codice)
{
    // An entry ending in "*" matches by its beginning: "RS50*" holds RS501001 and RS509002.
    // Without the star the whole code has to be equal.
    for (const QString& s : m.solo2026)
        if (s.endsWith(QLatin1Char('*')) ? codice.startsWith(s.chopped(1)) : codice == s)
            return true;
    return false;
}

} // namespace

// Loads the tab-separated box list, then the companion file in the same folder. On a failure to
// open, or a heading without the needed names, it reports and returns an empty model, so callers
// have to cope with no boxes.
Modello leggiModello(const QString& path)
{
    Modello m;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        errore(path, 0, QStringLiteral("impossibile leggere l'elenco delle caselle del modello"));
        return m;
    }
    const QStringList righe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // Columns are found by their heading, so their order is free and extra ones do no harm.
    // right_aligned may be missing: its index is then -1 and the correction of provinces below is
    // skipped.
    const QStringList testa = righe.value(0).split(QLatin1Char('\t'));
    const int iCodice = int(testa.indexOf(QStringLiteral("code"))), iSezione = int(testa.indexOf(QStringLiteral("section"))),
              iRigo = int(testa.indexOf(QStringLiteral("line"))), iCelle = int(testa.indexOf(QStringLiteral("cells"))),
              iFormato = int(testa.indexOf(QStringLiteral("format"))),
              iDestra = int(testa.indexOf(QStringLiteral("right_aligned")));
    if (iCodice < 0 || iSezione < 0 || iRigo < 0 || iCelle < 0 || iFormato < 0) {
        errore(path, 1, QStringLiteral("intestazione attesa: code, section, line, cells, format"));
        return m;
    }
    for (int i = 1; i < righe.size(); ++i) {
        const QStringList p = righe.at(i).split(QLatin1Char('\t'));
        // A line needs more fields than the highest index used: with indexes 0 to 4, at least
        // five. Shorter ones, such as the empty piece after the last line break, are passed over
        // without a message.
        if (p.size() <= std::max({iCodice, iSezione, iRigo, iCelle, iFormato}))
            continue;
        Casella k;
        k.codice = p.at(iCodice);
        k.sezione = p.at(iSezione);
        k.rigo = p.at(iRigo);
        // Text that is not a number becomes 0, which incompatibile takes as a box of unknown
        // width.
        k.celle = p.at(iCelle).toInt();
        k.formato = p.at(iFormato);
        // A province's initials fill a box from the left; a box the model
        // aligns to the right and marks as a province is an amount whose
        // format the list misread (its neighbours on the line are amounts).
        if ((k.formato == QLatin1String("PN") || k.formato == QLatin1String("PR")) && iDestra >= 0
            && p.value(iDestra) == QLatin1String("1"))
            k.formato = QStringLiteral("NP");
        m.caselle.insert(k.codice, k);
    }
    // The boxes the next edition added for its own year, beside the list.
    QFile s(QFileInfo(path).dir().filePath(QStringLiteral("solo-2026.txt")));
    // This file is optional: if it cannot be opened, solo2026 stays empty without an error.
    if (s.open(QIODevice::ReadOnly | QIODevice::Text))
        for (QString r : QString::fromUtf8(s.readAll()).split(QLatin1Char('\n'))) {
            // The search starts at 1 so that a "#" opening the line stays in place and marks the
            // whole line as a note below. Unlike in a manifest, a "#" later in the line cuts it
            // even with no space before.
            const int nota = r.indexOf(QLatin1Char('#'), 1);
            if (nota >= 0)
                r.truncate(nota);
            r = r.trimmed();
            if (!r.isEmpty() && !r.startsWith(QLatin1Char('#')))
                m.solo2026 << r;
        }
    return m;
}

// Tests each filed column of a mapped section against the box with its code. It needs risolviMappa
// to have run: before that, codes taken from names are empty and those columns would be passed
// over.
void controllaModello(const Descrizione& d, const Modello& m)
{
    if (d.mappa.isEmpty())
        return;
    for (const Colonna& c : d.colonne) {
        // Both a code and a format are needed to be filed; risolviMappa empties the format of the
        // columns it leaves out.
        if (c.codice.isEmpty() || c.formato.isEmpty())
            continue;
        const auto [fonte, rif] = fonteDi(d, c);
        // A "2025" source excuses a code the list does not have, and also any difference of format
        // or room.
        const bool confermata = fonte == QLatin1String("2025");
        const QString chi = QStringLiteral("colonna %1, codice %2").arg(c.nome, c.codice);
        // Comes before the confirmation is looked at, so a "2025" source does not excuse a box in
        // solo2026.
        if (eSolo2026(m, c.codice)) {
            errore(d.manifest, c.riga, chi + QStringLiteral(": casella aggiunta dal modello successivo per il suo anno, "
                                                             "non si trasmette"));
            continue;
        }
        const auto it = m.caselle.constFind(c.codice);
        if (it == m.caselle.constEnd()) {
            if (!confermata)
                errore(d.manifest, c.riga, chi + QStringLiteral(": codice assente dall'elenco delle caselle del modello "
                                                                 "(una fonte 2025 che lo riporti va indicata con \"fonte 2025\")"));
            continue;
        }
        if (confermata)
            continue;
        // This compares the two formats, while incompatibile compares the box with the column
        // itself. Both run, so one column can give two messages; a box without a format skips the
        // first.
        if (!it->formato.isEmpty() && !formatoScritto(it->formato, c.formato))
            errore(d.manifest, c.riga, chi + QStringLiteral(": formato %1, la casella del modello è %2").arg(c.formato, it->formato));
        const QString perche = incompatibile(c, *it);
        if (!perche.isEmpty())
            errore(d.manifest, c.riga, chi + QStringLiteral(": casella %1 del modello, ").arg(it->formato) + perche);
    }
}

// Returns a report as text and adds nothing to errori. The codes of all descriptions are gathered
// first, because a section may be spread over several of them and each part would otherwise list
// the others' lines as not filed.
QString testoProvenienze(const QList<Descrizione>& tutte, const Modello& m)
{
    QString t;
    QMap<QString, QSet<QString>> trasmessi;  // by letters: the codes filed
    for (const Descrizione& d : tutte)
        if (!d.mappa.isEmpty())
            for (const Colonna& c : d.colonne)
                if (!c.codice.isEmpty() && !c.formato.isEmpty())
                    trasmessi[d.sigla].insert(c.codice);
    for (const Descrizione& d : tutte) {
        if (d.righi.isEmpty())
            continue;
        QMap<QString, int> conta;
        QStringList nonConfermati;
        for (const Rigo& g : d.righi) {
            const QString tipo = g.fonte.isEmpty() ? QStringLiteral("non indicata") : g.fonte;
            ++conta[tipo];
            // Whatever is not "2025", a line with no source included, is listed with its kind
            // beside it.
            if (g.fonte != QLatin1String("2025"))
                nonConfermati << QStringLiteral("%1 (%2)").arg(g.etichetta, tipo);
        }
        // A section of 12 lines reads "rf.txt [RF]: 12 righi (2025 10, dedotto 2)": file, letters,
        // total, then the kinds that occur.
        t += QStringLiteral("%1 [%2]: %3 righi").arg(QFileInfo(d.manifest).fileName(), d.sigla).arg(d.righi.size());
        QStringList parti;
        // The extra entry is the same text used above for a line without a source; the two have to
        // stay equal or those lines would drop out of the counts.
        for (const QString& k : TipiFonte() + QStringList{QStringLiteral("non indicata")})
            if (conta.value(k))
                parti << QStringLiteral("%1 %2").arg(k).arg(conta.value(k));
        t += QStringLiteral(" (") + parti.join(QStringLiteral(", ")) + QStringLiteral(")\n");
        if (!nonConfermati.isEmpty())
            t += QStringLiteral("  non confermati per il 2025: ") + nonConfermati.join(QStringLiteral(", ")) + QLatin1Char('\n');
        // Informational: the model's lines of the section no box is filed from.
        if (!d.mappa.isEmpty() && !m.caselle.isEmpty()) {
            QStringList mancanti;
            QSet<QString> visti;
            QList<Casella> caselle = m.caselle.values();
            // Sorted by code so that the missing lines are listed in a steady order, set by each
            // line's first box.
            std::sort(caselle.begin(), caselle.end(), [](const Casella& a, const Casella& b) { return a.codice < b.codice; });
            QSet<QString> conCaselle;
            // One filed box is enough to count its line as covered, so a line filed in part is not
            // listed. A code in codiceScritto does not count here, unlike in controllaCopertura.
            for (const Casella& k : caselle)
                if (k.sezione == d.sigla && trasmessi.value(d.sigla).contains(k.codice))
                    conCaselle.insert(k.rigo);
            // Several boxes share a line, so visti keeps it from being listed once per box.
            for (const Casella& k : caselle)
                if (k.sezione == d.sigla && !conCaselle.contains(k.rigo) && !visti.contains(k.rigo)) {
                    visti.insert(k.rigo);
                    mancanti << k.rigo;
                }
            if (!mancanti.isEmpty())
                t += QStringLiteral("  righi del modello che la mappa non trasmette (%1): ").arg(mancanti.size())
                     + mancanti.join(QStringLiteral(", ")) + QLatin1Char('\n');
        }
    }
    return t;
}

namespace {

// Boxes of the model no field files, and why; a code or a line ("RS508*").
struct TBoxEscluso {
    // A whole code, or a beginning followed by "*".
    const char* codice;
    // For whoever reads the table: the check compares codice and does not print this text.
    const char* perche;
};
// The boxes controllaCopertura lets go without a field. A star reaches wide: "RZ03*" takes in each
// code beginning so, from RZ030 to RZ039. An entry whose box gets a field later raises no message,
// so it has to be taken out by hand.
const TBoxEscluso BOX_ESCLUSI[] = {
    {"RF001001", "scritto dal programma dal codice attività dell'anagrafica"},
    {"RV010003", "scritto dal programma dall'anagrafica del soggetto"},
    {"RV012001", "come RV010003"},
    {"RV035002", "come RV010003"},
    {"RV036001", "come RV010003"},
    {"RV070002", "come RV010003"},
    {"RV072001", "come RV010003"},
    {"RV074002", "come RV010003"},
    {"RV076001", "come RV010003"},
    {"RZ029*", "scritto dal programma dai due campi del rigo uniti"},
    {"RZ03*", "come RZ029"},
    {"RT002002", "il costo affrancato del rigo RT2 non ha ancora un campo"},
    {"RT041003", "colonna \"2025 e Token\" del modello successivo, per il suo anno"},
    {"RT041004", "come RT041003"},
    {"RT042003", "come RT041003"},
    {"RT042004", "come RT041003"},
    {"RS508*", "i righi delle detrazioni rateizzate dell'edizione 2023 (seconda parte) non hanno un posto certo tra le otto colonne del modello"},
    {"RS509*", "come RS508"},
    {"RS510*", "come RS508"},
    {"RS511*", "come RS508"},
    {"RS512*", "come RS508"},
};

bool nellElenco(const QString& codice, const char* voce)
{
    // With "RS508*" the star is taken off and "RS508001" matches by its beginning; "RT002002"
    // matches that one code alone.
    const QString v = QString::fromLatin1(voce);
    return v.endsWith(QLatin1Char('*')) ? codice.startsWith(v.chopped(1)) : codice == v;
}

// A caption that names no figure: a mask id, a record position, a bare line.
bool captionSenzaParole(const QString& c)
{
    static const QRegularExpression vuote(
        QStringLiteral("^(Campo \\d+|Rigo \\S+|(Casella|Codice) del record B, posizione \\d+|\\d+ -)$"));
    // A caption without a single letter, an empty one included, counts as having no words, so "12
    // -" is caught here before the pattern is tried.
    bool lettere = false;
    for (const QChar ch : c)
        lettere = lettere || ch.isLetter();
    // The pattern has to cover the whole caption: "Rigo 16" names nothing, while "Rigo 16 totale"
    // has words and passes.
    return !lettere || vuote.match(c.trimmed()).hasMatch();
}

} // namespace

// Looks from the model's side, where controllaModello looks from the columns': first that the
// boxes of each mapped section are filed or excused, then that the fields shown have a caption in
// words. Like controllaModello it relies on the codes and formats risolviMappa fills in.
void controllaCopertura(const QList<Descrizione>& tutte, const Modello& m, const QString& lacune)
{
    // Fields whose words no source gives: the list of gaps names each, with why.
    const QMap<QString, QMap<QString, int>> elencate = lacune.isEmpty() ? QMap<QString, QMap<QString, int>>() : leggiLacune(lacune);
    QMap<QString, QSet<QString>> trasmessi;  // by letters: every code a field files
    QMap<QString, QString> manifesto;        // by letters: a manifest that names it
    for (const Descrizione& d : tutte) {
        if (d.mappa.isEmpty() || d.sigla.isEmpty())
            continue;
        // When several manifests share the letters the last one replaces the others, and the
        // section's missing boxes are reported against it.
        manifesto.insert(d.sigla, d.manifest);
        for (const Colonna& c : d.colonne) {
            if (!c.codice.isEmpty() && !c.formato.isEmpty())
                trasmessi[d.sigla].insert(c.codice);
            // A code noted after "-" counts as covered although its column has no format of its
            // own.
            if (!c.codiceScritto.isEmpty())
                trasmessi[d.sigla].insert(c.codiceScritto);
        }
    }
    // Goes over the sections that have a mapped manifest, so boxes of a section without one are
    // not reported.
    for (auto it = manifesto.constBegin(); it != manifesto.constEnd(); ++it) {
        const QSet<QString>& filed = trasmessi.value(it.key());
        for (const Casella& k : m.caselle) {
            // Boxes in solo2026 are skipped because controllaModello refuses a column that files
            // one; asking for them here would contradict it.
            if (k.sezione != it.key() || filed.contains(k.codice) || eSolo2026(m, k.codice))
                continue;
            const auto escluso = std::find_if(std::begin(BOX_ESCLUSI), std::end(BOX_ESCLUSI),
                                              [&](const TBoxEscluso& e) { return nellElenco(k.codice, e.codice); });
            if (escluso == std::end(BOX_ESCLUSI))
                errore(it.value(), 0, QStringLiteral("casella %1 del modello (rigo %2): nessun campo la trasmette").arg(k.codice, k.rigo));
        }
    }
    for (const Descrizione& d : tutte) {
        if (d.versione.isEmpty())
            continue;
        // The list is keyed by file name without its folder, and by column in lower case, hence
        // the toLower below. A description not in the list gets an empty map, so nothing in it is
        // excused.
        const QMap<QString, int> nellaLista = elencate.value(QFileInfo(d.manifest).fileName());
        for (const Colonna& c : d.colonne)
            if (placeabile(c) && captionSenzaParole(c.caption) && !nellaLista.contains(c.nome.toLower()))
                errore(d.manifest, c.riga, QStringLiteral("il campo %1 (%2) non ha una didascalia in parole: \"%3\"")
                                               .arg(c.mask).arg(c.nome, c.caption));
    }
}

} // namespace defgen
