// Record B checked position by position against the field table of the
// record, transcribed once into tests/fixtures/filing/record_b.txt and read
// here by its own interpreter, apart from the writer's code.
#include <gtest/gtest.h>

#include "supporto.h"

#include "filing/filetelematico.h"
#include "qrv_definizioni.h"

#include <QRegularExpression>
#include <string>
#include <unordered_map>

using namespace supporto;

namespace {

// One row of the table. The positions da and a count from 1 and both belong to the field; lung is
// read from its own cell, and tipo decides how atteso pads the value.
struct RigaTabella {
    int da = 0, a = 0, lung = 0;
    QString tipo, contenuto, condizione;
};

struct Tabella {
    QVector<RigaTabella> righe;
    QVector<QPair<int, int>> zeri;  // zero defaults, in order
    QVector<QPair<int, int>> zeri00;
};

// Reads "693-700" as {693, 700}. A single position has no second part, so the fallback to x[0]
// makes it a range of one: "95" gives {95, 95}.
QPair<int, int> posizioni(const QString& p)
{
    const QStringList x = p.trimmed().split('-');
    return {x[0].toInt(), x.value(1, x[0]).toInt()};
}

// Only lines that open with a bar, a space and a digit count as rows, which leaves out headings
// and rulings. The tests check the number of rows afterwards, because a line in another form is
// passed over here without a word.
Tabella leggiTabella()
{
    Tabella t;
    const QString testo = QString::fromUtf8(LeggiFile(Fixture("record_b.txt")));
    for (const QString& riga : testo.split('\n')) {
        if (riga.startsWith("| ") && riga.at(2).isDigit()) {
            // The bar that opens the line makes the first piece of the split empty, so the cells
            // start at index 1.
            const QStringList c = riga.split('|');
            RigaTabella r;
            std::tie(r.da, r.a) = posizioni(c[1]);
            r.lung = c[2].trimmed().toInt();
            r.tipo = c[3].trimmed();
            r.contenuto = c[4].trimmed();
            r.condizione = c[5].trimmed();
            t.righe << r;
        } else if (riga.startsWith("zero defaults")) {
            // Takes the text between the first and the second "into ", then cuts it at ", and".
            // From `into 10-12, 20, and "00" into 30-31` it keeps "10-12, 20", and the range after
            // the second "into" goes to zeri00.
            const QString n0 = riga.section("into ", 1, 1).section(", and", 0, 0);
            for (const QString& p : n0.split(", "))
                t.zeri << posizioni(p);
            t.zeri00 << posizioni(riga.section("\"00\" into ", 1, 1));
        }
    }
    return t;
}

// Filled by position in the braces of valori, so the order of the fields matters. A shorter list
// leaves the remaining fields empty.
struct Persona {
    QString cognome, nome, partIva, telefono, fax, email, sesso, nascita, luogo, prov, natura;
};

// The values of one return and the registry of its people.
struct Dati {
    // Keyed by the column number of the frontispiece, counted from 1. A number that is not there
    // reads as empty through value(), just like a column left blank.
    QHash<int, QString> F;
    QHash<QString, QString> propri;  // the frontispiece's columns read by name
    // Keyed by tax code, that is by the value of a column F(n) and not by its number.
    QHash<QString, Persona> registro;
};

// The few patterns that read the table, each compiled once: they are matched
// against every row of it for every case.
const QRegularExpression& re(const char* p)
{
    // The key is the text of the pattern, not the address of the literal. References to elements
    // of an unordered_map survive later insertions, so the one returned stays good while other
    // patterns are added.
    static std::unordered_map<std::string, QRegularExpression> compilate;
    auto it = compilate.find(p);
    if (it == compilate.end())
        it = compilate.emplace(p, QRegularExpression(QString::fromUtf8(p))).first;
    return it->second;
}

// Chooses a value for every column the table reads, by how the table uses it.
enum class Riempimento { Pieno, Rado, Vuoto };

// The signatory: in the registry or not, and its data on the frontispiece.
struct Firmatario {
    // When false, valori drops the person from the registry but leaves the code in F(18), so the
    // lookup fails on a code that is present.
    bool registro = true;
    // Nessuno leaves the frontispiece's own columns empty, Alcuni fills surname and date of birth
    // only, and Tutti fills all seven.
    enum { Nessuno, Alcuni, Tutti } propri = Nessuno;
};

// Works in two passes: the first sorts the columns by the role the table gives them, the second
// assigns values role by role. A column may have several roles, so the order of the assignments
// decides which value it keeps.
Dati valori(const Tabella& t, Riempimento modo, Firmatario firmatario = {})
{
    const bool vuoti = modo == Riempimento::Vuoto;
    Dati d;
    const QString cf = "01234567890";
    d.F[1] = cf;
    d.registro[cf] = {"ALFA SRL", "", "01234567890", "02-1234567", "02/7654321", "info@alfa.it", "", "", "", "", "3"};
    // Only the taxpayer's code and registry entry exist in this mode; the signatory's settings
    // have no effect.
    if (vuoti)
        return d;
    QSet<int> codici, date, x1, caselle, interi;
    QHash<int, int> numeri, testi;
    int codice11 = 0;
    for (const RigaTabella& r : t.righe) {
        QRegularExpressionMatch m;
        for (auto it = re("(?:registry|name) of F\\((\\d+)\\)").globalMatch(r.contenuto + " " + r.condizione); it.hasNext();)
            codici << it.next().captured(1).toInt();
        // The order of these tests matters: the bare "^F(n)" at the end would also match the
        // converted and X→1 rows, so the special forms have to be tried first.
        if ((m = re("^F\\((\\d+)\\) converted").match(r.contenuto)).hasMatch())
            interi << m.captured(1).toInt();
        else if ((m = re("^zeros, then F\\((\\d+)\\) in date form").match(r.contenuto)).hasMatch())
            date << m.captured(1).toInt();
        else if ((m = re("^zeros, then F\\((\\d+)\\)$").match(r.contenuto)).hasMatch())
            codice11 = m.captured(1).toInt();
        else if ((m = re("^F\\((\\d+)\\), X→1").match(r.contenuto)).hasMatch())
            x1 << m.captured(1).toInt();
        else if ((m = re("when F\\((\\d+)\\) is not empty").match(r.contenuto)).hasMatch())
            caselle << m.captured(1).toInt();
        else if ((m = re("^F\\((\\d+)\\)").match(r.contenuto)).hasMatch()) {
            // The type of the row decides the value: a box gets a mark, while numbers and texts
            // remember the length so that the value can fill the whole field.
            const int n = m.captured(1).toInt();
            if (r.tipo == "C")
                caselle << n;
            else if (r.tipo == "N")
                numeri[n] = r.lung;
            else
                testi[n] = r.lung;
        }
        // A column that a condition tests for being filled is treated as a box, so that the
        // condition holds when every column is filled.
        for (auto it = re("F\\((\\d+)\\) not empty").globalMatch(r.condizione); it.hasNext();)
            caselle << it.next().captured(1).toInt();
    }
    // Column 1 already has its code and its registry entry; left in the set, it would be given
    // another code, different from the one the writer is asked for.
    codici.remove(1);
    for (int n : codici) {
        // Most codes have 16 characters, 13 letters and the number on three digits: column 18 gets
        // "CODICEFISCALE018". The column read by "zeros, then F(n)" gets an 11-digit code instead.
        const QString c = n == codice11 ? "98765432109" : QString("CODICEFISCALE%1").arg(n, 3, 10, QChar('0'));
        d.F[n] = c;
        d.registro[c] = {QString("COGNOME%1").arg(n), QString("NOME%1").arg(n)};
    }
    // F(18) is the representative, with every personal field; the auditing
    // firm a long name that a short one replaces.
    const QString rapp = d.F.value(18);
    // Replaces the entry made in the loop above. The telephone holds all three separators that
    // formaTelefono removes, and comes out as "061234567".
    d.registro[rapp] = {"VERDI", "GIUSEPPE", "", "06-123.456/7", "", "", "M", "01/02/1970", "ROMA", "RM"};
    d.registro[d.F.value(codice11)] = {"REVISIONI CONTABILI ASSOCIATE SPA", ""};
    d.registro[d.F.value(94)] = {"BIANCHI", "LUCA"};
    if (!firmatario.registro)
        d.registro.remove(rapp);
    if (firmatario.propri == Firmatario::Tutti)
        d.propri = {{"rapcognome", "NERI"}, {"rapnome", "ANNA"}, {"rapsesso", "F"}, {"rapdatanas", "03/04/1975"},
                    {"rapcomnas", "MILANO"}, {"rapprovnas", "MI"}, {"raptelefon", "02-998.877"}};
    else if (firmatario.propri == Firmatario::Alcuni)
        d.propri = {{"rapcognome", "NERI"}, {"rapdatanas", "03/04/1975"}};
    // The remainders keep the day within 1-28 and the month within 1-12, so the date is valid for
    // any column. Column 30 would get "03/07/2024".
    for (int n : date)
        d.F[n] = QString("%1/%2/2024").arg(n % 28 + 1, 2, 10, QChar('0')).arg(n % 12 + 1, 2, 10, QChar('0'));
    // Odd columns get "2", which has to pass unchanged, and even ones "X", which has to become
    // "1", so both outcomes of the conversion occur.
    for (int n : x1)
        d.F[n] = n % 2 ? "2" : "X";
    // Set after dates and flags, and before the integers: a column that is both a flag and a box
    // ends up with "X", while one converted to an integer keeps "7".
    for (int n : caselle)
        d.F[n] = "X";
    for (int n : interi)
        d.F[n] = "7";
    // Fills the whole length with one digit from 1 to 9, never 0, so the value can be told from
    // the zero defaults. Column 20 with length 3 gives "333". Columns that already have a value
    // keep it.
    for (auto it = numeri.begin(); it != numeri.end(); ++it)
        if (!d.F.contains(it.key()))
            d.F[it.key()] = QString::number(it.key() % 9 + 1).repeated(it.value());
    // The column number comes first and x fills up to the length, so column 12 with length 5 gives
    // "T12xx" and a value written in the wrong place can be traced to its column.
    for (auto it = testi.begin(); it != testi.end(); ++it)
        if (!d.F.contains(it.key()))
            d.F[it.key()] = QString("T%1").arg(it.key()).leftJustified(it.value(), 'x');
    // Clears the columns whose number leaves 0 or 3 when divided by 5: for 23, 161 % 5 is 1 and it
    // is cleared; for 22, 154 % 5 is 4 and it stays. Tax codes and dates are kept.
    if (modo == Riempimento::Rado) {
        // Boxes, flags and numbers set irregularly, so that neighbouring
        // columns differ.
        for (auto it = d.F.begin(); it != d.F.end(); ++it)
            if (!codici.contains(it.key()) && !date.contains(it.key()) && it.key() != 1 && (it.key() * 7) % 5 < 2)
                it->clear();
    }
    return d;
}

// Translates the field names used in the table into members of Persona. A name not listed here
// gives an empty text, not a failure.
QString campoRegistro(const Persona& p, const QString& nome)
{
    const QHash<QString, QString> campi{{"Cognome_denominazione", p.cognome}, {"Nome", p.nome},
                                        {"Part_iva", p.partIva}, {"Telefono", p.telefono},
                                        {"Fax", p.fax}, {"Email", p.email},
                                        {"Sesso", p.sesso}, {"Datanascita", p.nascita},
                                        {"Luogonascita", p.luogo}, {"Prov_nascita", p.prov},
                                        {"Cod_natura_giuridica", p.natura}};
    return campi.value(nome);
}

QString formaTelefono(QString v) { return v.remove('-').remove('/').remove('.').trimmed(); }

// The record the table describes for these values and target.
QByteArray atteso(const Tabella& t, const Dati& d, bool trovata, bool stampa)
{
    // Starts from blanks, so any position that no row writes is expected to be a space.
    QByteArray rec(1900, ' ');
    // An empty column 17 reads as "00" everywhere, in the conditions too, so a test for it being
    // filled always succeeds.
    auto F = [&](int n) { return n == 17 && d.F.value(n).isEmpty() ? QString("00") : d.F.value(n); };
    auto nelRegistro = [&](int n) { return d.registro.contains(F(n)); };
    auto pers = [&](int n) { return d.registro.value(F(n)); };
    // Positions count from 1, hence da - 1. Numbers are cut on the right and then padded with
    // zeros on the left, so "7" on 2 becomes "07". Texts are cut but not padded: what was already
    // in the rest of the field stays. For type C only emptiness counts, so even the text "0" gives
    // "1".
    auto scrivi = [&](int da, int lung, const QString& tipo, QString v) {
        if (tipo == "C")
            v = v.isEmpty() ? "0" : "1";
        else if (tipo == "N")
            v = (v.isEmpty() ? QString("0") : v).left(lung).rightJustified(lung, '0');
        else
            v = v.left(lung);
        rec.replace(da - 1, v.size(), v.toLatin1());
    };
    // Defaults go in before the rows, so that the rows can write over them. Without a frontispiece
    // row they are not written at all and those positions stay blank.
    if (trovata) {
        for (auto z : t.zeri)
            scrivi(z.first, z.second - z.first + 1, "N", "0");
        for (auto z : t.zeri00)
            scrivi(z.first, z.second - z.first + 1, "N", "00");
    }
    const bool conRiga = trovata;
    for (const RigaTabella& r : t.righe) {
        const QString& c = r.condizione;
        QRegularExpressionMatch m;
        bool scritta = false;
        // The order carries meaning: the first two conditions are judged before the test on
        // conRiga, so their rows are written even when the frontispiece has no row. All the others
        // need one.
        if (c == "always")
            scritta = true;
        else if (c == "filing target")
            scritta = !stampa;
        else if (!conRiga)
            scritta = false;
        else if (c == "row found")
            scritta = true;
        else if (c == "filing only")
            scritta = !stampa;
        else if (c == "registry found")
            scritta = nelRegistro(1);
        else if (c == "registry of F(18) found")
            scritta = nelRegistro(18);
        else if ((m = re("^F\\((\\d+)\\) not empty$").match(c)).hasMatch())
            scritta = !F(m.captured(1).toInt()).isEmpty();
        else if (c.startsWith("print only")) {
            // Further requirements may follow on the same line, and each one found must hold as
            // well as the target being the print.
            scritta = stampa;
            if ((m = re("registry of F\\((\\d+)\\) found").match(c)).hasMatch())
                scritta = scritta && nelRegistro(m.captured(1).toInt());
            if ((m = re("F\\((\\d+)\\) (is )?not empty").match(c)).hasMatch())
                scritta = scritta && !F(m.captured(1).toInt()).isEmpty();
        } else {
            // A condition in a new wording fails the test instead of quietly leaving its row out
            // of the comparison.
            ADD_FAILURE() << "condition not understood: " << c.toStdString();
        }
        if (!scritta)
            continue;

        const QString& x = r.contenuto;
        const QString tipo = r.tipo == "N then A" ? "A" : r.tipo;
        // The zeros fill the field first and the text then covers them from the left: "AB" on 5
        // gives "AB000", and an empty value leaves all zeros.
        if (r.tipo == "N then A")
            scrivi(r.da, r.lung, "N", "0");
        if ((m = re("^\"1\" when F\\((\\d+)\\) is not empty, else \"0\"$").match(x)).hasMatch())
            scrivi(r.da, r.lung, tipo, F(m.captured(1).toInt()).isEmpty() ? "0" : "1");
        else if ((m = re("^\"([^\"]*)\"$").match(x)).hasMatch())
            scrivi(r.da, r.lung, tipo, m.captured(1));
        else if (x.startsWith("`CodFiscReale`"))
            scrivi(r.da, r.lung, tipo, d.F.value(1));
        else if (x.startsWith("the module number 1"))
            scrivi(r.da, r.lung, tipo, "1");
        else if (x == "CR, LF")
            rec.replace(r.da - 1, 2, "\r\n");
        else if ((m = re("^F\\((\\d+)\\), X→1(; then \"0\" when .*acconti = \"X\")?$").match(x)).hasMatch()) {
            // Only "X" is converted; "2" goes through as it is. The clause about acconti is
            // recognised but not applied here: CasesOfTheFrontispiece checks it with values of its
            // own.
            QString v = F(m.captured(1).toInt());
            scrivi(r.da, r.lung, tipo, v == "X" ? "1" : v);
        } else if ((m = re("^F\\((\\d+)\\) converted to an integer and back to text").match(x)).hasMatch()) {
            // An empty column converts to 0, so "0" is written and not an empty text.
            scrivi(r.da, r.lung, tipo, QString::number(F(m.captured(1).toInt()).toInt()));
        } else if ((m = re("^registry of F\\((\\d+)\\): `(\\w+)`(, phone form)?$").match(x)).hasMatch()) {
            QString v = campoRegistro(pers(m.captured(1).toInt()), m.captured(2));
            scrivi(r.da, r.lung, tipo, m.captured(3).isEmpty() ? v : formaTelefono(v));
        } else if ((m = re("^(zeros, then )?`(\\w+)`, else registry of F\\((\\d+)\\): `(\\w+)`(, phone form|, in date form)?$").match(x)).hasMatch()) {
            // The frontispiece's own value; the registry's only where it is empty.
            QString v = d.propri.value(m.captured(2));
            // The choice is made field by field. With the Alcuni signatory the surname comes from
            // the frontispiece and the sex, missing there, from the registry.
            if (v.isEmpty() && nelRegistro(m.captured(3).toInt()))
                v = campoRegistro(pers(m.captured(3).toInt()), m.captured(4));
            if (m.captured(5) == ", phone form")
                v = formaTelefono(v);
            else if (!m.captured(5).isEmpty())
                v.remove('/');
            scrivi(r.da, r.lung, tipo, v);
        } else if ((m = re("^`(\\w+)` and `(\\w+)`, else name of F\\((\\d+)\\)$").match(x)).hasMatch()) {
            // Surname and name are chosen together, unlike the single fields: with only "NERI" on
            // the frontispiece the result is "NERI", and the registry's "GIUSEPPE" is not added.
            const QString proprio = (d.propri.value(m.captured(1)) + " " + d.propri.value(m.captured(2))).trimmed();
            const int n = m.captured(3).toInt();
            if (!proprio.isEmpty())
                scrivi(r.da, r.lung, tipo, proprio);
            else if (nelRegistro(n))
                scrivi(r.da, r.lung, tipo, pers(n).cognome + " " + pers(n).nome);
        } else if ((m = re("^zeros, then registry of F\\((\\d+)\\): `(\\w+)` in date form$").match(x)).hasMatch()) {
            scrivi(r.da, r.lung, tipo, campoRegistro(pers(m.captured(1).toInt()), m.captured(2)).remove('/'));
        } else if ((m = re("^zeros, then F\\((\\d+)\\) in date form$").match(x)).hasMatch()) {
            scrivi(r.da, r.lung, tipo, F(m.captured(1).toInt()).remove('/'));
        } else if ((m = re("^zeros, then F\\((\\d+)\\)$").match(x)).hasMatch()) {
            scrivi(r.da, r.lung, tipo, F(m.captured(1).toInt()));
        } else if ((m = re("^name of F\\((\\d+)\\)(, then \\(overwriting\\) name of F\\((\\d+)\\))?$").match(x)).hasMatch()) {
            // Group 2 is the whole optional clause, so the numbers are in groups 1 and 3. Without
            // the clause group 3 is empty, converts to 0 and is skipped.
            for (int g : {1, 3}) {
                const int n = m.captured(g).toInt();
                // A name missing from the registry leaves the earlier one in place. Without the
                // blanking, "BIANCHI LUCA" over "REVISIONI CONTABILI" would read "BIANCHI
                // LUCANTABILI", since scrivi does not pad texts.
                if (n && nelRegistro(n)) {
                    // Overwriting: the later name replaces the earlier whole.
                    rec.replace(r.da - 1, r.lung, QByteArray(r.lung, ' '));
                    scrivi(r.da, r.lung, tipo, pers(n).cognome + " " + pers(n).nome);
                }
            }
        } else if ((m = re("^F\\((\\d+)\\)( \\(after default \"0\"\\)| \\(default \"00\"\\)| \\(default zeros\\)|, \"00\" when empty)?$").match(x)).hasMatch()) {
            // The defaults named in brackets need no case of their own: scrivi turns an empty
            // number into zeros, and F supplies the "00" of column 17.
            scrivi(r.da, r.lung, tipo, F(m.captured(1).toInt()));
        } else {
            ADD_FAILURE() << "content not understood: " << x.toStdString();
        }
    }
    return rec;
}

// Stores the same values that atteso works from, so that writer and expectation start from one
// source. The registry is loaded even when the frontispiece row is left out.
void carica(TSorgenteMemoria& s, const Dati& d, bool trovata)
{
    for (auto it = d.registro.begin(); it != d.registro.end(); ++it) {
        const Persona& p = it.value();
        s.AggiungiRiga("anagrafica", QHash<QString, QString>{{"key1", it.key()}, {"cogn_rag_s", p.cognome},
                                                            {"nome", p.nome}, {"part_iva", p.partIva},
                                                            {"telefono", p.telefono}, {"fax", p.fax},
                                                            {"email", p.email}, {"sesso", p.sesso},
                                                            {"datanascit", p.nascita}, {"luogonasci", p.luogo},
                                                            {"prov_nasci", p.prov}});
        s.AggiungiRiga("anagrafica_altri", QHash<QString, QString>{{"key1", it.key()}, {"cod_nat_gi", p.natura}});
    }
    if (!trovata)
        return;
    const QStringList colonne = ColonneFrontespizio();
    // The row is given by position: column n goes to index n - 1, and columns without a value stay
    // empty.
    QStringList riga(colonne.size());
    for (auto it = d.F.begin(); it != d.F.end(); ++it)
        riga[it.key() - 1] = it.value();
    // These columns are placed by name, after the numbered ones, and win over them. Each name must
    // exist in ColonneFrontespizio, because the result of indexOf is used directly as an index.
    for (auto it = d.propri.begin(); it != d.propri.end(); ++it)
        riga[colonne.indexOf(it.key())] = it.value();
    s.AggiungiRiga("qrv_2025_fr", riga);
    // A return whose boxes say RN (F39) or RF (F40) is filled holds that
    // section: the filing writer refuses boxes its modules do not bear out.
    s.DefinisciTabella(5, "qrv_2025_rn", {"key1", "rn001003"});
    s.DefinisciTabella(6, "qrv_2025_rf", {"key1", "key2", "rf004001"});
    s.DefinisciFile("qrv-2025-RN.DEF", "RN001003|2|NU|\n");
    s.DefinisciFile("qrv-2025-rf.DEF", "RF004001|3|NU|\n");
    // A box counts as ticked when, spaces aside, it holds something other than "0".
    const auto barrata = [&](int n) { return !d.F.value(n).trimmed().isEmpty() && d.F.value(n).trimmed() != "0"; };
    if (barrata(39))
        s.AggiungiRiga("qrv_2025_rn", {d.F.value(1), "1000"});
    if (barrata(40))
        s.AggiungiRiga("qrv_2025_rf", {d.F.value(1), "1", "1000"});
}

// Record B as the writer makes it: from the finished file, or from the side
// file of the print.
QByteArray scritto(TSorgenteMemoria& s, const QString& cf, bool stampa)
{
    // The directory goes away with this object, so the record is read into memory before
    // returning.
    QTemporaryDir dir;
    if (stampa) {
        auto w = ScrittoreStampa(s, dir.path());
        // The return has to be opened before its record is written; only record B is produced on
        // this path, while the filing path creates the complete file.
        w->IniziaDichiarazione(cf);
        w->ScrivoRecordB();
        return LeggiFile(NomeFileComodo(dir.path(), cf, "B"));
    }
    TOpzioniTelematico o;
    o.CartellaTemp = dir.path();
    o.NomeRisultato = dir.filePath("RSC25");
    const TEsitoTelematico e = CreaFileTelematico(s, {cf}, o);
    EXPECT_TRUE(e.Completato) << e.Riepilogo().join('\n').toStdString();
    // Index 1 is the second record of the file. If it is missing, value() gives an empty array and
    // the length check in confronta reports it.
    return Record(LeggiFile(o.NomeRisultato)).value(1);
}

void confronta(const QByteArray& fatto, const QByteArray& previsto)
{
    // Stops this function on a wrong length, before the loop indexes 1900 positions; the caller
    // still goes on to its next case.
    ASSERT_EQ(fatto.size(), 1900);
    int differenze = 0;
    // Each difference is counted but only the first 20 are printed, so a shifted field does not
    // flood the output. The total is checked after the loop.
    for (int i = 0; i < 1900; ++i)
        if (fatto[i] != previsto[i] && ++differenze <= 20)
            ADD_FAILURE() << "position " << i + 1 << ": written '" << fatto[i] << "', expected '" << previsto[i] << "'";
    EXPECT_EQ(differenze, 0);
}

} // namespace

TEST(RecordB, MatchesTheTablePositionByPosition)
{
    const Tabella t = leggiTabella();
    // Guards the reader: if the layout of the text changed and rows were skipped, the comparison
    // would otherwise cover less without anyone noticing. Both counts must follow any change to
    // the table.
    ASSERT_EQ(t.righe.size(), 134);
    ASSERT_EQ(t.zeri.size(), 13);
    using R = Riempimento;
    // Cases that name no signatory get the default one: in the registry, with no data on the
    // frontispiece.
    struct Caso { const char* nome; Riempimento modo; bool trovata; bool stampa; Firmatario firmatario = {}; };
    const Firmatario fuori{false, Firmatario::Tutti}, fuoriSenzaDati{false, Firmatario::Nessuno},
        misto{true, Firmatario::Alcuni};
    const Caso casi[] = {
        {"filing, signatory not in the registry, its data on the frontispiece", R::Pieno, true, false, fuori},
        {"print, signatory not in the registry, its data on the frontispiece", R::Pieno, true, true, fuori},
        {"filing, signatory not in the registry, no data of its own", R::Pieno, true, false, fuoriSenzaDati},
        {"print, signatory in the registry, some data on the frontispiece", R::Pieno, true, true, misto},
        {"filing, signatory in the registry, some data on the frontispiece", R::Rado, true, false, misto},
        {"filing, every column filled", R::Pieno, true, false},
        {"print, every column filled", R::Pieno, true, true},
        {"filing, some columns filled", R::Rado, true, false},
        {"print, some columns filled", R::Rado, true, true},
        {"filing, every box empty", R::Vuoto, true, false},
        {"print, every box empty", R::Vuoto, true, true},
        {"filing, no frontispiece row", R::Vuoto, false, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // A fresh source for each case, so that rows of one case are not found by the next.
        auto s = Ufficio();
        const Dati d = valori(t, c.modo, c.firmatario);
        carica(*s, d, c.trovata);
        const QByteArray previsto = atteso(t, d, c.trovata, c.stampa);
        confronta(scritto(*s, d.F.value(1), c.stampa), previsto);
    }
}

TEST(RecordB, CasesOfTheFrontispiece)
{
    const QString cf = "01234567890";
    struct Caso { QHash<int, QString> F; bool acconti; int da; QByteArray atteso; };
    // Expected bytes are written out by hand, independently of the table: a mark becomes "1", "7"
    // is padded to "07", an empty column 11 gives "00", and the mark in column 42 gives "0" only
    // when acconti is set.
    const Caso casi[] = {
        {{{22, "X"}}, false, 95, "1"},
        {{{11, "7"}}, false, 107, "07"},
        {{}, false, 107, "00"},
        {{{42, "X"}}, true, 999, "0"},
        {{{42, "X"}}, false, 999, "1"},
    };
    for (const auto& c : casi) {
        auto s = Ufficio();
        AggiungiContribuente(*s, cf, "ALFA SRL", c.F);
        // Defined in every case, with or without a row, so that only the presence of the row with
        // acconti tells the last two cases apart.
        s->DefinisciTabella(33, "qrv_2025_tn", {"key1", "key2", "acconti"});
        s->DefinisciFile("qrv-2025-TN.DEF", "");
        if (c.acconti)
            s->AggiungiRiga("qrv_2025_tn", {cf, "1", "X"});
        const QByteArray rec = scritto(*s, cf, false);
        // The last position is included, hence the - 1: two bytes from 107 are positions 107-108.
        EXPECT_EQ(Pos(rec, c.da, c.da + c.atteso.size() - 1), c.atteso) << c.da;
    }
}

TEST(RecordB, RefusesWhatTheRecordCannotHold)
{
    const QString cf = "01234567890";
    struct Caso { QHash<int, QString> F; const char* testo; };
    // One case for each kind of refusal: a text where a number is due, a decimal where an integer
    // is due, a date without two-digit day and month, and 16 characters for the 11 positions
    // 1719-1729.
    const Caso casi[] = {
        {{{105, "X"}}, "frontespizio, campo \"Codice del record B, posizione 92\" (Altri dati), posizione 92: il valore \"X\" non è numerico"},
        {{{11, "7,5"}}, "frontespizio, campo \"Eventi eccezionali\" (Tipo di dichiarazione e dati del contribuente), posizioni 107-108: il valore \"7,5\" non è un numero intero"},
        {{{6, "1/1/2024"}}, "frontespizio, campo \"Data di inizio\" (Tipo di dichiarazione e dati del contribuente), posizioni 693-700: la data \"1/1/2024\" non è nella forma gg/mm/aaaa"},
        {{{93, "RSSMRA80A01H501U"}}, "frontespizio, campo \"Visto di conformità - codice fiscale del CAF\" (Visto di conformità e certificazione tributaria), posizioni 1719-1729: il valore \"RSSMRA80A01H501U\" supera la lunghezza del campo (11 caratteri)"},
    };
    for (const auto& c : casi) {
        auto s = Ufficio();
        AggiungiContribuente(*s, cf, "ALFA SRL", c.F);
        QTemporaryDir dir;
        TOpzioniTelematico o;
        o.CartellaTemp = dir.path();
        o.NomeRisultato = dir.filePath("RSC25");
        const TEsitoTelematico e = CreaFileTelematico(*s, {cf}, o);
        EXPECT_FALSE(e.Completato);
        // A refusal must leave no result file behind, not even a partial one.
        EXPECT_FALSE(QFile::exists(o.NomeRisultato));
        EXPECT_TRUE(Testi(e.Segnalazioni).contains("Contribuente 01234567890, " + QString::fromUtf8(c.testo)))
            << Testi(e.Segnalazioni).join('\n').toStdString();
    }
}

// The frontispiece shipped with the program fits the record: every column the
// table reads by number has a type and length its positions can hold.
TEST(RecordB, ShippedFrontispieceFitsTheRecord)
{
    const Tabella t = leggiTabella();
    const qrv::def::Risorsa* fr = nullptr;
    for (const auto& r : qrv::def::risorse)
        if (r.idres == 3)
            fr = &r;
    ASSERT_NE(fr, nullptr);
    // Column numbers in the table count from 1, the array from 0.
    auto colonna = [&](int n) { return fr->colonne[n - 1]; };
    int controllate = 0;
    for (const RigaTabella& r : t.righe) {
        QRegularExpressionMatch m;
        const QString& x = r.contenuto;
        for (auto it = re("(?:registry|name) of F\\((\\d+)\\)").globalMatch(x + " " + r.condizione); it.hasNext();) {
            const auto c = colonna(it.next().captured(1).toInt());
            EXPECT_TRUE(c.tipo == 'A' && (c.len == 16 || c.len == 11)) << "tax code column " << c.nome;
            ++controllate;
        }
        if ((m = re("^(?:zeros, then )?`(\\w+)`, else").match(x)).hasMatch()) {
            // A column read by name: the shipped frontispiece has it, and its
            // values fit the positions.
            const qrv::def::Colonna* c = nullptr;
            // Rows that join two names with "and" do not match the pattern above, so only their
            // "name of F(n)" part is checked, by the loop before.
            for (int i = 0; i < fr->numero; ++i)
                if (fr->colonne[i].nome == m.captured(1).toStdString())
                    c = &fr->colonne[i];
            ASSERT_NE(c, nullptr) << m.captured(1).toStdString();
            if (x.endsWith("in date form"))
                EXPECT_EQ(c->tipo, 'D') << c->nome;
            else
                EXPECT_TRUE(c->tipo == 'A' && c->len <= r.lung) << c->nome;
            ++controllate;
        } else if ((m = re("^zeros, then F\\((\\d+)\\) in date form").match(x)).hasMatch()) {
            EXPECT_EQ(colonna(m.captured(1).toInt()).tipo, 'D') << r.da;
            ++controllate;
        } else if ((m = re("^(?:zeros, then )?F\\((\\d+)\\)").match(x)).hasMatch() && r.tipo != "C") {
            // Date rows were taken by the branch before, so what arrives here must be text no
            // longer than its field. Boxes are left out because their value is reduced to one
            // digit whatever the length of the column.
            const auto c = colonna(m.captured(1).toInt());
            EXPECT_EQ(c.tipo, 'A') << c.nome;
            EXPECT_LE(c.len, r.lung) << c.nome << " at " << r.da;
            ++controllate;
        }
    }
    // Keeps the test from passing empty-handed if the patterns stopped matching the table. One row
    // can add more than one check.
    EXPECT_GT(controllate, 80);
}
