/*
 * Runs the porting as a chain of phases on one TImportaDaTelematico object, driven by
 * ImportazioneDaTelematico, which keeps the lock and the transaction around them. The phases share
 * two members: ListaTabelleAnnoPrecedente, filled while last year's tables are prepared and then
 * read by the import, the clean-up and the restore, and Scartate, filled while the workbooks are
 * read and used to delete rows before the carry-over. Their order matters, and a false from one of
 * them ends the run. Cell texts pass through ImportoDaTestoXLS and dataDaTesto, which turn a text
 * into a value or refuse it.
 */
#include "masks/widgets/portingxls.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/systables_lookup.h"
#include "framework/pontecompagno.h"
#include "framework/events.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/waitform.h"
#include "masks/widgets/modificatabelle_interno.h"
#include "print/filexls.h"

namespace portingxls_ {

// The same two years are written out again in the backup prefixes below, so a change of year has
// to touch all four strings together.
const QString kAnnoCorrente = QStringLiteral("2025");
const QString kAnnoPrecedente = QStringLiteral("2024");

// The prefix keeps a copy apart from its table and from the other year's copy: a table T is kept
// as _2024_T by one and as _2025_T by the other.
QString backupPrecedente(const QString& t) { return QStringLiteral("_2024_") + t; }
QString backupCorrente(const QString& t) { return QStringLiteral("_2025_") + t; }

// Replaces each "2025" in the name, so "indice2025.res" becomes "indice2024.res"; a name without
// the year comes back unchanged.
QString annoPrecedente(const QString& nome)
{
    QString n = nome;
    return n.replace(kAnnoCorrente, kAnnoPrecedente);
}

// A definition file from where the resource list takes its own (the
// database's file tables); nothing when there is none of that name.
std::unique_ptr<TMemIniFile> iniDefinizione(const QString& nome)
{
    TFonteDefinizioni& fonte = FonteDefinizioni();
    if (!fonte.Esiste(nome))
        return nullptr;
    auto ini = std::make_unique<TMemIniFile>();
    ini->SetText(fonte.Testo(nome));
    return ini;
}

// The resource ids from 3 on that have a description, in order.
QList<int> idSezioni()
{
    QList<int> id;
    // Without a resource list the result is empty, and the phases that loop over it then have
    // nothing to do and succeed.
    if (ResInfoList)
        for (size_t i = 3; i < ResInfoList->size(); ++i)
            if ((*ResInfoList)[i])
                id << int(i);
    return id;
}

// A date cell: d/m/yyyy or yyyy-mm-dd, a time after a blank left out.
QDate dataDaTesto(const QString& testo)
{
    // Cuts at the first blank: "2024-03-05 00:00:00" leaves "2024-03-05".
    const QString t = testo.section(QLatin1Char(' '), 0, 0);
    // Apart from the year-first form the day comes before the month, so 3/4/2024 is read as 3
    // April.
    for (const QString& f : {QStringLiteral("d/M/yyyy"), QStringLiteral("yyyy-M-d"), QStringLiteral("d-M-yyyy"),
                             QStringLiteral("d.M.yyyy")}) {
        const QDate d = QDate::fromString(t, f);
        if (d.isValid())
            return d;
    }
    // A null date, which ImportaDatiXLS recognises with isValid() and turns into a refusal of the
    // row.
    return {};
}

// The workbook was written by the console's export of a structure: its
// second row holds the columns' types, not a table row.
bool rigaDeiTipi(const QStringList& nomi, const QStringList& valori, const QHash<QString, TCampoDef>& campi)
{
    // One unknown column, or one cell that differs from its column's type text, is enough to make
    // it an ordinary row. value(i) gives an empty text past the end, so a row shorter than the
    // header cannot read out of range.
    for (qsizetype i = 0; i < nomi.size(); ++i) {
        const auto it = campi.find(nomi[i].toLower());
        if (it == campi.end() || valori.value(i) != modificatabelle::TestoTipoCampo(*it))
            return false;
    }
    return !nomi.isEmpty();
}

// The integer digits an amount has, and those its column holds (its scale
// taken from its precision, as the tables are made).
int cifreIntere(const QString& importo)
{
    // Expects the text ImportoDaTestoXLS gives back, with a point for the decimals. "-00123.40" is
    // cut to "-00123", loses its sign and its leading zeros and counts 3; "0.50" counts 1, since
    // the loop leaves one digit standing.
    QString intera = importo.section(QLatin1Char('.'), 0, 0);
    intera.remove(QLatin1Char('-'));
    while (intera.size() > 1 && intera.startsWith(QLatin1Char('0')))
        intera.remove(0, 1);
    return int(intera.size());
}

int cifreColonna(TTipoCampo tipo)
{
    // The default serves tcFloat, the remaining amount type ImportaDatiXLS asks about. For a
    // tcPercent column 999.5 fits with 3 digits, while 1000 has 4 and is refused.
    switch (tipo) {
    case tcInteger: return 6;
    case tcPercent: return 3;
    case tcExtended: return 14;
    default: return 10;
    }
}

// Whether the table holds no rows; false when it cannot be read.
bool tabellaVuota(const QString& tabella, bool& vuota)
{
    // One row is enough to answer, so no count is made. On failure vuota keeps the caller's value,
    // and the return value has to be tested first.
    qrv::ResultSet rs;
    if (!EseguiSelectParametri(QStringLiteral("select 1 from ") + tabella + QStringLiteral(" limit 1"), {}, rs))
        return false;
    vuota = rs.rows.empty();
    return true;
}

} // namespace portingxls_

using namespace portingxls_;

// Strips blanks and the sign, decides what each mark means, checks the thousands groups and
// rebuilds the text with a point. "1.234,56" has its comma last, so the comma separates the
// decimals, the groups "1" and "234" join, and the result is "1234.56". An empty optional means
// refused, while an empty string inside it means an empty cell; callers must keep the two apart.
std::optional<QString> ImportoDaTestoXLS(const QString& Testo)
{
    // about half the cells of a row are empty
    if (Testo.isEmpty())
        return QString();
    QString t = Testo.trimmed();
    t.remove(QLatin1Char(' '));
    // The no-break space and the narrow no-break space, both in use as thousands separators;
    // trimmed() alone would leave them between the digits.
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    if (t.isEmpty())
        return QString();
    QString segno;
    // One sign is taken off and a plus is then forgotten. A second one stays in the text and fails
    // the digit check below, so "--5" is refused.
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        if (t.startsWith(QLatin1Char('-')))
            segno = QStringLiteral("-");
        t.remove(0, 1);
    }
    const int virgole = int(t.count(QLatin1Char(','))), punti = int(t.count(QLatin1Char('.')));
    // Which mark separates the decimals: the last one when both appear; the
    // only one when it appears once; none when one mark appears more than once.
    QChar decimale, migliaia;
    if (virgole && punti) {
        decimale = t.lastIndexOf(QLatin1Char(',')) > t.lastIndexOf(QLatin1Char('.')) ? QLatin1Char(',') : QLatin1Char('.');
        migliaia = decimale == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        // The decimal mark may appear once: in "1.234,567,8" the comma is last but occurs twice,
        // and the text is refused.
        if (t.count(decimale) != 1)
            return std::nullopt;
    } else if (virgole || punti) {
        // With one kind of mark the count decides: "1.234" is read as one and a fraction, not as a
        // thousand, while "1.234.567" becomes 1234567.
        const QChar segnoUsato = virgole ? QLatin1Char(',') : QLatin1Char('.');
        if (t.count(segnoUsato) == 1)
            decimale = segnoUsato;
        else
            migliaia = segnoUsato;
    }
    QString intera = t, decimali;
    if (!decimale.isNull()) {
        intera = t.section(decimale, 0, 0);
        decimali = t.section(decimale, 1);
    }
    // The first group has one to three characters and the others exactly three, so "12.34.567" is
    // refused instead of being joined into a different amount.
    if (!migliaia.isNull() && intera.contains(migliaia)) {
        const QStringList gruppi = intera.split(migliaia);
        if (gruppi.first().isEmpty() || gruppi.first().size() > 3)
            return std::nullopt;
        for (qsizetype i = 1; i < gruppi.size(); ++i)
            if (gruppi[i].size() != 3)
                return std::nullopt;
        intera = gruppi.join(QString());
    }
    // A lone sign or mark has no digits and is refused; ",5" and "5," have some on one side and
    // pass.
    if (intera.isEmpty() && decimali.isEmpty())
        return std::nullopt;
    // The comparison with '0' and '9' also refuses the digits of other scripts, which
    // QChar::isDigit would take, and letters, as in "1e5".
    for (const QString* p : {&intera, &decimali})
        for (QChar c : *p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
    // A general bound on the length, leading zeros included. Whether the amount fits its own
    // column is checked later by ImportaDatiXLS through cifreIntere and cifreColonna.
    if (intera.size() > 18 || decimali.size() > 9)
        return std::nullopt;
    // A missing integer part is written as a zero, so "-,5" gives "-0.5", and a mark with nothing
    // after it is dropped.
    return segno + (intera.isEmpty() ? QStringLiteral("0") : intera) +
           (decimali.isEmpty() ? QString() : QLatin1Char('.') + decimali);
}

// The wait window lives as long as the object, so the object has to stay alive through all the
// phases.
TImportaDaTelematico::TImportaDaTelematico(const QString& APathXLS)
    : PathXLS(APathXLS)
{
    WaitForm = CreateWaitForm(QStringLiteral("Importazione da telematico"));
}

TImportaDaTelematico::~TImportaDaTelematico() { FreeWaitForm(WaitForm); }

// Each phase writes on its own line of the wait window, 2 to 8 in the order they run; without a
// window the call does nothing.
void TImportaDaTelematico::Riga(int Numero, const QString& Testo)
{
    if (WaitForm)
        WaitForm->SetRiga(Numero, Testo);
}

// Finds last year's index by changing the year in the name of the current one, collects the
// definition files it names and prepares the table of each through BackupTabellaAnnoPrecedente.
// The first one that fails ends the phase, and with it the run.
bool TImportaDaTelematico::BackupTabelleAnnoPrecedente()
{
    bool ok = false;
    try {
        Riga(2, QStringLiteral("Backup tabelle anno precedente in corso..."));
        const QString indice = annoPrecedente(PrgConf.NomeFileRes);
        const auto ini = iniDefinizione(indice);
        if (!ini) {
            ViewMessaggio({QStringLiteral("File tabella non trovata: ") + indice});
            return false;
        }
        QStringList descrizioni;
        // Built-in ids are not listed in the index: 500's description first.
        const QString res500 = annoPrecedente(GetNomeFileRes(500, 0));
        if (!res500.isEmpty())
            descrizioni << res500;
        // Each section of the index may name one definition file under FileRes; those that name
        // none are passed over.
        for (const QString& sezione : ini->ReadSections()) {
            const QString d = ini->ReadString(sezione, QStringLiteral("FileRes"), QString());
            if (!d.isEmpty())
                descrizioni << d;
        }
        for (const QString& d : descrizioni)
            if (!BackupTabellaAnnoPrecedente(d))
                return false;
        Riga(2, QStringLiteral("Backup tabelle anno precedente completato"));
        ok = true;
    } catch (const qrv::EAbort&) {
        // An abort goes up unchanged to ImportazioneDaTelematico, which ends the transaction,
        // releases the lock and throws it again. Other exceptions are reported here and become a
        // false. The later phases keep the same split.
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("BackupTabelleAnnoPrecedente"));
    }
    return ok;
}

// Leaves the table in place and empty for the import. If it exists, its rows go to the _2024_
// copy; if not, it is created from its definition. RestoreTabelleAnnoPrecedente later tells the
// two cases apart by whether that copy exists.
bool TImportaDaTelematico::BackupTabellaAnnoPrecedente(const QString& NomeFileRes)
{
    // Declared outside the try so that the handler can name the table.
    QString t;
    try {
        const auto res = iniDefinizione(NomeFileRes);
        if (!res)
            return false;
        t = res->ReadString(QStringLiteral("globale"), QStringLiteral("FileDBF"), QString()).trimmed();
        // A definition without a table name has nothing to prepare, which is no failure.
        if (t.isEmpty())
            return true;
        Riga(2, QStringLiteral("Backup tabelle anno precedente: ") + t);
        if (EsisteTabella(t)) {
            const QString b = backupPrecedente(t);
            // A copy left under the same name goes first, so that the new one holds the rows as
            // they are now.
            if (EsisteTabella(b) && !EliminaTabella(b))
                return false;
            // The rows are emptied out after the copy has succeeded; the short-circuit keeps that
            // order.
            if (!CopiaTabella(t, b) || !SvuotaTabella(t, 0))
                return false;
        } else {
            const TListaCampiDef campi = GetListaCampiTabellaRes(*res);
            if (campi.empty()) {
                ViewMessaggio({QStringLiteral("Lista campi vuota!"), QStringLiteral("Nome file res: ") + NomeFileRes},
                              QString(), mtError);
                return false;
            }
            if (!CreaTabella(t, campi) || !CreaIndice(t))
                return false;
        }
        // From here on the table belongs to the run: workbooks are matched against this list, and
        // the clean-up and the restore go through it.
        if (!ListaTabelleAnnoPrecedente.contains(t, Qt::CaseInsensitive))
            ListaTabelleAnnoPrecedente << t;
        return true;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("BackupTabellaAnnoPrecedente"),
                               {QStringLiteral("Nome file res: ") + NomeFileRes, QStringLiteral("Nome tabella: ") + t});
    }
    return false;
}

// Needs the list made by BackupTabelleAnnoPrecedente; with an empty list no workbook would match
// and the phase would fail.
bool TImportaDaTelematico::LeggiFileXls()
{
    bool ok = false;
    try {
        Riga(3, QStringLiteral("Importazione file XLS in corso..."));
        // Both the older binary workbooks and today's; the name, without
        // its extension, must be one of last year's tables prepared above.
        QDir cartella(PathXLS);
        const QFileInfoList file = cartella.entryInfoList({QStringLiteral("*.xls"), QStringLiteral("*.xlsx")},
                                                          QDir::Files, QDir::Name | QDir::IgnoreCase);
        int usati = 0;
        for (const QFileInfo& f : file) {
            // Drops the last extension alone, so "a.b.xls" is looked up as "a.b". Case does not
            // count in the comparison, and the table is then used with the spelling of the list.
            const QString nome = f.completeBaseName();
            QString tabella;
            for (const QString& t : ListaTabelleAnnoPrecedente)
                if (t.compare(nome, Qt::CaseInsensitive) == 0)
                    tabella = t;
            // A workbook with another name is passed over without a message; usati counts the ones
            // that matched.
            if (tabella.isEmpty())
                continue;
            ++usati;
            const QString w = QStringLiteral("Importazione file XLS: ") + f.fileName();
            Riga(3, w);
            if (!ImportaDatiXLS(f.filePath(), tabella, w))
                return false;
        }
        // A folder without one matching workbook is a failure, so the run is rolled back and no
        // carry-over starts from empty tables.
        if (usati == 0) {
            ViewMessaggio({QStringLiteral("Nessun file xls valido per il porting")});
            return false;
        }
        Riga(3, QStringLiteral("Importazione file XLS completato"));
        ok = true;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("LeggiFileXls"));
    }
    return ok;
}

// Reads one workbook into one prepared table, with the column names in row 1. A row is inserted,
// skipped, or sets its return aside in Scartate with the reason and lets the loop go on. A false
// is for faults of the whole workbook or of the database, and stops the run.
bool TImportaDaTelematico::ImportaDatiXLS(const QString& NomeFileXLS, const QString& NomeTabella, const QString& WaitMsg)
{
    // Holds the column being read, so that the handler can name it if a conversion throws.
    QString campo;
    try {
        TFileXLS xls(NomeFileXLS);
        QStringList nomi;
        for (int c = 1; c <= xls.ColCount(); ++c)
            nomi << xls.ReadText(1, c);
        // The table's columns as the database defines them: no name read
        // from the workbook reaches a statement unless it is one of them.
        QHash<QString, TCampoDef> campi;
        for (const TCampoDef& c : GetListaCampiTabella(NomeTabella))
            campi.insert(c.Nome.toLower(), c);
        if (campi.isEmpty())
            return false;
        // A table with a key2 column may hold several rows for one key1; without it, one row per
        // key1 is written.
        const bool multi = campi.contains(QStringLiteral("key2"));
        const int n = xls.RowCount();
        Riga(3, WaitMsg + QStringLiteral(" Riga 0 di ") + QString::number(n));
        // The anchored pattern finds the column whatever its case. A missing one gives -1, which
        // the first row read reports.
        const qsizetype chiave = nomi.indexOf(QRegularExpression(QStringLiteral("^key1$"), QRegularExpression::CaseInsensitiveOption));
        // Every row through one insert of the workbook's columns that are
        // carried over (texts, amounts, dates), prepared once for the table:
        // an amount or a date a row leaves empty takes what an insert
        // without it stores, as the row would have been written alone.
        QStringList colonne;
        // Maps a workbook column to its place in the insert, -1 when it is not carried over. With
        // key1, a long text and an amount the map is 0, -1, 1, and the insert has two columns.
        std::vector<qsizetype> posizione(size_t(nomi.size()), -1);
        for (qsizetype i = 0; i < nomi.size(); ++i) {
            const auto it = campi.find(nomi[i].toLower());
            // The types let through here must cover those the switch below writes into dati,
            // otherwise it would index with -1.
            if (it == campi.end() || !(it->Tipo == tcText || it->Tipo == tcDate || qrv::isNumeroTipoCampo(it->Tipo)))
                continue;
            posizione[size_t(i)] = colonne.size();
            colonne << it->Nome;
        }
        TInsertRighe inserimento(NomeTabella, colonne);
        // Each workbook column's definition, found once for all its rows.
        std::vector<const TCampoDef*> definizione(size_t(nomi.size()), nullptr);
        // These pointers reach into campi, which must not change from here on: an insertion could
        // move its entries and leave them dangling. A column the table does not have keeps a null
        // pointer.
        for (qsizetype i = 0; i < nomi.size(); ++i)
            if (const auto it = campi.constFind(nomi[i].toLower()); it != campi.cend())
                definizione[size_t(i)] = &*it;
        const QString nomeFile = QFileInfo(NomeFileXLS).fileName();
        // The table's lock taken once for all its rows (under the porting's
        // exclusive lock it stands in nobody's way): each insert then finds
        // it held, instead of taking and releasing it on the lock list.
        if (!StartLockTab(NomeTabella, WaitMsg, true))
            return false;
        // The guard releases the lock on each way out of the loop, the early returns and the
        // exceptions included.
        const auto rilascia = qScopeGuard([&] { EndLockTab(NomeTabella); });
        // The key1 values already inserted, in upper case, for the duplicate check of tables
        // without key2.
        QSet<QString> presenti;
        for (int r = 2; r <= n; ++r) {
            if (r % 25 == 0)
                Riga(3, WaitMsg + QStringLiteral(" Riga ") + QString::number(r) + QStringLiteral(" di ") + QString::number(n));
            QStringList valori;
            // Workbook columns count from 1 and valori from 0, so column c ends up at index c - 1.
            for (int c = 1; c <= nomi.size(); ++c)
                valori << xls.ReadText(r, c);
            // where a message places the row, made only for a message
            const auto dove = [&] {
                return QStringList{QStringLiteral("Nome file XLS: ") + NomeFileXLS,
                                   QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Riga: ") + QString::number(r)};
            };
            // With no key1 there is no return to set aside, so the whole import stops. The test
            // for a missing column has to come first, because at() must not be given -1.
            if (chiave < 0 || valori.at(chiave).isEmpty()) {
                ViewMessaggio(QStringList{chiave < 0 ? QStringLiteral("Nome campo Key1 non presente.")
                                                     : QStringLiteral("Valore campo Key1 non presente.")} +
                                  dove(),
                              QString(), mtError);
                return false;
            }
            if (r == 2 && rigaDeiTipi(nomi, valori, campi))
                continue;
            const QString key1 = valori.at(chiave);
            // The return was refused by an earlier row, perhaps of another workbook; its remaining
            // rows need no reading.
            if (Scartate.contains(key1))
                continue;
            // The first row written for a key1 wins, and later ones are dropped without a message.
            if (!multi && presenti.contains(key1.toUpper()))
                continue;
            // A row with nothing but its key is not written. It is not entered in presenti either,
            // so a fuller row with the same key further down still goes in.
            bool vuota = true;
            for (qsizetype i = 0; i < valori.size(); ++i)
                if (i != chiave && !valori[i].isEmpty())
                    vuota = false;
            if (vuota)
                continue;
            // The entries start as invalid variants, and an amount or date cell left empty keeps
            // its entry that way.
            QVariantList dati(colonne.size());
            QString scarto;
            // Stops at the first refused cell, so a return is reported with one reason.
            for (qsizetype i = 0; i < nomi.size() && scarto.isEmpty(); ++i) {
                campo = nomi[i];
                const TCampoDef* it = definizione[size_t(i)];
                // An unknown column concerns the workbook and not one return, so it stops the
                // import even where its cells are empty.
                if (!it) {
                    ViewMessaggio(QStringList{QStringLiteral("Campo non trovato in tabella."),
                                              QStringLiteral("Nome campo: ") + campo} +
                                      dove(),
                                  QString(), mtError);
                    return false;
                }
                const QString& v = valori[i];
                const auto luogo = [&] {
                    return QStringLiteral(" (") + nomeFile + QStringLiteral(", riga ") + QString::number(r) +
                           QStringLiteral(", campo ") + it->Nome + QLatin1Char(')');
                };
                switch (it->Tipo) {
                case tcText:
                    // A text that is too long is refused and not cut; a size of zero means no
                    // limit is checked.
                    if (it->Size > 0 && v.size() > it->Size)
                        scarto = QStringLiteral("testo più lungo di ") + QString::number(it->Size) +
                                 QStringLiteral(" caratteri") + luogo();
                    dati[posizione[size_t(i)]] = v;
                    break;
                case tcFloat:
                case tcInteger:
                case tcPercent:
                case tcExtended: {
                    // Three outcomes: not an amount, an amount too big for the column, or a value.
                    // In a tcPercent column "1000,5" reads as 1000.5, whose 4 integer digits
                    // exceed 3, and is refused. An empty cell passes both checks and writes
                    // nothing.
                    const auto importo = ImportoDaTestoXLS(v);
                    if (!importo)
                        scarto = QStringLiteral("importo non valido \"") + v + QLatin1Char('"') + luogo();
                    else if (cifreIntere(*importo) > cifreColonna(it->Tipo))
                        scarto = QStringLiteral("importo troppo grande \"") + v + QLatin1Char('"') + luogo();
                    else if (!importo->isEmpty())
                        dati[posizione[size_t(i)]] = *importo;
                    break;
                }
                case tcDate:
                    if (!v.isEmpty()) {
                        const QDate d = dataDaTesto(v);
                        if (!d.isValid())
                            scarto = QStringLiteral("data non valida \"") + v + QLatin1Char('"') + luogo();
                        // An invalid date stored here goes nowhere, because scarto is set and the
                        // row is dropped below.
                        dati[posizione[size_t(i)]] = d;
                    }
                    break;
                default:
                    break;  // long texts are not carried over
                }
            }
            // The columns are done; an exception from the insert should not be blamed on the last
            // one read.
            campo.clear();
            if (!scarto.isEmpty()) {
                // Rows of this return may already be in this table or in others; they stay there
                // until EscludiDichiarazioniScartate deletes them.
                Scartate.insert(key1, scarto);
                continue;
            }
            if (!inserimento.Inserisci(dati))
                return false;
            // Noted after the insert has succeeded, so a refused or skipped row does not block a
            // later one.
            presenti.insert(key1.toUpper());
        }
        return true;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ImportaDatiXLS"),
                               {QStringLiteral("Nome file XLS: ") + NomeFileXLS, QStringLiteral("Nome tabella: ") + NomeTabella,
                                QStringLiteral("Nome campo: ") + campo});
    }
    return false;
}

// Calls RicompattaElementi once for each non-empty key1 of the tables that have a key2. It returns
// nothing: an ordinary exception is reported and the run goes on, while an abort still ends it.
void TImportaDaTelematico::RicompattaElementiTabelleAnnoPrecedente()
{
    QString tabella;
    try {
        Riga(4, QStringLiteral("Ricompatta elementi in corso..."));
        for (const QString& t : ListaTabelleAnnoPrecedente) {
            tabella = t;
            if (!EsisteCampo(t, {QStringLiteral("key2")}))
                continue;
            Riga(4, QStringLiteral("Ricompatta elementi: ") + t);
            TUniQuery* q = EseguiQuery(QStringLiteral("select distinct key1 from ") + t);
            if (!q)
                break;
            QStringList chiavi;
            // The keys are all read and the query closed before the first call to
            // RicompattaElementi, so no query stays open on the table while it works.
            for (q->First(); !q->Eof(); q->Next())
                chiavi << q->Field(0)->AsString();
            ChiudiQuery(q);
            for (const QString& k : chiavi)
                if (!k.isEmpty()) {
                    Riga(4, QStringLiteral("Ricompatta elementi: ") + t + QStringLiteral(" (") + k + QLatin1Char(')'));
                    RicompattaElementi(t, k);
                }
        }
        Riga(4, QStringLiteral("Ricompatta elementi completato"));
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("RicompattaElementiInterno"), {QStringLiteral("Nome tabella: ") + tabella});
    }
}

// Goes through every table for each key, since a return refused in the third workbook may have
// rows from the first two. It has to run before Importa, or the carry-over would find an
// incomplete return.
bool TImportaDaTelematico::EscludiDichiarazioniScartate()
{
    for (const QString& t : ListaTabelleAnnoPrecedente)
        for (auto it = Scartate.cbegin(); it != Scartate.cend(); ++it)
            if (!EliminaRecords(t, QStringLiteral("key1"), it.key()))
                return false;
    return true;
}

// Moves the rows of each section's table into its _2025_ copy and empties the table, so that after
// Importa the table holds what the carry-over wrote and nothing else.
bool TImportaDaTelematico::BackupTabelleAnnoCorrente()
{
    bool ok = false;
    try {
        Riga(5, QStringLiteral("Backup tabelle anno corrente in corso..."));
        for (int id : idSezioni()) {
            const QString t = GetNomeTabellaRes(id, 1);
            if (t.isEmpty())
                return false;
            const QString b = backupCorrente(t);
            // Done before the checks that may skip the section: RestoreTabelleAnnoCorrente takes
            // the presence of a copy as a sign that there are rows to put back, and an old one
            // would bring old rows with it.
            if (EsisteTabella(b) && !EliminaTabella(b))
                return false;
            Riga(5, QStringLiteral("Backup tabelle anno corrente: ") + t);
            // A section whose table was never made, or holds no rows, has
            // nothing to move aside: the carry-over's rows are all it will
            // hold, as after the restore of an empty copy (most sections of
            // an installation are empty, and each copy is a table made).
            if (!EsisteTabella(t))
                continue;
            bool vuota = false;
            if (!tabellaVuota(t, vuota))
                return false;
            if (vuota)
                continue;
            if (!CopiaTabella(t, b) || !SvuotaTabella(t, 0))
                return false;
        }
        Riga(5, QStringLiteral("Backup tabelle anno corrente completato"));
        ok = true;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("BackupTabelleAnnoCorrente"));
    }
    return ok;
}

// Raises one opening event, one event per section in the order of the ids, and one closing event.
// The opening and closing ones carry -1 in the place of the id.
bool TImportaDaTelematico::Importa()
{
    bool ok = false;
    try {
        Riga(6, QStringLiteral("Porting in corso..."));
        RaiseEvent(MSG_INIZIO_IMPORTA_DA_TELEMATICO, -1, 0);
        for (int id : idSezioni()) {
            const QString t = GetNomeTabellaRes(id, 1);
            if (t.isEmpty())
                return false;
            Riga(6, QStringLiteral("Porting: ") + t);
            RaiseEvent(MSG_IMPORTA_DA_TELEMATICO, id, 0);
        }
        RaiseEvent(MSG_FINE_IMPORTA_DA_TELEMATICO, -1, 0);
        Riga(6, QStringLiteral("Porting completato"));
        ok = true;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("Importa"));
    }
    return ok;
}

// Merges the copy back under the carry-over's rows. If the copy holds A and B and the carry-over
// wrote B and C, B is deleted from the copy, and the table ends with the old A and the new B and
// C.
bool TImportaDaTelematico::RestoreTabelleAnnoCorrente()
{
    bool ok = false;
    try {
        Riga(7, QStringLiteral("Restore tabelle anno corrente in corso..."));
        for (int id : idSezioni()) {
            const QString t = GetNomeTabellaRes(id, 1);
            if (t.isEmpty())
                return false;
            const QString b = backupCorrente(t);
            Riga(7, QStringLiteral("Restore tabelle anno corrente: ") + t);
            // No copy means that the table was missing or empty before the carry-over.
            if (!EsisteTabella(b))
                continue;
            // The rows of every taxpayer the carry-over wrote stay as it wrote them.
            if (EsisteCampo(b, {QStringLiteral("key1")}) &&
                !EseguiSQL(QStringLiteral("delete from ") + b + QStringLiteral(" where key1 in (select key1 from ") + t +
                           QLatin1Char(')')))
                return false;
            // The table is not emptied first, because it holds the carry-over's rows; the copy's
            // remaining rows are added to them.
            if (!CopiaTabella(b, t) || !EliminaTabella(b))
                return false;
        }
        Riga(7, QStringLiteral("Restore tabelle anno corrente completato"));
        ok = true;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("RestoreTabelleAnnoCorrente"));
    }
    return ok;
}

// Has to come after Importa, which reads the ported rows this phase throws away.
bool TImportaDaTelematico::RestoreTabelleAnnoPrecedente()
{
    bool ok = false;
    try {
        Riga(8, QStringLiteral("Restore tabelle anno precedente in corso..."));
        for (const QString& t : ListaTabelleAnnoPrecedente) {
            Riga(8, QStringLiteral("Restore tabelle anno precedente: ") + t);
            const QString b = backupPrecedente(t);
            if (EsisteTabella(b)) {
                // The ported rows go first, then the original ones return and the copy is dropped.
                if (!SvuotaTabella(t, 0) || !CopiaTabella(b, t) || !EliminaTabella(b))
                    return false;
            } else if (!EliminaTabella(t)) {
                // Without a copy the table did not exist before the run, so it is removed.
                return false;
            }
        }
        Riga(8, QStringLiteral("Restore tabelle anno precedente completato"));
        ok = true;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("RestoreTabelleAnnoPrecedente"));
    }
    return ok;
}

// Checks the folder, takes the lock, runs the phases in one transaction and puts the changed
// setting back before it reports. False covers a missing folder, a refused lock and a failed phase
// alike.
bool ImportazioneDaTelematico(const QString& Cartella)
{
    QString f = Cartella.trimmed();
    // With no folder given, the companion program's import form chooses one
    // (none when no companion is connected).
    if (f.isEmpty())
        f = GetPathImportazioneDaTelematico().trimmed();
    if (f.isEmpty())
        return false;
    // TImportaDaTelematico expects the folder with its trailing separator.
    if (!f.endsWith(QLatin1Char('/')) && !f.endsWith(QDir::separator()))
        f += QLatin1Char('/');
    if (!QFileInfo(f).isDir()) {
        ViewMessaggio({QStringLiteral("Percorso non trovato: ") + f});
        return false;
    }
    if (!StartLock(QString(), ltFull, QStringLiteral("Porting in corso..."), true))
        return false;
    // Cleared for the length of the run and restored on each way out once the lock is held, the
    // rethrown abort included.
    const QString auPerDotCom = PrgConf.NomeTabellaAUPerDotCom;
    PrgConf.NomeTabellaAUPerDotCom.clear();
    bool ok = false;
    QMap<QString, QString> scartate;
    try {
        TImportaDaTelematico p(f);
        // The short-circuit is what stops the chain: a phase that returns false keeps the
        // following ones from starting.
        ok = InizioTransazione() && p.BackupTabelleAnnoPrecedente() && p.LeggiFileXls();
        if (ok) {
            p.RicompattaElementiTabelleAnnoPrecedente();
            // The refused returns leave before the carry-over, this year's rows move aside before
            // it and come back after it, and the commit is last, so it is reached when each step
            // has returned true.
            ok = p.EscludiDichiarazioniScartate() && p.BackupTabelleAnnoCorrente() && p.Importa() &&
                 p.RestoreTabelleAnnoCorrente() && p.RestoreTabelleAnnoPrecedente() && ConsolidaTransazione();
        }
        // Copied out because p ends with the block, while the list is needed for the final
        // message.
        scartate = p.Scartate;
        // Reached after a commit and after a failed phase alike; without the commit, the changes
        // are undone.
        FineTransazione();
    } catch (const qrv::EAbort&) {
        FineTransazione();
        EndLock(QString(), ltFull);
        PrgConf.NomeTabellaAUPerDotCom = auPerDotCom;
        throw;
    } catch (...) {
        FineTransazione();
        // ok may still be true from the first chain when a later step throws.
        ok = false;
        GestisciEccezioneRighe(QStringLiteral("ImportazioneDaTelematico"), {QStringLiteral("Path XLS: ") + f});
    }
    EndLock(QString(), ltFull);
    PrgConf.NomeTabellaAUPerDotCom = auPerDotCom;
    if (!ok)
        return false;
    // Runs after the commit, with the lock released and the table name back in the settings.
    AggiornaTabellaLookupAnagraficaUnica();
    QStringList righe{QStringLiteral("Operazione di porting completata")};
    if (!scartate.isEmpty()) {
        // The blank line sets the list apart; QMap gives the returns sorted by key1.
        righe << QString() << QStringLiteral("Dichiarazioni non importate: ") + QString::number(scartate.size());
        for (auto it = scartate.cbegin(); it != scartate.cend(); ++it)
            righe << it.key() + QStringLiteral(": ") + it.value();
    }
    ViewMessaggio(righe);
    return true;
}
