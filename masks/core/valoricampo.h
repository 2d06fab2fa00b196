#pragma once
// The value side of one mask field, without widgets. A field holds its value
// only as the text its control shows; AsString, AsInteger and AsFloat read and
// write that text by the field's input type (rounding, decimals, thousands
// separators, red for negative values), and the field keeps the ranges, the
// value list and the allowed values that its exit check uses. The widget layer
// mirrors the text, the check state and the flags onto the real control.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "masks/core/resinfodata.h"
#include "masks/core/tipiinput.h"

// Default ranges of every field.
inline constexpr int MinIntDefault = -99999;
inline constexpr int MaxIntDefault = 99999;
inline constexpr double MinFloatDefault = -9999999999.0;
inline constexpr double MaxFloatDefault = 9999999999.0;

class TCampoMaschera {
public:
    // A new field (CreaMaskObj): ranges at their defaults, the description
    // copied, the input type and the required flag taken from it.
    explicit TCampoMaschera(const TResInfoData& dati = TResInfoData());

    // Back to the defaults: ranges, empty value, flags from the description and
    // the defaults of the input type (minimum 0, percentage range, date range,
    // today's date, the M/F, S/N and month lists). `oggi` fills type 11;
    // without it the clock is asked then, and only for that type (a form sets
    // every field's defaults each time it opens).
    void AssignDefaultValues(const QDate& oggi = QDate());
    // Nothing wrote the value since AssignDefaultValues gave it (a lookup's
    // code never counts: its description is asked again with each write).
    bool ValorePredefinito() const { return stato_.predefinito && !OnCodiceLookup; }

    TCampoMaschera(const TCampoMaschera&) = default;
    TCampoMaschera& operator=(const TCampoMaschera&) = default;

    // This field in every member as Iniziale, the hook too: the same as a
    // copy of it (a kept field set back to the state it was built in). The
    // description, the lists, caption and hint are copied only when either
    // field wrote them since they last were the same.
    void Ripristina(const TCampoMaschera& Iniziale);

    const TResInfoData& ResInfoData() const { return dati_; }
    // The stamp of the description, the lists, caption and hint (see forma_):
    // a field whose stamp is as it was holds them as they were.
    std::uint64_t Forma() const { return forma_; }
    void SetResInfoData(const TResInfoData& dati);
    QString NomeCampo() const { return dati_.NomeCampo; }
    int IdMask() const { return dati_.IdMask; }

    // The input type in force (the builder sets 0 on a field it does not place).
    int TipoInput() const { return stato_.tipoInput; }
    void SetTipoInput(int tipo)
    {
        stato_.tipoInput = tipo;
        stato_.tratti = GetTrattiTipoInput(tipo);
        stato_.predefinito = false;
        stato_.haNumero = false;
    }
    const TTrattiTipoInput* Tratti() const { return stato_.tratti; }
    int LunghezzaMassima() const { return LunghezzaMassimaInput(stato_.tipoInput, dati_.LenCampo); }

    // The control's text as shown ("X" or empty for a check box, empty for a
    // button), and the control state the widget mirrors.
    QString TestoControllo() const;
    bool Spuntato() const { return stato_.spuntato; }
    bool TestoRosso() const { return stato_.rosso; }
    // Red (negative) or the normal text colour; check boxes and buttons keep theirs.
    void SetTestoRosso(bool rosso) { colora(rosso); }
    // What the user typed, as the control holds it before the field is left.
    void SetTestoDigitato(const QString& testo);
    // How the text shown reads as the value of a number or integer type: an
    // empty text reads 0; a text that is no number of the type is refused
    // rather than read as 0; an integer's digits beyond the 32-bit range are
    // out of scale. Every other type reads.
    enum class TLettura { Valido, NonNumero, FuoriScala };
    TLettura LetturaNumero() const;
    // The text goes back to the last value written or prepared for editing:
    // what the user typed since then is dropped.
    void RipristinaValore();
    void SetSpuntato(bool spuntato);

    // Entering the field: the normal text colour, and numbers shown plain while
    // they are edited (no thousands separators, no added decimals: 1.234,50
    // becomes 1234,5; zero becomes empty).
    void PreparaModifica();

    QString AsString() const;
    void SetAsString(const QString& valore);
    int AsInteger() const;
    void SetAsInteger(int valore);
    double AsFloat() const
    {
        // Only a number type's write keeps its number (see stato_.numero): what
        // the text reads as, without reading it.
        if (stato_.haNumero)
            return stato_.numero;
        return asFloatDalTesto();
    }
    void SetAsFloat(double valore);

    void SetIntRange(int min, int max) { stato_.minInt = min; stato_.maxInt = max; }
    void GetIntRange(int& min, int& max) const { min = stato_.minInt; max = stato_.maxInt; }
    void SetFloatRange(double min, double max) { stato_.minFloat = min; stato_.maxFloat = max; }
    void GetFloatRange(double& min, double& max) const { min = stato_.minFloat; max = stato_.maxFloat; }
    // Bounds as texts, converted by input type; a text that does not convert
    // keeps that bound (dates: both must be dates, or nothing changes).
    void SetStringRange(const QString& min, const QString& max);
    // The bounds as texts for number and integer types; other types leave the
    // outputs as they were and give false.
    bool GetStringRange(QString& min, QString& max) const;

    // Value list of types 13, 14, 15 and 23; other types ignore these calls.
    // Indexes count from 1; codes compare without regard to case.
    void AddItemComboBox(const QString& valore, const QString& descrizione);
    void ClearItemsComboBox();
    int GetCountComboBox() const;
    bool EsisteValoreInComboBox(const QString& valore) const;
    int IndexValoreComboBox(const QString& valore) const;
    QString GetValoreComboBox(int indice, const QString& def = QString()) const;
    void SetValoreComboBox(int indice, const QString& valore);
    QString GetDescrizioneComboBox(int indice, const QString& def = QString()) const;
    void SetDescrizioneComboBox(int indice, const QString& descrizione);
    void SetColumnComboBox(const QString& colonna1, const QString& colonna2);
    const QStringList& ComboBoxValore() const { return comboValore_; }
    const QStringList& ComboBoxDescrizione() const { return comboDescrizione_; }
    const QStringList& ComboBoxColonna() const { return comboColonna_; }

    // The allowed values of the control table (the values of its column), given
    // by whoever opens the table; the exit check looks the value up there.
    void SetValoriTabellaDiControllo(const QStringList& valori);
    void ClearTabellaDiControllo();
    bool HaTabellaDiControllo() const { return stato_.haTabella; }
    bool EsisteInTabellaDiControllo(const QString& valore) const;

    // Flags mirrored by the control. Without an input type they read false and
    // ignore writes.
    bool ReadOnly() const
    {
        if (!haControllo())
            return false;
        return bottone() ? !stato_.enabled : stato_.readOnly;
    }
    void SetReadOnly(bool v)
    {
        if (bottone())
            stato_.enabled = !v;
        else if (haControllo())
            stato_.readOnly = v;
    }
    bool Enabled() const { return haControllo() && stato_.enabled; }
    void SetEnabled(bool v)
    {
        if (haControllo())
            stato_.enabled = v;
    }
    bool Visible() const { return stato_.visible; }
    void SetVisible(bool v) { stato_.visible = v; }
    bool Obbligatorio() const;
    void SetObbligatorio(bool v);
    bool DisabilitaDopoIlPrimo() const { return stato_.disabilitaDopoIlPrimo; }
    QString Caption() const;
    void SetCaption(const QString& v);
    QString Hint() const { return hint_; }
    void SetHint(const QString& v) { hint_ = v; cambiaForma(); }
    int ImageIndex() const;
    void SetImageIndex(int v);
    int ImageSize() const;
    void SetImageSize(int v);
    bool Calcolatrice() const { return IsTipoCalcolatrice(stato_.tipoInput); }

    // A required field that counts as filled (check boxes and buttons always).
    bool CompilatoPerObbligatorio() const { return CampoObbligatorioCompilato(stato_.tipoInput, TestoControllo()); }

    // Called after every write of a lookup type (100-122) with the new code:
    // the description label of the field follows it.
    std::function<void(const QString&)> OnCodiceLookup;

private:
    // Every member is set back by Ripristina: a new one goes there as well.
    void scriviTesto(const QString& testo);      // the last step of every write
    // Number types from a value; `breveDecimale`: x is the double nearest a
    // decimal of at most fifteen significant digits (see SetAsFloat).
    void scriviNumero(double x, bool breveDecimale = false);
    // The last step of a number type's write, for a text with nothing to trim
    // or cut, whose reading as a number is `letto`.
    void scriviTestoNumero(const QString& testo, double letto);
    void scriviIntero(int n, bool negativo);      // integer types
    void scriviMese(long long n);
    void scriviLookup(const QString& testo);
    void colora(bool negativo);
    QString testoNumero() const;                  // a number's text without its dots or percent sign
    double asFloatDalTesto() const;               // AsFloat of a field that keeps no number
    bool haControllo() const { return stato_.tipoInput != 0 && Tratti() != nullptr; }
    bool bottone() const { return haControllo() && Tratti()->controllo == coBottone; }
    bool haLista() const { return IsTipoLista(stato_.tipoInput); }
    // A write of the description, a list, the caption or the hint: the field
    // takes a stamp no other field holds.
    void cambiaForma();

    TResInfoData dati_;
    QString testo_;
    QString valore_;  // the text of the last value written (not typed)
    // The members without storage of their own, in one record: setting a
    // kept field back copies them as one block.
    struct TStato {
        int tipoInput = 0;
        const TTrattiTipoInput* tratti = nullptr;  // GetTrattiTipoInput(tipoInput), set with it
        // What reading testo_ as a number gives (AsFloat), known when a number
        // was written: a computation reads back most amounts it writes, and
        // parsing the text again gave the same value. Every change of the text
        // or of the input type drops it.
        double numero = 0.0;
        bool haNumero = false;
        bool spuntato = false;
        bool rosso = false;
        // The value is the one AssignDefaultValues gave: nothing wrote it since.
        bool predefinito = false;
        int minInt = MinIntDefault, maxInt = MaxIntDefault;
        double minFloat = MinFloatDefault, maxFloat = MaxFloatDefault;
        bool haTabella = false;
        bool readOnly = false, enabled = true, visible = true, obbligatorio = false;
        bool disabilitaDopoIlPrimo = false;
        int imageIndex = -1, imageSize = 16;
    };
    static_assert(std::is_trivially_copyable_v<TStato>);
    TStato stato_;
    QStringList comboValore_, comboDescrizione_;
    QStringList comboColonna_{QStringLiteral("Codice"), QStringLiteral("Descrizione")};
    QStringList valoriTabella_;
    QString caption_, hint_;
    // Which state of dati_, the lists, caption_ and hint_ the field holds:
    // every write of them takes a new stamp, a copy takes the other's. Two
    // fields with the same stamp hold the same of those members (moves are
    // copies, so no emptied field keeps a stamp).
    std::uint64_t forma_;
};
