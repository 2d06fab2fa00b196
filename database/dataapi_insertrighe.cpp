// InsertValoreCampo's inserts of many rows through one statement
// (TInsertRighe): the defaults a row's left-out columns take.
#include <optional>
#include <utility>

#include <QRegularExpression>

#include "database/dataapi.h"

using namespace qrv;

namespace {

// The value a default written as a constant stores, taken out of its
// parentheses and casts: a number or a text, bound as a text that the
// column's type turns into what the constant gives (the program's columns
// all declare a type); null for a null default or none. Nothing for any
// other expression, which only the engine can work out.
std::optional<QVariant> valorePredefinito(QString d)
{
    if (d.isNull())
        return QVariant();
    static const QRegularExpression conversione(QStringLiteral("::\\s*[A-Za-z_][A-Za-z0-9_ ]*(\\([0-9, ]*\\))?\\s*$"));
    for (bool tolto = true; tolto;) {
        d = d.trimmed();
        tolto = false;
        if (const auto m = conversione.match(d); m.hasMatch()) {
            d.truncate(m.capturedStart());
            tolto = true;
        } else if (d.startsWith(QLatin1Char('(')) && d.endsWith(QLatin1Char(')'))) {
            d = d.mid(1, d.size() - 2);
            tolto = true;
        }
    }
    if (d.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return QVariant();
    static const QRegularExpression numero(QStringLiteral("^[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (numero.match(d).hasMatch())
        return QVariant(d);
    if (d.size() >= 2 && d.startsWith(QLatin1Char('\'')) && d.endsWith(QLatin1Char('\''))) {
        QString t = QLatin1String("");  // an empty text, never a null
        for (qsizetype i = 1; i + 1 < d.size(); ++i) {
            if (d[i] == QLatin1Char('\'')) {
                if (i + 2 >= d.size() || d[i + 1] != QLatin1Char('\''))
                    return std::nullopt;  // not one literal
                ++i;
            }
            t += d[i];
        }
        return QVariant(t);
    }
    return std::nullopt;
}

} // namespace

struct TInsertRighe::Dati {
    QString tabella;
    QStringList campi;
    std::vector<TUniDB::TipoColonna> tipi;
    // what a row that leaves each column out stores there; nothing when only
    // an insert without it can tell
    std::vector<std::optional<QVariant>> predefiniti;
    QString sql;  // every column, its values bound
    bool pronta = false;

    // The columns a row gives and their values, as InsertValoreCampo is
    // called (and reports a failure) for a row written on its own.
    std::pair<QStringList, QVariantList> proprie(const QVariantList& valori) const
    {
        std::pair<QStringList, QVariantList> r;
        for (qsizetype i = 0; i < campi.size(); ++i)
            if (valori.value(i).isValid()) {
                r.first << campi[i];
                r.second << valori[i];
            }
        return r;
    }
};

TInsertRighe::TInsertRighe(const QString& NomeTabella, const QStringList& NomiCampi)
    : d_(std::make_unique<Dati>())
{
    Dati& d = *d_;
    d.tabella = NomeTabella;
    d.campi = NomiCampi;
    d.pronta = Connesso() && !NomiCampi.isEmpty() && TUniDB::NomeValido(TUniDB::stripOwner(NomeTabella));
    for (const QString& c : NomiCampi)
        d.pronta = d.pronta && TUniDB::NomeValido(c);
    if (!d.pronta)
        return;
    const auto tipi = GetUniDB()->TipiColonne(NomeTabella);
    const auto predefiniti = GetUniDB()->PredefinitiColonne(NomeTabella);
    d.sql = QStringLiteral("insert into ") + NomeTabella + QStringLiteral(" (") + NomiCampi.join(QStringLiteral(", ")) +
            QStringLiteral(") values(");
    for (qsizetype i = 0; i < NomiCampi.size(); ++i) {
        const QString nome = NomiCampi[i].toLower();
        d.tipi.push_back(tipi.value(nome));
        const auto p = predefiniti.find(nome);
        d.predefiniti.push_back(p == predefiniti.end() ? std::nullopt : valorePredefinito(*p));
        d.sql += i > 0 ? QStringLiteral(", ?") : QStringLiteral("?");
    }
    d.sql += QLatin1Char(')');
}

TInsertRighe::~TInsertRighe() = default;

bool TInsertRighe::Inserisci(const QVariantList& Valori)
{
    const Dati& d = *d_;
    if (Valori.size() != d.campi.size())
        return InsertValoreCampo(d.tabella, d.campi, Valori);  // told as it tells it
    // A row that cannot go through the common statement goes as it always
    // went: its own columns only, its failure told as InsertValoreCampo tells it.
    const auto daSola = [&] {
        const auto [campi, valori] = d.proprie(Valori);
        return InsertValoreCampo(d.tabella, campi, valori);
    };
    if (!d.pronta)
        return daSola();
    QVariantList legati;
    legati.reserve(Valori.size());
    try {
        for (qsizetype i = 0; i < Valori.size(); ++i) {
            if (Valori[i].isValid())
                legati << ValoreLegatoPerColonna(Valori[i], d.tipi[size_t(i)], d.campi[i]);
            else if (d.predefiniti[size_t(i)])
                legati << *d.predefiniti[size_t(i)];
            else
                return daSola();
        }
    } catch (...) {
        return daSola();
    }
    int righe = 0;
    return EseguiSQLParametriRighe(d.sql, legati, righe, {d.tabella}, QString(), true, [&] {
        const auto [campi, valori] = d.proprie(Valori);
        return PreparaSQL(testi::sqlInsertValoreCampo(d.tabella, campi, valori));
    });
}
