#include "mainwindow/schedaanagrafica.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/sqlbuilders.h"
#include "framework/globals.h"
#include "framework/mainform.h"
#include "framework/messages.h"
#include "mainwindow/codicefiscaleform.h"
#include "mainwindow/finestraprincipale.h"
#include "masks/core/controllocodicefiscale.h"
#include "platform/dialogs.h"

namespace {

struct TVoceScheda {
    const char* colonna;
    const char* etichetta;
};

QGroupBox* gruppo(TFormViewAnagrafica* f, const QString& titolo, std::initializer_list<TVoceScheda> voci)
{
    auto* g = new QGroupBox(titolo, f);
    auto* l = new QFormLayout(g);
    for (const TVoceScheda& v : voci) {
        auto* e = new QLineEdit(g);
        // Typed text is never saved: the edits only show.
        e->setReadOnly(true);
        l->addRow(QString::fromUtf8(v.etichetta), e);
        f->Edit.insert(QString::fromLatin1(v.colonna), e);
    }
    return g;
}

// Asks the main window to open the registry mask on the code (event 95).
void modificaAnagrafica(const QString& Codice)
{
    PrgConf.Temp.CFModificaAU = Codice;
    if (MainForm)
        MainForm->Messaggio(WM_MAIN_MODIFICA_AU, 0, 0);
}

} // namespace

TFormViewAnagrafica::TFormViewAnagrafica(const QString& CodiceFiscale, QWidget* parent)
    : QDialog(parent), CurrCodFisc(CodiceFiscale)
{
    setWindowTitle(QStringLiteral("Scheda anagrafica"));
    auto* l = new QVBoxLayout(this);
    GroupBoxInfoGen = gruppo(this, QStringLiteral("  Informazioni generali"),
                             {{"key1", "Codice fiscale:"},
                              {"part_iva", "Partita I.v.a.:"},
                              {"cogn_rag_s", "Cognome/Denominazione:"},
                              {"nome", "Nome:"},
                              {"datanascit", "Data di nascita:"},
                              {"luogonasci", "Luogo di nascita:"},
                              {"prov_nasci", "Provincia di nascita:"},
                              {"sesso", "Sesso:"},
                              {"telefono", "Telefono:"},
                              {"fax", "Fax:"},
                              {"email", "E-mail:"}});
    GroupBoxResidenza = gruppo(this, QStringLiteral("  Residenza "),
                               {{"codcom", "Codice comune:"},
                                {"cap_r", "C.a.p.:"},
                                {"comune_r", "Comune:"},
                                {"prov_r", "Provincia:"},
                                {"ind_r", "Indirizzo:"}});
    GroupBoxAttivita = gruppo(this, QStringLiteral("  Luogo attività "),
                              {{"cap_la", "C.a.p.:"}, {"comune_la", "Comune:"}, {"prov_la", "Provincia:"}, {"ind_la", "Indirizzo:"}});
    GroupBoxLegale = gruppo(this, QStringLiteral("  Sede legale"),
                            {{"cap_sl", "C.a.p.:"}, {"comune_sl", "Comune:"}, {"prov_sl", "Provincia:"}, {"ind_sl", "Indirizzo:"}});
    GroupBoxFiscale = gruppo(this, QStringLiteral("  Domicilio fiscale "),
                             {{"cap_df", "C.a.p.:"}, {"comune_df", "Comune:"}, {"prov_df", "Provincia:"}, {"ind_df", "Indirizzo:"}});
    for (QGroupBox* g : {GroupBoxInfoGen, GroupBoxResidenza, GroupBoxAttivita, GroupBoxLegale, GroupBoxFiscale})
        l->addWidget(g);
    auto* b = new QHBoxLayout;
    ButtonModifica = new QPushButton(QStringLiteral("Modifica"), this);
    ButtonEsci = new QPushButton(QStringLiteral("Esci"), this);
    b->addStretch();
    b->addWidget(ButtonModifica);
    b->addWidget(ButtonEsci);
    l->addLayout(b);
    connect(ButtonModifica, &QPushButton::clicked, this, [this] { ButtonModificaClick(); });
    connect(ButtonEsci, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormViewAnagrafica::LoadDati()
{
    TUniQuery* q = nullptr;
    bool ok = false;
    try {
        const QString tabella = GetNomeTabellaRes(0, 0);
        if (tabella.isEmpty())
            return true;
        q = EseguiQuery(SQLSelect({QStringLiteral("*")}) + SQLFrom(tabella) +
                            SQLWhere(SQLCondizione(QStringLiteral("key1"), 0, CurrCodFisc)),
                        false, QString(), true);
        if (!q)
            return false;
        if (!q->IsEmpty()) {
            q->First();
            for (auto it = Edit.begin(); it != Edit.end(); ++it)
                it.value()->setText(GetValoreCampo(q, it.key(), QString()).toString());
            const bool persona = !GetValoreCampo(q, QStringLiteral("nome"), QString()).toString().trimmed().isEmpty();
            GroupBoxLegale->setVisible(!persona);
            GroupBoxFiscale->setVisible(!persona);
            GroupBoxResidenza->setVisible(persona);
            GroupBoxAttivita->setVisible(persona);
            ok = true;
        } else if (ViewQueryMessaggioTesto(QStringLiteral("Scheda anagrafica non trovata...la vuoi creare?"), QString(),
                                           mtConfirmation, {mbYes, mbNo}, mbYes) == mrYes) {
            modificaAnagrafica(CurrCodFisc);
        }
        adjustSize();
    } catch (const qrv::EAbort&) {
        if (q)
            ChiudiQuery(q);
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("LoadDati"), {QStringLiteral("Codice fiscale: ") + CurrCodFisc});
        ok = false;
    }
    if (q)
        ChiudiQuery(q);
    return ok;
}

void TFormViewAnagrafica::ButtonModificaClick()
{
    // The registry mask opens once the card has closed.
    const QString codice = CurrCodFisc;
    reject();
    PrgConf.Temp.CFModificaAU = codice;
    if (MainForm)
        QMetaObject::invokeMethod(MainForm, [] {
            if (MainForm)
                MainForm->Messaggio(WM_MAIN_MODIFICA_AU, 0, 0);
        }, Qt::QueuedConnection);
}

void ViewAUFormByCF(const QString& CodiceFiscale, bool Modifica)
{
    const QString codice = CodiceFiscale.trimmed();
    if (codice.isEmpty())
        return;
    try {
        if (!ControllaCodiceFiscale(codice, QString(), QString(), true) &&
            ViewQueryMessaggioRighe({QStringLiteral("Codice fiscale/partita iva errata"), QStringLiteral("Vuoi continuare?")},
                                    QString(), mtConfirmation, {mbYes, mbNo}, mbYes) != mrYes)
            return;
        TFormViewAnagrafica f(codice);
        if (!f.LoadDati())
            return;
        f.ButtonModifica->setVisible(Modifica);
        MostraDialogoAnagrafica(f);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ViewAUFormByCF"), {QStringLiteral("Codice fiscale: ") + codice});
    }
}
