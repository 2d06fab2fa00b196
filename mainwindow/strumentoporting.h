#pragma once
// The other product line's side of the porting: its installation drive, its
// installer, its command-line porting tool and the earlier years' sibling
// programs that write their filing files into the porting folder. All of
// them are Windows programs reached through drive letters: here each step
// that would start one, map a drive or set the system registry answers
// plainly that it cannot run on this system. What is plain data is built
// whole: the tool's command lines, the names of its files and the reading of
// its result file, so that a result left by the tool reads as it should.

#include <QString>
#include <array>
#include <functional>

// The line shown when a step needs Windows.
QString TestoNonDisponibileSV(const QString& Operazione);

// ---------------------------------------------------------------- installation drive and set-up
// The drive every workstation agrees on: drive letters and their mapping do
// not exist here, so the mapping is refused (false, empty drive and path).
bool MappaUnitaDiReteUnivocaSV(QString& Drive, QString& PathUNC);
// The set-up of the other line on Drive: an empty drive is told as such;
// otherwise the installer (a Windows program downloaded into the drive's
// root, started after the system registry is prepared) cannot run here.
bool InstallazioneSV(const QString& Drive);

// ---------------------------------------------------------------- porting tool
enum class TOperazioneStrumentoSV { Drive, Anagrafica, Telematico, Immobili };
inline constexpr const char* kStrumentoSV = "ZTrascoSV.exe";
inline constexpr const char* kLibreriaStrumentoSV = "lmr.sdimport.base.serv_utilitysd.dll";

// The result and log files of one run, named with the run's time stamp
// (yyyymmddhhnnss and three digits of milliseconds); the drive's run has no log.
QString FileRisultatoStrumentoSV(TOperazioneStrumentoSV Op, const QString& Stamp);
QString FileLogStrumentoSV(TOperazioneStrumentoSV Op, const QString& Stamp);
// The command line after the program's name. Drive is the other line's
// installation drive with its trailing separator; FileTelematico and Tipo
// only for the filing file's run.
QString RigaComandoStrumentoSV(TOperazioneStrumentoSV Op, const QString& FileRisultato, const QString& FileLog,
                               const QString& Drive, const QString& FileTelematico = QString(),
                               const QString& Tipo = QString());

// What a result file says of an import. Its first line "0" is a failure and
// any other text a success; a file with no first line says nothing, and
// nothing is no success: the tool that wrote it did not finish its report.
enum class TEsitoStrumentoSV { Riuscito, Fallito, Vuoto, Mancante };
TEsitoStrumentoSV LeggiEsitoStrumentoSV(const QString& FileRisultato);
// The drive named by the drive run's result file (its second line); empty when none.
QString LeggiDriveStrumentoSV(const QString& FileRisultato);
// The outcome of an import run from its result file, with the messages the
// user reads (the word is "anagrafica", "telematico" or "immobili"); the log
// file is opened on success when present, the result file on a failure.
bool ConcludiImportazioneSV(const QString& Parola, const QString& FileRisultato, const QString& FileLog);

// Both files of the tool in the program folder; the first missing one is told.
bool VerificaFileTrascoSV();
// The other line's installation drive: empty when the tool is missing or
// gives none, "Errore" when its configuration file is not on the drive.
QString GetDriveServerConfig();

// Lines of the tax-data porting's list: Aggiungi gives the line's index,
// Nota sets that line's note. Empty slots keep nothing.
struct TListaPortingSV {
    std::function<int(const QString& Descrizione)> Aggiungi;
    std::function<void(int Riga, const QString& Nota)> Nota;
    int aggiungi(const QString& d) const { return Aggiungi ? Aggiungi(d) : -1; }
    void nota(int r, const QString& n) const
    {
        if (Nota)
            Nota(r, n);
    }
};

bool ImportaAnagraficaDaDLL(const QString& Drive);
bool ImportaImmobiliDaDLL(const QString& Drive);
bool ImportaTelematicoDaDLL(const QString& Drive, int Indice, const QString& Tipo, const TListaPortingSV& Lista);

// ---------------------------------------------------------------- sibling programs
struct TFornituraSV {
    const char* Programma;
    const char* Fornitura;
    const char* Tipo;
};
const std::array<TFornituraSV, 5>& FornitureTrascoSV();
// The filing file of a supply in the porting folder: its code and "2025".
QString FileTelematicoSV(int Indice);
// Runs the sibling program Programma (a full path) so that it writes its
// filing file. A missing program is noted and the chain goes on (true); this
// program itself is never run (true, told); a program found cannot be started
// here (false, told). Interrotto set beforehand gives false at once.
bool GeneraTelematicoSV(const QString& Programma, const QString& Parametri, int Indice, const TListaPortingSV& Lista,
                        const std::function<bool()>& Interrotto);
