/*
 * Gives the program its own definitions of the libpq functions and passes each call to a shared
 * library opened at run time. One macro table drives it all: it is expanded into a struct of
 * function pointers, into the lookups that fill that struct, and into the forwarding functions. A
 * call enters a forwarder, which asks the process-wide library object for the filled struct, then
 * either jumps through the matching pointer or gives the fallback written in the table. No order
 * of calls is needed, since the first forwarded call can itself bring the library in.
 */
#include "database/libpq.h"

#include <dlfcn.h>
#include <memory>
#include <libpq-fe.h>

#include "platform/libreriadinamica.h"

// The functions of libpq the program, its tests and its benchmarks call: the
// result type, the name, the parameters as the header declares them, the
// arguments passed on, and the answer while the library cannot be had (libpq's
// own answer to a null connection or result, the reason for the messages).
// A function missing here shows as an undefined name when linking.
#define QRV_LIBPQ_FUNZIONI(X)                                                                                        \
    X(PGconn*, PQconnectdb, (const char* conninfo), (conninfo), nullptr)                                             \
    X(PGconn*, PQconnectdbParams, (const char* const* keywords, const char* const* values, int expand_dbname),        \
      (keywords, values, expand_dbname), nullptr)                                                                    \
    X(PQconninfoOption*, PQconninfoParse, (const char* conninfo, char** errmsg), (conninfo, errmsg),                 \
      noOptions(errmsg))                                                                                             \
    X(void, PQconninfoFree, (PQconninfoOption * connOptions), (connOptions), void())                                 \
    X(void, PQfinish, (PGconn * conn), (conn), void())                                                               \
    X(void, PQreset, (PGconn * conn), (conn), void())                                                                \
    X(ConnStatusType, PQstatus, (const PGconn* conn), (conn), CONNECTION_BAD)                                        \
    X(PGTransactionStatusType, PQtransactionStatus, (const PGconn* conn), (conn), PQTRANS_UNKNOWN)                   \
    X(char*, PQerrorMessage, (const PGconn* conn), (conn), absentMessage())                                          \
    X(int, PQbackendPID, (const PGconn* conn), (conn), 0)                                                            \
    X(int, PQserverVersion, (const PGconn* conn), (conn), 0)                                                         \
    X(int, PQlibVersion, (void), (), 0)                                                                              \
    X(char*, PQdb, (const PGconn* conn), (conn), nullptr)                                                            \
    X(char*, PQuser, (const PGconn* conn), (conn), nullptr)                                                          \
    X(PQnoticeProcessor, PQsetNoticeProcessor, (PGconn * conn, PQnoticeProcessor proc, void* arg), (conn, proc, arg), \
      nullptr)                                                                                                       \
    X(PGresult*, PQexec, (PGconn * conn, const char* query), (conn, query), nullptr)                                 \
    X(PGresult*, PQexecParams,                                                                                       \
      (PGconn * conn, const char* command, int nParams, const Oid* paramTypes, const char* const* paramValues,       \
       const int* paramLengths, const int* paramFormats, int resultFormat),                                          \
      (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat), nullptr)          \
    X(PGresult*, PQprepare,                                                                                          \
      (PGconn * conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes),                  \
      (conn, stmtName, query, nParams, paramTypes), nullptr)                                                         \
    X(PGresult*, PQexecPrepared,                                                                                     \
      (PGconn * conn, const char* stmtName, int nParams, const char* const* paramValues, const int* paramLengths,    \
       const int* paramFormats, int resultFormat),                                                                   \
      (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat), nullptr)                     \
    X(int, PQsendQuery, (PGconn * conn, const char* query), (conn, query), 0)                                        \
    X(int, PQsendQueryPrepared,                                                                                      \
      (PGconn * conn, const char* stmtName, int nParams, const char* const* paramValues, const int* paramLengths,    \
       const int* paramFormats, int resultFormat),                                                                   \
      (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat), 0)                           \
    X(int, PQsendQueryParams,                                                                                        \
      (PGconn * conn, const char* command, int nParams, const Oid* paramTypes, const char* const* paramValues,       \
       const int* paramLengths, const int* paramFormats, int resultFormat),                                          \
      (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat), 0)               \
    X(int, PQsendPrepare,                                                                                            \
      (PGconn * conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes),                  \
      (conn, stmtName, query, nParams, paramTypes), 0)                                                               \
    X(int, PQenterPipelineMode, (PGconn * conn), (conn), 0)                                                          \
    X(int, PQexitPipelineMode, (PGconn * conn), (conn), 0)                                                           \
    X(int, PQpipelineSync, (PGconn * conn), (conn), 0)                                                               \
    X(PGresult*, PQgetResult, (PGconn * conn), (conn), nullptr)                                                      \
    X(int, PQputCopyData, (PGconn * conn, const char* buffer, int nbytes), (conn, buffer, nbytes), -1)               \
    X(int, PQputCopyEnd, (PGconn * conn, const char* errormsg), (conn, errormsg), -1)                                \
    X(ExecStatusType, PQresultStatus, (const PGresult* res), (res), PGRES_FATAL_ERROR)                               \
    X(char*, PQresultErrorMessage, (const PGresult* res), (res), absentMessage())                                    \
    X(char*, PQresultErrorField, (const PGresult* res, int fieldcode), (res, fieldcode), nullptr)                     \
    X(void, PQclear, (PGresult * res), (res), void())                                                                \
    X(int, PQntuples, (const PGresult* res), (res), 0)                                                               \
    X(int, PQnfields, (const PGresult* res), (res), 0)                                                               \
    X(char*, PQfname, (const PGresult* res, int field_num), (res, field_num), nullptr)                               \
    X(Oid, PQftable, (const PGresult* res, int field_num), (res, field_num), InvalidOid)                             \
    X(int, PQftablecol, (const PGresult* res, int field_num), (res, field_num), 0)                                   \
    X(Oid, PQftype, (const PGresult* res, int field_num), (res, field_num), InvalidOid)                              \
    X(int, PQfmod, (const PGresult* res, int field_num), (res, field_num), 0)                                        \
    X(char*, PQcmdStatus, (PGresult * res), (res), nullptr)                                                          \
    X(char*, PQcmdTuples, (PGresult * res), (res), emptyText())                                                      \
    X(char*, PQgetvalue, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num), nullptr)      \
    X(int, PQgetlength, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num), 0)             \
    X(int, PQgetisnull, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num), 1)             \
    X(char*, PQescapeLiteral, (PGconn * conn, const char* str, size_t len), (conn, str, len), nullptr)               \
    X(char*, PQescapeIdentifier, (PGconn * conn, const char* str, size_t len), (conn, str, len), nullptr)            \
    X(void, PQfreemem, (void* ptr), (ptr), void())

namespace {

// The library's entry points, one pointer for each table entry. The struct is filled completely
// before it is handed out and is reached as const afterwards, so callers on several threads only
// read it.
struct Functions {
// The type comes from the declaration in libpq-fe.h, not from the table's own columns: PQntuples
// becomes an int (*)(const PGresult*) that starts null. The leading :: is needed because the
// member has the same name as the function and would otherwise be mixed up with it.
#define QRV_LIBPQ_PUNTATORE(R, name, params, args, absent) decltype(&::name) name = nullptr;
    // Members, lookups and forwarders come from the same table, so a function added there gets all
    // three and they cannot drift apart.
    QRV_LIBPQ_FUNZIONI(QRV_LIBPQ_PUNTATORE)
#undef QRV_LIBPQ_PUNTATORE
};

// Builds the table from an opened library, all or nothing: a single missing name gives null, even
// if all the others were found. A library without PQenterPipelineMode therefore yields no table,
// though PQexec is there. This is why the forwarders test only the table and not each pointer. On
// success the caller receives the allocated table as an untyped pointer.
const void* risolvi(void* handle)
{
    // Held by a unique_ptr because the lookups below can return halfway: the partly filled table
    // is then freed, and release() gives it up only once it is complete.
    auto f = std::make_unique<Functions>();
// The name is turned into text for dlsym and searched through the given handle. That matters
// because the program defines functions with these same names: a search of the whole process could
// find a forwarder, which would then call itself without end.
#define QRV_LIBPQ_RISOLVI(R, name, params, args, absent)                       \
    f->name = reinterpret_cast<decltype(f->name)>(dlsym(handle, #name));      \
    if (!f->name)                                                            \
        return nullptr;
    QRV_LIBPQ_FUNZIONI(QRV_LIBPQ_RISOLVI)
#undef QRV_LIBPQ_RISOLVI
    return f.release();
}

// The table, or null while the library cannot be had. The type named here must stay the one
// risolvi allocates: the pointer travels as const void*, so the compiler would not notice a
// mismatch.
const Functions* functions() { return qrv::libpq::libreria().funzioni<Functions>(); }

// The reason the library cannot be had, handed out as libpq's error message.
char* absentMessage() { return const_cast<char*>(qrv::libpq::libreria().motivo()); }

// Fallback of PQconninfoParse, a function because it must also set the caller's output pointer.
// The table can pass it errmsg since the text is pasted into the forwarder, where that parameter
// is in scope, and it runs only when there is no table.
PQconninfoOption* noOptions(char** errmsg)
{
    // Callers may pass null when they want no message; otherwise their variable must not be left
    // unset, as they may read or free it afterwards.
    if (errmsg)
        *errmsg = nullptr;
    return nullptr;
}

// Fallback of PQcmdTuples: a caller that turns the text into a number reads an empty string
// instead of following a null pointer.
char* emptyText()
{
    // An array because libpq returns char*, to which a string literal does not convert, and static
    // because the pointer outlives the call. All callers share it, so none may write to it.
    static char empty[] = "";
    return empty;
}

} // namespace

namespace qrv::libpq {

// Never destroyed: a thread opening a connection may still be at work when
// the process ends. Opened on the thread that asks first (at start, one of the
// sessions made ahead); results and connections outlive any caller.
LibreriaDinamica& libreria()
{
    // The language runs this initialisation once, even when several threads arrive together: the
    // others wait and then get the same object.
    static auto* l = new LibreriaDinamica(kLibrary, "Libreria client PostgreSQL", &risolvi);
    return *l;
}

// Calling this first is optional. Without it, a failure shows later: PQconnectdb gives null,
// PQstatus of that null gives CONNECTION_BAD, and PQerrorMessage gives the reason.
bool load(QString* error) { return libreria().carica(error); }

} // namespace qrv::libpq

// libpq's names, defined here in its place: each passes its call on to the
// library, opening it first if nobody has yet.
#define QRV_LIBPQ_INOLTRA(R, name, params, args, absent) \
    extern "C" R name params                             \
    {                                                    \
        const Functions* f = functions();                \
        return f ? f->name args : absent;                \
    }
// Expanded outside the unnamed namespace, where the names would stay private to this file and the
// linker would not find them. For PQntuples the body becomes: return f ? f->PQntuples(res) : 0.
// Functions returning nothing use void() as fallback, so that both branches have the same type and
// one macro serves them too. The fallback is evaluated only when f is null.
QRV_LIBPQ_FUNZIONI(QRV_LIBPQ_INOLTRA)
#undef QRV_LIBPQ_INOLTRA
