#pragma once
// Custom prints: a table of chosen values of chosen taxpayers. The sections
// offered and their fields come from the resource descriptions; the values
// from each section's table, one query per taxpayer and section with the
// taxpayer's code bound. The table is laid out vertically (one value a row)
// or horizontally (one element a row, one field a column), each value
// formatted by its field's input type, and goes to an Excel workbook or a
// PDF. No windows here: the wizard (stampepersform.h) is thin wiring over it.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

// A field of a section offered for the print.
struct TCampoStampa {
    QString NomeCampo;   // the column
    QString DescrCampo;  // what the list and the print show
    int TipoInput = 0;
    bool Checked = false;
};

// A section offered for the print, with every field of its description.
struct TQuadroStampa {
    int IdRes = 0;
    QString DescrQuadro;
    std::vector<TCampoStampa> ListaCampi;
    // The section is ticked exactly when one of its fields is.
    bool Selezionato() const;
    void SelezionaCampi(bool Valore);
};

// The sections 3 to 99 that have a description, in order, each with its
// fields in the description's order (the key columns too).
std::vector<TQuadroStampa> CaricaQuadriStampa();

enum class TAllineamento { Sinistra, Destra, Centro };

// A value as the print shows it, by the input type of its field: amounts
// with cents or in whole units, percentages, dates, integers, ticks ("Si" /
// "No"), everything else as it is. Numbers are read as the numbers they are,
// whatever separators the text carries (stampepers_valori.cpp).
QString FormattaStringa(int TipoInput, const QVariant& Valore, TAllineamento& Allinea);

struct TCellaStampa {
    QString Testo;
    TAllineamento Allinea = TAllineamento::Sinistra;
    bool Grassetto = false;
};

// The result: row 0 holds the headers, the data rows follow.
struct TGrigliaStampa {
    std::vector<std::vector<TCellaStampa>> Righe;
    std::vector<int> Larghezze;  // of the columns, in pixels of the window's grid
    int Colonne = 0;
    TCellaStampa Cella(int Riga, int Colonna) const;
    void Scrivi(int Riga, int Colonna, const QString& Testo, TAllineamento Allinea = TAllineamento::Sinistra,
                bool Grassetto = false);
};

// What a build or an export tells while it runs, and how it is stopped.
struct TAvanzamentoStampa {
    std::function<void(const QString&)> Stato;  // the status line ("" clears it)
    std::function<bool()> Interrotta;           // asked once per taxpayer, every 50 rows of an export
};

// The two layouts over the chosen taxpayers' codes (in order) and the ticked
// fields of the sections.
TGrigliaStampa ViewEsportaVert(const QStringList& Dichiaranti, const std::vector<TQuadroStampa>& Quadri,
                               const TAvanzamentoStampa& Avanzamento = {});
TGrigliaStampa ViewEsportaHorz(const QStringList& Dichiaranti, const std::vector<TQuadroStampa>& Quadri,
                               const TAvanzamentoStampa& Avanzamento = {});

// The grid as an .xlsx workbook (headers bold on a fill, data rows on
// alternating fills, the values' alignment from the fourth column) or as a
// PDF of text pages (columns laid side by side, cut to their width). False
// with the reason when the file cannot be written; a file that exists and
// cannot be removed gives "Impossibile cancellare il file: " and its name.
bool EsportaGrigliaXLSX(const TGrigliaStampa& Griglia, const QString& NomeFile, QString* Errore,
                        const TAvanzamentoStampa& Avanzamento = {});
bool EsportaGrigliaPDF(const TGrigliaStampa& Griglia, const QString& NomeFile, QString* Errore);
// The grid's lines as the PDF shows them.
QStringList RigheTestoGriglia(const TGrigliaStampa& Griglia);

// The taxpayers offered: the columns of the configured list of the
// declarants' table ("key1" first), their captions, the rows as texts.
struct TDichiarantiStampa {
    QStringList Colonne;
    QStringList Titoli;
    std::vector<QStringList> Righe;
    QString Codice(int Riga) const;  // the row's key1
};
// False when the list cannot be read (the reason shown by the data layer).
bool CaricaDichiarantiStampa(TDichiarantiStampa& Dichiaranti);

struct TDefinizioneStampa;
// The choices as a definition to keep, and a kept definition's choices on
// the sections offered: every section and field it names must be one of
// them, else nothing changes and Errore names the first one unknown.
TDefinizioneStampa DefinizioneDaScelte(bool Orizzontale, const QStringList& Dichiaranti,
                                       const std::vector<TQuadroStampa>& Quadri);
bool ApplicaDefinizioneStampa(const TDefinizioneStampa& Definizione, std::vector<TQuadroStampa>& Quadri,
                              QString* Errore);
