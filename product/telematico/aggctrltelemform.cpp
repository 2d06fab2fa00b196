#include "product/telematico/aggctrltelemform.h"

#include "database/dataapi.h"
#include "filing/programmacontrollo.h"
#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "framework/shell.h"
#include "framework/textutils.h"
#include "mainwindow/menucomune.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum : int { colCodice = 0, colDescrizione, colDaAggiornare, colStato };

const QString CAPTION = QStringLiteral("Aggiornamento controlli telematici");
const QString ATTENDERE = QStringLiteral("Attendere completamento operazioni");
// At start the server gets this long to answer each request.
constexpr int ATTESA_AVVIO_MS = 5000;

QString dataIndice(const QString& AAAAMMGG) { return AAAAMMGG.isEmpty() ? QString() : AAAAMMGGToData(AAAAMMGG); }

QString oraIndice(const QString& Cifre)
{
    const QString o = PadSinistra(Cifre, 6, QLatin1Char('0'));
    return o.mid(0, 2) + QLatin1Char(':') + o.mid(2, 2) + QLatin1Char(':') + o.mid(4, 2);
}

QString nomiArchivi(const TVoceControlli& V)
{
    QStringList n;
    for (const TArchivioControllo& a : ArchiviDaInstallare(V.Controllo, V.Indice))
        n << a.NomeFile;
    return n.join(QLatin1Char(';'));
}

bool si(const QStringList& Righe)
{
    return ViewQueryMessaggioRighe(Righe, CAPTION, mtConfirmation, {mbYes, mbNo}, mbNo) == mrYes;
}

} // namespace

TAggCtrlTelemForm::TAggCtrlTelemForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AggCtrlTelemForm"));
    setWindowTitle(CAPTION);
    FAgg.Cartella = PrgConf.Dirs.ControlliTelematici;
    FAgg.UrlGestione = UrlFileGestioneControlli();
    auto* radice = new QVBoxLayout(this);

    auto* barra = new QHBoxLayout;
    auto gruppo = [&](const QString& Caption) {
        auto* g = new QGroupBox(Caption, this);
        auto* l = new QHBoxLayout(g);
        barra->addWidget(g);
        return l;
    };
    auto bottone = [&](QHBoxLayout* g, const QString& Caption, auto Azione, const QString& Hint = QString()) {
        auto* b = new QPushButton(Caption, this);
        b->setToolTip(Hint);
        g->addWidget(b);
        connect(b, &QPushButton::clicked, this, Azione);
        return b;
    };
    QHBoxLayout* aggiornamenti = gruppo(QStringLiteral("Aggiornamenti"));
    FVerifica = bottone(aggiornamenti, QStringLiteral("Verifica"), [this] { LoadInfo(); });
    FAggiorna = bottone(aggiornamenti, QStringLiteral("Aggiorna"), [this] { AggiornaControlliTelematici(); });
    QHBoxLayout* altro = gruppo(QStringLiteral("Altro"));
    bottone(altro, QStringLiteral("Apri file controlli"), [this] {
        if (QFileInfo::exists(FAgg.NomeFileControlli))
            RunShellOpen(FAgg.NomeFileControlli);
    });
    bottone(altro, QStringLiteral("Apri file indice"), [this] {
        if (QFileInfo::exists(FAgg.NomeFileIndice))
            RunShellOpen(FAgg.NomeFileIndice);
    });
    bottone(altro, QStringLiteral("Elimina controllo"), [this] { EliminaControllo(); });
    bottone(altro, QStringLiteral("Apri cartella controlli"), [this] { RunShellOpen(FAgg.Cartella); });
    bottone(altro, QStringLiteral("Riscarica controlli"), [this] { ResetControlliTelematici(); },
            QStringLiteral("Riscarica tutti i controlli"));
    barra->addStretch();
    radice->addLayout(barra);

    auto* elenco = new QGroupBox(QStringLiteral("Elenco controlli telematici"), this);
    auto* le = new QVBoxLayout(elenco);
    FLista = new QTreeWidget(elenco);
    FLista->setHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Da aggiornare"),
                             QStringLiteral("Stato")});
    FLista->setRootIsDecorated(false);
    FLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FLista->setSelectionMode(QAbstractItemView::SingleSelection);
    le->addWidget(FLista);
    radice->addWidget(elenco, 1);
    connect(FLista, &QTreeWidget::currentItemChanged, this, [this] { AggiornaDettaglio(); });

    auto* dettaglio = new QGroupBox(QStringLiteral("Dettaglio controllo telematico"), this);
    auto* ld = new QHBoxLayout(dettaglio);
    for (const QString& titolo : {QStringLiteral("Locale"), QStringLiteral("Disponibile")}) {
        auto* p = new QGroupBox(titolo, dettaglio);
        auto* f = new QFormLayout(p);
        QHash<QString, QLineEdit*> campi;
        const QString dataVer = FPannelli.isEmpty() ? QStringLiteral("Data ver.:") : QStringLiteral("Data ver.");
        for (const QString& c : {QStringLiteral("Descrizione:"), QStringLiteral("Classe di controllo:"), QStringLiteral("Classe:"),
                                 QStringLiteral("Nome file Jar:"), QStringLiteral("Data pubb.:"), QStringLiteral("Versione:"), dataVer}) {
            auto* e = new QLineEdit(p);
            e->setReadOnly(true);
            f->addRow(c, e);
            campi.insert(c, e);
        }
        FPannelli << campi;
        ld->addWidget(p);
    }
    radice->addWidget(dettaglio);
    FStato = new QLabel(this);
    radice->addWidget(FStato);
    resize(900, 600);
    DimensionaForm(this, true, true);
}

QLineEdit* TAggCtrlTelemForm::Dettaglio(int Pannello, const QString& Caption) const
{
    return Pannello >= 0 && Pannello < FPannelli.size() ? FPannelli[Pannello].value(Caption) : nullptr;
}

void TAggCtrlTelemForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The list fills once the window is visible.
    QTimer::singleShot(0, this, [this] {
        if (!FCaricato)
            LoadInfo();
    });
}

void TAggCtrlTelemForm::closeEvent(QCloseEvent* e)
{
    // A running update is stopped first: the window is not closed under it.
    if (FInCorso) {
        FInterrompi = true;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

int TAggCtrlTelemForm::corrente() const
{
    return FLista->currentItem() ? FLista->indexOfTopLevelItem(FLista->currentItem()) : -1;
}

void TAggCtrlTelemForm::LoadInfo()
{
    if (FInCorso) {
        ViewMessaggio({ATTENDERE});
        return;
    }
    // The lists are being fetched already (the window's own first load).
    if (FCaricando)
        return;
    FCaricato = true;
    FCaricando = true;
    try {
        FLista->clear();
        FStato->setText(QStringLiteral("Download file gestione controlli telematici in corso..."));
        QApplication::processEvents();
        QStringList motivo;
        const bool ok = FAgg.Carica(true, motivo);
        FStato->clear();
        for (const TVoceControlli& v : std::as_const(FAgg.Voci))
            new QTreeWidgetItem(FLista, {v.Controllo.CodiceFornitura, v.Controllo.Descrizione,
                                         v.DaAggiornare ? QStringLiteral("Si") : QString(), QString()});
        if (!ok && !motivo.isEmpty())
            ViewMessaggio(motivo, CAPTION, mtWarning);
        if (FLista->topLevelItemCount() > 0) {
            FLista->setFocus();
            FLista->setCurrentItem(FLista->topLevelItem(0));
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("LoadInfo"));
    }
    FCaricando = false;
    FStato->setText(QStringLiteral("Totale controlli: ") + QString::number(FLista->topLevelItemCount()));
}

int TAggCtrlTelemForm::ProgressoDownloadControlli(const QString& NomeFile, int Posizione, int Massimo)
{
    QTreeWidgetItem* riga = FLista->currentItem();
    const int percento = Massimo > 0 && Posizione > 0 ? int(qRound64(double(Posizione) * 100.0 / double(Massimo))) : 0;
    if (riga && percento > FPrevProgress) {
        FPrevProgress = percento;
        riga->setText(colStato, QStringLiteral("Download file: \"") + QFileInfo(NomeFile).fileName() + QStringLiteral("\" ") +
                                    QString::number(percento) + QLatin1Char('%'));
    }
    // The window stays alive during the download: the click on "Interrompi" arrives here.
    QApplication::processEvents();
    return FInterrompi ? -1 : 0;
}

void TAggCtrlTelemForm::fineAggiornamento()
{
    FInterrompi = false;
    FInCorso = false;
    FAggiorna->setText(QStringLiteral("Aggiorna"));
}

void TAggCtrlTelemForm::AggiornaControlliTelematici()
{
    if (FInCorso) {
        if (si({QStringLiteral("Interrompere l'operazione corrente?")}))
            FInterrompi = true;
        return;
    }
    if (FLista->topLevelItemCount() == 0)
        LoadInfo();
    if (FLista->topLevelItemCount() == 0)
        return;
    FInterrompi = false;
    FInCorso = true;
    FAggiorna->setText(QStringLiteral("Interrompi"));
    bool fermato = false;
    try {
        for (int i = 0; i < FLista->topLevelItemCount(); ++i)
            FLista->topLevelItem(i)->setText(colStato, QString());
        for (int i = 0; i < FLista->topLevelItemCount() && i < FAgg.Voci.size() && !fermato; ++i) {
            QTreeWidgetItem* riga = FLista->topLevelItem(i);
            FLista->setCurrentItem(riga);
            QApplication::processEvents();
            if (FInterrompi) {
                fermato = true;
                break;
            }
            if (!FAgg.Voci[i].DaAggiornare)
                continue;
            const QString nomi = nomiArchivi(FAgg.Voci[i]);
            FPrevProgress = -1;
            QString motivo;
            bool annullato = false;
            bool nonVerificato = false;
            if (FAgg.Installa(i, [this](const QString& n, int p, int m) { return ProgressoDownloadControlli(n, p, m); },
                              motivo, &annullato, &nonVerificato)) {
                riga->setText(colStato, QStringLiteral("Download completato ") + nomi);
                riga->setText(colDaAggiornare, QString());
                AggiornaDettaglio();
                continue;
            }
            if (annullato || FInterrompi) {
                riga->setText(colStato, motivo);
                fermato = true;
                break;
            }
            // A file that came but failed its checks is no matter of trying later.
            riga->setText(colStato, nonVerificato ? QStringLiteral("Download rifiutato: il file non ha superato la "
                                                                   "verifica ") + nomi
                                                  : QStringLiteral("Download non disponibile: riprovare più tardi ") + nomi);
            const bool avanti = si({QStringLiteral("Impossibile effettuare il download del file:"), nomi, motivo,
                                     QStringLiteral("Continuare con l'operazione")});
            fermato = !avanti;
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("AggiornaControlliTelematici"));
        fermato = true;
    }
    fineAggiornamento();
    if (!fermato)
        ViewMessaggio({QStringLiteral("Aggiornamento controlli telematici completato")}, CAPTION);
}

void TAggCtrlTelemForm::ResetControlliTelematici()
{
    if (FInCorso) {
        ViewMessaggio({ATTENDERE});
        return;
    }
    try {
        if (!si({QStringLiteral("Attenzione: verranno riscaricati tutti i controlli telematici."), QString(),
                 QStringLiteral("Procedere con l'operazione?")}))
            return;
        FAgg.Reset();
        LoadInfo();
    } catch (...) {
        GestisciEccezione(QStringLiteral("ResetControlliTelematici"));
    }
}

void TAggCtrlTelemForm::EliminaControllo()
{
    const int i = corrente();
    if (FInCorso || i < 0 || i >= FAgg.Voci.size())
        return;
    if (!si({QStringLiteral("Attenzione: il controllo "), FAgg.Voci[i].Controllo.Descrizione,
             QStringLiteral("verrà cancellato."), QStringLiteral("Procedere con l'operazione?")}))
        return;
    FAgg.EliminaArchivi(i);
    LoadInfo();
}

void TAggCtrlTelemForm::AggiornaDettaglio()
{
    try {
        for (const auto& p : std::as_const(FPannelli))
            for (QLineEdit* e : p)
                e->clear();
        const int i = corrente();
        if (i < 0 || i >= FAgg.Voci.size() || FPannelli.size() < 2)
            return;
        const TVoceControlli& v = FAgg.Voci[i];
        const auto& d = FPannelli[1];
        d.value(QStringLiteral("Descrizione:"))->setText(v.Controllo.Descrizione);
        d.value(QStringLiteral("Classe:"))->setText(v.Controllo.MainDiagnostico);
        d.value(QStringLiteral("Classe di controllo:"))->setText(v.Controllo.MainControllo);
        d.value(QStringLiteral("Nome file Jar:"))->setText(nomiArchivi(v));
        if (!v.Indice.CodiceFornitura.isEmpty()) {
            d.value(QStringLiteral("Data pubb.:"))
                ->setText(dataIndice(v.Indice.DataPubblicazione) + QLatin1Char(' ') + oraIndice(v.Indice.OraPubblicazione));
            d.value(QStringLiteral("Data ver."))->setText(dataIndice(v.Indice.DataVersione));
            d.value(QStringLiteral("Versione:"))->setText(v.Indice.Versione);
        }
        const auto r = FAgg.Tabella.constFind(v.Controllo.CodiceFornitura.toUpper());
        if (r == FAgg.Tabella.constEnd())
            return;
        const auto& l = FPannelli[0];
        l.value(QStringLiteral("Descrizione:"))->setText(r->Descrizione);
        l.value(QStringLiteral("Classe:"))->setText(r->ClasseVisualizza);
        l.value(QStringLiteral("Classe di controllo:"))->setText(r->ClasseControllo);
        l.value(QStringLiteral("Nome file Jar:"))->setText(r->NomeJar);
        if (r->DataPubblica.size() >= 8)
            l.value(QStringLiteral("Data pubb.:"))
                ->setText(dataIndice(r->DataPubblica.left(8)) +
                          (r->DataPubblica.size() > 8 ? QLatin1Char(' ') + oraIndice(r->DataPubblica.mid(8)) : QString()));
        l.value(QStringLiteral("Data ver.:"))->setText(dataIndice(r->DataVersione));
        l.value(QStringLiteral("Versione:"))->setText(r->Versione);
    } catch (...) {
        GestisciEccezione(QStringLiteral("AggiornaDettaglio"));
    }
}

void OpenAggiornamentoControlliTelematiciForm()
{
    EseguiConLockControlli([] {
        TAggCtrlTelemForm form(QApplication::activeWindow());
        form.exec();
    });
}

void CheckAggiornamentoControlliTelematici()
{
    try {
        if (PrgConf.AppInfo.SiglaTel.isEmpty())
            return;
        const QString tabella = NomeTabellaControlli();
        if (tabella.isEmpty() || !EsisteTabella(tabella))
            return;
        TAggiornamentoControlli a;
        a.Cartella = PrgConf.Dirs.ControlliTelematici;
        a.UrlGestione = UrlFileGestioneControlli();
        a.TimeoutMs = ATTESA_AVVIO_MS;
        if (a.UrlGestione.isEmpty())
            return;
        QStringList motivo;
        if (!a.Carica(false, motivo) || a.PrimoDaAggiornare() < 0)
            return;
        if (si({QStringLiteral("Attenzione: controlli telematici da aggiornare."), QString(),
                QStringLiteral("Procedere con l'aggiornamento?")}))
            OpenAggiornamentoControlliTelematiciForm();
    } catch (...) {
        GestisciEccezione(QStringLiteral("CheckAggiornamentoControlliTelematici"));
    }
}

void InstallaAggiornamentoControlli()
{
    ImpostaAzioneMenuComune(9740, OpenAggiornamentoControlliTelematiciForm);
    // After the main window is up: the check never holds the start back.
    qrv::services().CheckAggiornamentoControlliTelematici = [] {
        QTimer::singleShot(0, qApp, [] { CheckAggiornamentoControlliTelematici(); });
    };
}
