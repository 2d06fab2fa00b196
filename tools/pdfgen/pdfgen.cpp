// Build-time generator of the print templates of the model pages.
//
//   qrv_pdfgen <manifest folder> <output folder> <XX>...
//
// For every section code XX given ("RF", "RN"... and "FR", the cover from the
// frontispiece) it reads the manifests whose "sigla" is XX and writes, in the
// output folder:
//   <name>.pdf  the template: A4 pages with the model's title, the section's
//               pages, each line's label and, after it, one box per column of
//               the line with the column's caption above it;
//   <name>.ini  the coordinates file: one section per page, one key per box
//               ("RF054001=x;y;w;h;" in points from the top-left corner);
//   <name>.dpd  the PDF map: one entry per box, reading the box's code from
//               the detail lines of the print-mode side files.
// <name> is "qrv-2025-" + the code in lower case ("iva-2025-vo", with its map
// "iva-2025-q-vo", for VO; "qrv-2025-copertina" for FR). A box is a column
// named after it ("rf054001") or given its code in the manifest's filing part.
// The cover reads record B: its boxes are the frontispiece columns whose note
// gives their positions in record B ("# F4: date 709-716").
//
// The files are definition files like the others: an office may replace a
// template with the official one, with a coordinates file naming the same
// boxes, without a new build.
//
//   qrv_pdfgen --lettera <description> <output folder>
//
// writes a one-page letter template (<name>.pdf and its <name>.ini) from a
// text description, one element per line, laid out from the top down:
//   nome <name>                 the files' name
//   titolo <text>               a heading
//   testo <text>                a line of the letter ("testo" alone: a blank line)
//   campo <field> <width> <caption>
//                               a line with the caption and, after it, the
//                               box of the field, <width> points wide
//   passo <points>              the height of the lines that follow (24 at
//                               first), for a page of many fields

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextStream>

#include <podofo/podofo.h>

#include <cstdio>

using namespace PoDoFo;

namespace {

struct Box {
    QString nome;     // field of the coordinates file
    QString caption;  // caption above the box
    QString etichetta;// model line
    int pagina = 0;   // manifest page
    // map entry
    int tipoRecord = 0;
    int tipoCampo = 0;
    int posStart = 0, posLen = 0;
    double larghezza = 88;
};

struct Sezione {
    QString titolo;
    QStringList pagine;
    QList<Box> box;
};

const QRegularExpression spazi(QStringLiteral("\\s+"));

QString codiceDaNome(const QString& sigla, const QString& nome)
{
    static const QRegularExpression re(QStringLiteral("^([a-z]{2})([0-9]{6})$"));
    const auto m = re.match(nome);
    if (!m.hasMatch() || m.captured(1).toUpper() != sigla)
        return {};
    return nome.toUpper();
}

// The line of a box code: "RF054001" is on line RF54.
QString rigoDaCodice(const QString& codice)
{
    return codice.left(2) + QString::number(codice.mid(2, 3).toInt());
}

bool leggiRighe(const QString& path, QStringList& righe)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    righe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    return true;
}

bool eColonna(const QString& r)
{
    static const QRegularExpression c(QStringLiteral("^\\S+\\s+[ANS$DME]\\s+(\\d+|-)\\s+(\\d+|-)\\s+\\d+(\\s|$)"));
    return c.match(r).hasMatch();
}

// The boxes of a section's manifest (quadri: codes of the detail lines).
void leggiQuadro(const QStringList& righe, const QString& sigla, Sezione& s)
{
    QString rigo;
    int paginaBase = int(s.pagine.size());
    int pagina = -1;
    // A section filed by its own writer has no field map, and its manifest
    // may carry no filing code: a column's note names the box it is filed
    // under ("# filed as DI001002 AN"), the one its print reads.
    static const QRegularExpression archiviata(QStringLiteral("#\\s*filed as ([A-Z0-9]{8})\\s+(\\S+)"));
    for (QString r : righe) {
        QString nota;
        const QRegularExpressionMatch filed = archiviata.match(r);
        const int n = r.indexOf(QLatin1String(" #"));
        if (n >= 0)
            r.truncate(n);
        r = r.trimmed();
        if (r.isEmpty() || r.startsWith(QLatin1Char('#')))
            continue;
        const QString primo = r.section(spazi, 0, 0);
        const QString resto = r.section(spazi, 1).trimmed();
        if (!eColonna(r)) {
            if (primo == QLatin1String("globale") && resto.startsWith(QLatin1String("Titolo=")) && s.titolo.isEmpty())
                s.titolo = resto.mid(7);
            else if (primo == QLatin1String("pagina")) {
                s.pagine << resto;
                pagina = int(s.pagine.size()) - 1;
                rigo.clear();
            } else if (primo == QLatin1String("rigo"))
                rigo = resto.section(spazi, 0, 0);
            continue;
        }
        const QStringList campi = r.split(spazi);
        static const QRegularExpression cinque(QStringLiteral("^\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s*(.*)$"));
        const QStringList parti = cinque.match(r).captured(1).split(QLatin1Char('|'));
        QString codice, formato;
        if (parti.size() > 3) {
            const QStringList f = parti.at(3).trimmed().split(spazi, Qt::SkipEmptyParts);
            if (f.value(0) == QLatin1String("-"))
                continue;
            if (f.size() >= 2) {
                codice = f.at(0);
                formato = f.at(1);
            } else {
                formato = f.value(0);
            }
        }
        if (codice.isEmpty() && filed.hasMatch()) {
            codice = filed.captured(1);
            formato = filed.captured(2);
        }
        if (codice.isEmpty())
            codice = codiceDaNome(sigla, campi.at(0));
        if (codice.size() != 8 || !codice.startsWith(sigla))
            continue;
        const QChar tipo = campi.at(1).at(0);
        if (formato.isEmpty())
            formato = campi.at(3) == QLatin1String("12") ? QStringLiteral("CB")
                      : QStringLiteral("NS$E").contains(tipo) ? QStringLiteral("NU")
                      : tipo == QLatin1Char('D')              ? QStringLiteral("D")
                                                              : QStringLiteral("AN");
        Box b;
        b.nome = codice;
        b.caption = parti.value(0).trimmed();
        b.etichetta = rigo.isEmpty() ? rigoDaCodice(codice) : rigo;
        b.pagina = pagina < 0 ? paginaBase : pagina;
        if (pagina < 0 && s.pagine.size() <= paginaBase)
            s.pagine << QString();
        b.tipoRecord = 0;
        b.tipoCampo = formato == QLatin1String("NU") || formato == QLatin1String("NP") || formato == QLatin1String("VP") ? 0
                      : formato == QLatin1String("CB")                                  ? 4
                      : formato == QLatin1String("D")                                   ? 2
                                                                                        : 1;
        // Texts get a wider box: the detail lines hold them whole.
        if (b.tipoCampo == 1 && (campi.at(2) == QLatin1String("-") || campi.at(2).toInt() > 16))
            b.larghezza = 194;
        s.box << b;
    }
}

// The cover: the frontispiece columns whose note places them in record B.
void leggiCopertina(const QStringList& righe, Sezione& s)
{
    s.titolo = QStringLiteral("Frontespizio");
    static const QRegularExpression nota(QStringLiteral("#\\s*F\\d+:\\s*(date|N|C|X>1)?\\s*(\\d+)(?:-(\\d+))?"));
    Box cf;
    cf.nome = QStringLiteral("CODICEFISCALE");
    cf.caption = QStringLiteral("Codice fiscale");
    cf.etichetta = cf.caption;
    cf.tipoRecord = 1;
    cf.tipoCampo = 1;
    cf.posStart = 2;
    cf.posLen = 16;
    cf.larghezza = 194;
    Box den = cf;
    den.nome = QStringLiteral("DENOMINAZIONE");
    den.caption = den.etichetta = QStringLiteral("Denominazione");
    den.posStart = 151;
    den.posLen = 60;
    den.larghezza = 315;
    // The taxpayer heads the first page of the frontispiece.
    s.box << cf << den;
    int pagina = 0;
    for (const QString& riga : righe) {
        const QString r = riga.trimmed();
        if (r.startsWith(QLatin1String("pagina "))) {
            s.pagine << r.mid(7).trimmed();
            pagina = int(s.pagine.size()) - 1;
            continue;
        }
        if (!eColonna(r))
            continue;
        const auto m = nota.match(r);
        if (!m.hasMatch() || r.contains(QLatin1String("not written")))
            continue;
        const QString nome = r.section(spazi, 0, 0);
        if (nome == QLatin1String("key1"))
            continue;
        static const QRegularExpression cinque(QStringLiteral("^\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s*(.*)$"));
        QString coda = cinque.match(r).captured(1);
        coda.truncate(coda.indexOf(QLatin1String(" #")));
        Box b;
        b.nome = nome.toUpper();
        b.caption = coda.section(QLatin1Char('|'), 0, 0).trimmed();
        b.etichetta = b.caption;
        b.pagina = pagina;
        b.tipoRecord = 1;
        b.posStart = m.captured(2).toInt();
        b.posLen = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt() - b.posStart + 1;
        const QString k = m.captured(1);
        b.tipoCampo = k == QLatin1String("date") ? 7 : (k == QLatin1String("C") || k == QLatin1String("X>1")) ? 4 : 1;
        b.larghezza = b.tipoCampo == 1 && b.posLen > 8 ? 194 : 72;
        s.box << b;
    }
}

PdfString testo(const QString& t)
{
    const QByteArray u = t.toUtf8();
    return PdfString(reinterpret_cast<const pdf_utf8*>(u.constData()));
}

QString numero(double v)
{
    return QString::number(v, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

struct Scrittore {
    PdfMemDocument doc;
    PdfPainter painter;
    PdfFont* normale = nullptr;
    PdfFont* grassetto = nullptr;
    QStringList ini;
    int pagine = 0;
    const double H = 842;  // A4 height

    Scrittore()
    {
        normale = doc.CreateFont("Helvetica");
        grassetto = doc.CreateFont("Helvetica-Bold");
    }
    void scrivi(PdfFont* f, double dim, double x, double top, const QString& t)
    {
        f->SetFontSize(float(dim));
        painter.SetFont(f);
        painter.DrawText(x, H - top, testo(t));
    }
    // A caption cut to its room: static text of the template, not a value.
    QString taglia(PdfFont* f, double dim, const QString& t, double w)
    {
        f->SetFontSize(float(dim));
        QString r = t;
        while (!r.isEmpty() && f->GetFontMetrics()->StringWidth(testo(r)) > w)
            r.chop(1);
        return r;
    }
    void box(const QString& nome, double x, double top, double w, double h)
    {
        painter.SetStrokingColor(0.35, 0.35, 0.35);
        painter.SetStrokeWidth(0.6);
        painter.Rectangle(x, H - top - h, w, h);
        painter.Stroke();
        ini << QStringLiteral("%1=%2;%3;%4;%5;").arg(nome, numero(x), numero(top), numero(w), numero(h));
    }
    void nuovaPagina(const QString& titolo, const QString& pagina, bool quadro)
    {
        if (pagine > 0)
            painter.FinishPage();
        painter.SetPage(doc.CreatePage(PdfPage::CreateStandardPageSize(ePdfPageSize_A4)));
        ++pagine;
        ini << QString() << QStringLiteral("[Pagina%1]").arg(pagine);
        scrivi(grassetto, 12, 30, 42, QStringLiteral("REDDITI SC 2025"));
        scrivi(normale, 10, 30, 58, titolo);
        if (!pagina.isEmpty())
            scrivi(normale, 8, 30, 72, pagina);
        // Every page names its taxpayer and, for a quadro, its module.
        scrivi(normale, 6, 380, 30, QStringLiteral("Codice fiscale"));
        box(QStringLiteral("CF"), 380, 33, 120, 14);
        if (quadro) {
            scrivi(normale, 6, 510, 30, QStringLiteral("Mod. N."));
            box(QStringLiteral("NMOD"), 510, 33, 40, 14);
        }
        painter.SetStrokingColor(0, 0, 0);
        painter.DrawLine(30, H - 80, 565, H - 80);
        painter.Stroke();
    }
};

bool genera(const QString& nomeModello, const QString& nomeMappa, const Sezione& s, bool quadro, const QDir& uscita)
{
    Scrittore w;
    const double sinistra = 90, destra = 565, basso = 800;
    int paginaManifesto = -1;
    double top = 0;
    QString etichettaCorrente;
    double x = sinistra;
    w.nuovaPagina(s.titolo, s.pagine.value(0), quadro);
    top = 92;
    bool primaPagina = true;
    for (const Box& b : s.box) {
        if (b.pagina != paginaManifesto) {
            paginaManifesto = b.pagina;
            if (!primaPagina)
                w.nuovaPagina(s.titolo, s.pagine.value(b.pagina), quadro), top = 92;
            primaPagina = false;
            etichettaCorrente.clear();
        }
        const bool nuovoRigo = b.etichetta != etichettaCorrente || !quadro;
        if (nuovoRigo || x + b.larghezza > destra) {
            if (!etichettaCorrente.isEmpty() || !nuovoRigo)
                top += 28;
            if (top + 28 > basso) {
                w.nuovaPagina(s.titolo, s.pagine.value(b.pagina), quadro);
                top = 92;
            }
            x = quadro ? sinistra : 250;
            if (nuovoRigo) {
                if (quadro)
                    w.scrivi(w.grassetto, 9, 30, top + 18.5, b.etichetta);
                else
                    w.scrivi(w.normale, 8, 30, top + 18.5, w.taglia(w.normale, 8, b.etichetta, 215));
            }
            etichettaCorrente = b.etichetta;
        }
        if (quadro)
            w.scrivi(w.normale, 5, x + 1, top + 6, w.taglia(w.normale, 5, b.caption, b.larghezza - 2));
        w.box(b.nome, x, top + 8, b.larghezza, 14);
        x += b.larghezza + 6;
    }
    w.painter.FinishPage();
    const QString pdf = uscita.filePath(nomeModello + QStringLiteral(".pdf"));
    w.doc.GetInfo()->SetCreator(testo(QStringLiteral("qrv_pdfgen")));
    w.doc.Write(QFile::encodeName(pdf).constData());

    QFile ini(uscita.filePath(nomeModello + QStringLiteral(".ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ini.write(w.ini.join(QStringLiteral("\r\n")).trimmed().toLatin1() + "\r\n");

    QStringList dpd;
    // The taxpayer and module on every page never make a page count as filled.
    dpd << QStringLiteral("[CF]") << QStringLiteral("Tipo Record=2") << QStringLiteral("Tipo Campo=1")
        << QStringLiteral("Nome Campo PDF=CF") << QStringLiteral("Test=N") << QString();
    if (quadro)
        dpd << QStringLiteral("[NMOD]") << QStringLiteral("Tipo Record=2") << QStringLiteral("Tipo Campo=1")
            << QStringLiteral("Nome Campo PDF=NMOD") << QStringLiteral("Test=N") << QString();
    for (const Box& b : s.box) {
        dpd << QStringLiteral("[%1]").arg(b.nome) << QStringLiteral("Tipo Record=%1").arg(b.tipoRecord)
            << QStringLiteral("Pos Tipo=%1").arg(b.tipoRecord == 0 ? QStringLiteral("C") : QStringLiteral("B"));
        if (b.tipoRecord == 1)
            dpd << QStringLiteral("Pos Start=%1").arg(b.posStart) << QStringLiteral("Pos Len=%1").arg(b.posLen);
        dpd << QStringLiteral("Tipo Campo=%1").arg(b.tipoCampo) << QStringLiteral("Nome Campo PDF=%1").arg(b.nome);
        dpd << QString();
    }
    QFile mappa(uscita.filePath(nomeMappa + QStringLiteral(".dpd")));
    if (!mappa.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    mappa.write(dpd.join(QStringLiteral("\r\n")).toLatin1());
    return true;
}

// A letter template from its description (see the top of the file).
bool generaLettera(const QString& descrizione, const QDir& uscita)
{
    QStringList righe;
    if (!leggiRighe(descrizione, righe))
        return false;
    Scrittore w;
    QString nome;
    double top = 60;
    double passo = 24;
    w.painter.SetPage(w.doc.CreatePage(PdfPage::CreateStandardPageSize(ePdfPageSize_A4)));
    w.ini << QStringLiteral("[Pagina1]");
    for (const QString& riga : righe) {
        const QString r = riga.trimmed();
        if (r.isEmpty() || r.startsWith(QLatin1Char('#')))
            continue;
        const QString primo = r.section(spazi, 0, 0);
        const QString resto = r.section(spazi, 1).trimmed();
        if (primo == QLatin1String("nome")) {
            nome = resto;
        } else if (primo == QLatin1String("titolo")) {
            top += 10;
            w.scrivi(w.grassetto, 12, 50, top, resto);
            top += 24;
        } else if (primo == QLatin1String("testo")) {
            w.scrivi(w.normale, 10, 50, top, resto);
            top += 18;
        } else if (primo == QLatin1String("campo")) {
            const QString campo = resto.section(spazi, 0, 0);
            const double larghezza = resto.section(spazi, 1, 1).toDouble();
            const QString caption = resto.section(spazi, 2).trimmed();
            w.scrivi(w.normale, 10, 50, top, caption);
            w.box(campo, 250, top - 12, larghezza > 0 ? larghezza : 200, 16);
            top += passo;
        } else if (primo == QLatin1String("passo") && resto.toDouble() >= 17) {
            passo = resto.toDouble();
        } else {
            std::fprintf(stderr, "%s: riga non riconosciuta: %s\n", qPrintable(descrizione), qPrintable(r));
            return false;
        }
    }
    if (nome.isEmpty()) {
        std::fprintf(stderr, "%s: manca il nome\n", qPrintable(descrizione));
        return false;
    }
    w.painter.FinishPage();
    w.doc.GetInfo()->SetCreator(testo(QStringLiteral("qrv_pdfgen")));
    w.doc.Write(QFile::encodeName(uscita.filePath(nome + QStringLiteral(".pdf"))).constData());
    QFile ini(uscita.filePath(nome + QStringLiteral(".ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ini.write(w.ini.join(QStringLiteral("\r\n")).trimmed().toLatin1() + "\r\n");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 4 && a.at(1) == QLatin1String("--lettera")) {
        QDir().mkpath(a.at(3));
        try {
            return generaLettera(a.at(2), QDir(a.at(3))) ? 0 : 1;
        } catch (const PdfError& e) {
            std::fprintf(stderr, "errore PDF: %s\n", PdfError::ErrorMessage(e.GetError()));
            return 1;
        }
    }
    if (a.size() < 4) {
        std::fprintf(stderr, "uso: qrv_pdfgen <cartella manifesti> <cartella uscita> <XX>...\n");
        return 2;
    }
    const QDir manifesti(a.at(1));
    const QDir uscita(a.at(2));
    QDir().mkpath(uscita.path());
    const QStringList files = manifesti.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    try {
        for (const QString& codice : a.mid(3)) {
            Sezione s;
            QString modello = QStringLiteral("qrv-2025-") + codice.toLower();
            QString mappa = modello;
            if (codice == QLatin1String("FR")) {
                QStringList righe;
                if (!leggiRighe(manifesti.filePath(QStringLiteral("qrv-2025-fd.res.txt")), righe)) {
                    std::fprintf(stderr, "manifesto del frontespizio non trovato\n");
                    return 1;
                }
                leggiCopertina(righe, s);
                modello = mappa = QStringLiteral("qrv-2025-copertina");
                if (!genera(modello, mappa, s, false, uscita))
                    return 1;
                continue;
            }
            if (codice == QLatin1String("VO")) {
                modello = QStringLiteral("iva-2025-vo");
                mappa = QStringLiteral("iva-2025-q-vo");
            }
            // The manifests of the code: those with a field map, when one has
            // it (the others are pages of the program, not of the model);
            // every one, for the quadri the writer builds by hand.
            QList<QStringList> nostri, mappati;
            for (const QString& f : files) {
                QStringList righe;
                if (!leggiRighe(manifesti.filePath(f), righe))
                    continue;
                static const QRegularExpression sigla(QStringLiteral("^sigla\\s+([A-Z]{2})\\s*$"));
                static const QRegularExpression conMappa(QStringLiteral("^mappa\\s+\\S+"));
                bool nostra = false, mappa = false;
                for (const QString& r : righe) {
                    const auto m = sigla.match(r.trimmed());
                    if (m.hasMatch() && m.captured(1) == codice)
                        nostra = true;
                    if (conMappa.match(r.trimmed()).hasMatch())
                        mappa = true;
                }
                if (nostra)
                    (mappa ? mappati : nostri) << righe;
            }
            for (const QStringList& righe : mappati.isEmpty() ? nostri : mappati)
                leggiQuadro(righe, codice, s);
            // A box is printed once, where it first comes.
            QSet<QString> visti;
            for (int i = 0; i < s.box.size();)
                if (visti.contains(s.box.at(i).nome))
                    s.box.removeAt(i);
                else
                    visti.insert(s.box.at(i++).nome);
            if (s.titolo.isEmpty())
                s.titolo = QStringLiteral("Quadro ") + codice;
            if (!genera(modello, mappa, s, true, uscita))
                return 1;
        }
    } catch (const PdfError& e) {
        std::fprintf(stderr, "errore PDF: %s\n", PdfError::ErrorMessage(e.GetError()));
        return 1;
    }
    return 0;
}
