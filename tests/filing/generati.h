#pragma once
// Returns generated over the shipped descriptions and field maps: every
// section the driver writes from a map gets rows with some of its columns
// filled at random (seeded, so a failure repeats), RS with totals that carry
// cents, RZ with its joined lines (zeros among them), RV with subjects of the
// registry, RO and DI with administrators and participations. The rows are
// texts as a source gives them (decimals with ",", dates dd/mm/yyyy); a
// database test turns them into values by the column's type. And the check
// the file must pass: no module of a return holds a code twice.

#include <gtest/gtest.h>

#include "filing/quadritelematico.h"
#include "masks/core/importi.h"
#include "qrv_definizioni.h"

#include <QByteArrayList>
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <random>

namespace generati {

constexpr int ID_FRONTESPIZIO = 3, ID_REGISTRO = 0, ID_REGISTRO_ALTRI = 500, ID_INTERMEDIARI = 201;
constexpr int ID_RS = 7, ID_RS2 = 8, ID_RO = 4, ID_DI = 84, ID_VO = 79, ID_RF = 6, ID_RN = 5;

inline const qrv::def::Risorsa& Risorsa(int IdRes)
{
    for (const auto& r : qrv::def::risorse)
        if (r.idres == IdRes)
            return r;
    ADD_FAILURE() << "no shipped description for " << IdRes;
    return qrv::def::risorse[0];
}

inline QString Testo(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

inline QStringList Colonne(int IdRes)
{
    const auto& r = Risorsa(IdRes);
    QStringList c;
    for (int i = 0; i < r.numero; ++i)
        c << Testo(r.colonne[i].nome);
    return c;
}

inline char Tipo(int IdRes, const QString& Colonna)
{
    const auto& r = Risorsa(IdRes);
    for (int i = 0; i < r.numero; ++i)
        if (Testo(r.colonne[i].nome) == Colonna)
            return r.colonne[i].tipo;
    return 'A';
}

// The sections written from a map (RS's second table with them), and the
// hand-built ones the generator fills.
inline QList<int> Sezioni()
{
    QList<int> id;
    for (const TQuadroTelematico& q : QuadriTelematico()) {
        if (QLatin1String(q.Mappa).isEmpty() || q.Moduli == TModuliQuadro::NonDisponibile)
            continue;
        id << q.IdRes;
        if (q.AltroIdRes)
            id << q.AltroIdRes;
    }
    return id << ID_RO << ID_DI;
}

// The text columns of a section that its field map files as numbers (the codes
// of a value list, "99", filed NU or as a code of N1-N8 digits, or a rate,
// "16,5", filed PC): what a user puts in them are digits.
inline const QSet<QString>& CodiciNumerici(int IdRes)
{
    static QHash<int, QSet<QString>> cache;
    auto it = cache.find(IdRes);
    if (it != cache.end())
        return *it;
    QString mappa;
    for (const TQuadroTelematico& q : QuadriTelematico()) {
        if (q.IdRes == IdRes)
            mappa = QString::fromLatin1(q.Mappa);
        else if (q.AltroIdRes == IdRes)
            mappa = QStringLiteral("qrv-2025-rs2");
    }
    QSet<QString> nomi;
    QFile f(qEnvironmentVariable("QRV_BINARY_DIR") + QStringLiteral("/resources/definizioni/") + mappa +
            QStringLiteral(".DEF"));
    if (!mappa.isEmpty() && f.open(QIODevice::ReadOnly)) {
        const auto& r = Risorsa(IdRes);
        for (const QString& l : QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList p = l.split(QLatin1Char('|'));
            const int pos = p.value(1).toInt();
            // Amounts, numeric codes and rates (NU, NP, N1-N8, PC) of a text column.
            static const QRegularExpression numerico(QStringLiteral("^(N([UP]|[1-8])|PC)$"));
            if (numerico.match(p.value(2)).hasMatch() && pos >= 1 && pos <= r.numero && r.colonne[pos - 1].tipo == 'A')
                nomi.insert(Testo(r.colonne[pos - 1].nome));
        }
    }
    return *cache.insert(IdRes, nomi);
}

// An amount in cents as a source gives it: "1234", "1234,5", "-0,25".
inline QString Importo(long long Centesimi)
{
    const long long a = Centesimi < 0 ? -Centesimi : Centesimi;
    QString t = QString::number(a / 100);
    if (a % 100)
        t += QLatin1Char(',') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    if (t.endsWith(QLatin1Char('0')) && t.contains(QLatin1Char(',')))
        t.chop(1);
    return Centesimi < 0 ? QLatin1Char('-') + t : t;
}

struct Riga {
    int IdRes;
    QHash<QString, QString> Valori;  // by column; key1 (and key2) among them
};

struct Persona {
    QString Cf, Cognome, Nome, Sesso, Nascita, Luogo, Prov, Telefono;
};

struct Dichiarazione {
    QString Cf;
    QVector<Riga> Righe;
    QString RS152001, RS520008;  // the totals module 1 must carry; empty: none
    Persona Firmatario;          // record B carries its tax code and surname
};

// The people and companies of the registry the returns name: signatories,
// administrators and RV's subjects. Half of the signatories are not in it.
struct Registro {
    QVector<Persona> Persone;     // in the registry
    QVector<Persona> Sconosciuti; // signatories the registry does not know
    QStringList Societa;          // RV's subjects (11 digits)

    Registro()
    {
        for (int i = 0; i < 20; ++i) {
            const Persona p{QStringLiteral("RSSMRA70C02H5%1X").arg(i, 2, 10, QLatin1Char('0')),
                            QStringLiteral("COGNOME%1").arg(i), QStringLiteral("NOME%1").arg(i), i % 2 ? "M" : "F",
                            QStringLiteral("%1/03/1970").arg(i + 1, 2, 10, QLatin1Char('0')), "ROMA", "RM",
                            "06-1234" + QString::number(i)};
            (i < 10 ? Persone : Sconosciuti) << p;
        }
        for (int i = 1; i <= 5; ++i)
            Societa << QStringLiteral("%1").arg(3000000000LL + i, 11, 10, QLatin1Char('0'));
    }

    QVector<Riga> Righe() const
    {
        QVector<Riga> r;
        for (const Persona& p : Persone)
            r << Riga{ID_REGISTRO, {{"key1", p.Cf}, {"cogn_rag_s", p.Cognome}, {"nome", p.Nome}, {"sesso", p.Sesso},
                                   {"datanascit", p.Nascita}, {"luogonasci", p.Luogo}, {"prov_nasci", p.Prov},
                                   {"telefono", p.Telefono}}};
        for (const QString& s : Societa) {
            r << Riga{ID_REGISTRO, {{"key1", s}, {"cogn_rag_s", "SOGGETTO " + s + " SPA"}}};
            r << Riga{ID_REGISTRO_ALTRI, {{"key1", s}, {"cod_att_", "4711" + s.right(2)}}};
        }
        return r;
    }
};

class Generatore {
public:
    explicit Generatore(const Registro& R) : registro_(R), sezioni_(Sezioni()) {}

    // The n-th return: its frontispiece, its registry card and its sections.
    Dichiarazione Genera(int n)
    {
        rng_.seed(std::uint32_t(n) * 2654435761u + 17u);
        Dichiarazione d;
        d.Cf = QStringLiteral("%1").arg(1000000000LL + (n * 7919LL) % 999983, 11, 10, QLatin1Char('0'));
        frontespizio(d, n);
        d.Righe << Riga{ID_REGISTRO, {{"key1", d.Cf}, {"cogn_rag_s", QStringLiteral("SOCIETA GENERATA %1 SRL").arg(n)}}};
        d.Righe << Riga{ID_REGISTRO_ALTRI, {{"key1", d.Cf}, {"cod_nat_gi", "3"}, {"cod_att_", "620100"}}};
        long long rs152 = 0, rs2 = 0;
        bool righeRs = false, righeRs2 = false;
        for (int id : sezioni_) {
            if (id == ID_VO && !vo_)
                continue;
            const int righe = caso(3) ? 0 : 1 + caso(3);
            for (int k = 1; k <= righe; ++k) {
                Riga r{id, {{"key1", d.Cf}}};
                if (forma(id).ConKey2)
                    r.Valori["key2"] = QString::number(k);
                if (id == ID_RO)
                    amministratore(r);
                else if (id == ID_DI)
                    partecipazione(r, k);
                else
                    colonne(r);
                if (id == ID_RS) {
                    // A total whose rows carry cents.
                    const long long c = static_cast<long long>(caso(50000)) * 25 - 300000;
                    r.Valori["rs152001"] = Importo(c);
                    rs152 += c;
                    righeRs = true;
                }
                if (id == ID_RS2) {
                    const long long c = static_cast<long long>(caso(40000)) * 5;
                    r.Valori["rs123006"] = Importo(c);
                    rs2 += c;
                    righeRs2 = true;
                }
                d.Righe << r;
                // Single-module sections are written from their first row.
                if (!r.Valori.contains(QStringLiteral("key2")))
                    break;
            }
        }
        // The frontispiece's boxes of RF and RN follow the sections' rows, as
        // the program keeps them.
        for (const Riga& r : std::as_const(d.Righe))
            if (r.IdRes == ID_RF || r.IdRes == ID_RN)
                d.Righe[0].Valori[r.IdRes == ID_RF ? QStringLiteral("qrf") : QStringLiteral("qrn")] = QStringLiteral("X");
        const auto unita = [](long long Centesimi) {
            const auto u = qint64(ArrotondaImporto(0, double(Centesimi) / 100.0));
            return u ? QString::number(u) : QString();
        };
        if (righeRs)
            d.RS152001 = unita(rs152);
        if (righeRs2)
            d.RS520008 = unita(rs2);
        return d;
    }

private:
    // What the generator asks of each column of a section, worked out once:
    // its name and how its value is made.
    enum class Genere { Fuori, Soggetto, RigaRz, Numerico, PerTipo };
    struct Forma {
        bool ConKey2 = false;
        QStringList Nomi;
        QVector<Genere> Generi;
    };

    const Forma& forma(int IdRes)
    {
        auto it = forme_.find(IdRes);
        if (it != forme_.end())
            return *it;
        static const QSet<QString> fuori{"key1", "key2", "newstatus", "ultmoddate", "username"};
        static const QSet<QString> soggetti{"rv010002", "rv033001", "rv066001", "rv070001"};
        Forma f;
        f.Nomi = Colonne(IdRes);
        f.ConKey2 = f.Nomi.contains(QStringLiteral("key2"));
        const auto& ris = Risorsa(IdRes);
        for (int i = 0; i < ris.numero; ++i) {
            const QString& nome = f.Nomi[i];
            if (fuori.contains(nome))
                f.Generi << Genere::Fuori;
            else if (soggetti.contains(nome))
                f.Generi << Genere::Soggetto;
            // The two parts of a joined RZ line.
            else if (nome.size() == 7 && nome.startsWith(QLatin1String("rz")) &&
                     (nome.endsWith(QLatin1Char('a')) || nome.endsWith(QLatin1Char('b'))))
                f.Generi << Genere::RigaRz;
            else if ((ris.colonne[i].tipo == 'A' || ris.colonne[i].tipo == 'M') && CodiciNumerici(IdRes).contains(nome))
                f.Generi << Genere::Numerico;
            else
                f.Generi << Genere::PerTipo;
        }
        return *forme_.insert(IdRes, f);
    }

    int caso(int n) { return int(rng_() % std::uint32_t(n)); }

    QString testo(int Lunghezza)
    {
        static const char segni[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        QString t;
        for (int i = 0; i < Lunghezza; ++i)
            t += QLatin1Char(segni[caso(36)]);
        return t;
    }

    void frontespizio(Dichiarazione& d, int n)
    {
        vo_ = caso(4) == 0;
        QHash<QString, QString> f{{"key1", d.Cf}, {"denominazi", QStringLiteral("SOCIETA GENERATA %1 SRL").arg(n)},
                                  {"daperiodo", "01/01/2024"}, {"aperiodo", "31/12/2024"}, {"key9", "X"}};
        if (vo_)
            f["key12"] = "X";
        // The signatory: known to the registry or not, with or without its
        // data on the frontispiece.
        const bool noto = caso(2);
        const Persona& p = noto ? registro_.Persone[caso(10)] : registro_.Sconosciuti[caso(10)];
        d.Firmatario = p;
        f["cfrappr"] = p.Cf;
        f["carica"] = "1";
        f["datacarica"] = "15/05/2020";
        if (!noto || caso(2)) {
            f["rapcognome"] = p.Cognome;
            f["rapnome"] = p.Nome;
            f["rapsesso"] = p.Sesso;
            f["rapdatanas"] = p.Nascita;
            f["rapcomnas"] = p.Luogo;
            f["rapprovnas"] = p.Prov;
            f["raptelefon"] = p.Telefono;
        }
        d.Righe << Riga{ID_FRONTESPIZIO, f};
    }

    // Some columns of a section's row, by their type.
    void colonne(Riga& r)
    {
        const auto& ris = Risorsa(r.IdRes);
        const Forma& f = forma(r.IdRes);
        for (int i = 0; i < ris.numero; ++i) {
            const auto& c = ris.colonne[i];
            const Genere g = f.Generi[i];
            if (g == Genere::Fuori || caso(4))
                continue;
            QString v;
            if (g == Genere::Soggetto) {
                v = registro_.Societa[caso(int(registro_.Societa.size()))];
            } else if (g == Genere::RigaRz) {
                // The two parts of a joined RZ line: whole numbers, often 0.
                v = QString::number(caso(3) ? 0 : 1 + caso(99));
            } else if (g == Genere::Numerico) {
                v = QString::number(1 + caso(c.len == 1 ? 9 : 99));
            } else {
                switch (c.tipo) {
                case 'A':
                case 'M':
                    v = c.len == 1 ? QStringLiteral("X") : testo(1 + caso(qMin(c.len, 24)));
                    break;
                case 'D': v = QDate(2024, 1 + caso(12), 1 + caso(28)).toString(QStringLiteral("dd/MM/yyyy")); break;
                case 'S': v = QString::number(1 + caso(9)); break;
                default: v = Importo(caso(5) ? 100LL * (1 + caso(99999)) : 1 + caso(9999999)); break;
                }
            }
            r.Valori[f.Nomi[i]] = v;
        }
    }

    void amministratore(Riga& r)
    {
        const Persona& p = registro_.Persone[caso(10)];
        r.Valori["cf"] = p.Cf;
        r.Valori["qualifica"] = caso(4) ? "X" : "";
        r.Valori["carica"] = QString::number(1 + caso(9));
        r.Valori["datacarica"] = "04/05/2020";
    }

    void partecipazione(Riga& r, int k)
    {
        r.Valori["codfiscale"] = registro_.Societa[caso(int(registro_.Societa.size()))];
        r.Valori["di001001"] = QString::number(k);
        r.Valori["di001002"] = "2023";
        r.Valori["di001003"] = Importo(1 + caso(99999));
        r.Valori["di001004"] = QString::number(1 + caso(100));
    }

    const Registro& registro_;
    const QList<int> sezioni_;
    QHash<int, Forma> forme_;
    std::mt19937 rng_;
    bool vo_ = false;
};

// The detail fields of a finished file or of a print's side file, by return
// and module: "cf|module" -> code -> value. A code met twice in one module is
// a failure, named with both values.
struct Campi {
    QMap<QString, QMap<QString, QString>> PerModulo;
    int Codici = 0;

    void Aggiungi(const QString& Cf, int Modulo, QByteArrayView Slot)
    {
        // A "+" piece continues the field before it.
        if (Slot.size() > 8 && Slot.at(8) == '+')
            return;
        aggiungi(PerModulo[Cf + QLatin1Char('|') + QString::number(Modulo)], Cf, Modulo, Slot);
    }

    // Every record C of a filing file.
    void DaFile(const QByteArrayList& Record)
    {
        for (const QByteArray& r : Record) {
            if (r.at(0) != 'C')
                continue;
            const QString cf = QString::fromLatin1(r.mid(1, 16)).trimmed();
            const int modulo = r.mid(17, 8).toInt();
            QMap<QString, QString>* campi = nullptr;  // the module's, once the record has a field
            for (int p = 90; p + 23 <= 1889; p += 24) {
                const QByteArrayView slot = QByteArrayView(r).sliced(p - 1, 24);
                if (slot.trimmed().isEmpty() || slot.at(8) == '+')
                    continue;
                if (!campi)
                    campi = &PerModulo[cf + QLatin1Char('|') + QString::number(modulo)];
                aggiungi(*campi, cf, modulo, slot);
            }
        }
    }

    // The lines "module|slot|" of a print's side file.
    void DaRighe(const QString& Cf, const QByteArray& Testo)
    {
        for (const QByteArray& l : Testo.split('\n')) {
            const QByteArray riga = l.trimmed();
            if (riga.isEmpty())
                continue;
            const qsizetype p = riga.indexOf('|');
            Aggiungi(Cf, riga.left(p).toInt(), riga.mid(p + 1).chopped(1));
        }
    }

    QString Valore(const QString& Cf, int Modulo, const QString& Codice) const
    {
        return PerModulo.value(Cf + QLatin1Char('|') + QString::number(Modulo)).value(Codice);
    }

private:
    void aggiungi(QMap<QString, QString>& Modulo, const QString& Cf, int NumeroModulo, QByteArrayView Slot)
    {
        const QString codice = QString::fromLatin1(Slot.first(8));
        const QString valore = QString::fromLatin1(Slot.sliced(8)).trimmed();
        const auto it = Modulo.find(codice);
        if (it != Modulo.end())
            ADD_FAILURE() << Cf.toStdString() << " module " << NumeroModulo << ": " << codice.toStdString() << " twice, \""
                          << it.value().toStdString() << "\" and \"" << valore.toStdString() << "\"";
        Modulo.insert(codice, valore);
        ++Codici;
    }
};

} // namespace generati
