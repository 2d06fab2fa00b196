#pragma once
// The bridge to the companion program's forms (framework/connessionecompagno.h):
// its master-data form for one subject, its credentials form, and its form
// for importing from a filing file, which answers with a folder. Each request
// sends one command and waits, the program's input held, until the
// companion's form closes and its reply comes; a failure on the way is told
// in the companion's own codes. Without a connection every request fails at
// once, showing nothing.

#include <QChar>
#include <QString>
#include <cstdint>

#include "framework/protocollocompagno.h"

class TConnessioneCompagno;

// The commands, every one in version 1.
enum : std::int32_t {
    cmdCompagnoElencoOperazioni = 10100,
    cmdCompagnoApriFormAnagrafica = 10400,
    cmdCompagnoApriFormSelezioneCredenziali = 10700,
    cmdCompagnoApriFormImportazioneDaTelematico = 11000,
};

enum TSelezioneCredenzialiCompagno {
    scdcCredenziali,
    scdcCredenziali_Conto,
    scdcCredenziali_Conto_Telemaco,
    scdcCredenziali_Conto_Bilancio_XBRL,
};

struct TParamAnagraficaCompagno {
    std::int32_t IdAnagrafica = 0;
    QChar TipoPersona, TipoCodiceFiscale;
    QString CodiceFiscale, Nome, Cognome;
};

struct TParamCredenzialiCompagno {
    int Selezione = scdcCredenziali;  // a TSelezioneCredenzialiCompagno
    QString CodCliente, Caption, Identificativo, Esito;
};

struct TParamImportazioneCompagno {
    QString Path;
};

// The transport result and the reply's outcome checked: true for 0, else an
// information message (the lines: Funzione, the code's text; for the
// outcome "Esito: " and "Valore: " too) and false.
bool ControllaRisultatoCompagno(std::uint32_t Codice, const QString& Funzione);
bool ControllaEsitoCompagno(const TRispostaCompagno& Risposta, const QString& Funzione);
QString TestoRisultatoCompagno(std::uint32_t Codice);
QString TestoEsitoCompagno(std::int32_t Esito);

// One command each, sent on the connection for the bridge numbered Finestra;
// true when sent and its transport result is 0.
bool ApriFormAnagrafica(TConnessioneCompagno* Connessione, std::uint32_t Finestra, const TParamAnagraficaCompagno& Param);
bool ApriFormCredenziali(TConnessioneCompagno* Connessione, std::uint32_t Finestra, const TParamCredenzialiCompagno& Param);
bool ApriFormImportazioneDaTelematico(TConnessioneCompagno* Connessione, std::uint32_t Finestra, const QString& Path);

// The whole request: the command, the wait, the reply into the parameter.
// False with no connection, when the companion cannot be reached, on any
// failure told above and when the companion goes away meanwhile (it is
// reached again, under "Riavvio di FenlorUI in corso...").
bool ApriPonteAnagrafica(TParamAnagraficaCompagno& Param);      // the subject's IdAnagrafica
bool ApriPonteCredenziali(TParamCredenzialiCompagno& Param);    // CodCliente, or Esito for the XBRL accounts
bool ApriPonteImportazioneDaTelematico(TParamImportazioneCompagno& Param);  // Path

// The folder chosen in the companion's import form; empty when none.
QString GetPathImportazioneDaTelematico();
