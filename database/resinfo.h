#pragma once
// Resource descriptions and the definition index. Every table the program
// keeps (one per section of the return, and the general tables) is described
// by a ".res" text naming the table and listing its columns; the product's
// ".inf" index maps each resource id (0..1000) to its description. They are
// loaded and checked once at start into ResInfoList, and every subsystem turns
// a resource id into its table name and columns through the lookups below.

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "framework/memini.h"

// Section and key names of the descriptions; every reader uses these.
inline constexpr QLatin1String RES_GLOBALE{"globale"};
inline constexpr QLatin1String RES_KEY1{"key1"};
inline constexpr QLatin1String RES_KEY2{"key2"};
inline constexpr QLatin1String RES_NEWSTATUS{"newstatus"};
inline constexpr QLatin1String RES_ULTMODDATE{"ultmoddate"};
inline constexpr QLatin1String RES_USERNAME{"username"};
inline constexpr QLatin1String RES_STATOSQ{"statosq"};
inline constexpr QLatin1String RES_RELAZSQ{"relazsq"};
inline constexpr QLatin1String RES_FILERES{"FileRes"};
inline constexpr QLatin1String RES_FILEDBF{"FileDBF"};
inline constexpr QLatin1String RES_FILEMSK{"FileMSK"};
inline constexpr QLatin1String RES_TITOLO{"Titolo"};
inline constexpr QLatin1String RES_INDEX{"Index"};
inline constexpr QLatin1String RES_VIEWLISTANOMECAMPI{"ViewListaNomeCampi"};
inline constexpr QLatin1String RES_VIEWLISTASORTORDER{"ViewListaSortOrder"};
inline constexpr QLatin1String RES_VIEWLISTAGROUPFIELD{"ViewListaGroupField"};
inline constexpr QLatin1String RES_VIEWLISTADETAIL{"ViewListaDetail"};
inline constexpr QLatin1String RES_POSIZIONE{"Posizione"};
inline constexpr QLatin1String RES_TIPOCAMPO{"TipoCampo"};
inline constexpr QLatin1String RES_LENCAMPO{"LenCampo"};
inline constexpr QLatin1String RES_TIPOINPUT{"TipoInput"};
inline constexpr QLatin1String RES_IDMASK{"IdMask"};
inline constexpr QLatin1String RES_DESCRIZIONE{"Descrizione"};
inline constexpr QLatin1String RES_OBBLIGATORIO{"Obbligatorio"};
inline constexpr QLatin1String RES_CONTABILITA{"Contabilita"};
inline constexpr QLatin1String RES_SOLALETTURA{"SolaLettura"};
inline constexpr QLatin1String RES_DISABILITATO{"Disabilitato"};
inline constexpr QLatin1String RES_DISABILITADOPOILPRIMO{"DisabilitaDopoIlPrimo"};
inline constexpr QLatin1String RES_CAPTION{"Caption"};
inline constexpr QLatin1String RES_HINT{"Hint"};
inline constexpr QLatin1String RES_IMAGEINDEX{"ImageIndex"};
inline constexpr QLatin1String RES_IMAGESIZE{"ImageSize"};
inline constexpr QLatin1String RES_NUMRIGHE{"NumRighe"};
inline constexpr QLatin1String RES_NUMCOL{"NumCol"};
inline constexpr QLatin1String RES_INFO{"Info"};
inline constexpr QLatin1String RES_MAXVIEWCHAR{"MaxViewChar"};
inline constexpr QLatin1String RES_SHORTVIEW{"ShortView"};
inline constexpr QLatin1String RES_INDICIZZATO{"Indicizzato"};

// Keys of the layout texts of the masks.
inline constexpr QLatin1String MSK_NUMRIGHE{"NumRighe"};
inline constexpr QLatin1String MSK_NUMCOL{"NumCol"};
inline constexpr QLatin1String MSK_INFO{"Info"};
inline constexpr QLatin1String MSK_MAXVIEWCHAR{"MaxViewChar"};
inline constexpr QLatin1String MSK_SHORTVIEW{"ShortView"};
inline constexpr QLatin1String MSK_TITOLO{"Titolo"};
inline constexpr QLatin1String MSK_FILEPDF{"FilePDF"};
inline constexpr QLatin1String MSK_PAGINAPDF{"PaginaPDF"};
inline constexpr QLatin1String MSK_FILEPDFMODELLO{"FilePDFModello"};
inline constexpr QLatin1String MSK_PAGINAPDFMODELLO{"PaginaPDFModello"};
inline constexpr QLatin1String MSK_COLOR{"Color"};
inline constexpr QLatin1String MSK_FONTCOLOR{"FontColor"};
inline constexpr QLatin1String MSK_FONTSIZE{"FontSize"};
inline constexpr QLatin1String MSK_FONTSTYLE{"FontStyle"};
inline constexpr QLatin1String MSK_TILDECOLOR{"TildeColor"};
inline constexpr QLatin1String MSK_TILDEFONTCOLOR{"TildeFontColor"};
inline constexpr QLatin1String MSK_TILDEFONTSIZE{"TildeFontSize"};
inline constexpr QLatin1String MSK_TILDEFONTSTYLE{"TildeFontStyle"};

// Highest resource id an index may name.
inline constexpr int MAX_ID_RES = 1000;

// Where the definition files come from: normally the database's file tables;
// the tests and the build-time checks give the files in memory.
class TFonteDefinizioni {
public:
    virtual ~TFonteDefinizioni() = default;
    virtual bool Esiste(const QString& NomeFile) = 0;
    virtual QString Testo(const QString& NomeFile) = 0;
    // The file table that holds (or would hold) a file, for messages.
    virtual QString NomeTabella(const QString& NomeFile) = 0;
};
// nullptr restores the database's file tables.
void ImpostaFonteDefinizioni(TFonteDefinizioni* Fonte);
TFonteDefinizioni& FonteDefinizioni();

// One resource description in memory: its text, its section names in file
// order ("globale" first), its resource id and file name.
class TResInfo {
public:
    // Loads the description from the definition files; throws "File "res"
    // non trovato: " when they do not hold it.
    explicit TResInfo(const QString& ANomeFileRes);
    // A description given as text (tools and tests).
    TResInfo(const QString& ANomeFileRes, const QString& Testo);

    const QStringList& Sections() const { return FSections; }
    int IdRes() const { return FIdRes; }
    void SetIdRes(int IdRes) { FIdRes = IdRes; }
    int SectionCount() const { return int(FSections.size()); }
    QString GetSection(int Index) const;
    int IndexOfSection(const QString& S) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;
    bool ValueExists(int Index, const QString& Ident) const;
    QString GetNomeTabella() const;
    QString GetFileMSK() const;
    const QString& NomeFileRes() const { return FNomeFileRes; }
    // The stored text was empty (the description could not be obtained).
    bool TestoVuoto() const { return FTestoVuoto; }

    // The text of the description (changes live in memory only).
    TMemIniFile& Ini() { return *FMemIniFile; }
    const TMemIniFile& Ini() const { return *FMemIniFile; }

private:
    std::unique_ptr<TMemIniFile> FMemIniFile;
    QStringList FSections;
    int FIdRes = -1;
    QString FNomeFileRes;
    bool FTestoVuoto = false;
};

// The process-wide list, indexed by resource id; slots without a description
// hold nothing. Absent (nullptr) before loading and after freeing.
using TResInfoList = std::vector<std::unique_ptr<TResInfo>>;
extern std::unique_ptr<TResInfoList> ResInfoList;

// Loading and freeing.
bool CreaResInfoList(const QString& NomeFileInf);
void FreeResInfoList();
std::unique_ptr<TResInfo> CreaResInfo(const QString& NomeFileRes, int IdRes, const QString& NomeFileInf);

// The twelve built-in entries added to every product's index, in load order.
struct TResIncorporata {
    int IdRes;
    const char* FileRes;
};
const std::vector<TResIncorporata>& ResIncorporate();

// Lookups. Mode: 0 reports nothing, 1 shows an error, 2 raises.
bool EsisteIdRes(int IdRes);
TResInfo* GetResInfo(int IdRes, int Modo = 1);
QString GetNomeTabellaRes(int IdRes, int Modo = 1, const QString& NomeFileInf = QString());
QString GetNomeTabellaResEsterna(int IdRes, int Modo, const QString& NomeFileInf);
QString ReadStringResEsterna(const QString& NomeFileInf, int Modo, int IdRes, const QString& Default,
                             const QString& Ident, const QString& Section);
QString GetNomeFileRes(int IdRes, int Modo = 1);
QString GetNomeTabellaDaFileRes(const QString& NomeFileRes);
bool IsTabellaMultiElemento(int IdRes);
int GetIdResDaNomeTabella(const QString& NomeTabella);
QString GetListaNomiCampiRes(int IdRes, int Count = 0);
std::optional<QStringList> GetListaTabelleRes(bool Sorted);
QString ReadStringRes(int IdRes, const QString& Section, const QString& Ident, const QString& Default);
int ReadIntegerRes(int IdRes, const QString& Section, const QString& Ident, int Default);
bool ReadBoolRes(int IdRes, const QString& Section, const QString& Ident, bool Default);
int GetLenCampoDaTipo(const QString& TipoCampo);

// Changes in memory only.
void ImpostaViewListaRes(int IdRes, const QString& ListaNomeCampi, quint8 SortOrder = 1,
                         const QString& Detail = QString(), const QString& GroupField = QString());
void SetFileMSKRes(int IdRes, const QString& FileMSK);

// Whether an input-type code may stand in a description.
bool IsTipoInputAmmesso(int TipoInput);

// Fills the slots through which the database object and the framework read
// the descriptions.
void InstallaServiziRisorse();
