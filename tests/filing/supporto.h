#pragma once
// Shared pieces of the filing tests: a small office (frontispiece, central
// registry, intermediary), writers over it, and the records of a file.

#include "filing/makeqrv2025.h"
#include "filing/sorgentememoria.h"

#include <QByteArrayList>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace supporto {

// The taxpayer of the small returns the filing tests write.
inline const QString CF = QStringLiteral("01111111111");

constexpr int COLONNE_FR = 105;

// The signatory's own columns of the frontispiece, read by name.
inline QStringList ColonneFirmatario()
{
    return {"rapcognome", "rapnome", "rapsesso", "rapdatanas", "rapcomnas", "rapprovnas", "raptelefon"};
}

// Columns of the test frontispiece: key1, f2 ... f105, then the boxes and the
// signatory's own data.
inline QStringList ColonneFrontespizio()
{
    QStringList c{QStringLiteral("key1")};
    for (int i = 2; i <= COLONNE_FR; ++i)
        c << QStringLiteral("f%1").arg(i);
    c << QStringLiteral("key12") << QStringLiteral("key13") << QStringLiteral("key14");
    return c + ColonneFirmatario();
}

inline QStringList ColonneRegistro()
{
    return {"key1", "cogn_rag_s", "nome", "part_iva", "telefono", "fax", "email", "sesso", "datanascit",
            "luogonasci", "prov_nasci"};
}

inline QStringList ColonneIntermediari()
{
    return {"key1", "tipo_utent", "cognome", "nome", "sesso", "datadinasc", "comunenasc", "provincian", "comune",
            "prov", "indirizzo", "cap", "comunel", "provl", "indirizzol", "capl", "comunecaf", "provcaf",
            "indirizzoC", "capcaf", "spazio_ute"};
}

// A source with the frontispiece (3), the central registry (0 and 500), the
// intermediaries (201) and one intermediary.
inline std::unique_ptr<TSorgenteMemoria> Ufficio()
{
    auto s = std::make_unique<TSorgenteMemoria>();
    s->DefinisciTabella(3, "qrv_2025_fr", ColonneFrontespizio());
    s->DefinisciTabella(0, "anagrafica", ColonneRegistro());
    s->DefinisciTabella(500, "anagrafica_altri", {"key1", "cod_nat_gi", "cod_att_"});
    s->DefinisciTabella(201, "intermediari", ColonneIntermediari());
    s->AggiungiRiga("intermediari", QHash<QString, QString>{{"key1", "01234567897"}, {"tipo_utent", "10"},
                                                           {"cognome", "STUDIO ROSSI SRL"}});
    return s;
}

// A taxpayer with its registry row and a frontispiece row (values by column number).
inline void AggiungiContribuente(TSorgenteMemoria& s, const QString& Cf, const QString& Denominazione,
                                 const QHash<int, QString>& Fr = {})
{
    s.AggiungiRiga("anagrafica", QHash<QString, QString>{{"key1", Cf}, {"cogn_rag_s", Denominazione}});
    s.AggiungiRiga("anagrafica_altri", QHash<QString, QString>{{"key1", Cf}, {"cod_nat_gi", "3"}, {"cod_att_", "620100"}});
    QStringList riga(ColonneFrontespizio().size());
    riga[0] = Cf;
    for (auto it = Fr.begin(); it != Fr.end(); ++it)
        riga[it.key() - 1] = it.value();
    s.AggiungiRiga("qrv_2025_fr", riga);
}

// The fixtures of the filing tests: QRV_FIXTURES when the runner sets it,
// else beside this file.
inline QString Fixture(const QString& Nome)
{
    const QString radice = qEnvironmentVariableIsEmpty("QRV_FIXTURES")
                               ? QStringLiteral(__FILE__).section('/', 0, -3) + QStringLiteral("/fixtures")
                               : qEnvironmentVariable("QRV_FIXTURES");
    return radice + QStringLiteral("/filing/") + Nome;
}

inline QByteArray LeggiFile(const QString& Nome)
{
    QFile f(Nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArrayList Record(const QByteArray& File)
{
    QByteArrayList r;
    for (qsizetype p = 0; p + 1900 <= File.size(); p += 1900)
        r << File.mid(p, 1900);
    return r;
}

// Positions a-b (1-based, inclusive) of a record.
inline QByteArray Pos(const QByteArray& Rec, int Da, int A) { return Rec.mid(Da - 1, A - Da + 1); }

// A writer that keeps nothing on disk: print mode, no work file.
inline std::unique_ptr<Makeqrv_2025> ScrittoreStampa(TSorgenteDati& s, const QString& Cartella)
{
    return std::make_unique<Makeqrv_2025>(s, Cartella, QString(), QString(), false, STAMPA);
}

inline std::unique_ptr<Makeqrv_2025> ScrittoreTelematico(TSorgenteDati& s, const QTemporaryDir& Cartella)
{
    return std::make_unique<Makeqrv_2025>(s, Cartella.path(), Cartella.filePath("RISULTATO"), QString(), true,
                                          TELEMATICO);
}

inline QStringList Testi(const TSegnalazioni& s)
{
    QStringList r;
    for (const auto& x : s)
        r << x.Riga();
    return r;
}

} // namespace supporto

// Readable values in the failure messages of the tests.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
