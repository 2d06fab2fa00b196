// The dBASE files as in-memory tables, and the first filling of an empty
// central registry from the common dBASE file of older installations.
#include <QFileInfo>
#include <QRegularExpression>

#include "database/dataapi.h"
#include "database/bde.h"
#include "database/dbf.h"
#include "database/dbf_anagrafica.h"
#include "database/deffiles.h"
#include "database/resinfo.h"
#include "database/restructure.h"
#include "framework/appinfo.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/splash.h"
#include "framework/textutils.h"

namespace {

// The number by which the database engine names the logical kind of a dBASE
// field that has no column type here: blob 3, long integer 6, time stamp
// 11; 0 for a kind it does not know.
int numeroTipoMotore(char tipo)
{
    switch (tipo) {
    case 'B': case 'G': case 'P': return 3;
    case 'I': case '+': return 6;
    case '@': case 'T': return 11;
    default: return 0;
    }
}

} // namespace

// All or nothing: the list is cleared at the start, on a field kind without a column type and on
// an exception, so a false result leaves no partial columns. The columns keep the order of
// File.Campi, which lets QueryDBF pair row values and columns by index.
bool GetFieldDescListDBF(const qrv::TFileDBF& File, TListaCampiDef& ListaCampi)
{
    ListaCampi.clear();
    try {
        for (const qrv::TCampoDBF& c : File.Campi) {
            TCampoDef d;
            d.Nome = c.Nome;
            switch (c.Tipo) {
            case 'C': d.Tipo = tcText; d.Size = c.Lunghezza; break;
            case 'D': d.Tipo = tcDate; break;
            case 'M': d.Tipo = tcMemo; break;
            case 'L': d.Tipo = tcText; d.Size = 1; break;
            // The length is tested before the decimals: length 5 with no decimals gives tcInteger,
            // length 5 with 2 decimals tcPercent, and length 7 gives tcFloat even with no
            // decimals.
            case 'N':
            case 'F':
                // The engine's small numbers (below 7 digits) are whole numbers,
                // or percentages when they have decimals; longer ones amounts.
                d.Tipo = c.Lunghezza < 7 ? (c.Decimali == 0 ? tcInteger : tcPercent) : tcFloat;
                break;
            default:
                // One such field refuses the whole file. The last line of the message is the
                // engine's number, for instance 3 for a 'G' field and 0 for a letter
                // numeroTipoMotore does not list.
                ViewMessaggio({QStringLiteral("Tipo campo non valido"), QStringLiteral("Nome campo: ") + c.Nome,
                               QString::number(numeroTipoMotore(c.Tipo))});
                ListaCampi.clear();
                return false;
            }
            ListaCampi.push_back(d);
        }
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetFieldDescListDBF"));
        ListaCampi.clear();
        return false;
    }
}

// The SQL is only an envelope for a file name: the file is read whole, its fields become columns
// and its rows are appended one by one. A non-null result belongs to the caller; on an exception
// the table is closed here and nullptr returned.
qrv::TVirtualTable* QueryDBF(const QString& SQL)
{
    // Group 1 is the path between the double quotes, so a path that itself contains a double quote
    // does not match. A column list, a where clause or a trailing semicolon is refused too.
    static const QRegularExpression re(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+\"([^\"]+)\"\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Declared outside the try so that the catch can close a table that was already created.
    qrv::TVirtualTable* t = nullptr;
    try {
        const auto m = re.match(SQL);
        if (!m.hasMatch())
            RaiseEccezione(QStringLiteral("Istruzione non supportata: ") + SQL, QStringLiteral("QueryDBF"));
        const qrv::TFileDBF f = qrv::LeggiFileDBF(m.captured(1));
        if (!f.Errore.isEmpty())
            RaiseEccezione(f.Errore, QStringLiteral("QueryDBF"));
        TListaCampiDef campi;
        if (!GetFieldDescListDBF(f, campi))
            return nullptr;
        t = CreaTabellaVirtualeListaCampi(campi);
        if (!t)
            return nullptr;
        if (!t->Active())
            t->Open();
        QString primoErrore;
        for (const auto& riga : f.Righe) {
            // A null first value converts to an empty text, so it skips the row as well; a number
            // stored as "0" is not empty and keeps it.
            if (riga.empty() || riga[0].toString().isEmpty())
                continue;
            t->Append();
            for (size_t i = 0; i < riga.size() && int(i) < t->FieldCount(); ++i) {
                const QVariant& v = riga[i];
                // Nulls and empty texts are not assigned: the column stays as Append left it.
                if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                    continue;
                try {
                    t->Field(int(i))->SetValue(v);
                } catch (...) {
                    // A value the column cannot take leaves it empty.
                }
            }
            // A row that Post refuses is cancelled and the loading goes on. Only the first error
            // text is kept, so the user sees one message after the loop instead of one per row.
            try {
                t->Post();
            } catch (const std::exception& e) {
                t->Cancel();
                if (primoErrore.isEmpty())
                    primoErrore = QString::fromUtf8(e.what());
            }
        }
        t->First();
        if (!primoErrore.isEmpty())
            ViewMessaggio({QStringLiteral("Funzione: QueryDBF"), QStringLiteral("SQL: ") + SQL,
                           QStringLiteral("Errore: ") + primoErrore});
        return t;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("QueryDBF"), {QStringLiteral("SQL :") + SQL});
        if (t)
            ChiudiTabella(t);
        return nullptr;
    }
}

// The name is resolved to the file as it is really spelled on disk before it goes into the
// statement, because QueryDBF passes it on unchanged. QueryDBF reports its own failures and
// returns nullptr, so DoneBDE still balances the successful InitBDE.
qrv::TVirtualTable* ApriTabellaDBF(const QString& NomeFile)
{
    const QString nome = qrv::CercaFileDBF(qrv::NomeFileDBF(QString(NomeFile).replace(QLatin1Char('\\'), QLatin1Char('/'))));
    if (nome.isEmpty() || !InitBDE())
        return nullptr;
    qrv::TVirtualTable* t = QueryDBF(QStringLiteral("select * from \"") + nome + QLatin1Char('"'));
    DoneBDE();
    return t;
}

// With position 5, a total of 20 shows "5 di 20" after the text and a total of -1 shows "5
// elementi"; any other total, zero included, shows the text alone.
int MostraProgressoSplash(const QString& Testo, int Posizione, int Totale)
{
    if (Totale > 0)
        SetSplashDescr(Testo + QLatin1Char(' ') + QString::number(Posizione) + QStringLiteral(" di ") + QString::number(Totale));
    else if (Totale == -1)
        SetSplashDescr(Testo + QLatin1Char(' ') + QString::number(Posizione) + QStringLiteral(" elementi "));
    else
        SetSplashDescr(Testo);
    return 0;
}

// True means that AggiornaTabella succeeded or that the dBASE table had no rows to take. False
// covers failures and also the ordinary cases with nothing to do: a registry already filled, or no
// old file.
bool AggiornaAnagraficaUnicaDaDBF()
{
    qrv::TVirtualTable* dbf = nullptr;
    bool r = false;
    try {
        const QString tabella = GetNomeTabellaRes(0, 1);
        if (tabella.isEmpty())
            return false;
        if (GetNumeroRecord(tabella) != 0)
            return false;  // a filled registry is never touched
        SetSplashProgress(QStringLiteral("Verifica aggiornamento tabella anagrafica unica in corso... "), 0, 0);
        // The folder and the file name are joined as they are, so the folder setting must end with
        // a separator. The replacement works on a copy and leaves the setting unchanged.
        const QString file = qrv::CercaFileDBF(QString(PrgConf.OldDirs.Dati).replace(QLatin1Char('\\'), QLatin1Char('/'))
                                               + QStringLiteral("au-2008.dbf"));
        if (file.isEmpty())
            return false;
        dbf = ApriTabellaDBF(file);
        if (!dbf)
            return false;
        if (dbf->IsEmpty()) {
            r = true;
        } else {
            // The file's modification time travels with the rows as their stamp, so without a
            // valid one nothing is imported.
            const QDateTime quando = GetDataUltimaModifica(file);
            if (!quando.isValid()) {
                ViewMessaggio({QStringLiteral("Impossibile leggere la data ultima modifica del file: ") + file,
                               QStringLiteral("Errore: ") + QString::fromLocal8Bit(strerror(errno))});
            } else {
                r = AggiornaTabella(tabella, dbf, DataOraToStr14(quando), &MostraProgressoSplash);
                SetSplashProgress(QStringLiteral("Aggiornameto anagrafica unica completata"), 0, 0);
            }
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("AggiornaAnagraficaUnicaDaDBF"));
        r = false;
    }
    // Reached after success and after an exception alike, so the in-memory table is closed on both
    // paths.
    if (dbf)
        ChiudiTabella(dbf);
    return r;
}
