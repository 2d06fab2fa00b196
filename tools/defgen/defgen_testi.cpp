// The definition generator: the texts it writes (the layout, the field map,
// the resource description, the header of constants, the section tree).
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "database/resinforegole.h"
#include "platform/encoding.h"
#include "tools/defgen/defgen.h"

namespace defgen {

// The layout text: one page per "pagina", the label of each model line, then
// its boxes one to a text line; each ":" places the next field of the
// description, so the boxes follow the columns' order exactly.
QString testoMsk(const Descrizione& d)
{
    QStringList r;
    r << QStringLiteral("; Layout generated from the manifest of ") + d.file;
    const int pagine = std::max<int>(1, int(d.pagine.size()));
    auto casella = [](const Colonna& c) {
        QString t = c.caption.isEmpty() ? c.nome : c.caption;
        if (t.size() < 34)
            t = t.leftJustified(34);
        return t + QStringLiteral(" :");
    };
    for (int pg = 0; pg < pagine; ++pg) {
        r << QStringLiteral("[Pagina %1]").arg(pg + 1);
        QString titolo = d.pagine.value(pg);
        if (titolo.isEmpty())
            for (const auto& [k, v] : d.globale)
                if (k == QLatin1String("Titolo"))
                    titolo = v;
        if (!titolo.isEmpty())
            r << QStringLiteral("Titolo=") + titolo;
        r << QStringLiteral("###");
        int rigoCorrente = -2;
        QStringList riga;  // boxes waiting on the current text line
        auto chiudi = [&] {
            if (!riga.isEmpty())
                r << QStringLiteral("      ") + riga.join(QString(44, QLatin1Char(' ')));
            riga.clear();
        };
        bool vuota = true;
        for (const Colonna& c : d.colonne) {
            if (c.pagina != pg || !placeabile(c))
                continue;
            vuota = false;
            if (c.rigo != rigoCorrente) {
                chiudi();
                rigoCorrente = c.rigo;
                if (c.rigo >= 0) {
                    const Rigo& g = d.righi.at(c.rigo);
                    r << QStringLiteral("~%1~ %2").arg(g.etichetta, g.caption);
                }
            }
            riga << casella(c);
            chiudi();
        }
        chiudi();
        if (vuota)
            r << QStringLiteral("<>");
    }
    r << QString() << QStringLiteral("[Versione]") << QStringLiteral("Versione=") + d.versione;
    return r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The field map: code | column number as "select *" gives it | format | parameters.
QString testoDef(const Descrizione& d)
{
    QStringList r;
    for (int i = 0; i < d.colonne.size(); ++i) {
        const Colonna& c = d.colonne.at(i);
        if (c.codice.isEmpty() || c.formato.isEmpty())
            continue;
        QString l = QStringLiteral("%1|%2|%3|").arg(c.codice).arg(i + 1).arg(c.formato);
        for (const QString& x : c.parametri)
            l += x + QLatin1Char('|');
        r << l;
    }
    return r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString testoRes(const Descrizione& d)
{
    QStringList r;
    r << QStringLiteral("[globale]");
    for (const auto& [k, v] : d.globale)
        r << k + QLatin1Char('=') + v;
    if (!d.versione.isEmpty())
        r << QStringLiteral("FileMSK=") + d.fileMsk();
    for (int i = 0; i < d.colonne.size(); ++i) {
        const Colonna& c = d.colonne.at(i);
        r << QString() << QLatin1Char('[') + c.nome + QLatin1Char(']');
        r << QStringLiteral("Posizione=%1").arg(i + 1);
        r << QStringLiteral("TipoCampo=%1").arg(c.tipo);
        const int len = (c.tipo == QLatin1Char('A') || c.tipo == QLatin1Char('M')) ? c.len : LenCampoDaLettera(c.tipo);
        r << QStringLiteral("LenCampo=%1").arg(len);
        if (!c.input.isEmpty())
            r << QStringLiteral("TipoInput=") + c.input;
        r << QStringLiteral("IdMask=%1").arg(c.mask);
        if (!c.caption.isEmpty())
            r << QStringLiteral("Caption=") + c.caption;
        if (!c.descrizione.isEmpty())
            r << QStringLiteral("Descrizione=") + c.descrizione;
        r << c.extra;
    }
    return r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString testoRiporto(const Descrizione& nuova, const Descrizione& vecchia)
{
    QMap<QString, int> posizioni;
    for (int i = 0; i < vecchia.colonne.size(); ++i) {
        const QString nome = vecchia.colonne.at(i).nome.toLower();
        posizioni.insert(vecchia.rinomine.value(nome, nome), i + 1);
    }
    QStringList r;
    for (int j = 0; j < nuova.colonne.size(); ++j) {
        const int i = posizioni.value(nuova.colonne.at(j).nome.toLower(), 0);
        if (i == j + 1)
            r << QStringLiteral("%1>").arg(i);
        else if (i > 0)
            r << QStringLiteral("%1>%2").arg(i).arg(j + 1);
    }
    return r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString cString(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    r.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

QString intestazione(const QList<Descrizione>& tutte)
{
    QString h;
    QTextStream o(&h);
    o << "#pragma once\n"
         "// Generated by qrv_defgen from resources/manifest: do not edit.\n"
         "// The columns and mask ids of every shipped resource description. Code\n"
         "// names them through QRV_COL and QRV_MASK, which are checked while the\n"
         "// program is compiled: a name that the description does not define stops\n"
         "// the build.\n\n"
         "#include <string_view>\n\n"
         "namespace qrv::def {\n\n"
         "struct Colonna {\n"
         "    std::string_view nome;\n"
         "    char tipo;\n"
         "    int len;\n"
         "    int mask;\n"
         "    std::string_view caption;  // as the form labels it (UTF-8)\n"
         "    std::string_view dove;     // its line of the model, else its page (UTF-8)\n"
         "};\n\n"
         "struct Risorsa {\n"
         "    int idres;\n"
         "    std::string_view file;\n"
         "    std::string_view tabella;\n"
         "    const Colonna* colonne;\n"
         "    int numero;\n"
         "};\n\n";
    int k = 0;
    QStringList righeRisorse;
    for (const Descrizione& d : tutte) {
        QString tabella;
        for (const auto& [key, v] : d.globale)
            if (key == QLatin1String("FileDBF"))
                tabella = v;
        o << "inline constexpr Colonna colonne_" << k << "[] = {\n";
        for (const Colonna& c : d.colonne) {
            const int len = (c.tipo == QLatin1Char('A') || c.tipo == QLatin1Char('M')) ? c.len : LenCampoDaLettera(c.tipo);
            const QString dove = c.rigo >= 0 && c.rigo < d.righi.size() ? d.righi[c.rigo].etichetta
                                 : c.pagina >= 0 && c.pagina < d.pagine.size() ? d.pagine[c.pagina]
                                                                              : QString();
            o << "    {" << cString(c.nome) << ", '" << c.tipo << "', " << len << ", " << c.mask << ", "
              << cString(c.caption) << ", " << cString(dove) << "},\n";
        }
        o << "};\n";
        for (int id : d.idres)
            righeRisorse << QStringLiteral("    {%1, %2, %3, colonne_%4, %5},")
                                .arg(id)
                                .arg(cString(d.file), cString(tabella))
                                .arg(k)
                                .arg(d.colonne.size());
        ++k;
    }
    o << "\ninline constexpr Risorsa risorse[] = {\n" << righeRisorse.join(QLatin1Char('\n')) << "\n};\n\n";
    o << "// The sections of the return: their layout version, layout text and\n"
         "// field map (empty: written by hand or not filed).\n"
         "struct Sezione {\n"
         "    int idres;\n"
         "    std::string_view sigla;\n"
         "    std::string_view versione;\n"
         "    std::string_view fileMsk;\n"
         "    std::string_view mappa;\n"
         "    std::string_view tabella;\n"
         "};\n\n"
         "inline constexpr Sezione sezioni[] = {\n";
    for (const Descrizione& d : tutte) {
        if (d.versione.isEmpty())
            continue;
        QString tabella;
        for (const auto& [key, v] : d.globale)
            if (key == QLatin1String("FileDBF"))
                tabella = v;
        for (int id : d.idres)
            if (!idRegistro(id))
                o << "    {" << id << ", " << cString(d.sigla) << ", " << cString(d.versione) << ", "
                  << cString(d.fileMsk()) << ", " << cString(d.mappa) << ", " << cString(tabella) << "},\n";
    }
    o << "};\n\n"
         "// The layout version of a section; a section without one stops the build.\n"
         "consteval const char* Versione(int idres)\n"
         "{\n"
         "    for (const Sezione& s : sezioni)\n"
         "        if (s.idres == idres)\n"
         "            return s.versione.data();\n"
         "    throw \"resource id without a layout version\";\n"
         "}\n\n";
    o << "// A description of a resource id; a missing one stops the build.\n"
         "consteval const Risorsa& RisorsaDi(int idres)\n"
         "{\n"
         "    for (const Risorsa& r : risorse)\n"
         "        if (r.idres == idres)\n"
         "            return r;\n"
         "    throw \"resource id without a shipped description\";\n"
         "}\n\n"
         "// The 1-based position of a column; a missing column stops the build.\n"
         "consteval int Posizione(int idres, std::string_view nome)\n"
         "{\n"
         "    const Risorsa& r = RisorsaDi(idres);\n"
         "    for (int i = 0; i < r.numero; ++i)\n"
         "        if (r.colonne[i].nome == nome)\n"
         "            return i + 1;\n"
         "    throw \"column not defined by its resource description\";\n"
         "}\n\n"
         "consteval const char* Col(int idres, std::string_view nome)\n"
         "{\n"
         "    const Risorsa& r = RisorsaDi(idres);\n"
         "    return r.colonne[Posizione(idres, nome) - 1].nome.data();\n"
         "}\n\n"
         "consteval int Mask(int idres, int mask)\n"
         "{\n"
         "    const Risorsa& r = RisorsaDi(idres);\n"
         "    for (int i = 0; i < r.numero; ++i)\n"
         "        if (r.colonne[i].mask == mask)\n"
         "            return mask;\n"
         "    throw \"mask id not defined by its resource description\";\n"
         "}\n\n"
         "// The column that carries a mask id.\n"
         "consteval const char* ColDiMask(int idres, int mask)\n"
         "{\n"
         "    const Risorsa& r = RisorsaDi(idres);\n"
         "    for (int i = 0; i < r.numero; ++i)\n"
         "        if (r.colonne[i].mask == mask)\n"
         "            return r.colonne[i].nome.data();\n"
         "    throw \"mask id not defined by its resource description\";\n"
         "}\n\n"
         "} // namespace qrv::def\n\n"
         "// QRV_COL(3, \"traspare\") is the column name, QRV_MASK(3, 961) the mask id,\n"
         "// QRV_POS(3, \"key1\") the column's position; each is a compile-time check.\n"
         "#define QRV_COL(idres, nome) (qrv::def::Col((idres), (nome)))\n"
         "#define QRV_MASK(idres, mask) (qrv::def::Mask((idres), (mask)))\n"
         "#define QRV_POS(idres, nome) (qrv::def::Posizione((idres), (nome)))\n"
         "// QRV_VERSIONE(6) is the layout version of section 6.\n"
         "#define QRV_VERSIONE(idres) (qrv::def::Versione((idres)))\n";
    return h;
}

// The stamp of a generated file: its source's, or the generator's own when that
// is newer, so that a change of the generator reaches the program (its files
// are handed over when newer) and the build steps that read the file.
QDateTime stampa(const QString& sorgente)
{
    const QDateTime s = QFileInfo(sorgente).lastModified();
    const QDateTime g = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    return g > s ? g : s;
}

bool scriviSeDiverso(const QString& path, const QByteArray& dati)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly) && f.readAll() == dati)
        return true;
    f.close();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(dati);
    return true;
}


// The section tree: one INI section per group, NameN/DescrN/ValueN/IdResN.
QString testoAlbero(const QString& path, const QMap<QString, int>& perId)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        errore(path, 0, QStringLiteral("impossibile leggere l'albero dei quadri"));
        return {};
    }
    QStringList r;
    int n = 0;
    QSet<int> valori;
    static const QRegularExpression spazi(QStringLiteral("\\s+"));
    const QStringList righe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < righe.size(); ++i) {
        QString l = righe.at(i);
        const int nota = l.indexOf(QLatin1String(" #"));
        if (nota >= 0)
            l.truncate(nota);
        l = l.trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        if (l.startsWith(QLatin1String("gruppo "))) {
            if (!r.isEmpty())
                r << QString();
            r << QLatin1Char('[') + l.mid(7).trimmed() + QLatin1Char(']');
            n = 0;
            continue;
        }
        const QString testa = l.section(QLatin1Char('|'), 0, 0).trimmed();
        const QString descr = l.section(QLatin1Char('|'), 1).trimmed();
        const QStringList t = testa.split(spazi, Qt::SkipEmptyParts);
        bool ok1 = false, ok2 = false;
        const int valore = t.value(0).toInt(&ok1);
        const int idres = t.value(1).toInt(&ok2);
        if (t.size() != 3 || !ok1 || !ok2 || r.isEmpty()) {
            errore(path, i + 1, QStringLiteral("atteso: <valore> <idres> <nome> | <descrizione>, dopo un gruppo"));
            continue;
        }
        if (idres > 0 && !perId.contains(QString::number(idres)))
            errore(path, i + 1, QStringLiteral("idres %1 senza manifesto").arg(idres));
        if (valore > 0 && valori.contains(valore))
            errore(path, i + 1, QStringLiteral("valore %1 già usato").arg(valore));
        valori.insert(valore);
        if (++n > 50)
            errore(path, i + 1, QStringLiteral("oltre 50 quadri nel gruppo"));
        r << QStringLiteral("Name%1=%2").arg(n).arg(t.at(2)) << QStringLiteral("Descr%1=%2").arg(n).arg(descr)
          << QStringLiteral("Value%1=%2").arg(n).arg(valore) << QStringLiteral("IdRes%1=%2").arg(n).arg(idres);
    }
    return r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace defgen
