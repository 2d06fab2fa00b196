// The database object: column types, tables and their fields (indexes and
// constraints: unidb_indici.cpp).
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <map>

#include "database/dataapi.h"
#include "database/dbui.h"
#include "database/locks.h"
#include "database/pgconnection.h"
#include "database/unidb.h"
#include "framework/messages.h"

using namespace qrv;

namespace {

QString sqlTipoCampo(const TCampoDef& d)
{
    switch (d.Tipo) {
    case tcText: return QStringLiteral("varchar(%1) default ''").arg(d.Size);
    case tcFloat: return QStringLiteral("decimal(15,5) default 0");
    case tcInteger: return QStringLiteral("decimal(6,0) default 0");
    case tcPercent: return QStringLiteral("decimal(6,3) default 0");
    case tcDate: return QStringLiteral("date");
    case tcMemo: return QStringLiteral("text default ''");
    case tcExtended: return QStringLiteral("decimal(20,6) default 0");
    default: return QString();
    }
}

// The kind a column arrives as, as a type of the resource descriptions.
TTipoCampo tipoDaColonna(const ColumnInfo& c)
{
    switch (c.kind) {
    case FieldKind::String: return tcText;
    case FieldKind::Memo: return tcMemo;
    case FieldKind::Date: return tcDate;
    case FieldKind::BCD:
        if (c.size == 0) return tcInteger;
        if (c.size == 3) return tcPercent;
        return tcUnknown;
    case FieldKind::FMTBCD:
        if (c.size == 5) return tcFloat;
        if (c.size == 6) return tcExtended;
        return tcUnknown;
    default: return tcUnknown;
    }
}

// The statement that creates a table only when it is missing, as it is
// shown in the reports.
QString testoCreaTabella(const QString& name, const QString& columns)
{
    QString lookup = TUniDB::IsTabellaTemporanea(name) ? QStringLiteral("tempdb..") + name : name;
    lookup.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("if object_id('%1', 'U') is null \r\ncreate table %2 %3").arg(lookup, name, columns);
}

bool tipoNoto(FieldKind k)
{
    return k == FieldKind::String || k == FieldKind::Memo || k == FieldKind::Date || k == FieldKind::BCD ||
           k == FieldKind::FMTBCD;
}

} // namespace

QString TUniDB::stripOwner(const QString& nome)
{
    // Mostly a plain name, asked whether it exists for every return of a
    // batch: no prefix (each has a dot), no brackets, no spaces around it.
    if (!nome.contains(QLatin1Char('.')) && !nome.startsWith(QLatin1Char('[')) &&
        (nome.isEmpty() || (!nome.front().isSpace() && !nome.back().isSpace())))
        return nome;
    QString n = nome.trimmed();
    static const QRegularExpression prefix(QStringLiteral("^(tempdb\\.(dbo)?\\.|dbo\\.)"),
                                           QRegularExpression::CaseInsensitiveOption);
    n.remove(prefix);
    if (n.startsWith('[') && n.endsWith(']'))
        n = n.mid(1, n.size() - 2);
    return n;
}

QString TUniDB::engineTableName(const QString& name) const
{
    return quoteIdent(stripOwner(name), params_.Engine);
}

// ---------------------------------------------------------------- column types

TTipoCampo TUniDB::ParadoxToTipoCampo(QChar TipoCampo)
{
    for (int i = 1; i < 8; ++i)
        if (QChar(QLatin1Char(kLettereTipoCampo[i])) == TipoCampo)
            return TTipoCampo(i);
    return tcUnknown;
}

TListaCampiDef TUniDB::CreaListaCampi(std::initializer_list<TCampoDef> CampiDef)
{
    return TListaCampiDef(CampiDef);
}

void TUniDB::AggiungiCampoListaCampi(TListaCampiDef& ListaCampi, const QString& Nome, TTipoCampo Tipo, int Size)
{
    ListaCampi.push_back({Nome, Tipo, Size});
}

TListaCampiDef TUniDB::GetListaCampiTabella(const TMemIniFile& FileRes)
{
    TListaCampiDef out;
    try {
        const QStringList sez = FileRes.ReadSections();
        for (int i = 1; i < sez.size(); ++i)
            out.push_back({});
        for (int i = 1; i < sez.size(); ++i) {
            const QString nome = sez[i];
            const QString lettera = FileRes.ReadString(nome, QStringLiteral("TipoCampo"), QStringLiteral(" "));
            const TTipoCampo tipo = ParadoxToTipoCampo(lettera.isEmpty() ? QChar(' ') : lettera.at(0));
            if (tipo == tcUnknown) {
                ViewMessaggio({QStringLiteral("Nome funzione: GetListaCampiTabella"), QStringLiteral("Index: %1").arg(i),
                               QStringLiteral("Nome campo : ") + nome,
                               QStringLiteral("Tipo campo non trovato: ") + lettera.left(1)},
                              QString(), mtInformation);
                break;
            }
            TCampoDef& d = out[size_t(i - 1)];
            d.Nome = nome;
            d.Tipo = tipo;
            d.Size = tipo == tcText ? FileRes.ReadString(nome, QStringLiteral("LenCampo"), QStringLiteral("0")).trimmed().toInt() : 0;
        }
        return out;
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetListaCampiTabella"));
        return {};
    }
}

TListaCampiDef TUniDB::GetListaCampiTabella(int IdRes)
{
    try {
        if (!dbResources().descrizione)
            return {};
        auto res = dbResources().descrizione(IdRes, true);
        if (!res)
            return {};
        TListaCampiDef out;
        const QStringList sez = res->ReadSections();
        for (int i = 1; i < sez.size(); ++i)
            out.push_back({});
        for (int i = 1; i < sez.size(); ++i) {
            const QString nome = sez[i];
            const QString lettera = res->ReadString(nome, QStringLiteral("TipoCampo"), QStringLiteral(" "));
            const TTipoCampo tipo = ParadoxToTipoCampo(lettera.isEmpty() ? QChar(' ') : lettera.at(0));
            if (tipo == tcUnknown) {
                ViewMessaggio({QStringLiteral("Nome funzione: GetListaCampiTabella"), QStringLiteral("IdRes: %1").arg(IdRes),
                               QStringLiteral("Index: %1").arg(i), QStringLiteral("Nome campo : ") + nome,
                               QStringLiteral("Tipo campo non trovato: ") + lettera.left(1)},
                              QString(), mtInformation);
                break;
            }
            TCampoDef& d = out[size_t(i - 1)];
            d.Nome = nome;
            d.Tipo = tipo;
            d.Size = tipo == tcText ? res->ReadString(nome, QStringLiteral("LenCampo"), QStringLiteral("0")).trimmed().toInt() : 0;
        }
        return out;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetListaCampiTabella"), {QStringLiteral("IdRes: %1").arg(IdRes)});
        return {};
    }
}

TListaCampiDef TUniDB::listaDaColonne(const std::vector<ColumnInfo>& cols, const QString& table, bool* ok)
{
    TListaCampiDef out;
    std::vector<const ColumnInfo*> visible;
    for (const auto& c : cols)
        if (!c.rowId)
            visible.push_back(&c);
    out.resize(visible.size());
    if (ok)
        *ok = true;
    for (size_t i = 0; i < visible.size(); ++i) {
        const ColumnInfo& c = *visible[i];
        if (!tipoNoto(c.kind)) {
            ViewMessaggio({QStringLiteral("Nome funzione: GetListaCampiTabella"), QStringLiteral("Nome tabella: ") + table,
                           QStringLiteral("Tipo non trovato:"), QStringLiteral("Nome campo: ") + c.name,
                           QStringLiteral("DataType: ") + fieldKindName(c.kind),
                           QStringLiteral("Precision: %1").arg(c.precision), QStringLiteral("Size: %1").arg(c.size),
                           QString(), QStringLiteral("Versione della libreria client: ") + VersioneClient(),
                           QStringLiteral("Versione di ") + dialetto().Nome + QStringLiteral(": ") + VersioneServer()},
                          QString(), mtInformation);
            if (ok)
                *ok = false;
            break;
        }
        out[i].Nome = c.name;
        out[i].Tipo = tipoDaColonna(c);
        out[i].Size = c.kind == FieldKind::String ? c.size : c.size;
    }
    return out;
}

TListaCampiDef TUniDB::GetListaCampiTabella(TDataSet* DataSet)
{
    if (!DataSet)
        return {};
    try {
        return listaDaColonne(DataSet->Columns(), GetNomeTabellaFromDataSet(DataSet), nullptr);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetListaCampiTabella"),
                               {QStringLiteral("Nome tabella: ") + GetNomeTabellaFromDataSet(DataSet)});
        return {};
    }
}

TListaCampiDef TUniDB::GetListaCampiTabella(const QString& NomeTabella)
{
    if (!requireConnected())
        return {};
    try {
        if (const TabellaCatalogo* t = tabellaCatalogo(stripOwner(NomeTabella)))
            return listaDaColonne(t->colonne, NomeTabella, nullptr);
        ResultSet rs = run(QStringLiteral("select * from %1 limit 1").arg(engineTableName(NomeTabella)), {});
        return listaDaColonne(rs.columns, NomeTabella, nullptr);
    } catch (...) {
        return {};
    }
}

QString TUniDB::ListaCampiToSQL(const TListaCampiDef& ListaCampi)
{
    try {
        QString cols;
        for (const auto& d : ListaCampi) {
            if (d.Tipo == tcUnknown) {
                ViewMessaggio({QStringLiteral("Nome funzione: ListaCampiToSQL"), QStringLiteral("Nome campo : ") + d.Nome,
                               QStringLiteral("Tipo campo non trovato")},
                              QString(), mtInformation);
                return QString();
            }
            cols += d.Nome + QLatin1Char(' ') + sqlTipoCampo(d) + QStringLiteral(",\r\n");
        }
        cols.chop(3);
        return QStringLiteral("(\r\n") + cols + QStringLiteral(")");
    } catch (...) {
        GestisciEccezione(QStringLiteral("ListaCampiToSQL"));
        return QString();
    }
}

TTipoCampo TUniDB::GetTipoCampo(const TListaCampiDef& ListaCampi, const QString& NomeCampo)
{
    for (const auto& d : ListaCampi)
        if (d.Nome.compare(NomeCampo, Qt::CaseInsensitive) == 0)
            return d.Tipo;
    return tcUnknown;
}

TTipoCampo TUniDB::GetTipoCampo(const QString& NomeTabella, const QString& NomeCampo)
{
    if (!requireConnected())
        return tcUnknown;
    return GetTipoCampo(GetListaCampiTabella(NomeTabella), NomeCampo);
}

// ---------------------------------------------------------------- the engine's column definitions

// On a server engine every column but a date has a type of the program's
// own, a domain that carries its default ('' or 0): a column needs no
// default of its own, which spares the server a stored expression for every
// column (thousands in all) when the tables are made and when a backup reads
// them back. The domain's name; empty for a date (and any other type).
QString TUniDB::nomeDominio(const TCampoDef& d)
{
    if (isNumeroTipoCampo(d.Tipo))
        return QStringLiteral("qrv_decimal_") + QString::number(precisioneTipoCampo(d.Tipo)) + QLatin1Char('_') +
               QString::number(scalaTipoCampo(d.Tipo));
    switch (d.Tipo) {
    case tcText: return QStringLiteral("qrv_varchar_") + QString::number(d.Size);
    case tcMemo: return QStringLiteral("qrv_memo");
    default: return {};
    }
}

TUniDB::Dominio TUniDB::dominioColonna(const TCampoDef& d)
{
    const QString nome = nomeDominio(d);
    if (isNumeroTipoCampo(d.Tipo)) {
        const int p = precisioneTipoCampo(d.Tipo), s = scalaTipoCampo(d.Tipo);
        return {nome, QStringLiteral("decimal(%1,%2) default 0").arg(p).arg(s), QStringLiteral("0")};
    }
    switch (d.Tipo) {
    case tcText:
        // A text of fixed maximum length that compares without regard to case.
        return {nome, QStringLiteral("citext default '' check (char_length(value) <= %1)").arg(d.Size), QStringLiteral("''")};
    case tcMemo:
        return {nome, QStringLiteral("citext default ''"), QStringLiteral("''")};
    default:
        return {};
    }
}

void TUniDB::ensureDomain(const TCampoDef& campo)
{
    ensureDomains({campo});
}

void TUniDB::ensureDomains(const TListaCampiDef& campi)
{
    // The program's domains the database has already, asked for once per
    // connection; one made by an earlier version has no default yet.
    const auto letti = [this] {
        if (dominiLetti_)
            return;
        static const QRegularExpression nome(QStringLiteral("^qrv_(varchar_\\d+|decimal_\\d+_\\d+|memo)$"));
        for (const Row& r : run(QStringLiteral("select typname, typdefault is not null from pg_type "
                                               "where typtype = 'd' and typname like 'qrv\\_%'"),
                                {})
                                .rows)
            if (nome.match(r[0].toString()).hasMatch())
                (r[1].toBool() ? domains_ : dominiSenzaDefault_).insert(r[0].toString());
        dominiLetti_ = true;
    };
    // Those missing, made in one statement.
    QStringList istruzioni, nomi;
    for (const TCampoDef& campo : campi) {
        const QString n = nomeDominio(campo);
        if (n.isEmpty() || domains_.contains(n) || nomi.contains(n))
            continue;
        letti();
        if (domains_.contains(n))
            continue;
        const Dominio d = dominioColonna(campo);
        const QString predefinito = QStringLiteral("alter domain %1 set default %2").arg(d.nome, d.predefinito);
        istruzioni << (dominiSenzaDefault_.contains(d.nome)
                           ? predefinito
                           : QStringLiteral("do $$ begin create domain %1 as %2; exception when duplicate_object then %3; end $$")
                                 .arg(d.nome, d.definizione, predefinito));
        nomi << d.nome;
    }
    if (istruzioni.isEmpty())
        return;
    run(istruzioni.join(QStringLiteral("; ")), {});
    for (const QString& n : nomi) {
        dominiSenzaDefault_.remove(n);
        domains_.insert(n);
    }
}

QString TUniDB::columnSql(const TCampoDef& d) const
{
    const QString q = dialetto().Quota(d.Nome);
    const qrv::TDialetto& dia = dialetto();
    if (d.Tipo == tcText && d.Size <= 0)
        throw DbError(DbErrorKind::InvalidValue,
                      QStringLiteral("Lunghezza non valida per la colonna %1: varchar(%2)").arg(d.Nome).arg(d.Size));
    if (dia.Domini) {
        if (d.Tipo == tcDate)
            return QStringLiteral("%1 date").arg(q);
        const QString dominio = nomeDominio(d);
        if (dominio.isEmpty())
            throw DbError(DbErrorKind::InvalidValue, QStringLiteral("Tipo campo non trovato: %1").arg(d.Nome));
        return q + QLatin1Char(' ') + dominio;
    }
    if (isNumeroTipoCampo(d.Tipo)) {
        const QString type = QStringLiteral("decimal(%1,%2)").arg(precisioneTipoCampo(d.Tipo)).arg(scalaTipoCampo(d.Tipo));
        // Two names in the list, not three: a longer list of constants is
        // looked up in a temporary index built at every statement that
        // writes the row, once per number column.
        return dia.ColonnaNumero.arg(q, type);
    }
    switch (d.Tipo) {
    case tcText:
        return dia.ColonnaTesto.arg(q).arg(d.Size);
    case tcDate:
        return QStringLiteral("%1 date").arg(q);
    case tcMemo:
        return dia.ColonnaMemo.arg(q);
    default:
        throw DbError(DbErrorKind::InvalidValue, QStringLiteral("Tipo campo non trovato: %1").arg(d.Nome));
    }
}

// SQLite keeps what it is given: the date columns are guarded by a check
// that refuses what is not a date, and by triggers that store every date as
// yyyy-mm-dd, so that dates typed day/month/year or given with a time (as the
// `sqlite3` shell, an earlier version of the program or the engine's own
// clock write them) are stored as dates and compare and sort as dates.
//
// Every connection that opens the file parses these texts, and they were
// most of the schema: each says no more than it must. A date is refused
// when the first ten characters, read as the form they have (day/month/year,
// year/month/day, or yyyy-mm-dd), are not a day of the calendar written back
// in that same form; what follows them must start with a space or a T. The
// check is one for the table, named as the message it gives; it comes
// first among the table's checks (it is written on the first column), so a
// row with a wrong date and another fault is refused for its date. An update
// that writes no date column does not evaluate it. A check cannot change
// the value, so the rewrite stays a trigger after the write: only a date the
// check let through reaches it, and it differs from its yyyy-mm-dd form
// exactly when it is longer than ten characters or has a slash.
namespace {

const QString& globGiornoMeseAnno()
{
    static const QString s = QStringLiteral("'[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]*'");
    return s;
}

const QString& globAnnoMeseGiorno()
{
    static const QString s = QStringLiteral("'[0-9][0-9][0-9][0-9]/[0-9][0-9]/[0-9][0-9]*'");
    return s;
}

} // namespace

QString TUniDB::sqliteDateCheck(const TListaCampiDef& defs) const
{
    // the first ten characters as the day they name, in their own form; null
    // when they name none (a day of the calendar starts with a digit: the
    // engine refuses a check that reads its clock, as "now" would make it)
    auto giorno = [](const QString& c) {
        return QStringLiteral("(case when %1 glob %2 then strftime('%d/%m/%Y',julianday(substr(%1,7,4)||'-'||substr(%1,4,2)||'-'||substr(%1,1,2))) "
                              "when %1 glob %3 then strftime('%Y/%m/%d',julianday(replace(substr(%1,1,10),'/','-'))) "
                              "when %1 glob '[0-9]*' then date(julianday(substr(%1,1,10))) end)")
            .arg(c, globGiornoMeseAnno(), globAnnoMeseGiorno());
    };
    QStringList valide;
    for (const auto& d : defs)
        if (d.Tipo == tcDate) {
            const QString c = dialetto().Quota(d.Nome);
            valide << QStringLiteral("(%1 is null or (typeof(%1) = 'text' and %2 is substr(%1,1,10) and "
                                     "(length(%1) <= 10 or substr(%1,11,1) in (' ','T'))))")
                          .arg(c, giorno(c));
        }
    if (valide.isEmpty())
        return {};
    return QStringLiteral("constraint %1 check (%2)")
        .arg(dialetto().Quota(QString::fromLatin1(kVincoloData)), valide.join(QStringLiteral(" and ")));
}

void TUniDB::aggiungiControlloDate(QStringList& cols, const TListaCampiDef& defs) const
{
    if (!dialetto().TriggerDate || cols.isEmpty() || defs.empty())
        return;
    const QString controllo = sqliteDateCheck(defs);
    if (controllo.isEmpty())
        return;
    // After the first column's name and type, before its own constraints. A
    // name given to a constraint holds for the column's later ones too: the
    // column's own check is named as the engine names one without a name,
    // by its condition, and refuses with the same message as before.
    QString& prima = cols.first();
    static const QRegularExpression propria(QStringLiteral(" check \\((.*)\\)$"));
    if (const QRegularExpressionMatch m = propria.match(prima); m.hasMatch())
        prima.insert(m.capturedStart(), QStringLiteral(" constraint ") + dialetto().Quota(m.captured(1)));
    const qsizetype tipo = dialetto().Quota(defs.front().Nome).size() + 1;
    qsizetype fine = prima.indexOf(QLatin1Char(' '), tipo);
    if (fine < 0)
        fine = prima.size();
    prima.insert(fine, QLatin1Char(' ') + controllo);
}

QStringList TUniDB::sqliteDateTriggers(const QString& table, const TListaCampiDef& defs) const
{
    QStringList dates;
    for (const auto& d : defs)
        if (d.Tipo == tcDate)
            dates << dialetto().Quota(d.Nome);
    if (dates.isEmpty())
        return {};
    auto norm = [](const QString& c) {
        return QStringLiteral("(case when %1 glob %2 then substr(%1,7,4)||'-'||substr(%1,4,2)||'-'||substr(%1,1,2) "
                              "when %1 glob %3 then replace(substr(%1,1,10),'/','-') else substr(%1,1,10) end)")
            .arg(c, globGiornoMeseAnno(), globAnnoMeseGiorno());
    };
    QStringList noncanonical, sets;
    for (const QString& c : dates) {
        const QString n = QStringLiteral("NEW.") + c;
        noncanonical << QStringLiteral("(length(%1) > 10 or %1 glob '*/*')").arg(n);
        sets << QStringLiteral("%1 = %2").arg(c, norm(c));
    }
    const QString t = dialetto().Quota(table);
    const QString base = QString(table).replace('"', QString()).replace('#', QStringLiteral("_t_"));
    // An update runs them only when it writes a date column: a row's other
    // columns are written far more often (the frontispiece's status at every
    // save), and its dates were rewritten when they were written.
    const QString update = QStringLiteral("update of ") + dates.join(QStringLiteral(", "));
    QStringList out;
    for (const char* ev : {"insert", "update"}) {
        const QString evento = qstrcmp(ev, "update") == 0 ? update : QString::fromLatin1(ev);
        out << QStringLiteral("create trigger %1 after %2 on %3 when %4 begin update %3 set %5 where rowid = NEW.rowid; end")
                   .arg(dialetto().Quota(QStringLiteral("qrv_%1_iso_%2").arg(base, QLatin1String(ev))), evento, t,
                        noncanonical.join(QStringLiteral(" or ")), sets.join(QStringLiteral(", ")));
    }
    return out;
}

QStringList TUniDB::istruzioniRicostruzione(const QString& plain, const TListaCampiDef& defs, bool withDefaults) const
{
    QStringList cols, names;
    for (const auto& d : defs) {
        QString c = columnSql(d);
        if (!withDefaults)
            c.replace(QRegularExpression(QStringLiteral(" default ('')?0?(?= |$)")), QString());
        cols << c;
        names << dialetto().Quota(d.Nome);
    }
    aggiungiControlloDate(cols, defs);
    const QString tmp = QStringLiteral("temp.") + dialetto().Quota(QStringLiteral("qrv_rebuild_") + plain);
    const QString t = engineTableName(plain);
    // The rows wait in a table of the session's own, without declared types
    // (each value is kept exactly as it is stored), and come back with their
    // row numbers, which a window open on them may hold. No table is
    // renamed: the engine reads every definition of the file again at each
    // rename, and a start makes a hundred tables again.
    QStringList statements{
        QStringLiteral("drop table if exists %1").arg(tmp),
        QStringLiteral("create table %1 (qrv_rowid, %2)").arg(tmp, names.join(QStringLiteral(", "))),
        QStringLiteral("insert into %1 select rowid, %2 from %3").arg(tmp, names.join(QStringLiteral(", ")), t),
        QStringLiteral("drop table %1").arg(t),
        QStringLiteral("create table %1 (%2)").arg(t, cols.join(QStringLiteral(", "))),
        QStringLiteral("insert into %1 (rowid, %2) select qrv_rowid, %2 from %3").arg(t, names.join(QStringLiteral(", ")), tmp),
        QStringLiteral("drop table %1").arg(tmp),
    };
    if (dialetto().TriggerDate)
        statements << sqliteDateTriggers(plain, defs);
    return statements;
}

bool TUniDB::AggiornaFormaTabelle()
{
    if (!requireConnected() || !dialetto().TriggerDate)
        return true;
    try {
        // A table of an earlier form checks its dates by triggers (named
        // qrv_<table>_data_<event>) or its numbers by the longer check. Every
        // start asks, in one look at the catalogue: a file already in the
        // present form finds none and goes on.
        const auto vecchie = run(QStringLiteral("select name from sqlite_master where type = 'table' and "
                                                "(instr(sql, ' in (''integer'',''real'') or ') > 0 or name in (select tbl_name "
                                                "from sqlite_master where type = 'trigger' and name like 'qrv\\_%\\_data\\_%' escape '\\')) "
                                                "order by name"),
                                 {})
                                 .rows;
        if (vecchie.empty())
            return true;
        // Each table made again in the present form: its rows kept aside, the
        // table dropped and made anew, the rows put back, its indexes and
        // triggers made again. All the tables in
        // one transaction: a file killed meanwhile is found at the next
        // start with every table of the earlier form, and made again then.
        QStringList statements, tabelle;
        for (const Row& r : vecchie) {
            const QString nome = r[0].toString();
            const TListaCampiDef defs = GetListaCampiTabella(nome);
            if (defs.empty() ||
                std::any_of(defs.begin(), defs.end(), [](const TCampoDef& d) { return d.Tipo == tcUnknown; }))
                continue;
            const bool predefiniti = run(dialetto().SqlNumeroDefault, {nome}).rows.at(0).at(0).toInt() > 0;
            statements << istruzioniRicostruzione(nome, defs, predefiniti);
            // the table's indexes, and any trigger not the program's for its dates
            for (const Row& a : run(QStringLiteral("select sql from sqlite_master where tbl_name = ?1 and type in "
                                                   "('index', 'trigger') and sql is not null and not (type = 'trigger' "
                                                   "and (name like 'qrv\\_%\\_data\\_%' escape '\\' or name like "
                                                   "'qrv\\_%\\_iso\\_%' escape '\\')) order by type, name"),
                                    {nome})
                                    .rows)
                statements << a[0].toString();
            tabelle << nome;
        }
        if (statements.isEmpty())
            return true;
        // The rows are copied as they are, those put in while the checks were
        // away included.
        const bool chiaviEsterne = run(QStringLiteral("pragma foreign_keys"), {}).rows.at(0).at(0).toInt() != 0;
        if (chiaviEsterne)
            run(QStringLiteral("pragma foreign_keys = off"), {});
        run(QStringLiteral("pragma ignore_check_constraints = on"), {});
        const auto ripristina = qScopeGuard([this, chiaviEsterne] {
            try {
                run(QStringLiteral("pragma ignore_check_constraints = off"), {});
                if (chiaviEsterne)
                    run(QStringLiteral("pragma foreign_keys = on"), {});
            } catch (...) {
            }
        });
        if (!InizioTransazione())
            return false;
        int rows = 0;
        const bool ok = eseguiNativo(statements, {}, rows, QString(), QStringLiteral("AggiornaFormaTabelle"), false,
                                     statements.join(QStringLiteral("; "))) &&
                        ConsolidaTransazione();
        FineTransazione();
        return ok;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("AggiornaFormaTabelle"), {});
        return false;
    }
}

bool TUniDB::createTableFromDefs(const QString& name, const TListaCampiDef& defs, const QString& lockInfo,
                                 const QString& routine)
{
    const QString plain = stripOwner(name);
    const bool temp = IsTabellaTempLocale(plain);
    const QString testo = testoCreaTabella(name, ListaCampiToSQL(defs));
    QStringList cols;
    try {
        for (const auto& d : defs) {
            if (dialetto().Domini && (d.Tipo != tcText || d.Size > 0))
                ensureDomain(d);
            cols << columnSql(d);
        }
        aggiungiControlloDate(cols, defs);
    } catch (...) {
        // A column the engine refuses (a text of no length) fails the
        // statement as the server would.
        segnalaEseguiSQL(testo, {plain}, lockInfo, routine);
        return false;
    }
    QStringList statements{QStringLiteral("create %1table if not exists %2 (%3)")
                               .arg(temp ? QStringLiteral("temp ") : QString(), engineTableName(plain),
                                    cols.join(QStringLiteral(", ")))};
    // A temporary table made by a statement that commits by itself: its
    // catalogue rows die with the session, the commit need not wait for the disk.
    if (temp && !conn_->inTransaction())
        statements.first() += dialetto().SenzaAttesaDisco;
    if (dialetto().TriggerDate)
        statements << sqliteDateTriggers(plain, defs);
    int rows = 0;
    bool began = false;
    if (statements.size() > 1 && depth_ == 0 && InizioTransazione())
        began = true;
    const bool ok = eseguiNativo(statements, {plain}, rows, lockInfo, routine, true, testo);
    if (began) {
        if (ok)
            ConsolidaTransazione();
        FineTransazione();
    }
    return ok;
}

// ---------------------------------------------------------------- tables

bool TUniDB::tableExistsNative(const QString& name)
{
    const QString plain = stripOwner(name);
    if (dialetto().CatalogoInMemoria)
        return tabellaCatalogo(plain) != nullptr;
    return !run(dialetto().SqlEsisteTabella, {dialetto().NomeNelCatalogo(plain)}).rows.empty();
}

bool TUniDB::EsisteTabella(const QString& NomeTabella, bool ShowError)
{
    if (!requireConnected())
        return false;
    const QString lookup = IsTabellaTemporanea(NomeTabella) ? QStringLiteral("tempdb..") + stripOwner(NomeTabella) : NomeTabella;
    bool exists = false;
    for (;;) {
        try {
            exists = tableExistsNative(NomeTabella);
            break;
        } catch (...) {
            GestisciEccezioneRighe(QStringLiteral("EseguiQuery"),
                                   {QStringLiteral("SQL: if object_id('%1', 'U') is null select 'N' else select 'S'")
                                        .arg(QString(lookup).replace(QLatin1Char('\''), QLatin1String("''")))});
            const int r = ViewQueryMessaggioRigheCaption({QStringLiteral("Impossibile completare l'operazione.")}, QString(),
                                                         mtError, {mbRetry, mbCancel}, mbRetry,
                                                         {QStringLiteral("Riprova"), QStringLiteral("Annulla")});
            if (r != mrRetry)
                TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
        }
    }
    if (!exists && ShowError)
        ViewMessaggio({QStringLiteral("Tabella non trovata o non correttamente installata"),
                       QStringLiteral("Nome tabella: ") + lookup},
                      QString(), mtError);
    return exists;
}

QStringList TUniDB::GetListaTabelle(const QString& NomeDatabase, bool Sorted, bool* ok)
{
    if (ok)
        *ok = false;
    if (!requireConnected())
        return {};
    try {
        if (!NomeDatabase.isEmpty() && NomeDatabase.compare(currentDb_, Qt::CaseInsensitive) != 0)
            throw DbError(DbErrorKind::Usage, QStringLiteral("Elenco tabelle di un altro database non disponibile"));
        QString sql = dialetto().SqlElencoTabelle;
        if (Sorted)
            sql += dialetto().OrdineElencoTabelle;
        QStringList out;
        for (const Row& r : run(sql, {}).rows)
            out << r[0].toString();
        if (ok)
            *ok = true;
        return out;
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetListaTabelle"));
        return {};
    }
}

bool TUniDB::CreaTabella(const QString& NomeTabella, const TListaCampiDef& ListaCampi)
{
    if (!requireConnected())
        return false;
    if ((!preparate_.isEmpty() || !inAttesa_.isEmpty()) && prendiPreparata(stripOwner(NomeTabella), ListaCampi))
        return true;
    if (EsisteTabella(NomeTabella, false))
        return false;
    QString cols;
    try {
        cols = ListaCampiToSQL(ListaCampi);
        if (cols.isEmpty())
            return false;
        if (!NomeValido(stripOwner(NomeTabella)))
            throw DbError(DbErrorKind::Usage, QStringLiteral("Nome tabella non valido: %1").arg(NomeTabella));
        for (const auto& d : ListaCampi)
            if (!NomeValido(d.Nome))
                throw DbError(DbErrorKind::Usage, QStringLiteral("Nome campo non valido: %1").arg(d.Nome));
        return createTableFromDefs(NomeTabella, ListaCampi, QStringLiteral("Crea tabella: ") + NomeTabella,
                                   QStringLiteral("CreaTabella"));
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaTabella"),
                               {QStringLiteral("Nome tabella: ") + NomeTabella,
                                QStringLiteral("SQL: ") + testoCreaTabella(NomeTabella, cols)});
        return false;
    }
}

bool TUniDB::CreaTabella(const QString& NomeTabella, TDataSet* DataSet)
{
    const TListaCampiDef cols = GetListaCampiTabella(DataSet);
    if (cols.empty())
        return false;
    return CreaTabella(NomeTabella, cols);
}

bool TUniDB::CreaTabella(const QString& NomeTabellaDest, const QString& NomeTabellaSrc)
{
    if (!requireConnected())
        return false;
    TUniQuery* q = EseguiQuery(QStringLiteral("select * from ") + NomeTabellaSrc, false, QString(), true);
    if (!q)
        return false;
    const bool ok = CreaTabella(NomeTabellaDest, q);
    ChiudiDataSet(q);
    return ok;
}

bool TUniDB::CreaTabella(int IdRes, const QString& PathAlternativa, const QString& NomeAlternativo, bool GeneraMessaggio,
                         bool GeneraIndice)
{
    if (!requireConnected() || !dbResources().descrizione)
        return false;
    QString name;
    bool created = false;
    try {
        auto res = dbResources().descrizione(IdRes, true);
        if (!res)
            return false;
        name = NomeAlternativo.isEmpty() ? res->ReadString(QStringLiteral("globale"), QStringLiteral("FileDBF"), QString())
                                         : NomeAlternativo;
        if (name.isEmpty())
            return false;
        if (name.size() > 28) {
            ViewMessaggio({QStringLiteral("Nome tabella troppo lungo (Max = %1)").arg(28), QStringLiteral("Nome tabella: ") + name},
                          QString(), mtInformation);
            return false;
        }
        if (GeneraMessaggio)
            dbEvento(150, IdRes, 0);
        const TListaCampiDef cols = GetListaCampiTabella(IdRes);
        if (!CreaTabella(name, cols))
            return false;
        created = true;
        if (GeneraIndice)
            CreaIndice(name);
        if (GeneraMessaggio)
            dbEvento(151, IdRes, 0);
        return true;
    } catch (...) {
        if (created)
            EliminaTabella(name);
        GestisciEccezioneRighe(QStringLiteral("CreaTabella"),
                               {QStringLiteral("IdRes: %1").arg(IdRes), QStringLiteral("Nome tabella: ") + name,
                                QStringLiteral("Path alternativa: ") + PathAlternativa,
                                QStringLiteral("Nome alternativo: ") + NomeAlternativo});
        return false;
    }
}

bool TUniDB::EliminaTabella(const QString& NomeTabella)
{
    if (!requireConnected())
        return false;
    if (!EsisteTabella(NomeTabella, false))
        return true;
    QString shown = NomeTabella;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (digits.match(NomeTabella).hasMatch())
        shown = QLatin1Char('[') + NomeTabella + QLatin1Char(']');
    int rows = 0;
    return eseguiNativo({QStringLiteral("drop table if exists ") + engineTableName(NomeTabella)}, {NomeTabella}, rows,
                        QStringLiteral("Elimina tabella: ") + NomeTabella, QString(), true,
                        QStringLiteral("drop table ") + shown);
}

bool TUniDB::RinominaTabella(const QString& NomeTabellaOld, const QString& NomeTabellaNew)
{
    if (!requireConnected())
        return false;
    const QString info = QStringLiteral("Rinomina tabella: ") + NomeTabellaOld + QStringLiteral(" -> ") + NomeTabellaNew;
    if (!StartLockTab(NomeTabellaNew, info, false))
        return false;
    if (!StartLockTab(NomeTabellaOld, info, false)) {
        EndLockTab(NomeTabellaNew);
        return false;
    }
    int rows = 0;
    bool ok = false;
    if (NomeValido(stripOwner(NomeTabellaNew)))
        ok = eseguiNativo({QStringLiteral("alter table %1 rename to %2")
                               .arg(engineTableName(NomeTabellaOld), engineTableName(NomeTabellaNew))},
                          {}, rows, QString(), QStringLiteral("RinominaTabella"), true,
                          QStringLiteral("exec sp_rename ") + NomeTabellaOld + QStringLiteral(", ") + NomeTabellaNew);
    EndLockTab(NomeTabellaNew);
    EndLockTab(NomeTabellaOld);
    return ok;
}

int TUniDB::GetNumeroCampi(TDataSet* DataSet)
{
    if (!requireConnected() || !DataSet)
        return 0;
    return DataSet->FieldCount();
}

int TUniDB::GetNumeroCampi(const QString& NomeTabella)
{
    if (!requireConnected())
        return 0;
    // A table that is not there has no columns: a question, not an error.
    bool ok = false;
    return int(columnNames(NomeTabella, false, &ok).size());
}

QStringList TUniDB::GetListaNomeCampi(const QString& NomeTabella, bool* ok)
{
    return columnNames(NomeTabella, true, ok);
}

QStringList TUniDB::columnNames(const QString& NomeTabella, bool report, bool* ok)
{
    if (ok)
        *ok = false;
    if (!requireConnected())
        return {};
    const QString sql = QStringLiteral("select top 1 * from ") + NomeTabella;
    try {
        QStringList out;
        if (const TabellaCatalogo* t = tabellaCatalogo(stripOwner(NomeTabella))) {
            for (const auto& c : t->colonne)
                out << c.name;
            if (ok)
                *ok = true;
            return out;
        }
        ResultSet rs = run(QStringLiteral("select * from %1 limit 1").arg(engineTableName(NomeTabella)), {});
        for (const auto& c : rs.columns)
            out << c.name;
        if (ok)
            *ok = true;
        return out;
    } catch (...) {
        if (report)
            GestisciEccezioneRighe(QStringLiteral("GetListaNomeCampi"),
                                   {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("SQL: ") + sql});
        return {};
    }
}

bool TUniDB::EsisteCampo(TDataSet* DataSet, const QStringList& NomeCampo)
{
    if (!requireConnected() || !DataSet || NomeCampo.isEmpty())
        return false;
    for (const QString& n : NomeCampo)
        if (!DataSet->FindField(n))
            return false;
    return true;
}

bool TUniDB::EsisteCampo(const TListaCampiDef& ListaCampi, const QStringList& NomeCampo)
{
    if (ListaCampi.empty())
        return false;
    int count = 0;
    for (const auto& d : ListaCampi)
        for (const QString& n : NomeCampo)
            if (d.Nome.compare(n, Qt::CaseInsensitive) == 0)
                ++count;
    return count == NomeCampo.size();
}

bool TUniDB::EsisteCampo(const QString& NomeTabella, const QStringList& NomeCampo)
{
    if (NomeCampo.isEmpty()) {
        ViewMessaggio({QStringLiteral("Nome campo non assegnato"), QStringLiteral("Nome tabella: ") + NomeTabella}, QString(),
                      mtInformation);
        return false;
    }
    try {
        // A missing table has none of the columns: false, silently.
        bool ok = false;
        const QStringList names = columnNames(NomeTabella, false, &ok);
        if (!ok)
            return false;
        int count = 0;
        for (const QString& d : names)
            for (const QString& n : NomeCampo)
                if (d.compare(n, Qt::CaseInsensitive) == 0)
                    ++count;
        return count == NomeCampo.size();
    } catch (...) {
        GestisciEccezione(QStringLiteral("EsisteCampo"));
        return false;
    }
}
