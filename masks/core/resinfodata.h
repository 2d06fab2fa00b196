#pragma once
// The description of one mask field, as the mask engine holds it. It is filled
// from a column section of a resource description or from an extra-field
// section of a layout text: both carry the same keys with the same defaults.
// The reader takes any source of "key -> text" so that the database layer's
// resource descriptions and the layout text feed it alike; the key names are
// the loader's (framework/resinfochiavi.h).

#include <QChar>
#include <QString>
#include <functional>
#include <optional>

struct TResInfoData {
    int IdRes = 0;
    QString Section;       // section of the description (or layout) that defined it
    QString NomeCampo;     // table column; empty for an extra field of the layout
    int Posizione = 0;
    QChar TipoCampo = QLatin1Char('X');
    int LenCampo = 0;
    int TipoInput = 0;
    int IdMask = 0;
    QString Descrizione;
    bool Obbligatorio = false;
    QString Contabilita;
    bool SolaLettura = false;
    bool Disabilitato = false;
    bool DisabilitaDopoIlPrimo = false;
    QString Caption;
    QString Hint;
    int ImageIndex = -1;
    int ImageSize = 0;
    int NumRighe = 1;
    int NumCol = 5;
    QString TextInfo;      // key "Info"
    int MaxViewChar = 0;
    int ShortView = 0;
};

// A source of key values: the value of a key of one section, or nothing when
// the key is missing.
using TLettoreChiavi = std::function<std::optional<QString>(const QString& chiave)>;

// Integers of description and layout texts: decimal, or hexadecimal after "$"
// or "0x", optionally signed; anything else counts as missing.
std::optional<int> LeggiInteroIni(const QString& testo);
// A key's value (nothing when the key is missing) as an integer or as a flag
// (any integer but 0); def when it is missing or not an integer.
int LeggiInteroChiave(const std::optional<QString>& valore, int def);
bool LeggiBoolChiave(const std::optional<QString>& valore, bool def);

// Fills a field description from a section's keys with their defaults.
TResInfoData LeggiResInfoData(const TLettoreChiavi& lettore, int idRes, const QString& sezione,
                              const QString& nomeCampo);

// The five display keys that a layout's "I" section overrides for every placed
// field: Info, MaxViewChar, ShortView, NumRighe, NumCol (defaults empty, 0, 0, 1, 5).
void ApplicaOverrideVisualizzazione(TResInfoData& dati, const TLettoreChiavi& lettore);
