#pragma once
// A small office for the print tests and the print benchmark: returns with a
// frontispiece, RF and RN built on the shipped descriptions, the shipped field
// maps, and the templates the build generated (resources/definizioni).

#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

#include "filing/sorgentememoria.h"
#include "print/esecuzionepdf.h"
#include "qrv_definizioni.h"

namespace fixturestampa {

inline QString Generati()
{
    const QString b = qEnvironmentVariable("QRV_BINARY_DIR");
    return (b.isEmpty() ? QStringLiteral(".") : b) + QStringLiteral("/resources/definizioni");
}

inline const qrv::def::Risorsa* Risorsa(int IdRes)
{
    for (const auto& r : qrv::def::risorse)
        if (r.idres == IdRes)
            return &r;
    return nullptr;
}

inline QString Testo(std::string_view s) { return QString::fromLatin1(s.data(), int(s.size())); }

inline QStringList Colonne(int IdRes)
{
    QStringList c;
    if (const auto* r = Risorsa(IdRes))
        for (int i = 0; i < r->numero; ++i)
            c << Testo(r->colonne[i].nome);
    return c;
}

inline QString Tabella(int IdRes)
{
    const auto* r = Risorsa(IdRes);
    return r ? Testo(r->tabella) : QString();
}

// The tables of the frontispiece, the registry, RF and RN, and their maps.
inline std::unique_ptr<TSorgenteMemoria> Ufficio()
{
    auto s = std::make_unique<TSorgenteMemoria>();
    for (int id : {3, 5, 6})
        s->DefinisciTabella(id, Tabella(id), Colonne(id));
    s->DefinisciTabella(0, QStringLiteral("anagrafica"),
                        {"key1", "cogn_rag_s", "nome", "part_iva", "telefono", "fax", "email", "sesso", "datanascit",
                         "luogonasci", "prov_nasci"});
    s->DefinisciTabella(500, QStringLiteral("anagrafica_altri"), {"key1", "cod_nat_gi", "cod_att_"});
    for (const char* m : {"qrv-2025-rf", "qrv-2025-RN"}) {
        QFile f(QDir(Generati()).filePath(QLatin1String(m) + QStringLiteral(".DEF")));
        if (f.open(QIODevice::ReadOnly))
            s->DefinisciFile(QLatin1String(m) + QStringLiteral(".DEF"), QString::fromLatin1(f.readAll()));
    }
    return s;
}

struct Valori {
    QString Denominazione = QStringLiteral("ALFA COSTRUZIONI SRL");
    bool Verificata = false;
    QHash<QString, QString> Rf{{"rf54col1", "48250"}, {"rf043001", "1200"}};
    QHash<QString, QString> Rn{{"rn006006", "73115"}};
};

inline void AggiungiDichiarazione(TSorgenteMemoria& s, const QString& Cf, const Valori& v = {})
{
    s.AggiungiRiga(QStringLiteral("anagrafica"), QHash<QString, QString>{{"key1", Cf}, {"cogn_rag_s", v.Denominazione}});
    s.AggiungiRiga(QStringLiteral("anagrafica_altri"),
                   QHash<QString, QString>{{"key1", Cf}, {"cod_nat_gi", "3"}, {"cod_att_", "412000"}});
    s.AggiungiRiga(Tabella(3), QHash<QString, QString>{{"key1", Cf},
                                                       {"denominazi", v.Denominazione},
                                                       {"daperiodo", "01/01/2024"},
                                                       {"aperiodo", "31/12/2024"},
                                                       {"qrf", "X"},
                                                       {"qrn", "X"},
                                                       {"key20", v.Verificata ? "X" : ""}});
    QHash<QString, QString> rf = v.Rf, rn = v.Rn;
    rf.insert("key1", Cf);
    rn.insert("key1", Cf);
    s.AggiungiRiga(Tabella(6), rf);
    s.AggiungiRiga(Tabella(5), rn);
}

// Brings a definition file from the generated folder (names without regard to case).
inline bool PrendiDaGenerati(const QString& Nome, const QString& Destinazione, const QStringList& Mancanti = {})
{
    if (Mancanti.contains(Nome.toLower()))
        return false;
    QFile::remove(Destinazione);
    return QFile::copy(QDir(Generati()).filePath(Nome.toLower()), Destinazione);
}

inline TOpzioniStampaPdf Opzioni(const QString& Cartella, const QStringList& Mancanti = {})
{
    TOpzioniStampaPdf o;
    o.CartellaTemp = Cartella;
    o.CartellaDocumenti = Cartella;
    o.Titolo = QStringLiteral("QRV Redditi SC 2025");
    o.GestioneVerificata = true;
    o.PiePaginaPredefinito = QStringLiteral("Stampa di prova");
    o.PrendiFile = [Mancanti](const QString& n, const QString& d) { return PrendiDaGenerati(n, d, Mancanti); };
    return o;
}

} // namespace fixturestampa
