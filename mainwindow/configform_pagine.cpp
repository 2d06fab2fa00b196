// The pages of the settings dialog and their controls.
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "framework/folders.h"
#include "framework/messages.h"
#include "mainwindow/configform.h"

namespace {

// A page, kept out of the page control until a view shows it (its title
// goes with it).
QWidget* cfgPagina(QWidget* Dialogo, const QString& Titolo, const QString& Nome)
{
    auto* p = new QWidget(Dialogo);
    p->setObjectName(Nome);
    p->setWindowTitle(Titolo);
    p->hide();
    return p;
}

QCheckBox* cfgCasella(QVBoxLayout* v, const QString& Testo)
{
    auto* c = new QCheckBox(Testo);
    v->addWidget(c);
    return c;
}

QSpinBox* cfgGiorni(int Minimo, int Massimo)
{
    auto* s = new QSpinBox;
    s->setRange(Minimo, Massimo);
    return s;
}

// A read-only folder box with "Modifica" and "Percorso originale".
QLineEdit* cfgCartella(QGridLayout* g, int Riga, const QString& Etichetta, QPushButton*& Modifica, QPushButton*& Originale)
{
    g->addWidget(new QLabel(Etichetta), Riga, 0);
    auto* e = new QLineEdit;
    e->setReadOnly(true);
    g->addWidget(e, Riga, 1);
    Modifica = new QPushButton(QStringLiteral("Modifica"));
    Originale = new QPushButton(QStringLiteral("Percorso originale"));
    g->addWidget(Modifica, Riga, 2);
    g->addWidget(Originale, Riga, 3);
    return e;
}

} // namespace

void TConfigForm::creaPagine()
{
    QWidget* t = this;

    TabGenerale = cfgPagina(t, QStringLiteral("Generale"), QStringLiteral("TabGenerale"));
    {
        auto* v = new QVBoxLayout(TabGenerale);
        CheckControlloTelematico = cfgCasella(v, QStringLiteral("Controllo telematico"));
        CheckVisualizzaFlag = cfgCasella(v, QStringLiteral("Visualizza flag \"Disabilita controlli\""));
        CheckDisabilitaControlloLimiti = cfgCasella(v, QStringLiteral("Disabilita controllo limiti"));
        CheckStampaData = cfgCasella(v, QStringLiteral("Stampa data/ora sui modelli (in basso a sinistra)"));
        CheckDisabilitaSchedaAC = cfgCasella(v, QStringLiteral("Disabilita segnalazione scheda anagrafica mancante"));
        CheckUpgradeOnStart = cfgCasella(v, QStringLiteral("Controllo automatico ultimo aggiornamento"));
        // No mapping of network drives to switch on: that is a Windows policy.
        v->addStretch(1);
    }

    TabBackup = cfgPagina(t, QStringLiteral("Backup/Restore"), QStringLiteral("TabBackup"));
    {
        auto* v = new QVBoxLayout(TabBackup);
        // The daily backup is a setting of the workstation: shown, changed elsewhere.
        CheckBackupGiornaliero = cfgCasella(v, QStringLiteral("Backup giornaliero automatico"));
        CheckBackupGiornaliero->setEnabled(false);
        auto* h = new QHBoxLayout;
        LabelGiorniBackup = new QLabel(QStringLiteral("Mantieni set di backup per:"));
        SpinGiorniBackup = cfgGiorni(7, 60);
        LabelGiorni = new QLabel(QStringLiteral("giorni"));
        h->addWidget(LabelGiorniBackup);
        h->addWidget(SpinGiorniBackup);
        h->addWidget(LabelGiorni);
        h->addStretch(1);
        v->addLayout(h);
        CheckBackupUscita = cfgCasella(v, QStringLiteral("Esegui backup all'uscita dell'ultimo utente connesso"));
        RadioTuttiIDatabase = new QRadioButton(QStringLiteral("Effettua il backup di tutti i database presenti nell'istanza"));
        RadioSoloPredefinito = new QRadioButton(QStringLiteral("Solo database predefinito"));
        v->addWidget(RadioTuttiIDatabase);
        v->addWidget(RadioSoloPredefinito);
        LabelPercorsoBackup = new QLabel;
        v->addWidget(LabelPercorsoBackup);
        auto* gruppo = new QGroupBox(QStringLiteral("Percorsi supplementari di backup"));
        auto* g = new QGridLayout(gruppo);
        for (int i = 0; i < 4; ++i) {
            g->addWidget(new QLabel(QStringLiteral("Percorso %1:").arg(i + 1)), i, 0);
            EditPathBackupSupp[size_t(i)] = new QLineEdit;
            g->addWidget(EditPathBackupSupp[size_t(i)], i, 1);
            CheckGiorniBackupSupp[size_t(i)] = new QCheckBox(QStringLiteral("Mantieni set di backup per:"));
            g->addWidget(CheckGiorniBackupSupp[size_t(i)], i, 2);
            SpinGiorniBackupSupp[size_t(i)] = cfgGiorni(1, 60);
            g->addWidget(SpinGiorniBackupSupp[size_t(i)], i, 3);
            connect(CheckGiorniBackupSupp[size_t(i)], &QCheckBox::toggled, this, [this] { aggiornaAbilitazioni(); });
        }
        v->addWidget(gruppo);
        auto* bottoni = new QHBoxLayout;
        ButtonBackupOra = new QPushButton(QStringLiteral("Esegui backup ora"));
        ButtonRestore = new QPushButton(QStringLiteral("Restore database"));
        bottoni->addWidget(ButtonBackupOra);
        bottoni->addWidget(ButtonRestore);
        bottoni->addStretch(1);
        v->addLayout(bottoni);
        v->addStretch(1);
        connect(CheckBackupGiornaliero, &QCheckBox::toggled, this, [this] { aggiornaAbilitazioni(); });
        connect(ButtonBackupOra, &QPushButton::clicked, this, [this] { EseguiBackupOra(); });
        connect(ButtonRestore, &QPushButton::clicked, this, [this] { RestoreDatabase(); });
    }

    TabConnessione = cfgPagina(t, QStringLiteral("Connessione database"), QStringLiteral("TabConnessione"));
    {
        auto* v = new QVBoxLayout(TabConnessione);
        v->addWidget(new QLabel(QStringLiteral("Informazioni sulla connessione attualmente in uso")));
        LabelServer = new QLabel;
        LabelDatabase = new QLabel;
        v->addWidget(LabelServer);
        v->addWidget(LabelDatabase);
        ButtonModificaConnessione = new QPushButton(QStringLiteral("Modifica parametri di connessione al database"));
        v->addWidget(ButtonModificaConnessione);
        v->addStretch(1);
        connect(ButtonModificaConnessione, &QPushButton::clicked, this, [this] { ModificaConnessione(); });
    }

    TabUtente = cfgPagina(t, QStringLiteral("Utente"), QStringLiteral("TabUtente"));
    {
        auto* v = new QVBoxLayout(TabUtente);
        CheckPrintScreen = cfgCasella(v, QStringLiteral("Print Screen interno"));
        CheckBoldInput = cfgCasella(v, QStringLiteral("Font bold su input"));
        CheckVisualizzaNews = cfgCasella(v, QStringLiteral("Visualizza News"));
        v->addWidget(new QLabel(QStringLiteral("Testo messaggio predefinito EMail:")));
        MemoTestoEMail = new QPlainTextEdit;
        v->addWidget(MemoTestoEMail, 1);
    }

    // The application's scope has no settings of its own but F24's: no empty page.
    TabF24 = cfgPagina(t, QStringLiteral("F24"), QStringLiteral("TabF24"));
    {
        auto* v = new QVBoxLayout(TabF24);
        CheckF24AbilitaLog = cfgCasella(v, QStringLiteral("Abilita log di generazione F24"));
        CheckF24DisabilitaINPS = cfgCasella(v, QStringLiteral("Disabilita compensazione crediti sezione 2 (INPS)"));
        auto* g = new QGridLayout;
        RadioF24Giorni = new QRadioButton;
        LabelF24Giorni = new QLabel(QStringLiteral("Giorni da considerare come limite massimo nella generazione delle deleghe:"));
        SpinF24Giorni = cfgGiorni(1, 365);
        RadioF24Data = new QRadioButton;
        LabelF24Data = new QLabel(QStringLiteral("Data da considerare come limite massimo nella generazione delle deleghe:"));
        EditF24Data = new QDateEdit;
        EditF24Data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        EditF24Data->setCalendarPopup(true);
        g->addWidget(RadioF24Giorni, 0, 0);
        g->addWidget(LabelF24Giorni, 0, 1);
        g->addWidget(SpinF24Giorni, 0, 2);
        g->addWidget(RadioF24Data, 1, 0);
        g->addWidget(LabelF24Data, 1, 1);
        g->addWidget(EditF24Data, 1, 2);
        v->addLayout(g);
        CheckF24Massiva = cfgCasella(v, QStringLiteral("Generazione completamente automatizzata delle compensazioni (menu Elaborazioni)"));
        CheckF24SQ = cfgCasella(v, QStringLiteral("Generazione completamente automatizzata delle compensazioni (menu Compilazione)"));
        CheckF24AutoCompensazione = cfgCasella(
            v, QStringLiteral("Disabilita auto-compensazione (compensazione del debito in presenza di rateazione e/o maggiorazione)"));
        v->addStretch(1);
        connect(RadioF24Giorni, &QRadioButton::toggled, this, [this] { aggiornaAbilitazioni(); });
    }

    TabApplicazioneUtente = cfgPagina(t, QStringLiteral("Applicazione - Utente"), QStringLiteral("TabApplicazioneUtente"));
    {
        auto* v = new QVBoxLayout(TabApplicazioneUtente);
        CheckChiediConfermaExit = cfgCasella(v, QStringLiteral("Chiedi conferma all'uscita del quadro"));
        auto* g = new QGridLayout;
        EditPathTelematici = cfgCartella(g, 0, QStringLiteral("Percorso telematici:"), ButtonModificaTelematici,
                                      ButtonOriginaleTelematici);
        EditPathDocumenti = cfgCartella(g, 1, QStringLiteral("Percorso stampe:"), ButtonModificaDocumenti,
                                     ButtonOriginaleDocumenti);
        v->addLayout(g);
        v->addStretch(1);
        connect(ButtonModificaTelematici, &QPushButton::clicked, this, [this] { ModificaPercorso(EditPathTelematici); });
        connect(ButtonModificaDocumenti, &QPushButton::clicked, this, [this] { ModificaPercorso(EditPathDocumenti); });
        connect(ButtonOriginaleTelematici, &QPushButton::clicked, this, [this] {
            QString p;
            GetPathTelematiciPredefinito(p);
            EditPathTelematici->setText(p);
        });
        connect(ButtonOriginaleDocumenti, &QPushButton::clicked, this, [this] {
            QString p;
            GetPathDocumentiPredefinito(p);
            EditPathDocumenti->setText(p);
        });
    }
}

void TConfigForm::aggiornaAbilitazioni()
{
    const bool giornaliero = CheckBackupGiornaliero->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(LabelGiorniBackup), static_cast<QWidget*>(SpinGiorniBackup),
                       static_cast<QWidget*>(LabelGiorni), static_cast<QWidget*>(CheckBackupUscita)})
        w->setEnabled(giornaliero);
    for (size_t i = 0; i < 4; ++i)
        SpinGiorniBackupSupp[i]->setEnabled(CheckGiorniBackupSupp[i]->isChecked());
    const bool perGiorni = RadioF24Giorni->isChecked();
    LabelF24Giorni->setEnabled(perGiorni);
    SpinF24Giorni->setEnabled(perGiorni);
    LabelF24Data->setEnabled(!perGiorni);
    EditF24Data->setEnabled(!perGiorni);
}
