#pragma once
// The rows of a dataset as the table browser shows them, without widgets:
// the columns with their titles and widths, the flag columns, the search by
// the start of a column's text, the filter row, the flag filter, the sort and
// the grouping by one column. The dataset stays the caller's; the model reads
// its rows once when it is set up and never changes them.

#include <QAbstractItemModel>
#include <QStringList>
#include <vector>

#include "database/dataset.h"

namespace qrv {

struct ColonnaGriglia {
    int campo = 0;        // the dataset field it shows
    QString nome;         // the field's name
    QString titolo;       // as shown
    QChar flag;           // C, E, G, R, S or V for a flag column, else null
    int larghezza = 20;   // characters (flag columns: kLarghezzaFlag pixels)
};

// The flag letters in the order the filter bar lists them, and their captions.
struct FlagGriglia {
    QChar lettera;
    const char* caption;
};
inline constexpr FlagGriglia kFlagGriglia[] = {
    {QChar(u'R'), "[R] Da rivedere"}, {QChar(u'C'), "[C] Da ricalcolare"}, {QChar(u'V'), "[V] Verificata"},
    {QChar(u'S'), "[S] Stampato"},    {QChar(u'G'), "[G] Generato"},       {QChar(u'E'), "[E] Protocollo Entratel"},
};
inline constexpr int kLarghezzaFlag = 30;

// Whether a column title marks a flag column ("G__"): its letter, else null.
QChar LetteraFlag(const QString& titolo);
// A column title as shown: "key1" Codice, "key2" Elemento, a flag column its
// letter; then a capital first letter, the rest lower case, "_" as blanks.
QString TitoloColonnaGriglia(const QString& titolo);

class ModelloGriglia : public QAbstractItemModel {
public:
    explicit ModelloGriglia(TDataSet* dataSet, QObject* parent = nullptr);

    // The columns: Colonne the field names to show in that order (empty:
    // every field), Titoli by position, Larghezze by dataset field number,
    // IdRes the description that gives the titles (-1: the description or
    // general table of the dataset's table, TitoloColonnaTabella; a column
    // none of them knows shows its name, TitoloColonnaGriglia). A
    // listed name the dataset lacks throws qrv::EEccezione naming it. Reads
    // the dataset's rows.
    void imposta(const QStringList& Colonne, const QStringList& Titoli, const QList<int>& Larghezze, int IdRes);

    TDataSet* dataSet() const { return ds_; }
    const std::vector<ColonnaGriglia>& colonne() const { return colonne_; }
    int colonnaDiTitolo(const QString& titolo) const;  // without regard to case; -1
    int colonnaDiCampo(const QString& campo) const;    // -1
    QString lettereFlag() const;                       // the flag columns' letters

    // Filters: the search (rows whose text in the column begins with the
    // text, without regard to case; -1 or an empty text: none), the filter
    // row (one beginning per column, all of them must match) and the flag
    // filter (rows with "X" in any of the flag columns of those letters).
    // Typed texts match as they are: no character is a wildcard.
    void setRicerca(int colonna, const QString& testo);
    void setFiltroRiga(int colonna, const QString& testo);
    void setFiltroFlag(const QString& lettere);
    void pulisciFiltri();
    // Sorts by a column (-1: the dataset's order); ties keep that order.
    void setOrdinamento(int colonna, Qt::SortOrder ordine);
    int colonnaOrdinamento() const { return ordinaPer_; }
    Qt::SortOrder ordine() const { return ordine_; }
    // Groups by a column (-1: no groups): one group row per value, in order
    // of the value, each with its rows beneath.
    void setGruppo(int colonna);
    int colonnaGruppo() const { return gruppo_; }

    // The data rows shown (groups left aside), and their dataset rows in the
    // order shown.
    int righeVisibili() const { return int(visibili_.size()); }
    const std::vector<int>& righeInOrdine() const { return visibili_; }
    int gruppi() const { return int(gruppi_.size()); }

    // The dataset row of an index (-1 for a group row) and back.
    int rigaDataSet(const QModelIndex& indice) const;
    QModelIndex indiceDiRiga(int rigaDataSet, int colonna = 0) const;
    // The dataset row that locating Valore in Campo finds (the first one in
    // the dataset's order, without regard to case; a text longer than a text
    // field is cut to its size first); -1.
    int trovaRiga(const QString& campo, const QString& valore) const;

    QString testo(int rigaDataSet, int colonna) const;
    QVariant valore(int rigaDataSet, int colonna) const;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Gruppo {
        QString testo;
        std::vector<int> righe;
    };
    void ricalcola();
    bool passa(int riga) const;

    TDataSet* ds_;
    std::vector<ColonnaGriglia> colonne_;
    std::vector<QVariant> valori_;    // row-major: riga * colonne + colonna
    std::vector<QString> testi_;      // as shown
    std::vector<QString> chiavi_;     // upper case, for filters and sorting
    int righe_ = 0;
    int ricercaColonna_ = -1;
    QString ricerca_;
    std::vector<QString> filtroRiga_;
    QString flag_;
    int ordinaPer_ = -1;
    Qt::SortOrder ordine_ = Qt::AscendingOrder;
    int gruppo_ = -1;
    std::vector<int> visibili_;
    std::vector<Gruppo> gruppi_;
};

} // namespace qrv
