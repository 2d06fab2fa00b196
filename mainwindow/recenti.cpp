#include "mainwindow/recenti.h"

#include <algorithm>

namespace {
const QString kFormato = QStringLiteral("dd/MM/yyyy hh:mm:ss");
}

void TDichiarantiRecenti::Carica(const QStringList& Elementi, const std::function<bool(const QString&)>& Esiste)
{
    righe_.clear();
    for (const QString& e : Elementi) {
        const QStringList p = e.split(QLatin1Char('*'));
        auto pezzo = [&](int i) { return p.value(i).trimmed(); };
        TDichiaranteRecente r{pezzo(0), pezzo(1), pezzo(2), QDateTime::fromString(pezzo(3), kFormato)};
        if (r.Key1.isEmpty() || (Esiste && !Esiste(r.Key1)) || Trova(r.Key1) >= 0)
            continue;
        righe_.push_back(r);
    }
}

QStringList TDichiarantiRecenti::Elementi() const
{
    QStringList out;
    for (const auto& r : righe_)
        out << r.Key1 + QLatin1Char('*') + r.Cognome + QLatin1Char('*') + r.Nome + QLatin1Char('*') +
                   (r.LastAccess.isValid() ? r.LastAccess.toString(kFormato) : QString());
    return out;
}

void TDichiarantiRecenti::Aggiungi(const QString& Key1, const QString& Cognome, const QString& Nome, const QDateTime& Quando)
{
    const int i = Trova(Key1);
    TDichiaranteRecente r{Key1, Cognome, Nome, Quando};
    if (i >= 0)
        righe_[size_t(i)] = r;
    else
        righe_.push_back(r);
}

void TDichiarantiRecenti::OrdinaPerAccesso()
{
    std::stable_sort(righe_.begin(), righe_.end(),
                     [](const TDichiaranteRecente& a, const TDichiaranteRecente& b) { return a.LastAccess > b.LastAccess; });
}

int TDichiarantiRecenti::Trova(const QString& Key1) const
{
    for (size_t i = 0; i < righe_.size(); ++i)
        if (righe_[i].Key1.compare(Key1, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}
