/*
 * Stands between the pure checks of codicefiscale.h and the user. A check yields a
 * TEsitoControllo, which is either handed back whole or shown through MostraEsitoControllo and
 * reduced to its ok flag. An exception from the builder is reported together with its inputs,
 * while one from a codice fiscale check becomes a failed outcome.
 */
#include "masks/core/controllocodicefiscale.h"

#include "framework/messages.h"

void MostraEsitoControllo(const TEsitoControllo& esito)
{
    // A failure without lines is silent: an empty code in ControllaCodiceFiscaleEstraiDati gives
    // false and no dialog.
    if (!esito.ok && !esito.righe.isEmpty())
        ViewMessaggio(esito.righe, esito.caption, mtError);
}

void CreaCodiceFiscale(const QString& cognome, const QString& nome, const QString& sesso, const QString& dataNascita,
                       const QString& comune, bool parziale, QString& risultato)
{
    // Cleared first, so an exception in the builder leaves an empty result and not the previous
    // code.
    risultato.clear();
    try {
        risultato = CalcolaCodiceFiscale(cognome, nome, sesso, dataNascita, comune, parziale);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaCodiceFiscale"),
                               {QStringLiteral("Cognome: ") + NormalizzaNominativo(cognome),
                                QStringLiteral("Nome: ") + NormalizzaNominativo(nome),
                                QStringLiteral("Sesso: ") + sesso.trimmed().toUpper(),
                                QStringLiteral("Data: ") + dataNascita.trimmed(),
                                QStringLiteral("Codice comune: ") + comune.trimmed().toUpper()});
    }
}

TEsitoControllo EsitoControllaCodiceFiscale(const QString& codice, const QString& cognome, const QString& nome)
{
    try {
        return VerificaCodiceFiscale(codice, cognome, nome);
    } catch (...) {
        return TEsitoControllo::Errore({QStringLiteral("Codice fiscale errato")}, CaptionAttenzione);
    }
}

bool ControllaCodiceFiscale(const QString& codice, const QString& cognome, const QString& nome, bool silenzioso)
{
    const TEsitoControllo esito = EsitoControllaCodiceFiscale(codice, cognome, nome);
    // Silence affects the dialog alone; the result is the same either way.
    if (!silenzioso)
        MostraEsitoControllo(esito);
    return esito.ok;
}

bool ControllaCodiceFiscaleEstraiDati(const QString& codice, const QString& cognome, const QString& nome,
                                      QString& dataNascita, QString& sesso, QString& comune)
{
    TEsitoControllo esito;
    try {
        esito = VerificaCodiceFiscaleEstraiDati(codice, cognome, nome, dataNascita, sesso, comune);
    } catch (...) {
        esito = TEsitoControllo::Errore({QStringLiteral("Verificare il formato del Codice Fiscale")}, CaptionAttenzione);
    }
    MostraEsitoControllo(esito);
    // When false, sesso and comune may already be filled: a wrong surname is found after both are
    // set.
    return esito.ok;
}

bool ControllaPartitaIva(const QString& partitaIva, bool silenzioso)
{
    const TEsitoControllo esito = VerificaPartitaIva(partitaIva);
    if (!silenzioso)
        MostraEsitoControllo(esito);
    return esito.ok;
}
