#pragma once
// The process-wide configuration record and the phase flags of the program.
// The framework clears the record at the start of initialisation and fills its
// defaults; the product fills its identity at event 1 and its taxpayer
// selection at events 10 and 20; every layer reads it. Folder fields end with '/'.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "framework/dbparams.h"

// Phases of the process. While ApplicazioneInizializzata is set and
// ApplicazioneInChiusura is not, messages are task dialogs and error reports
// go to the error log; otherwise plain message boxes and no log.
extern bool ApplicazioneInizializzata;  // from the data module's creation to shut-down
extern bool ApplicazioneInChiusura;     // the message loop has ended / shut-down began
extern bool ApplicazioneTerminata;      // fatal stop: shut-down skips backup, main window, data module

// The year of the return, part of file and folder names.
inline constexpr int AnnoDichiarazione = 2025;

using TBuildWord = std::array<std::uint16_t, 4>;

// Operating-system versions of the maker's table; values 1 to 9 are refused
// by the start-up check. Linux reports wvUnknown and its name in WinWinVerStr.
enum TWinVersion {
    wvUnknown, wvWin95, wvWin95OSR2, wvWin98, wvWin98SE, wvWinME, wvWinNT31, wvWinNT35, wvWinNT351, wvWinNT4,
    wvWin2000, wvWinXP, wvWin2003, wvWinXP64, wvWin2003R2, wvWinVista, wvWinServer2008, wvWin7,
    wvWinServer2008R2, wvWin8, wvWin8RT, wvWinServer2012, wvWin81, wvWin81RT, wvWinServer2012R2, wvWin10,
    wvWinServer2016,
};

// Which tax codes the taxpayer list accepts.
enum TFiltroCF { tlNone, tlAll, tlPersonaFisica, tlSocieta };

struct TPrgConfAppInfo {
    QString RootDrive;     // the root of the installation path ("/")
    QString RootInst;      // the part between RootDrive and RootBase
    QString RootBase;      // the maker's base folder, "Norvestrande/" by default
    QString RootApp;       // the product's folder inside RootBase, "Fiscali" by default
    QString RootRegistry;  // the program's registry key
    QString Sigla;         // three-letter product code ("QRV")
    int IdApplicazione = 0;
    int IdApplicazioneCaf = 0;
    QString Titolo;        // program title: window caption, default caption of messages
    QString UserName;
    QString SiglaTel;      // supply code of the filing file ("RSC25")
    int ResRicevute = 0;   // resource id of the filing receipts
    bool DisabilitaPrivacy = false;
    bool SimulazioneTresimo = false;
    bool DisabilitaRelazioniDipendenza = false;
    bool DisabilitaMenu_Sistema = false;
    QString Build;         // "a.b.c.d"
    TBuildWord BuildWord{};
    QString UltimaModifica;  // the executable's last modification, dd/mm/yyyy
    TWinVersion WinWinVer = wvUnknown;
    QString WinWinVerStr;
    QString NomeComputer;
    QString IndirizzoIP;
    QString ExeName;
    std::uint32_t ProcessID = 0;
    bool Windows64 = false;
};

struct TPrgConfigsPaths {
    QString Configs, AppConfig, UserConfig;
};

struct TPrgConfPathsEDoc {
    QString EDoc, Ricevute, Telematici;
};

struct TPrgConfPathsDocumentale {
    QString Documentale;
    TPrgConfPathsEDoc EDoc;
};

struct TPrgConfDirs {
    QString Base, App, Extra, PdfManuali, Help, MasterXLS, Documenti, DocumentiImmobili, ImpExpDich, Telematici,
        TelematiciTemp, Aggiornamenti, Tresimo, Corvalen, Gerico;
    TPrgConfigsPaths Configs;
    TPrgConfPathsDocumentale Documentale;
    QString DatiPredefinita, Cli2Prof, ImportaDati, Porting, ControlliTelematici, Pratiche, Scambio,
        TelematiciValidi, TelematiciNonValidi, XBRL, ISA;
    QString Temp;  // this run's temporary folder, removed at shut-down when it is the program's own
};

struct TPrgConfOldDirs {
    QString Dati, DatiComuni, Info, Msk, ModelliStampe, TelInfo, Trc;
};

struct TPrgConfSelGruppoView {
    QString ListaNomeCampi, NomeCampoIndice;
};

struct TPrgConfSelGruppo {
    int IdRes = 0;
    QString LabelCaption, EditTextValue, NomeCampoLinkFRD, HintEditButton, CaptionButton;
    bool Visibile = false;
    TPrgConfSelGruppoView View;
};

struct TPrgConfSelDichView {
    QString ListaNomeCampi;   // comma-separated columns of the taxpayer list
    QString NomeCampoIndice;  // the key column
    std::uint8_t Filtro = 0;  // six flags, one bit each (0: the empty set)
};

struct TPrgConfSelDich {
    int IdRes = 0;
    QString LabelCaption, EditTextValue, HintEditButton, CaptionButton;
    TFiltroCF FiltroCF = tlNone;
    TPrgConfSelDichView View;
    bool DisabilitaListaCampi = false;
};

struct TPrgConfCurrDich {
    QString CodFiscReale, CodFiscEsteso, Cognome, Nome, NomeCampoCognome, NomeCampoNome;
    int Elemento = 0;
    QString CodFiscConiuge;
};

struct TPrgConfCurrGruppo {
    QString Gruppo, Cognome;
};

struct TPrgConfSysInfo {
    QString ProgramFilesDirectory, SystemDirectory, WindowsDirectory, CommonDirectory;
};

struct TPrgConfImpostazioniGlobale {
    bool CheckUpgradeOnStart = false, DisabilitaSchedaAC = false, ControlloTelematico = false,
         StampaDataSuPdf = false;
    int GiorniBackup = 0;
    bool BackupUscita = false, BackupDiTuttiIDatabase = false;
    // Entries 1 to 4; entry 0 is not used.
    std::array<QString, 5> PathBackupSupp{};
    std::array<bool, 5> AbilitaGiorniBackupSupp{};
    std::array<int, 5> GiorniBackupSupp{};
};

struct TPrgConfImpostazioniUtente {
    bool PrintScreen = false, BoldInput = false, VisualizzaNews = false;
    QString TestoEMail;
    int CurrentSkin = -1;
    QString CurrentSkinName;
    bool RicordaPathBackupSupplementare = false;
};

struct TPrgConfImpostazioniF24 {
    bool DisabilitaINPS = false, AbilitaLog = false, ConsideraGiorni = false;
    int GiorniDaConsiderare = 0;
    QString DataDaConsiderare;
    bool GenerazioneAutomatizzataMassiva = false, GenerazioneAutomatizzataSQ = false,
         DisabilitaAutoCompensazione = false;
};

struct TPrgConfImpostazioniApplicazione {
    TPrgConfImpostazioniF24 F24;
};

struct TPrgConfImpostazioniApplicazioneUtente {
    QString UltimoCF, UltimoGruppo;
    bool ChiediConfermaExitMaskForm = false, RicordaInfoBackup = false;
    QStringList DocumentiRecenti;
    QString NomeAccount;
};

struct TPrgConfImpostazioniSuDisco {
    bool EseguiBackup = false;
    QString PathDesktopTelematico;
};

struct TPrgConfImpostazioni {
    QString NomeFileSuDisco;                // Configs + "Impostazioni_2025.txt"
    QString NomeFileSuDiscoAnnoPrecedente;  // Configs + "Impostazioni_2024.txt"
    TPrgConfImpostazioniGlobale Globale;
    TPrgConfImpostazioniUtente Utente;
    TPrgConfImpostazioniApplicazione Applicazione;
    TPrgConfImpostazioniApplicazioneUtente ApplicazioneUtente;
    TPrgConfImpostazioniSuDisco SuDisco;
    bool VisualizzaFlagDisabilitaControlli = false, DisabilitaControlloLimiti = false;
};

struct TPrgConfAppOptions {
    QString FileName;
};

struct TPrgConfUserOptions {
    QString FileName;
};

struct TPrgConfUpgradeInfo {
    bool Disabled = false;  // no update checks
    QString Build, UrlFileIni, UrlFileStop, UrlFileTab, UrlFileTrasco;
};

struct TPrgConfCopyright {
    QString CompanyName, Azienda, Indirizzo, Citta, Telefono, Email, Sito;
};

struct TPrgConfTemp {
    QString CFModificaAU;
};

struct TPrgConfSupport {
    QString EMailMarketing, URLTicket;
};

struct TPrgConfLookupAU {
    QString NomeTabella;
};

struct TPrgConfSuggerimenti {
    QString FileName;
};

struct TPrgConfCustomKey {
    QString Value;
};

struct TPrgConfApps {
    QString FileName, FileNameMenu, FileNameVersioni;
};

struct TPrgConfWeb {
    QString UrlNews;
};

struct TPrgConfCommandLine {
    bool StartConBarraCF = false;
    bool ShowBoxPDF = false;
    int ApriQuadro = 0;
    std::uint32_t RunHandle = 0;  // window of the calling program
    bool ExpoSV = false;          // batch export: event 200 instead of the message loop
};

struct TPrgConfDesktopControl {
    QString FileName;
    bool Disabilitato = false;
};

struct TProtocolloEntratel {
    bool StampaProtocollo = false;
};

struct TPrgConfDefinitiva {
    bool Valore = false;
};

struct TPrgConfDotComParam {
    int IdUtente = 0;
    QString CodiceAccount;
    QString NomeServer;
    bool CalcoloTasi = false, AggiornamentoAliquote = false;
};

struct TPrgConfFileSemaforo {
    QString NomeFile;
    std::intptr_t HandleFile = 0;
};

struct TPrgConfElencoVariazioniImmobili {
    int IdResTerreni = -1, IdResFabbricati = -1;
};

struct TPrgConfRintraccioImmobili {
    int IdResTerreni = -1, IdResFabbricati = -1;
};

struct TPrgConf {
    TPrgConfAppInfo AppInfo;
    TPrgConfDirs Dirs;
    TPrgConfOldDirs OldDirs;
    TPrgConfSelGruppo SelGruppo;
    TPrgConfSelDich SelDich;
    TPrgConfCurrDich CurrDich;
    TPrgConfCurrGruppo CurrGruppo;
    TPrgConfSysInfo SysInfo;
    TPrgConfImpostazioni Impostazioni;
    TPrgConfAppOptions AppOptions;
    TPrgConfUserOptions UserOptions;
    TPrgConfUpgradeInfo UpgradeInfo;
    TPrgConfCopyright Copyright;
    TPrgConfTemp Temp;
    TPrgConfSupport Support;
    TPrgConfLookupAU LookupAU;
    TPrgConfSuggerimenti Suggerimenti;
    TPrgConfCustomKey CustomKey;
    TPrgConfApps Apps;
    TPrgConfWeb Web;
    TPrgConfCommandLine CommandLine;
    TPrgConfDesktopControl DesktopControl;
    TProtocolloEntratel ProtocolloEntratel;
    TPrgConfDefinitiva Definitiva;
    TDBParams DBParams;
    TPrgConfDotComParam DotComParam;
    TPrgConfFileSemaforo FileSemaforo;
    TPrgConfElencoVariazioniImmobili ElencoVariazioniImmobili;
    TPrgConfRintraccioImmobili RintraccioImmobili;
    QString NomeFileRes;            // the product's definition index ("QRV-2025.INF")
    QString NomeFileSQ;             // the product's section tree ("QRV-2025-SQ.MSK")
    QString NomeFileHelp;
    // The program and its arguments started after shut-down (the command an
    // update names); never a line for a shell.
    QStringList LastCommandBeforeExit;
    QString NomeFileEsterni;        // the configuration file beside the executable
    QString NomeFileLogServer;
    QString NomeFileLogEccezioni;   // the error log
    QString NomeFileLog;
    QString NomeFileConfigs;
    bool GestioneVerificata = false;
    bool CheckCFInStatoQuadri = false;
    bool ShowSplashForm = false;
    int DPI = 0;
    QString Key1Duplica;
    bool DisableCheckOldOS = false;
    QString OldNomeFileRes;
    QString NomeTabellaAUPerDotCom;
    int LastIdAnagraficaDotCom = 0;
    QString LastCodFiscMaskForm;
    bool ShowProgressMaskForm = false;
    bool Disturba = false;
};

// The one record of the process.
extern TPrgConf PrgConf;

// Clears the record to its load-time state (zeros, empty texts, the -1 defaults
// of the resource ids and of the skin).
void AzzeraPrgConf();
