#include "masks/widgets/strumentitabelle.h"

#include "framework/messages.h"
#include "masks/widgets/strumentiforms.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

namespace {

// Each tool's window, made for one use and shown modally; its errors are
// reported under the opener's name.
template <class F>
void apri(const char* nome, F crea)
{
    try {
        auto f = crea();
        if (const auto& runner = EsecuzioneStrumentiTabelle())
            runner(*f);
        else if (qrv::DialogService::instance().mode() == qrv::DialogMode::Interactive)
            f->exec();
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QString::fromLatin1(nome));
    }
}

} // namespace

void RenameDichForm()
{
    apri("RenameDichForm", [] { return std::make_unique<TRenameDichForm>(false); });
}

void CloneDichForm()
{
    apri("CloneDichForm", [] { return std::make_unique<TRenameDichForm>(true); });
}

void DeleteCodFiscForm()
{
    apri("DeleteCodFiscForm", [] { return std::make_unique<TDeleteCodFiscForm>(); });
}

void ControlloElementi(bool Conferma)
{
    // From the common menu the check is asked for first: it is a tool for support.
    if (Conferma && ViewQueryMessaggio(QStringLiteral("Operazione da effettuare solo su precisa indicazione del servizio clienti."),
                                       QStringLiteral("Controllo elementi"), mtInformation, {mbOK, mbCancel}, mbCancel,
                                       {}) != mrOk)
        return;
    apri("ControlloElementi", [] {
        auto f = std::make_unique<TCtrlElemForm>();
        f->BuildListView();
        return f;
    });
}

void CancellaElementi()
{
    apri("CancellaElementi", [] { return std::make_unique<TDeleteElemForm>(); });
}

void ApriCercaTestoForm()
{
    apri("ApriCercaTestoForm", [] { return std::make_unique<TCercaTestoForm>(); });
}

void ApriServerInfoForm()
{
    apri("ApriServerInfoForm", [] { return std::make_unique<TServerInfoForm>(); });
}
