#pragma once
// The fields of the open section by mask id, as the computations see them.
// The open form answers through its field API (TCampiForm); a batch or a test
// answers from a table (TCampiTabella). A field the section does not have
// reads 0 or empty and ignores writes, as the form does.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "framework/importo.h"

namespace qrv::calcoli {

// One entry of a field's value list: the code and its description.
struct TVoceLista {
    QString Codice, Descrizione;
    bool operator==(const TVoceLista&) const = default;
};
using TListaVoci = QList<TVoceLista>;
// A list of bare codes, without descriptions.
TListaVoci SoloCodici(const QStringList& codici);
// The codes of a list, in order (none for no list).
QStringList CodiciDi(const std::optional<TListaVoci>& voci);
// The numbers from `da` to `a`, as codes.
QStringList CodiciDa(int da, int a);

class TCampiSezione {
public:
    virtual ~TCampiSezione() = default;

    virtual bool Esiste(int idMask) const = 0;
    virtual TImporto Importo(int idMask) const = 0;
    // Writes the amount rounded once, as the field's input type says.
    virtual void SetImporto(int idMask, TImporto valore) = 0;
    virtual QString Testo(int idMask) const = 0;
    virtual void SetTesto(int idMask, const QString& valore) = 0;
    // Every field from `da` to `a` emptied.
    virtual void Svuota(int da, int a) = 0;
    // The bounds the field accepts when it is left.
    virtual void SetLimiti(int idMask, TImporto minimo, TImporto massimo) = 0;
    // The value list the field offers, in place of the one it had.
    virtual void SetVoci(int idMask, const TListaVoci& voci) = 0;
    // The mask id of the field bound to a column; 0 when there is none.
    virtual int IdDiColonna(const QString& nomeCampo) const = 0;
    // The section open (its resource id).
    virtual int IdRes() const = 0;
};

// The form whose callback runs, through the field API.
class TCampiForm : public TCampiSezione {
public:
    bool Esiste(int idMask) const override;
    TImporto Importo(int idMask) const override;
    void SetImporto(int idMask, TImporto valore) override;
    QString Testo(int idMask) const override;
    void SetTesto(int idMask, const QString& valore) override;
    void Svuota(int da, int a) override;
    void SetLimiti(int idMask, TImporto minimo, TImporto massimo) override;
    void SetVoci(int idMask, const TListaVoci& voci) override;
    int IdDiColonna(const QString& nomeCampo) const override;
    int IdRes() const override;
};

// Fields held in memory: every mask id exists unless a set of ids is given;
// amounts are whole euros unless a field is given its decimals.
class TCampiTabella final : public TCampiSezione {
public:
    explicit TCampiTabella(int idRes = 0) : idRes_(idRes) {}

    // Restricts the section to these mask ids (a missing one reads 0).
    void SetIdMaschere(const QSet<int>& ids) { soli_ = ids; }
    void SetDecimali(int idMask, int decimali) { decimali_[idMask] = decimali; }
    void SetColonna(const QString& nomeCampo, int idMask) { colonne_[nomeCampo.toLower()] = idMask; }
    // Plain values as a user types them, "1234.5"; for tests and batches.
    void Imposta(int idMask, const QString& valore) { scrivi(idMask, TValore{valore}); }
    // Every field's value as its text (a reference valid until the next change).
    const QHash<int, QString>& Valori() const;
    // The last bounds given to a field (both 0 when none).
    QPair<TImporto, TImporto> Limiti(int idMask) const { return limiti_.value(idMask); }
    bool HaLimiti(int idMask) const { return limiti_.contains(idMask); }
    // The last value list given to a field (empty when none).
    TListaVoci Voci(int idMask) const { return voci_.value(idMask); }

    bool Esiste(int idMask) const override { return soli_.isEmpty() || soli_.contains(idMask); }
    TImporto Importo(int idMask) const override;
    void SetImporto(int idMask, TImporto valore) override;
    QString Testo(int idMask) const override;
    void SetTesto(int idMask, const QString& valore) override;
    void Svuota(int da, int a) override;
    void SetLimiti(int idMask, TImporto minimo, TImporto massimo) override;
    void SetVoci(int idMask, const TListaVoci& voci) override;
    int IdDiColonna(const QString& nomeCampo) const override { return colonne_.value(nomeCampo.toLower()); }
    int IdRes() const override { return idRes_; }

private:
    // A field's value: the text it was given, or the amount a computation
    // wrote (its text made when asked). A batch's computations read and
    // write amounts hundreds of times a return, each without a text.
    struct TValore {
        QString testo;
        TImporto importo;
        bool numero = false;  // `importo` is the value; `testo` empty until made
    };
    // The values by mask id, open addressing over a power-of-two table: a
    // computation looks a field up hundreds of times a return, most often
    // one it never wrote. The ids are probed in an array of their own, a few
    // cache lines, and only a found one's value is touched.
    class TValori {
    public:
        const TValore* trova(int id) const;
        TValore* trova(int id) { return const_cast<TValore*>(std::as_const(*this).trova(id)); }
        TValore& poni(int id);
        // Every value whose id is in [da, a] dropped; whether any was.
        bool togli(int da, int a);
        template <class F>
        void perOgni(F f) const
        {
            for (size_t i = 0; i < ids_.size(); ++i)
                if (ids_[i] != kVuota)
                    f(ids_[i], valori_[i]);
        }

    private:
        static constexpr int kVuota = std::numeric_limits<int>::min();
        size_t posto(int id) const { return (quint32(id) * 2654435761u) & (ids_.size() - 1); }
        void allarga(size_t capienza);
        std::vector<int> ids_;
        std::vector<TValore> valori_;
        size_t usate_ = 0;
    };
    void scrivi(int idMask, TValore v);
    int idRes_;
    QSet<int> soli_;
    QHash<int, int> decimali_;
    QHash<QString, int> colonne_;
    mutable TValori valori_;
    // Valori()'s texts, made again after a change.
    mutable QHash<int, QString> testi_;
    mutable bool testiValidi_ = true;
    QHash<int, QPair<TImporto, TImporto>> limiti_;
    QHash<int, TListaVoci> voci_;
};

} // namespace qrv::calcoli
