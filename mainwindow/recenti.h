#pragma once
// The taxpayers recently accepted as current, per user and application:
// code, names and last access, newest first once shown. Kept between runs as
// the settings' string list, one element per taxpayer: the four fields joined
// by "*" (the time as dd/mm/yyyy hh:mm:ss). The code is kept whole, extended
// codes included.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct TDichiaranteRecente {
    QString Key1, Cognome, Nome;
    QDateTime LastAccess;  // invalid when the stored text had none
};

class TDichiarantiRecenti {
public:
    // Loads the stored elements; an element without a code, or whose code has
    // no return (Esiste false), is dropped.
    void Carica(const QStringList& Elementi, const std::function<bool(const QString& Key1)>& Esiste);
    // The elements to store, in the list's current order.
    QStringList Elementi() const;
    // Adds a taxpayer, or updates its row (codes compared without letter case).
    void Aggiungi(const QString& Key1, const QString& Cognome, const QString& Nome, const QDateTime& Quando);
    // Newest first (the order also kept at exit).
    void OrdinaPerAccesso();
    int Trova(const QString& Key1) const;
    const std::vector<TDichiaranteRecente>& Righe() const { return righe_; }
    std::vector<TDichiaranteRecente>& Righe() { return righe_; }
    bool Vuota() const { return righe_.empty(); }

private:
    std::vector<TDichiaranteRecente> righe_;
};
