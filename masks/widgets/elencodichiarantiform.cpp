#include "masks/widgets/elencodichiarantiform.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "database/systables_impostazioni.h"
#include "database/systables_trace.h"
#include "framework/files.h"
#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

TElencoDichiarantiForm::TElencoDichiarantiForm(const QString& Caption, const QString& Intestazione,
                                               const QStringList& Colonne, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(Caption);
    auto* l = new QVBoxLayout(this);
    barra_ = new QHBoxLayout;
    l->addLayout(barra_);
    QHBoxLayout* selezione = Gruppo(QStringLiteral("Selezione"));
    ButtonSelTutti = Pulsante(selezione, QStringLiteral("Seleziona tutti"));
    ButtonDeselTutti = Pulsante(selezione, QStringLiteral("Deseleziona tutti"));
    LabelHeaderSelezione = new QLabel(Intestazione, this);
    LabelPercorso = new QLabel(QStringLiteral("Percorso: "), this);
    l->addWidget(LabelHeaderSelezione);
    l->addWidget(LabelPercorso);
    cxTreeList1 = new QTreeWidget(this);
    cxTreeList1->setHeaderLabels(Colonne);
    cxTreeList1->setRootIsDecorated(false);
    cxTreeList1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    l->addWidget(cxTreeList1);
    auto* stato = new QHBoxLayout;
    Pannello0 = new QLabel(QStringLiteral("Totale:"), this);
    Pannello1 = new QLabel(QStringLiteral("Selezionati:"), this);
    Pannello2 = new QLabel(this);
    Pannello3 = new QLabel(this);
    cxProgressBar1 = new QProgressBar(this);
    cxProgressBar1->setTextVisible(false);
    Pannello0->setMinimumWidth(100);
    Pannello1->setMinimumWidth(100);
    Pannello2->setMinimumWidth(220);
    Pannello3->setMinimumWidth(300);
    for (QWidget* w : {static_cast<QWidget*>(Pannello0), static_cast<QWidget*>(Pannello1), static_cast<QWidget*>(Pannello2),
                       static_cast<QWidget*>(Pannello3), static_cast<QWidget*>(cxProgressBar1)})
        stato->addWidget(w);
    l->addLayout(stato);
    MostraAvanzamento(false);
    resize(760, 520);
    connect(cxTreeList1, &QTreeWidget::itemChanged, this, [this] { RicontaSelezione(); });
    connect(ButtonSelTutti, &QPushButton::clicked, this, [this] { SelDeselTutti(true); });
    connect(ButtonDeselTutti, &QPushButton::clicked, this, [this] { SelDeselTutti(false); });
}

QHBoxLayout* TElencoDichiarantiForm::Gruppo(const QString& Caption)
{
    auto* g = new QGroupBox(Caption, this);
    auto* l = new QHBoxLayout(g);
    barra_->addWidget(g);
    return l;
}

QPushButton* TElencoDichiarantiForm::Pulsante(QHBoxLayout* Gruppo, const QString& Caption)
{
    auto* b = new QPushButton(Caption, this);
    Gruppo->addWidget(b);
    return b;
}

QTreeWidgetItem* TElencoDichiarantiForm::AggiungiRiga(const QStringList& Testi)
{
    QSignalBlocker blocco(cxTreeList1);
    auto* item = new QTreeWidgetItem(cxTreeList1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    for (int i = 0; i < Testi.size(); ++i)
        item->setText(i + 1, Testi[i]);
    return item;
}

int TElencoDichiarantiForm::Selezionati() const
{
    int n = 0;
    for (int i = 0; i < cxTreeList1->topLevelItemCount(); ++i)
        if (cxTreeList1->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++n;
    return n;
}

void TElencoDichiarantiForm::RicontaSelezione()
{
    const int n = Selezionati();
    if (ButtonAzione && !InCorso)
        ButtonAzione->setEnabled(n > 0);
    Pannello1->setText(QStringLiteral("Selezionati: %1").arg(n));
}

void TElencoDichiarantiForm::SelDeselTutti(bool Valore)
{
    if (cxTreeList1->topLevelItemCount() == 0)
        return;
    {
        QSignalBlocker blocco(cxTreeList1);
        for (int i = 0; i < cxTreeList1->topLevelItemCount(); ++i)
            cxTreeList1->topLevelItem(i)->setCheckState(0, Valore ? Qt::Checked : Qt::Unchecked);
    }
    RicontaSelezione();
}

void TElencoDichiarantiForm::ImpostaPercorso(const QString& Cartella)
{
    LabelPercorso->setText(QStringLiteral("Percorso: ") + Cartella);
}

void TElencoDichiarantiForm::MostraAvanzamento(bool Mostra)
{
    Pannello2->setVisible(Mostra);
    Pannello3->setVisible(Mostra);
    cxProgressBar1->setVisible(Mostra);
}

void TElencoDichiarantiForm::ChiediInterruzione()
{
    const int r = ViewQueryMessaggio(QStringLiteral("Ripredere l'esecuzione?"), QString(), mtWarning, {mbYes, mbNo},
                                     mbYes, {QStringLiteral("Riprendi"), QStringLiteral("Fine")});
    if (r == mrNo)
        InterrompiOperazione = true;
}

std::function<int(QDialog&)>& EsecuzioneFormElenco()
{
    static std::function<int(QDialog&)> f;
    return f;
}

int EseguiFormElenco(QDialog& Form)
{
    if (const auto& runner = EsecuzioneFormElenco())
        return runner(Form);
    if (qrv::DialogService::instance().mode() == qrv::DialogMode::Interactive)
        return Form.exec();
    return QDialog::Rejected;
}

void TElencoDichiarantiForm::AvviaNellaCartella(const QString& PrefissoTrace, const std::function<void()>& Lavoro)
{
    if (InCorso) {
        ChiediInterruzione();
        return;
    }
    if (PrgConf.Dirs.ImpExpDich.trimmed().isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Percorso non assegnato"));
        return;
    }
    const QString cartella = CartellaConSeparatore(PrgConf.Dirs.ImpExpDich);
    if (!QFileInfo(cartella).isDir()) {
        ViewMessaggioTesto(QStringLiteral("Percorso non trovato"));
        return;
    }
    PrgConf.Dirs.ImpExpDich = cartella;
    Lavoro();
    SalvaImpostazioni();
    ScriviTraceLog(PrefissoTrace + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")),
                   PrgConf.AppInfo.Sigla + QLatin1Char('_') + PrgConf.AppInfo.UserName + QLatin1Char('_')
                       + PrgConf.AppInfo.NomeComputer);
}

bool TElencoDichiarantiForm::ScegliPercorso(const QString& Titolo)
{
    QString scelta = GetSelDirectory(PrgConf.Dirs.ImpExpDich, Titolo);
    if (scelta.isEmpty())
        return false;
    scelta = CartellaConSeparatore(scelta);
    if (!QFileInfo(scelta).isDir()) {
        ViewMessaggio({QStringLiteral("Percorso non trovato"), scelta}, QString(), mtError);
        return false;
    }
    PrgConf.Dirs.ImpExpDich = scelta;
    ImpostaPercorso(scelta);
    return true;
}

void TElencoDichiarantiForm::IniziaLavoro(const QList<QWidget*>& Bloccati)
{
    InCorso = true;
    bloccati_ = Bloccati;
    testoAzione_ = ButtonAzione->text();
    ButtonAzione->setText(QStringLiteral("Interrompi"));
    for (QWidget* w : bloccati_)
        w->setEnabled(false);
    cxProgressBar1->setValue(0);
    Pannello2->clear();
    Pannello3->clear();
    MostraAvanzamento(true);
}

void TElencoDichiarantiForm::FineLavoro(bool Avvisa)
{
    const bool interrotta = InterrompiOperazione;
    InCorso = false;
    InterrompiOperazione = false;
    MostraAvanzamento(false);
    for (QWidget* w : bloccati_)
        w->setEnabled(true);
    ButtonAzione->setText(testoAzione_);
    RicontaSelezione();
    if (Avvisa)
        ViewMessaggioTesto(interrotta ? QStringLiteral("Operazione interrotta") : QStringLiteral("Operazione completata"));
}

bool ApriFormElencoProtetto(const QString& Funzione, const std::function<void()>& Apri)
{
    try {
        Apri();
        return true;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(Funzione, {});
        return false;
    }
}
