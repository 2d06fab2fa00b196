#pragma once
// The checks and helpers that start-up and shut-down call once each: single
// instance, installation root, operating system, screen, data module, server
// check, identity and machine data, exit backup, backup reminder.

#include <QObject>
#include <QString>

// The folder where the program is installed, in place of the executable's
// folder of the other platform: QRV_ROOT, else "Root" of the configuration
// file, else RootBase + RootApp in the user's home. It ends with '/'.
QString CartellaInstallazione();

// True when another instance of this user and installation runs; it is asked
// to come to the front. The first instance keeps the guard until
// RilasciaIstanzaUnica (shut-down).
bool CheckIstanzaUnica();
void RilasciaIstanzaUnica();
// Brings the main window (or the splash) to the front.
void PortaInPrimoPiano();

QString GetRootInst();   // raises when RootBase is not in the installation folder
bool CheckRootBase();    // shows "[RootBase] non valida: " and gives false when misplaced

// The data module: the objects every window shares.
class TContenitore : public QObject {
    Q_OBJECT
public:
    explicit TContenitore(QObject* parent = nullptr);
};
extern TContenitore* Contenitore;
bool CreaContenitore();
void FreeContenitore();

// Whether the database monitor's program runs; it reads the process list
// only, so the start asks from a thread while its application object is made.
bool DBMonitorInEsecuzione();
// The programs a start looks for, found in one look through the processes
// (the same way, from the same thread): the database monitor's, and the one
// the start waits to end (AttendiChiusuraApplicazione).
struct TProgrammiAllAvvio {
    bool Monitor = false;
    bool DaChiudere = false;
};
TProgrammiAllAvvio ProgrammiAllAvvio();
// Starts the SQL monitor when its program runs (the answer above).
void AvviaDBMonitor(bool MonitorInEsecuzione);
void ShowSplash();
bool CheckSistemaOperativo();
// Ends the program found running by ProgrammiAllAvvio (nothing when none was).
void AttendiChiusuraApplicazione(bool InEsecuzione);
bool CheckRisoluzioneSchermo();
QString CercaServerDisponibile();
bool CheckConnessioneAlServer();
void ImpostaInfoApplicazione();
void ImpostaDatiProduttore();
void EseguiBackupUscita();
void SuggerisciPercorsiBackup();
bool GetUtenteProcesso(qint64 ProcessId, QString& Utente, QString& Dominio);

// The name the splash shows for the database server: the data folder of the
// embedded engine, the host of a server.
QString NomeServerDatabase();
