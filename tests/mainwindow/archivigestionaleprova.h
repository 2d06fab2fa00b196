#pragma once
// Small Firebird archives of the management program, made by the tests
// through the program's own connection on the embedded engine: no server.
// The engine's lock and work files go to a folder of the test process.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mainwindow/archiviofirebird.h"
#include "tests/support/db/testdb.h"

namespace qrvtest {

// Before the engine's first use in the process: its lock and work folders
// under a temporary folder of the process. Empty when the client library
// is there, else the reason.
inline QString PreparaFirebird()
{
    static QTemporaryDir cartella;
    static const bool pronta = [] {
        QDir(cartella.path()).mkpath(QStringLiteral("lock"));
        QDir(cartella.path()).mkpath(QStringLiteral("tmp"));
        qputenv("FIREBIRD_LOCK", QDir(cartella.path()).filePath(QStringLiteral("lock")).toUtf8());
        qputenv("FIREBIRD_TMP", QDir(cartella.path()).filePath(QStringLiteral("tmp")).toUtf8());
        return true;
    }();
    (void)pronta;
    QString motivo;
    return ArchiviFirebirdDisponibili(&motivo) ? QString() : motivo;
}

// In a test: skips it when the client library is missing, or fails it when
// the run requires everything (QRV_REQUIRE_PG=1, as in CI).
#define QRV_REQUIRE_FIREBIRD()                                                   \
    do {                                                                         \
        const QString qrvFb_ = qrvtest::PreparaFirebird();                       \
        if (!qrvFb_.isEmpty()) {                                                 \
            if (qrvtest::engineRequired())                                       \
                FAIL() << "QRV_REQUIRE_PG=1 but " << qrvFb_.toStdString();       \
            GTEST_SKIP() << qrvFb_.toStdString();                                \
        }                                                                        \
    } while (0)

// The columns of the two registry tables of a company archive, as texts
// except the birth date of "anagraficasocieta" (a date there, a text in
// "anagrafica", as the older archives keep it).
inline const char* kTabellaAnagraficaSocieta =
    "create table anagraficasocieta (codicefiscale varchar(300), partitaiva varchar(300), persona varchar(5), "
    "ragionesoc1 varchar(300), ragionesoc2 varchar(300), statoresidenza varchar(300), codstatoestero varchar(300), "
    "numeroivastatoestero varchar(300), emailxagenziaentrate varchar(300), sesso varchar(300), datanascitapf date, "
    "comunenascitapf varchar(300), provnascitapf varchar(300), citta varchar(300), cap varchar(300), "
    "provincia varchar(300), indirizzo varchar(300), telperagenziaentrate varchar(300), "
    "faxperagenziaentrate varchar(300), statocivile varchar(300))";
inline const char* kTabellaAnagrafica =
    "create table anagrafica (codice varchar(20), codicefiscale varchar(300), partitaiva varchar(300), "
    "ragionesociale varchar(300), ragionesociale2 varchar(300), statoestero varchar(300), email varchar(300), "
    "email2 varchar(300), datanascita varchar(300), cittanascita varchar(300), provincianascita varchar(300), "
    "citta varchar(300), cap integer, provincia varchar(300), indirizzo varchar(300), telefono varchar(300), "
    "fax varchar(300), codiceiso varchar(300))";

// Rows of one table: column names, then one list of values per row.
struct RigheProva {
    QStringList colonne;
    QList<QVariantList> righe;
};

// Creates the archive file with the given statements and rows; false (and
// a test failure) when the engine refuses any of them.
inline bool CreaArchivioProva(const QString& file, const QStringList& tabelle,
                              const QList<QPair<QString, RigheProva>>& righe = {})
{
    TFirebird fb;
    const TCredenzialiArchivio c{QStringLiteral("SYSDBA"), QStringLiteral("prova")};
    QFile::remove(file);
    EXPECT_TRUE(fb.CreaArchivio(file, c, true)) << fb.UltimoErrore().toStdString();
    EXPECT_TRUE(fb.Connetti(QString(), file, c, true)) << fb.UltimoErrore().toStdString();
    if (!fb.Connesso())
        return false;
    for (const QString& t : tabelle)
        if (!fb.EseguiSQL(t, {}, true)) {
            ADD_FAILURE() << t.toStdString() << ": " << fb.UltimoErrore().toStdString();
            return false;
        }
    for (const auto& [tabella, r] : righe) {
        QStringList segni;
        for (qsizetype i = 0; i < r.colonne.size(); ++i)
            segni << QStringLiteral("?");
        const QString sql = QStringLiteral("insert into ") + tabella + QStringLiteral(" (") + r.colonne.join(QStringLiteral(", "))
                            + QStringLiteral(") values (") + segni.join(QStringLiteral(", ")) + QLatin1Char(')');
        for (const QVariantList& v : r.righe)
            if (!fb.EseguiSQL(sql, v, true)) {
                ADD_FAILURE() << sql.toStdString() << ": " << fb.UltimoErrore().toStdString();
                return false;
            }
    }
    fb.Disconnetti();
    return true;
}

} // namespace qrvtest
