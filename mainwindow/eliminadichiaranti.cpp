#include "mainwindow/eliminadichiaranti.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "mainwindow/codicefiscaleform.h"
#include "platform/dialogs.h"

namespace {

int percentuale(int totale, int fatti)
{
    return totale > 0 ? fatti * 100 / totale : 0;
}

} // namespace

TEliminaDichiarantiForm::TEliminaDichiarantiForm(TTipoEliminazione Tipo, QWidget* parent) : QDialog(parent), tipo_(Tipo)
{
    const bool registro = Tipo == teAnagrafica;
    const auto& c = PrgConf;
    setWindowTitle(registro ? QStringLiteral("Cancellazione anagrafica unica")
                            : QStringLiteral("Cancellazione ") + c.SelDich.LabelCaption);
    auto* l = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    ButtonSelTutti = new QPushButton(QStringLiteral("Seleziona tutti"), this);
    ButtonDeselTutti = new QPushButton(QStringLiteral("Deseleziona tutti"), this);
    ButtonElimina = new QPushButton(QStringLiteral("Elimina"), this);
    barra->addWidget(ButtonSelTutti);
    barra->addWidget(ButtonDeselTutti);
    barra->addWidget(ButtonElimina);
    barra->addStretch();
    l->addLayout(barra);
    LabelCaption = new QLabel(registro ? QStringLiteral(" Elenco anagrafica unica") : QStringLiteral(" Elenco dichiaranti"), this);
    l->addWidget(LabelCaption);
    cxTreeList1 = new QTreeWidget(this);
    QStringList colonne{QStringLiteral("Elimina")};
    if (registro)
        colonne << QStringLiteral("Codice fiscale") << QStringLiteral("Cognome/Denominazione") << QStringLiteral("Nome");
    else if (!c.CurrDich.NomeCampoNome.isEmpty())
        colonne << c.SelDich.LabelCaption << QStringLiteral("Cognome/Denominazione") << QStringLiteral("Nome");
    else
        colonne << c.SelDich.LabelCaption << QStringLiteral("Denominazione") << QString();
    cxTreeList1->setHeaderLabels(colonne);
    cxTreeList1->setRootIsDecorated(false);
    l->addWidget(cxTreeList1);
    auto* stato = new QHBoxLayout;
    PannelloTotale = new QLabel(QStringLiteral("Totale:"), this);
    PannelloSelezionati = new QLabel(QStringLiteral("Selezionati:"), this);
    PannelloCF = new QLabel(QStringLiteral("CF:"), this);
    cxProgressBar1 = new QProgressBar(this);
    cxProgressBar1->setRange(0, 100);
    cxProgressBar1->setTextVisible(false);
    stato->addWidget(PannelloTotale);
    stato->addWidget(PannelloSelezionati);
    stato->addWidget(PannelloCF);
    stato->addWidget(cxProgressBar1);
    l->addLayout(stato);
    ButtonElimina->setEnabled(false);
    PannelloCF->hide();
    cxProgressBar1->hide();

    connect(cxTreeList1, &QTreeWidget::itemChanged, this, [this] { ricontaSelezione(); });
    connect(ButtonSelTutti, &QPushButton::clicked, this, [this] { SelDeselTutti(true); });
    connect(ButtonDeselTutti, &QPushButton::clicked, this, [this] { SelDeselTutti(false); });
    connect(ButtonElimina, &QPushButton::clicked, this, [this] { EliminaSelezionati(); });
}

QString TEliminaDichiarantiForm::sqlElenco(QString& tabella) const
{
    const auto& c = PrgConf;
    if (tipo_ == teAnagrafica) {
        tabella = GetNomeTabellaRes(0, 0);
        return QStringLiteral("select key1,cogn_rag_s,nome from ") + tabella + QStringLiteral(" order by key1 asc");
    }
    tabella = GetNomeTabellaRes(c.SelDich.IdRes, 0);
    QString sql = QStringLiteral("select key1");
    if (!c.CurrDich.NomeCampoCognome.isEmpty())
        sql += QStringLiteral(", ") + c.CurrDich.NomeCampoCognome;
    if (!c.CurrDich.NomeCampoNome.isEmpty())
        sql += QStringLiteral(", ") + c.CurrDich.NomeCampoNome;
    return sql + QStringLiteral(" from ") + tabella;
}

void TEliminaDichiarantiForm::BuildForm()
{
    QSignalBlocker blocco(cxTreeList1);
    cxTreeList1->clear();
    PannelloCF->clear();
    cxProgressBar1->setValue(0);
    TUniQuery* q = nullptr;
    try {
        QString tabella;
        const QString sql = sqlElenco(tabella);
        if (!tabella.isEmpty())
            q = EseguiQuery(sql, false, QString(), true);
        if (q) {
            const int totale = q->RecordCount();
            int n = 0;
            for (q->First(); !q->Eof(); q->Next()) {
                ++n;
                auto* item = new QTreeWidgetItem(cxTreeList1);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(0, Qt::Unchecked);
                for (int i = 0; i < q->FieldCount() && i < 3; ++i)
                    item->setText(i + 1, q->Field(i)->AsString().trimmed());
                if (n % 50 == 0) {
                    PannelloCF->setText(QStringLiteral("Codice fiscale: ") + item->text(1));
                    cxProgressBar1->setValue(percentuale(totale, n));
                }
            }
        }
        PannelloTotale->setText(QStringLiteral("Totale: %1").arg(cxTreeList1->topLevelItemCount()));
    } catch (const qrv::EAbort&) {
        if (q)
            ChiudiQuery(q);
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("BuildForm"));
    }
    if (q)
        ChiudiQuery(q);
    blocco.unblock();
    ricontaSelezione();
    PannelloCF->hide();
    cxProgressBar1->hide();
}

int TEliminaDichiarantiForm::Selezionati() const
{
    int n = 0;
    for (int i = 0; i < cxTreeList1->topLevelItemCount(); ++i)
        if (cxTreeList1->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++n;
    return n;
}

void TEliminaDichiarantiForm::ricontaSelezione()
{
    const int n = Selezionati();
    if (!inCorso_)
        ButtonElimina->setEnabled(n > 0);
    PannelloSelezionati->setText(QStringLiteral("Selezionati: %1").arg(n));
}

void TEliminaDichiarantiForm::SelDeselTutti(bool Valore)
{
    if (cxTreeList1->topLevelItemCount() == 0)
        return;
    {
        QSignalBlocker blocco(cxTreeList1);
        for (int i = 0; i < cxTreeList1->topLevelItemCount(); ++i)
            cxTreeList1->topLevelItem(i)->setCheckState(0, Valore ? Qt::Checked : Qt::Unchecked);
    }
    ricontaSelezione();
}

void TEliminaDichiarantiForm::EliminaSelezionati()
{
    if (inCorso_) {
        const int r = ViewQueryMessaggio(QStringLiteral("Ripredere l'esecuzione?"), QString(), mtWarning,
                                         {mbYes, mbNo}, mbYes, {QStringLiteral("Riprendi"), QStringLiteral("Fine")});
        if (r == mrNo)
            InterrompiOperazione = true;
        return;
    }
    const int spuntati = Selezionati();
    if (spuntati == 0) {
        ViewMessaggioTesto(QStringLiteral("Nessun dichiarante selezionato!"));
        return;
    }
    if (ViewQueryMessaggioRighe({QStringLiteral("ATTENZIONE: Si vuole procedere con la cancellazione dei"),
                                 tipo_ == teAnagrafica ? QStringLiteral("codici fiscali selezionati?")
                                                       : QStringLiteral("dichiaranti selezionati?")},
                                QString(), mtWarning, {mbYes, mbNo}, mbNo) != mrYes)
        return;
    inCorso_ = true;
    ButtonElimina->setText(QStringLiteral("Interrompi"));
    ButtonSelTutti->setEnabled(false);
    ButtonDeselTutti->setEnabled(false);
    PannelloCF->show();
    cxProgressBar1->show();
    cxProgressBar1->setValue(0);
    try {
        int fatti = 0;
        for (int i = 0; i < cxTreeList1->topLevelItemCount() && !InterrompiOperazione; ++i) {
            QTreeWidgetItem* item = cxTreeList1->topLevelItem(i);
            if (item->checkState(0) != Qt::Checked)
                continue;
            cxTreeList1->setCurrentItem(item);
            const QString codice = item->text(1);
            PannelloCF->setText(QStringLiteral("Codice fiscale: ") + codice);
            cxProgressBar1->setValue(percentuale(spuntati, ++fatti));
            QApplication::processEvents();
            if (!EliminaContribuente(codice, tipo_))
                item->setCheckState(0, Qt::Unchecked);
        }
        BuildForm();
    } catch (const qrv::EAbort&) {
        inCorso_ = false;
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("Elimina"));
    }
    inCorso_ = false;
    ricontaSelezione();
    PannelloCF->hide();
    cxProgressBar1->hide();
    ButtonSelTutti->setEnabled(true);
    ButtonDeselTutti->setEnabled(true);
    ButtonElimina->setText(QStringLiteral("Elimina"));
    const bool interrotta = InterrompiOperazione;
    InterrompiOperazione = false;
    ViewMessaggioTesto(interrotta ? QStringLiteral("Operazione interrotta") : QStringLiteral("Operazione completata"));
    if (interrotta)
        done(QDialog::Rejected);
}

namespace {
void apri(TTipoEliminazione tipo, const char* nome)
{
    try {
        TEliminaDichiarantiForm f(tipo);
        f.BuildForm();
        MostraDialogoAnagrafica(f);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QString::fromLatin1(nome));
    }
}
} // namespace

void CreateDeleteDichForm()
{
    apri(teDichiarazione, "CreateDeleteDichForm");
}

void CreateDeleteAnagUnicaForm()
{
    apri(teAnagrafica, "CreateDeleteAnagUnicaForm");
}
