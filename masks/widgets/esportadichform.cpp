#include "masks/widgets/esportadichform.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/esportazionedichiaranti.h"
#include "database/resinfo.h"
#include "database/systables_impostazioni.h"
#include "database/systables_trace.h"
#include "framework/files.h"
#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/widgets/msgmemoform.h"
#include "platform/errors.h"

TEsportaDichForm::TEsportaDichForm(QWidget* parent)
    : TElencoDichiarantiForm(QStringLiteral("Esportazione dichiaranti"), QStringLiteral("Elenco anagrafiche"),
                             {QStringLiteral("Esporta"), QStringLiteral("Codice fiscale"),
                              QStringLiteral("Cognome/Denominazione"), QStringLiteral("Nome")},
                             parent)
{
    ButtonSelPath = Pulsante(Gruppo(QStringLiteral("Impostazioni")), QStringLiteral("Seleziona percorso"));
    ButtonEsporta = Pulsante(Gruppo(QStringLiteral("Azioni")), QStringLiteral("Esporta"));
    ButtonAzione = ButtonEsporta;
    ButtonEsporta->setEnabled(false);
    cxTreeList1->setToolTip(QStringLiteral("Lista dichiaranti"));
    ImpostaPercorso(PrgConf.Dirs.ImpExpDich);
    connect(ButtonSelPath, &QPushButton::clicked, this, [this] { ButtonSelPathClick(); });
    connect(ButtonEsporta, &QPushButton::clicked, this, [this] { ButtonEsportaClick(); });
}

void TEsportaDichForm::LoadDichiaranti()
{
    cxTreeList1->clear();
    cxProgressBar1->setValue(0);
    Pannello2->clear();
    MostraAvanzamento(true);
    QStringList mancanti;
    TUniQuery* q = nullptr;
    TUniQuery* au = nullptr;
    try {
        const QString t = GetNomeTabellaRes(PrgConf.SelDich.IdRes, 0);
        const QString cognome = PrgConf.CurrDich.NomeCampoCognome;
        const QString nome = PrgConf.CurrDich.NomeCampoNome;
        if (!t.isEmpty() && !cognome.isEmpty()) {
            QString sql = QStringLiteral("select key1,") + cognome;
            if (!nome.isEmpty())
                sql += QLatin1Char(',') + nome;
            q = EseguiQuery(sql + QStringLiteral(" from ") + t + QStringLiteral(" order by ") + cognome, false, QString(), true);
            au = EseguiQuery(QStringLiteral("select key1 from ") + GetNomeTabellaRes(0, 0), false, QString(), true);
        }
        if (q && au) {
            QSet<QString> registro;
            for (au->First(); !au->Eof(); au->Next())
                registro.insert(au->Field(0)->AsString().trimmed().toUpper());
            cxProgressBar1->setMaximum(std::max(0, q->RecordCount() - 1));
            int k = 0;
            for (q->First(); !q->Eof(); q->Next()) {
                ++k;
                const QString cf = q->Field(0)->AsString().trimmed();
                const QString c = q->Field(1)->AsString().trimmed();
                const QString n = nome.isEmpty() ? QString() : q->Field(2)->AsString().trimmed();
                if (k % 50 == 0) {
                    Pannello2->setText(QStringLiteral("Codice fiscale: ") + cf);
                    cxProgressBar1->setValue(k);
                }
                if (registro.contains(cf.toUpper()))
                    AggiungiRiga({cf, c, n});
                else
                    mancanti << cf.leftJustified(18, QLatin1Char(' ')) + QStringLiteral(" (") + c
                                    + (nome.isEmpty() ? QString() : QLatin1Char(' ') + n) + QLatin1Char(')');
            }
        }
        Pannello0->setText(QStringLiteral("Totale: %1").arg(cxTreeList1->topLevelItemCount()));
    } catch (const qrv::EAbort&) {
        if (q)
            ChiudiQuery(q);
        if (au)
            ChiudiQuery(au);
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("LoadDichiaranti"));
    }
    if (q)
        ChiudiQuery(q);
    if (au)
        ChiudiQuery(au);
    MostraAvanzamento(false);
    RicontaSelezione();
    if (!mancanti.isEmpty()) {
        mancanti.prepend(QString());
        mancanti.prepend(QStringLiteral("I seguenti codici fiscali non saranno elaborati in quanto non presenti in ANAGRAFICA UNICA"));
        ViewMsgMemoFormLista(&mancanti, QStringLiteral("Attenzione"));
    }
}

void TEsportaDichForm::ButtonSelPathClick()
{
    ScegliPercorso(QStringLiteral("Selezione percorso di Esportazione dichiarante"));
}

void TEsportaDichForm::ButtonEsportaClick()
{
    AvviaNellaCartella(QStringLiteral("EsportaDich_"), [this] { esporta(); });
}

void TEsportaDichForm::esporta()
{
    const QString cartella = PrgConf.Dirs.ImpExpDich;
    QStringList scelti;
    for (int i = 0; i < cxTreeList1->topLevelItemCount(); ++i)
        if (cxTreeList1->topLevelItem(i)->checkState(0) == Qt::Checked)
            scelti << cxTreeList1->topLevelItem(i)->text(1);
    if (scelti.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Nessun dichiarante selezionato"));
        return;
    }
    IniziaLavoro({ButtonSelTutti, ButtonDeselTutti, ButtonSelPath});
    QApplication::processEvents();
    bool mostra = true;
    try {
        TAvanzamentoEsportazione a;
        a.Tabella = [this](const QString& t, int i, int n) {
            Pannello2->setText(QStringLiteral("Nome tabella:: ") + t);
            cxProgressBar1->setMaximum(n);
            cxProgressBar1->setValue(i);
            QApplication::processEvents();
        };
        a.Interrompi = [this] { return InterrompiOperazione; };
        const TEsitoEsportazione e = EsportaDichiaranti(scelti, cartella, a);
        // A failed table was reported where it failed: no closing message.
        mostra = e.Riuscita || e.Interrotta;
    } catch (const qrv::EAbort&) {
        InCorso = false;
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("Esporta"), {QStringLiteral("Directory destinazione: ") + cartella});
    }
    FineLavoro(mostra);
}

bool ViewEsportaDichForm()
{
    return ApriFormElenco<TEsportaDichForm>(QStringLiteral("Esportazione"));
}
