/*
 * Carries a request to the companion program and brings its answer back into the caller's
 * parameter. Each ApriPonte function puts a copy of the parameter in a TPonteCompagno and runs it:
 * the connection is started, the matching ApriForm function sends one command, the wait lasts
 * until the form closes, then the reply is read, checked and stored in the copy. The caller's
 * parameter is replaced only when all of that succeeds. Exceptions are caught both around the
 * sending and around the whole bridge.
 */
#include "framework/pontecompagno.h"

#include <QCoreApplication>

#include "framework/connessionecompagno.h"
#include "framework/messages.h"
#include "framework/waitform.h"
#include "platform/errors.h"

namespace {

// A new form needs its case in invia, chiusura and prendi: past their switches they send nothing,
// give the import form's name and store nothing.
enum class TFormCompagno { Anagrafica, Credenziali, ImportazioneDaTelematico };

// The number of the next bridge: the companion names it back in no reply,
// it tells one request from another in its logs.
std::uint32_t ProssimaFinestraCompagno()
{
    static std::uint32_t n = 0;
    return ++n;
}

void MostraRigheCompagno(QStringList Righe)
{
    // Empty lines are dropped first, so callers may pass an empty function name or an empty text
    // and no blank row shows.
    Righe.removeAll(QString());
    ViewMessaggio(Righe, QString(), mtInformation);
}

// With no connection, or when Invia fails, the result is false with no message from here; a
// nonzero transport result is shown under Funzione. Risultato is 0 when the header is built and is
// judged only after Invia, so both must use the same h.
bool InviaComandoCompagno(TConnessioneCompagno* C, std::uint32_t Finestra, const TComandoCompagno& Comando,
                          const QString& Funzione)
{
    if (!C)
        return false;
    TIntestazioneCompagno h = CreaIntestazioneCompagno(C->IdConnessione(), Finestra);
    if (!C->Invia(h, Comando))
        return false;
    return ControllaRisultatoCompagno(h.Risultato, Funzione);
}

// One request in progress. Tipo tells which of the three parameters counts; the other two stay at
// their defaults. The ApriPonte functions fill it by position, so the order of the fields must
// match their braces.
struct TPonteCompagno {
    TFormCompagno Tipo;
    TParamAnagraficaCompagno Anag;
    TParamCredenzialiCompagno Cred;
    TParamImportazioneCompagno Telem;

    bool invia(TConnessioneCompagno* C, std::uint32_t Finestra) const
    {
        switch (Tipo) {
        case TFormCompagno::Anagrafica: return ApriFormAnagrafica(C, Finestra, Anag);
        case TFormCompagno::Credenziali: return ApriFormCredenziali(C, Finestra, Cred);
        case TFormCompagno::ImportazioneDaTelematico: return ApriFormImportazioneDaTelematico(C, Finestra, Telem.Path);
        }
        return false;
    }

    // Names the closing stage in messages, so that a failure there reads differently from one on
    // opening, which the ApriForm functions report under their own names.
    QString chiusura() const
    {
        switch (Tipo) {
        case TFormCompagno::Anagrafica: return QStringLiteral("ChiudiAnagrafica");
        case TFormCompagno::Credenziali: return QStringLiteral("ChiudiCredenziali");
        case TFormCompagno::ImportazioneDaTelematico: break;
        }
        return QStringLiteral("ChiudiImportazioneDaTelematico");
    }

    void prendi(const TRispostaCompagno& R)
    {
        switch (Tipo) {
        case TFormCompagno::Anagrafica: {
            bool ok = false;
            const int id = R.ValoreStr.trimmed().toInt(&ok);
            // A text that is no number counts as 0 and the bridge still succeeds: " 42 " gives 42,
            // while "abc" or an empty reply gives 0.
            Anag.IdAnagrafica = ok ? id : 0;
            break;
        }
        case TFormCompagno::Credenziali:
            // The same reply text has two destinations: the XBRL selection takes it as Esito, the
            // other selections as CodCliente.
            if (Cred.Selezione == scdcCredenziali_Conto_Bilancio_XBRL)
                Cred.Esito = R.ValoreStr;
            else
                Cred.CodCliente = R.ValoreStr;
            break;
        case TFormCompagno::ImportazioneDaTelematico:
            Telem.Path = R.ValoreStr;
            break;
        }
    }

    // The bridge for one command: true when the companion answered well.
    bool esegui()
    {
        TConnessioneCompagno* c = ConnessioneCompagno();
        if (!c || !c->Avvia(0))
            return false;
        QCoreApplication::processEvents();
        if (!invia(c, ProssimaFinestraCompagno()))
            return false;
        std::uint32_t codice = 0;
        switch (c->AttendiRisposta(codice)) {
        case TConnessioneCompagno::TAttesa::Chiusa: {
            // The companion went away while its form was open: it is
            // reached again for the next request, and this one is cancelled.
            TWaitForm* w = CreateWaitForm(QStringLiteral("Riavvio di FenlorUI in corso..."));
            c->Avvia(0);
            FreeWaitForm(w);
            return false;
        }
        case TConnessioneCompagno::TAttesa::NonValida:
            MostraRigheCompagno({QStringLiteral("Funzione: ") + chiusura(), TestoRisultatoCompagno(30)});
            return false;
        case TConnessioneCompagno::TAttesa::Risposta:
            break;
        }
        // The announcement's code is judged before the reply is read: any nonzero code shows its
        // message and ends the bridge.
        if (codice != 0 && !ControllaRisultatoCompagno(codice, chiusura()))
            return false;
        TRispostaCompagno r;
        // With an empty function name the message has just the Esito and Valore lines.
        if (!c->Leggi(r) || !ControllaEsitoCompagno(r, QString()))
            return false;
        prendi(r);
        return true;
    }
};

// EAbort ends the bridge as a quiet cancellation; other exceptions are reported under Routine.
// Both give false, so the ApriPonte functions leave the caller's parameter as it was.
bool EseguiPonteCompagno(TPonteCompagno& P, const QString& Routine)
{
    try {
        return P.esegui();
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        GestisciEccezione(Routine);
    }
    return false;
}

} // namespace

QString TestoRisultatoCompagno(std::uint32_t Codice)
{
    switch (Codice) {
    case 0: return QString();
    case 10: return QStringLiteral("(FNL_UI_RST) Errore non gestito durante l’esecuzione del comando");
    case 20: return QStringLiteral("(FNL_UI_RST) Comando LParam non gestito");
    case 21: return QStringLiteral("(FNL_UI_RST) Versione FenlorMessage obsoleta");
    case 22: return QStringLiteral("(FNL_UI_RST) Versione FenlorMessage più recente");
    case 30: return QStringLiteral("(FNL_UI_RST) Lettura dell’oggetto FenlorMessage non riuscita");
    case 31: return QStringLiteral("(FNL_UI_RST) Scrittura dell’oggetto FenlorMessage non riuscita");
    default: return QStringLiteral("Fenlor UI result: Errore sconosciuto");
    }
}

QString TestoEsitoCompagno(std::int32_t Esito)
{
    switch (Esito) {
    case 10: return QStringLiteral("(FNL_UI_ESITO) Errore non gestito durante l’esecuzione del comando");
    case 20: return QStringLiteral("(FNL_UI_ESITO) Comando FenlorMessage non gestito");
    case 21: return QStringLiteral("(FNL_UI_ESITO) Versione obsoleta del comando chiamante");
    case 22: return QStringLiteral("(FNL_UI_ESITO) Versione più recente del comando chiamante");
    case 30: return QStringLiteral("(FNL_UI_ESITO) Parametri FenlorMessage non validi");
    case 40: return QStringLiteral("(FNL_UI_ESITO) Lettura del file di input non riuscita");
    case 41: return QStringLiteral("(FNL_UI_ESITO) Struttura del file di input non compatibile");
    case 50: return QStringLiteral("(FNL_UI_ESITO) Scrittura del file di output non riuscita");
    default: return QString();
    }
}

bool ControllaRisultatoCompagno(std::uint32_t Codice, const QString& Funzione)
{
    if (Codice == 0)
        return true;
    MostraRigheCompagno({Funzione, TestoRisultatoCompagno(Codice)});
    return false;
}

bool ControllaEsitoCompagno(const TRispostaCompagno& R, const QString& Funzione)
{
    if (R.Esito == 0)
        return true;
    MostraRigheCompagno({Funzione, QStringLiteral("Esito: ") + TestoEsitoCompagno(R.Esito),
                         QStringLiteral("Valore: ") + R.ValoreStr});
    return false;
}

bool ApriFormAnagrafica(TConnessioneCompagno* C, std::uint32_t Finestra, const TParamAnagraficaCompagno& P)
{
    // Declared outside the try so that the exception report can show what had been composed.
    QString valore;
    try {
        if (P.IdAnagrafica == 0 && !P.CodiceFiscale.isEmpty())
            valore = QStringLiteral("#TPER=") + P.TipoPersona + QStringLiteral("#TCF=") + P.TipoCodiceFiscale +
                     QStringLiteral("#CF=") + P.CodiceFiscale;
        return InviaComandoCompagno(C, Finestra, CreaComandoCompagno(cmdCompagnoApriFormAnagrafica, P.IdAnagrafica, valore),
                                    QStringLiteral("Funzione: ApriFormAnagrafica"));
    } catch (const qrv::EAbort&) {
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ApriFormAnagrafica"),
                               {QStringLiteral("IdAnagrafica: ") + QString::number(P.IdAnagrafica),
                                QStringLiteral("Valore str: ") + valore});
    }
    return false;
}

bool ApriFormCredenziali(TConnessioneCompagno* C, std::uint32_t Finestra, const TParamCredenzialiCompagno& P)
{
    try {
        std::int32_t valore = 0;
        // The selection is translated into the number the command carries, e.g.
        // scdcCredenziali_Conto_Telemaco travels as 210. A value outside the four is told to the
        // user and nothing is sent.
        switch (P.Selezione) {
        case scdcCredenziali: valore = 100; break;
        case scdcCredenziali_Conto: valore = 200; break;
        case scdcCredenziali_Conto_Telemaco: valore = 210; break;
        case scdcCredenziali_Conto_Bilancio_XBRL: valore = 220; break;
        default:
            MostraRigheCompagno({QStringLiteral("Funzione: ApriFormCredenziali"),
                                 QStringLiteral("Parametro credenziali non valido")});
            return false;
        }
        const QString testo = P.Selezione == scdcCredenziali_Conto_Bilancio_XBRL ? P.Identificativo : P.Caption;
        return InviaComandoCompagno(C, Finestra, CreaComandoCompagno(cmdCompagnoApriFormSelezioneCredenziali, valore, testo),
                                    QStringLiteral("Funzione: ApriFormCredenziali"));
    } catch (const qrv::EAbort&) {
    } catch (...) {
        GestisciEccezione(QStringLiteral("ApriFormApriFormCredenziali"));
    }
    return false;
}

bool ApriFormImportazioneDaTelematico(TConnessioneCompagno* C, std::uint32_t Finestra, const QString&)
{
    try {
        // The command carries no path: the folder comes only with the reply, through prendi.
        return InviaComandoCompagno(C, Finestra, CreaComandoCompagno(cmdCompagnoApriFormImportazioneDaTelematico, 0, QString()),
                                    QStringLiteral("Funzione: ApriFormImportazioneDaTelematico"));
    } catch (const qrv::EAbort&) {
    } catch (...) {
        GestisciEccezione(QStringLiteral("ApriFormImportazioneDaTelematico"));
    }
    return false;
}

// Works on a copy: after a cancel or a failure Param is untouched. On success it is assigned
// whole, though only IdAnagrafica can differ.
bool ApriPonteAnagrafica(TParamAnagraficaCompagno& Param)
{
    TPonteCompagno p{TFormCompagno::Anagrafica, Param, {}, {}};
    const bool ok = EseguiPonteCompagno(p, QStringLiteral("ApriPonteAnagrafica"));
    if (ok)
        Param = p.Anag;
    return ok;
}

bool ApriPonteCredenziali(TParamCredenzialiCompagno& Param)
{
    TPonteCompagno p{TFormCompagno::Credenziali, {}, Param, {}};
    const bool ok = EseguiPonteCompagno(p, QStringLiteral("ApriPonteCredenziali"));
    if (ok)
        Param = p.Cred;
    return ok;
}

bool ApriPonteImportazioneDaTelematico(TParamImportazioneCompagno& Param)
{
    TPonteCompagno p{TFormCompagno::ImportazioneDaTelematico, {}, {}, Param};
    const bool ok = EseguiPonteCompagno(p, QStringLiteral("ApriPonteImportazioneDaTelematico"));
    if (ok)
        Param = p.Telem;
    return ok;
}

// Empty covers a failed bridge and a reply with an empty text alike, so the caller cannot tell
// them apart here.
QString GetPathImportazioneDaTelematico()
{
    TParamImportazioneCompagno p;
    return ApriPonteImportazioneDaTelematico(p) ? p.Path : QString();
}
