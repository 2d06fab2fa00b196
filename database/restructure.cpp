#include "database/restructure.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

#include "database/dataapi.h"
#include "database/deffiles.h"
#include "database/resinfo.h"
#include "database/systables_trace.h"
#include "framework/events.h"
#include "framework/messages.h"
#include "framework/textutils.h"
#include "platform/italian.h"

namespace {

TEsitoRistrutturazione gUltima;

void progresso(const TProgressCallBack& P, const QString& testo, int pos, int max)
{
    if (P)
        P(testo, pos, max);
}

// The decimals a number column of a type letter must have (-1: not a number).
int decimaliDi(QChar t)
{
    switch (t.unicode()) {
    case 'N': return 5;
    case 'S': return 0;
    case '$': return 3;
    case 'E': return 6;
    default: return -1;
    }
}

bool colonnaConforme(const qrv::ColumnInfo& c, QChar tipo, int len)
{
    using qrv::FieldKind;
    switch (tipo.unicode()) {
    case 'A': return c.kind == FieldKind::String && c.size == len;
    case 'D': return c.kind == FieldKind::Date;
    case 'M': return c.kind == FieldKind::Memo;
    case 'N':
    case 'S':
    case '$':
    case 'E':
        // Only the decimals are compared, not the precision.
        return (c.kind == FieldKind::BCD || c.kind == FieldKind::FMTBCD) && c.scale == decimaliDi(tipo);
    default: return true;  // unknown letters are not compared
    }
}

bool isNumero(const QVariant& v, double& n)
{
    if (v.isNull())
        return false;
    bool ok = false;
    n = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok;
}

// A value as the check of the copied rows compares it: an empty value and a
// null are the same; numbers compare by value, dates by day, texts as they
// stand (blanks at the end do not count).
QString forma(const QVariant& v, bool numerica)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(Qt::ISODate);
    double n = 0;
    if (numerica && isNumero(v, n))
        return qrv::shortestDecimal(n);
    QString s = v.toString();
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    if (numerica && s.isEmpty())
        return QString();
    return s;
}

// A value counts as data unless it is empty, or zero in a number column.
bool haDati(const QVariant& v, bool numerica)
{
    if (v.isNull())
        return false;
    double n = 0;
    if (numerica && isNumero(v, n))
        return n != 0;
    return !v.toString().trimmed().isEmpty();
}

bool colonnaNumerica(const qrv::ColumnInfo& c)
{
    using qrv::FieldKind;
    return c.kind == FieldKind::BCD || c.kind == FieldKind::FMTBCD || c.kind == FieldKind::Integer
           || c.kind == FieldKind::Float;
}

// The rows of a dataset reduced to the given columns, sorted, so that two
// tables holding the same rows in any order give the same list.
QStringList righeCanoniche(qrv::TDataSet* ds, const QStringList& colonne, const std::vector<bool>& numeriche)
{
    std::vector<int> indici;
    for (const QString& c : colonne)
        indici.push_back(ds->FindField(c) ? ds->FindField(c)->FieldNo() - 1 : -1);
    QStringList r;
    r.reserve(ds->RecordCount());
    for (ds->First(); !ds->Eof(); ds->Next()) {
        QStringList v;
        for (size_t i = 0; i < indici.size(); ++i)
            v << (indici[i] < 0 ? QString() : forma(ds->Field(indici[i])->Value(), numeriche[i]));
        r << v.join(QChar(0x1F));
    }
    r.sort();
    return r;
}

// The rows of a table compared with the rows they were copied from, column by
// column over the columns both have: the name of the first column whose
// values did not all come across unchanged; "" when every value did. The row
// counts must match too ("*" when they do not).
QString verificaCopia(qrv::TDataSet* sorgente, const QString& tabella)
{
    TUniQuery* copia = EseguiQuery(QStringLiteral("select * from ") + tabella, false, QString(), true);
    if (!copia)
        return QStringLiteral("*");
    QString errata;
    if (copia->RecordCount() != sorgente->RecordCount()) {
        errata = QStringLiteral("*");
    } else {
        for (int i = 0; i < sorgente->FieldCount() && errata.isEmpty(); ++i) {
            TField* fs = sorgente->Field(i);
            TField* fc = copia->FindField(fs->FieldName());
            if (!fc)
                continue;
            const std::vector<bool> n{colonnaNumerica(fs->Info()) || colonnaNumerica(fc->Info())};
            const QStringList uno{fs->FieldName()};
            if (righeCanoniche(sorgente, uno, n) != righeCanoniche(copia, uno, n))
                errata = fs->FieldName();
        }
    }
    ChiudiQuery(copia);
    return errata;
}

} // namespace

const TEsitoRistrutturazione& UltimaRistrutturazione()
{
    return gUltima;
}

int VerificaStruttura(int IdRes)
{
    if (!Connesso())
        return -1;
    const QString tabella = GetNomeTabellaRes(IdRes, 1);
    if (tabella.isEmpty())
        return -1;
    const QString sql = QStringLiteral("select top 1 * from ") + tabella;
    TUniQuery* q = nullptr;
    try {
        if (!EsisteTabella(tabella, false)) {
            ViewMessaggio({QStringLiteral("Funzione: VerificaStruttura"), QStringLiteral("Tabella non trovata: ") + tabella,
                           QStringLiteral("IdRes: ") + QString::number(IdRes)});
            return -1;
        }
        TResInfo* ri = GetResInfo(IdRes, 1);
        if (!ri)
            return -1;
        q = EseguiQuery(sql, false, QStringLiteral("Verifica della struttura"), false);
        if (!q)
            return -1;
        int esito = 0;
        const QStringList& sez = ri->Sections();
        if (sez.size() - 1 != q->FieldCount())
            esito = 1;
        for (int i = 1; esito == 0 && i < sez.size(); ++i) {
            TField* f = q->FindField(sez.at(i));
            const TMemIniFile& ini = ri->Ini();
            if (!f || ini.ReadInteger(sez.at(i), RES_POSIZIONE, -1) != f->FieldNo()) {
                esito = 1;
                break;
            }
            const QString tipo = ini.ReadString(sez.at(i), RES_TIPOCAMPO, QStringLiteral(" "));
            if (!colonnaConforme(f->Info(), tipo.isEmpty() ? QChar(' ') : tipo.at(0),
                                 ini.ReadInteger(sez.at(i), RES_LENCAMPO, -1)))
                esito = 1;
        }
        ChiudiQuery(q);
        return esito;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("VerificaStruttura"),
                               {QStringLiteral("SQL: ") + sql, QStringLiteral("IdRes: ") + QString::number(IdRes),
                                QStringLiteral("Nome tabella: ") + tabella});
        if (q)
            ChiudiQuery(q);
        return -1;
    }
}

bool RistrutturaTabella(int IdRes, bool GeneraMessaggio, const TProgressCallBack& P)
{
    gUltima = TEsitoRistrutturazione{};
    if (!Connesso())
        return false;
    const QString T = GetNomeTabellaRes(IdRes, 1);
    if (T.isEmpty())
        return false;
    gUltima.Tabella = T;
    if (GeneraMessaggio)
        RaiseEvent(MSG_BEFORE_RESTRUCTURE_FILE_DBF, IdRes, 0);
    if (!InizioTransazione())
        return false;

    bool ok = false;
    bool bloccata = false;
    TUniQuery* vecchie = nullptr;
    QString B;
    QStringList perse;
    try {
        progresso(P, QStringLiteral("Ristrutturazione tabella ") + T + QStringLiteral(" in corso..."), 0, 0);
        // Another workstation working on the table: the user may wait or give up.
        bloccata = StartLockTab(T, QStringLiteral("Ristrutturazione tabella"), true);
        if (!bloccata)
            throw 0;
        SetLocksAttivi(false);
        vecchie = EseguiQuery(QStringLiteral("select * from ") + T, false, QString(), true);
        if (!vecchie)
            throw 0;
        const int righe = vecchie->RecordCount();

        // The old rows stay in a copy until the new table is known to hold them.
        progresso(P, QStringLiteral("Backup tabella ") + T, 0, 0);
        B = QStringLiteral("_rst_") + DataOraToStr14(QDateTime::currentDateTime(), true);
        if (!CopiaTabella(T, B) || GetNumeroRecord(B) != righe) {
            gUltima.Errore = QStringLiteral("Copia tabella non andata a buon fine");
            throw 0;
        }

        // Columns that are going away, and whether they held data.
        TResInfo* ri = GetResInfo(IdRes, 1);
        if (!ri)
            throw 0;
        QStringList comuni;
        for (int i = 0; i < vecchie->FieldCount(); ++i) {
            const QString nome = vecchie->Field(i)->FieldName();
            if (ri->IndexOfSection(nome) > 0) {
                comuni << nome;
                continue;
            }
            const bool numerica = colonnaNumerica(vecchie->Field(i)->Info());
            for (vecchie->First(); !vecchie->Eof(); vecchie->Next())
                if (haDati(vecchie->Field(i)->Value(), numerica)) {
                    perse << nome;
                    break;
                }
        }

        if (!EliminaTabella(T) || !CreaTabellaDaIdRes(IdRes, QString(), T, false, false))
            throw 0;
        if (!ImportaTabella(T, vecchie, P)) {
            gUltima.Errore = QStringLiteral("Impossibile copiare le righe nella nuova struttura");
            throw 0;
        }

        // Every row, and every value of the shared columns, must have come
        // across unchanged: a value the new structure changed (a text cut, a
        // number rounded) refuses the rebuild.
        const QString errata = verificaCopia(vecchie, T);
        if (errata == QLatin1String("*")) {
            gUltima.Errore = QStringLiteral("Numero records differenti");
            throw 0;
        }
        if (!errata.isEmpty()) {
            gUltima.Errore = QStringLiteral("Valori non convertibili nella colonna: ") + errata;
            throw 0;
        }

        CreaIndice(T);
        progresso(P, QStringLiteral("Ristrutturazione tabella ") + T + QStringLiteral(" completata"), 100, 100);
        if (perse.isEmpty()) {
            if (!EliminaTabella(B))
                throw 0;
        } else {
            gUltima.TabellaConservata = B;
        }
        gUltima.ColonneEliminateConDati = perse;
        if (GeneraMessaggio)
            RaiseEvent(MSG_AFTER_RESTRUCTURE_FILE_DBF, IdRes, 0);
        ok = ConsolidaTransazione();
    } catch (int) {
        ok = false;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("RistrutturaTabella"),
                               {QStringLiteral("IdRes: ") + QString::number(IdRes), QStringLiteral("Nome tabella: ") + T});
        ok = false;
    }
    if (vecchie)
        ChiudiQuery(vecchie);
    SetLocksAttivi(true);
    if (bloccata)
        EndLockTab(T);
    FineTransazione();  // rolls everything back when the commit was not reached
    progresso(P, QString(), 0, 0);

    if (!ok) {
        gUltima.ColonneEliminateConDati.clear();
        gUltima.TabellaConservata.clear();
        if (!gUltima.Errore.isEmpty())
            ViewMessaggio({QStringLiteral("Ristrutturazione tabella ") + T + QStringLiteral(" non eseguita"), gUltima.Errore,
                           QStringLiteral("IdRes: ") + QString::number(IdRes), QString(),
                           QStringLiteral("La tabella è rimasta com'era.")},
                          QString(), mtError);
    } else if (!perse.isEmpty()) {
        QStringList righe{QStringLiteral("Ristrutturazione tabella ") + T + QStringLiteral(": le colonne seguenti"),
                          QStringLiteral("contenevano dati e non fanno più parte della tabella:")};
        for (const QString& c : perse)
            righe << QStringLiteral(" - ") + c;
        righe << QString() << QStringLiteral("I dati precedenti sono conservati nella tabella: ") + B;
        ViewMessaggio(righe, QString(), mtWarning);
    }
    return ok;
}

bool AggiornaTabella(const QString& T, qrv::TDataSet* S, const QString& U, const TProgressCallBack& P)
{
    if (!S)
        return false;
    const QString chiave = QStringLiteral("ImportaDati_") + T;
    const bool esiste = EsisteTabella(T, false);
    if (esiste) {
        QString registrato;
        LeggiTraceLog(chiave, registrato);
        if (registrato >= U)
            return true;  // this file, or a newer one, was imported already
    }
    if (!InizioTransazione())
        return false;
    bool ok = false;
    try {
        const QString B = QStringLiteral("imp_") + DataOraToStr14(QDateTime::currentDateTime(), true);
        if (EsisteTabella(B, false) && !EliminaTabella(B))
            throw 0;
        if (esiste) {
            progresso(P, QStringLiteral("Backup tabella imp: ") + T + QStringLiteral(" in ") + B + QStringLiteral(" corso..."),
                      0, 0);
            if (!CopiaTabella(T, B))
                throw 0;
            if (GetNumeroRecord(T) != GetNumeroRecord(B)) {
                ViewMessaggio({QStringLiteral("Funzione: AggiornaTabella"), QStringLiteral("Copia tabella non andata a buon fine"),
                               QStringLiteral("Numero records differenti")});
                throw 0;
            }
        }
        progresso(P, QStringLiteral("Aggiornamento tabella: ") + T + QStringLiteral(" in corso..."), 0, 0);
        const bool descritta = esiste && GetIdResDaNomeTabella(T) >= 0;
        if (descritta)
            ok = SvuotaTabella(T, 0) && ImportaTabella(T, S, P);
        else
            ok = (!esiste || EliminaTabella(T)) && CopiaTabellaDaDataSet(S, T, batCopy) && CreaIndice(T);
        // An imported value the table could not take is no silent loss: the
        // replacement is refused and the file stays to be looked at. A table
        // made from the rows' own columns takes every value as the rows hold
        // it (their columns already refused what it would refuse), and the
        // load checked the engine's count of the rows it took: only the rows
        // imported into a described table's columns are read back.
        if (ok && descritta) {
            const QString errata = verificaCopia(S, T);
            if (!errata.isEmpty()) {
                ViewMessaggio({QStringLiteral("Funzione: AggiornaTabella"), QStringLiteral("Nome tabella: ") + T,
                               errata == QLatin1String("*") ? QStringLiteral("Numero records differenti")
                                                            : QStringLiteral("Valori non convertibili nella colonna: ") + errata,
                               QStringLiteral("La tabella non è stata aggiornata.")},
                              QString(), mtError);
                ok = false;
            }
        }
        if (ok && esiste)
            ok = EliminaTabella(B);
        if (ok)
            ok = ScriviTraceLog(chiave, U);
        if (ok)
            ok = ConsolidaTransazione();
    } catch (int) {
        ok = false;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("AggiornaTabella"), {QStringLiteral("Nome tabella: ") + T});
        ok = false;
    }
    // A replacement that did not complete is rolled back whole: the table
    // keeps its rows and the stamp is not recorded, so the file is tried again.
    FineTransazione();
    progresso(P, QString(), 0, 0);
    return ok;
}
