#pragma once
// The resource descriptions as the database object reads them: sections in
// order ([globale] first, then one section per column) with their keys. The
// definitions layer owns the descriptions and fills the slots below, so that
// the database object can create tables and indexes from a resource id
// without linking to it.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qrv {

// Read access to an INI text held in memory.
class IIniLettura {
public:
    virtual ~IIniLettura() = default;
    virtual QStringList sezioni() const = 0;  // in file order
    virtual QString leggi(const QString& sezione, const QString& chiave, const QString& predefinito) const = 0;
    virtual bool esisteChiave(const QString& sezione, const QString& chiave) const = 0;
};

// A plain INI reader over a text, for callers that have one at hand.
class TIniTesto : public IIniLettura {
public:
    explicit TIniTesto(const QString& testo);
    QStringList sezioni() const override;
    QString leggi(const QString& sezione, const QString& chiave, const QString& predefinito) const override;
    bool esisteChiave(const QString& sezione, const QString& chiave) const override;

private:
    struct Sezione {
        QString nome;
        QStringList chiavi;
        QStringList valori;
    };
    const Sezione* trova(const QString& nome) const;
    std::vector<Sezione> sezioni_;
};

struct DbResourceSlots {
    // GetResInfo: the description of an IdRes (none when unknown; errors shown when asked).
    std::function<std::shared_ptr<const IIniLettura>(int idRes, bool mostraErrori)> descrizione;
    // GetNomeTabellaRes: the table of an IdRes ("" when none).
    std::function<QString(int idRes, bool mostraErrori, const QString& fileInf)> nomeTabella;
    // GetIdResDaNomeTabella: the IdRes of a table (-1 when none).
    std::function<int(const QString& nomeTabella)> idResDaNomeTabella;
    // The description kept in a file.
    std::function<std::shared_ptr<const IIniLettura>(const QString& nomeFile)> descrizioneDaFile;
};

DbResourceSlots& dbResources();

} // namespace qrv
