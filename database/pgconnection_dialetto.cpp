// The PostgreSQL engine's dialect: how the statements the program builds for
// every engine read on this one (see database/dialetto.h).
#include "database/pgconnection.h"

namespace qrv {

const TDialetto& PgConnection::dialetto()
{
    // The row's physical address, cast back from its text; names folded as the server folds them.
    static const TDialetto d = [] {
        TDialetto d;
        d.Nome = QStringLiteral("PostgreSQL");
        d.RowId = QStringLiteral("ctid");
        d.CastRowId = QStringLiteral("::tid");
        d.SegnapostoNumerati = true;
        d.NomiMinuscoli = true;
        d.DatabaseDiServizio = QStringLiteral("postgres");
        d.Versioni = {QStringLiteral("della libreria client PostgreSQL (libpq)"), QStringLiteral("PostgreSQL"), 10, -1, 13, -1,
                      QStringLiteral("Installare la libreria client PostgreSQL (libpq) 10 o superiore"),
                      QStringLiteral("Installare/selezionare un server PostgreSQL 13 o superiore")};

        d.TipoBinario = QStringLiteral("bytea");
        d.Domini = true;
        d.Reindex = QStringLiteral("reindex index ");
        d.Statistiche = QStringLiteral("analyze ");
        d.StatisticheCampioneRidotto = QStringLiteral("set local default_statistics_target = 10");
        d.SenzaAttesaDisco = QStringLiteral("; set local synchronous_commit to off");
        d.SessioneSenzaAttesaDisco = QStringLiteral("set synchronous_commit to off");
        d.SessioneConAttesaDisco = QStringLiteral("reset synchronous_commit");
        d.Adesso = QStringLiteral("localtimestamp(0)");
        d.AdessoMs = QStringLiteral("cast(floor(extract(epoch from clock_timestamp()) * 1000) as bigint)");
        d.ParteData = QStringLiteral("cast(extract(%1 from");
        d.ParteNomi = {{QStringLiteral("year"), QStringLiteral("year")},
                       {QStringLiteral("month"), QStringLiteral("month")},
                       {QStringLiteral("day"), QStringLiteral("day")}};
        d.Posizione = QStringLiteral("strpos(%1, %2)");
        d.DataComeTesto = QStringLiteral("to_char(%1, \"DD/MM/YYYY\")");
        d.CatalogoInMemoria = true;
        d.CatalogoNomiQuotati = true;
        d.SqlIndici = QStringLiteral("select i.indexrelid::regclass::text from pg_index i where i.indrelid = to_regclass($1)");
        // A column's default is its own or, when it has none, its domain's;
        // a default of its own that is null (set to take away a domain's)
        // is none. The second column: the default is the domain's.
        d.SqlColonneDefault = QStringLiteral(
            "select a.attname, d.oid is null from pg_attribute a join pg_type t on t.oid = a.atttypid "
            "left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
            "where a.attrelid = to_regclass($1) and a.attnum > 0 and not a.attisdropped and case when d.oid is null "
            "then t.typdefault is not null else pg_get_expr(d.adbin, d.adrelid) not like 'NULL::%' end");
        d.SqlElencoTabelle = QStringLiteral(
            "select tablename from pg_tables where schemaname = current_schema() and tablename <> 'sysdiagrams'");
        d.OrdineElencoTabelle = QStringLiteral(" order by tablename asc");
        d.SqlNumeroDefault = QStringLiteral("select count(*) from (") + d.SqlColonneDefault + QStringLiteral(") c");
        d.SqlPredefiniti = QStringLiteral(
            "select a.attname, coalesce(pg_get_expr(d.adbin, d.adrelid), t.typdefault) from pg_attribute a "
            "join pg_type t on t.oid = a.atttypid left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
            "where a.attrelid = to_regclass($1) and a.attnum > 0 and not a.attisdropped");
        d.SqlOraServer = QStringLiteral("select localtimestamp(3)");
        d.SqlVersione = QStringLiteral("select version()");
        // A database being dropped is marked with a limit of -2 before it
        // goes (and stays so when the drop was cut short): it cannot be opened.
        d.SqlElencoDatabase = QStringLiteral(
            "select datname from pg_database where not datistemplate and datname <> 'postgres' and datconnlimit <> -2");
        d.SqlEstensioneCollazione = QStringLiteral("citext");
        d.SqlLinguaDatabase = QStringLiteral("alter database \"%1\" set datestyle = 'ISO, DMY'");
        d.SqlDetentoriBlocchi = QStringLiteral(
            "select a.application_name, coalesce(host(a.client_addr), ''), a.usename, a.pid, "
            "to_char(a.xact_start, 'DD/MM/YYYY HH24:MI:SS') from pg_stat_activity a "
            "where a.datname = current_database() and a.pid <> pg_backend_pid() "
            "and a.xact_start < clock_timestamp() - $1::int * interval '1 millisecond' "
            "and exists (select 1 from pg_locks l where l.pid = a.pid and l.granted and (l.locktype = 'transactionid' "
            "or (l.locktype = 'relation' and l.database = (select oid from pg_database where datname = current_database())))) "
            "order by a.xact_start, a.pid");
        d.BloccoRigheLette = QStringLiteral(" for update");
        return d;
    }();
    return d;
}

} // namespace qrv
