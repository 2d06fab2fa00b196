// Until the framework's messages land: the messages interface over the
// dialog service, enough for the database tests to see every message,
// question and report as a dialog.
#include <exception>

#include "framework/messages.h"
#include "platform/dialogs.h"

using namespace qrv;

namespace {

DialogIcon icona(TMsgDlgType t)
{
    return DialogIcon(int(t));
}

int mostra(const QStringList& righe, const QString& caption, TMsgDlgType tipo, const TMsgDlgButtons& bottoni,
           TMsgDlgBtn def, DialogKind kind)
{
    static const int results[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll, 0, 0};
    DialogRequest r;
    r.kind = kind;
    r.icon = icona(tipo);
    r.caption = caption;
    r.text = righe.join('\n');
    for (auto b : bottoni)
        r.buttons.push_back({QString(), results[b]});
    r.defaultResult = kind == DialogKind::Message ? 1 : results[def];
    return DialogService::instance().show(r).result;
}

} // namespace

bool ViewMessaggio(const QStringList& Righe, const QString& Caption, TMsgDlgType Tipo, bool, const QString&, const QString&)
{
    mostra(Righe, Caption, Tipo, {mbOK}, mbOK, DialogKind::Message);
    return false;
}

bool ViewMessaggioTesto(const QString& Testo, const QString& Caption, TMsgDlgType Tipo, bool, const QString&, const QString&)
{
    mostra({Testo}, Caption, Tipo, {mbOK}, mbOK, DialogKind::Message);
    return false;
}

int ViewQueryMessaggio(const QString& Testo, const QString& Caption, TMsgDlgType Tipo, const TMsgDlgButtons& Bottoni,
                       TMsgDlgBtn Default, const QStringList&, const QString&)
{
    return mostra({Testo}, Caption, Tipo, Bottoni, Default, DialogKind::Question);
}

int ViewQueryMessaggioTesto(const QString& Testo, const QString& Caption, TMsgDlgType Tipo, const TMsgDlgButtons& Bottoni,
                            TMsgDlgBtn Default, const QString&)
{
    return mostra({Testo}, Caption, Tipo, Bottoni, Default, DialogKind::Question);
}

int ViewQueryMessaggioRigheCaption(const QStringList& Righe, const QString& Caption, TMsgDlgType Tipo,
                                   const TMsgDlgButtons& Bottoni, TMsgDlgBtn Default, const QStringList&, const QString&)
{
    return mostra(Righe, Caption, Tipo, Bottoni, Default, DialogKind::Question);
}

int ViewQueryMessaggioRighe(const QStringList& Righe, const QString& Caption, TMsgDlgType Tipo, const TMsgDlgButtons& Bottoni,
                            TMsgDlgBtn Default, const QString&)
{
    return mostra(Righe, Caption, Tipo, Bottoni, Default, DialogKind::Question);
}

void RaiseEccezione(const QString& Messaggio, const QString& Funzione)
{
    throw EEccezione(QStringLiteral("Eccezione generata dalla funzione: ") + Funzione + QStringLiteral("\r\n") + Messaggio);
}

void RaiseEccezioneRighe(const QStringList& Righe, const QString& Funzione)
{
    RaiseEccezione(Righe.join(QStringLiteral("\r\n")), Funzione);
}

void RaiseErroreSistema(int Codice, const QString& Testo, const QString& Funzione)
{
    throw EErroreSistema(Codice, Funzione + QStringLiteral(": ") + Testo);
}

void RaiseErroreSistemaRighe(int Codice, const QStringList& Righe, const QString& Funzione)
{
    RaiseErroreSistema(Codice, Righe.join(QStringLiteral("\r\n")), Funzione);
}

void SegnalaErrore(int Modo, const QStringList& Righe, const QString& Funzione)
{
    if (Modo == 1)
        ViewMessaggio(QStringList{Funzione} + Righe, QString(), mtError);
    else if (Modo >= 2)
        RaiseEccezioneRighe(Righe, Funzione);
}

void TerminaApplicazione(bool Chiedi, const QString& Messaggio)
{
    if (Chiedi && ViewQueryMessaggioTesto(Messaggio, QString(), mtConfirmation, {mbYes, mbNo}, mbNo) != mrYes)
        return;
    throw EAbort();
}

QString GetMessaggioEccezione()
{
    try {
        throw;
    } catch (const EEccezione& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Eccezione sconosciuta");
    }
}

void GestisciEccezioneRighe(const QString& Funzione, const QStringList& Righe)
{
    try {
        throw;
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    const QString msg = GetMessaggioEccezione();
    mostra(QStringList{QStringLiteral("Funzione: ") + Funzione, msg} + Righe, QString(), mtError, {mbOK}, mbOK,
           DialogKind::Message);
}

void GestisciEccezione(const QString& Funzione, const QString& Messaggio)
{
    GestisciEccezioneRighe(Funzione, Messaggio.isEmpty() ? QStringList() : QStringList{Messaggio});
}
