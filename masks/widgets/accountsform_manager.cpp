// The accounts manager and the account editor.
#include "masks/widgets/accountsform.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "database/dataapi.h"
#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/widgets/barre.h"
#include "platform/italian.h"

namespace {

const QString kNessunaScadenza = QStringLiteral("Nessuna scadenza");

QString testoTipo(int Tipo)
{
    switch (Tipo) {
    case TIPO_AMMINISTRATORE: return QStringLiteral("Amministratore");
    case TIPO_UTENTE_STANDARD: return QStringLiteral("Utente standard");
    default: return QStringLiteral("Non assegnato");
    }
}

QString dataProposta()
{
    return qrv::formatDateIt(QDate::currentDate().addDays(kGiorniScadenzaPassword));
}

void esisteGia()
{
    ViewMessaggio({QStringLiteral("Impossibile completare l'operazione."),
                   QStringLiteral("Esiste già un account con questo nome")});
}

} // namespace

// ---------------------------------------------------------------- manager

TAccountsManagerForm::TAccountsManagerForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Accounts Manager"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* v = new QVBoxLayout(this);
    auto* ribbon = new TRibbon(this);
    auto* tab = new TRibbonTab(ribbon);
    ribbon->addTab(tab, QStringLiteral("Accounts"));
    QToolBar* gruppo = tab->AggiungiGruppo(QString());
    ButtonAggiungi = gruppo->addAction(QStringLiteral("Aggiungi"));
    ButtonModifica = gruppo->addAction(QStringLiteral("Modifica"));
    ButtonRinomina = gruppo->addAction(QStringLiteral("Rinomina"));
    ButtonElimina = tab->AggiungiGruppo(QString())->addAction(QStringLiteral("Elimina"));
    v->addWidget(ribbon);
    LabelHeaderUtenti = new QLabel(this);
    v->addWidget(LabelHeaderUtenti);
    TreeListAccount = new QTreeWidget(this);
    TreeListAccount->setRootIsDecorated(false);
    TreeListAccount->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeListAccount->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeListAccount->setHeaderLabels({QStringLiteral("Nome account"), QStringLiteral("Tipo"), QStringLiteral("Descrizione"),
                                      QStringLiteral("L'account scade il"), QStringLiteral("Scadenza password"),
                                      QStringLiteral("Diritti di stampa")});
    TreeListAccount->setAccessibleName(QStringLiteral("Elenco utenti"));
    v->addWidget(TreeListAccount, 1);
    connect(ButtonAggiungi, &QAction::triggered, this, [this] { Aggiungi(); });
    connect(ButtonModifica, &QAction::triggered, this, [this] { Modifica(); });
    connect(ButtonRinomina, &QAction::triggered, this, [this] { Rinomina(); });
    connect(ButtonElimina, &QAction::triggered, this, [this] { Elimina(); });
    connect(TreeListAccount, &QTreeWidget::itemDoubleClicked, this, [this] { Modifica(); });
    DimensionaForm(this, true, true);
}

void TAccountsManagerForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (caricato_)
        return;
    caricato_ = true;
    AggiornaTreeListAccount(QString());
}

void TAccountsManagerForm::AggiornaTreeListAccount(const QString& NomeAccount)
{
    TUniTable* t = nullptr;
    try {
        TreeListAccount->clear();
        if (!VerificaTabellaAccounts())
            return;
        t = ApriTabella(QStringLiteral("tbl_accounts"), QString(), true, false, true, true);
        if (!t)
            return;
        for (t->First(); !t->Eof(); t->Next()) {
            const auto testo = [t](const char* c) { return t->FieldByName(QString::fromLatin1(c))->DisplayText().trimmed(); };
            const QString scadenza = testo("scadenzaaccount");
            const QString scadenzaPsw = testo("scadenzapsw");
            TreeListAccount->addTopLevelItem(new QTreeWidgetItem(
                QStringList{testo("key1"), testoTipo(t->FieldByName(QStringLiteral("tipoaccount"))->AsInteger()),
                            testo("descrizione"), scadenza.isEmpty() ? kNessunaScadenza : scadenza,
                            scadenzaPsw.isEmpty() ? kNessunaScadenza : scadenzaPsw,
                            t->FieldByName(QStringLiteral("dirittidistampa"))->AsInteger() != 0 ? QStringLiteral("Si")
                                                                                               : QStringLiteral("No")}));
        }
        ChiudiTabella(t);
        LabelHeaderUtenti->setText(QStringLiteral(" Elenco accounts (") + QString::number(TreeListAccount->topLevelItemCount())
                                   + QLatin1Char(')'));
        TreeListAccount->setFocus();
        QTreeWidgetItem* scelta = TreeListAccount->topLevelItemCount() > 0 ? TreeListAccount->topLevelItem(0) : nullptr;
        if (!NomeAccount.isEmpty()) {
            const auto trovati = TreeListAccount->findItems(NomeAccount, Qt::MatchFixedString, 0);
            scelta = trovati.isEmpty() ? nullptr : trovati.first();
        }
        TreeListAccount->setCurrentItem(scelta);
    } catch (...) {
        if (t)
            ChiudiTabella(t);
        GestisciEccezione(QStringLiteral("AggiornaTreeListAccount"));
    }
}

QString TAccountsManagerForm::NomeSelezionato() const
{
    const QTreeWidgetItem* i = TreeListAccount->currentItem();
    return i ? i->text(0) : QString();
}

void TAccountsManagerForm::Aggiungi()
{
    QString salvato;
    if (OpenAccountForm(QString(), salvato))
        AggiornaTreeListAccount(salvato);
}

void TAccountsManagerForm::Modifica()
{
    const QString nome = NomeSelezionato();
    if (nome.isEmpty())
        return;
    QString salvato;
    OpenAccountForm(nome, salvato);
    AggiornaTreeListAccount(nome);
}

void TAccountsManagerForm::Elimina()
{
    const QString nome = NomeSelezionato();
    if (nome.isEmpty())
        return;
    const int r = ViewQueryMessaggio(QStringLiteral("Procedere con la rimozione dell'account: ") + nome + QLatin1Char('?'),
                                     windowTitle(), mtWarning, {mbYes, mbNo}, mbYes,
                                     {QStringLiteral("Conferma"), QStringLiteral("Annulla")});
    if (r == mrNo)
        return;
    CancellaAccount(nome);
    AggiornaTreeListAccount(QString());
}

void TAccountsManagerForm::Rinomina()
{
    const QString vecchio = NomeSelezionato();
    if (vecchio.isEmpty())
        return;
    QString nuovo;
    if (ViewInputMessaggio(QStringLiteral("Rinomina account da \"") + vecchio + QStringLiteral("\" a"), windowTitle(), nuovo,
                           {}, mtConfirmation, {mbOK, mbCancel}, mbOK)
        != mrOk)
        return;
    nuovo = nuovo.trimmed();
    if (nuovo.isEmpty() || nuovo.compare(vecchio, Qt::CaseInsensitive) == 0) {
        ViewMessaggioTesto(QStringLiteral("Nuovo nome account non valido"));
        return;
    }
    if (EsisteAccount(nuovo)) {
        esisteGia();
        return;
    }
    if (RinominaAccount(vecchio, nuovo))
        AggiornaTreeListAccount(nuovo);
}

// ---------------------------------------------------------------- editor

TAccountForm::TAccountForm(const QString& Nome, QWidget* parent) : QDialog(parent), NomeAccount(Nome)
{
    setWindowTitle(QStringLiteral("Account"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    EditNomeAccount = new QLineEdit(this);
    EditNomeAccount->setMaxLength(20);
    f->addRow(QStringLiteral("Nome"), EditNomeAccount);
    EditTipoAccount = new QComboBox(this);
    EditTipoAccount->addItems({testoTipo(TIPO_AMMINISTRATORE), testoTipo(TIPO_UTENTE_STANDARD)});
    f->addRow(QStringLiteral("Tipo"), EditTipoAccount);
    AggiungiCampiPassword(f, this, QStringLiteral("Password:"), EditPsw, EditPswConferma);
    EditShowPassword = new QCheckBox(QStringLiteral("Visualizza password"), this);
    f->addRow(EditShowPassword);
    // Dates take only digits and slashes.
    auto* soloDate = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]*")), this);
    EditAccountScadeIl = new QLineEdit(this);
    EditAccountScadeIl->setValidator(soloDate);
    f->addRow(QStringLiteral("Scade il:"), EditAccountScadeIl);
    EditScadenzaPassword = new QLineEdit(this);
    EditScadenzaPassword->setValidator(soloDate);
    f->addRow(QStringLiteral("Scadenza password:"), EditScadenzaPassword);
    EditDisabilitaScadenzaPassword = new QCheckBox(QStringLiteral("Disabilita scadenza password"), this);
    f->addRow(EditDisabilitaScadenzaPassword);
    EditDirittiStampa = new QCheckBox(this);
    f->addRow(QStringLiteral("Diritti di stampa:"), EditDirittiStampa);
    EditDescrizione = new QLineEdit(this);
    EditDescrizione->setMaxLength(30);
    f->addRow(QStringLiteral("Descrizione:"), EditDescrizione);
    v->addLayout(f);
    AggiungiOkAnnulla(v, this, ButtonOK, ButtonCancel);

    caricaDati();
    connect(EditTipoAccount, &QComboBox::currentIndexChanged, this, [this](int i) { cambiaTipo(i); });
    connect(EditDisabilitaScadenzaPassword, &QCheckBox::toggled, this, [this](bool on) { cambiaDisabilitaScadenza(on); });
    connect(EditShowPassword, &QCheckBox::toggled, this, [this](bool on) {
        for (QLineEdit* e : {EditPsw, EditPswConferma})
            e->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(ButtonOK, &QPushButton::clicked, this, [this] { Conferma(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TAccountForm::caricaDati()
{
    try {
        CurrAccountData = TAccountData();
        if (!NomeAccount.isEmpty() && EsisteAccount(NomeAccount)) {
            if (!GetAccount(NomeAccount, CurrAccountData))
                return;
            setWindowTitle(QStringLiteral("Modifica account - ") + CurrAccountData.NomeAccount);
            EditNomeAccount->setReadOnly(true);
            Variazione = true;
        } else {
            setWindowTitle(QStringLiteral("Inserimento nuovo utente"));
            CurrAccountData.NomeAccount = NomeAccount;
            CurrAccountData.Tipo = TIPO_AMMINISTRATORE;
            Variazione = false;
        }
        const bool amministratore = CurrAccountData.Tipo != TIPO_UTENTE_STANDARD;
        EditNomeAccount->setText(CurrAccountData.NomeAccount);
        {
            QSignalBlocker b(EditTipoAccount);
            EditTipoAccount->setCurrentIndex(amministratore ? TIPO_AMMINISTRATORE : TIPO_UTENTE_STANDARD);
        }
        // The stored password cannot be shown (only its hash is kept): the
        // boxes start empty, and left empty they keep it.
        EditPsw->clear();
        EditPswConferma->clear();
        EditShowPassword->setChecked(false);
        EditAccountScadeIl->setText(amministratore ? QString() : CurrAccountData.DataScadenzaAccount);
        EditAccountScadeIl->setEnabled(!amministratore);
        EditScadenzaPassword->setText(CurrAccountData.DataScadenzaPassword.isEmpty() ? dataProposta()
                                                                                     : CurrAccountData.DataScadenzaPassword);
        {
            QSignalBlocker b(EditDisabilitaScadenzaPassword);
            EditDisabilitaScadenzaPassword->setChecked(CurrAccountData.DisabilitaScadenzaPassword != 0);
        }
        cambiaDisabilitaScadenza(CurrAccountData.DisabilitaScadenzaPassword != 0);
        EditDirittiStampa->setChecked(amministratore || CurrAccountData.DirittiDiStampa != 0);
        EditDirittiStampa->setEnabled(!amministratore);
        EditDescrizione->setText(CurrAccountData.Descrizione);
    } catch (...) {
        GestisciEccezione(QStringLiteral("LoadInfo"));
    }
}

void TAccountForm::cambiaTipo(int Tipo)
{
    const bool standard = Tipo == TIPO_UTENTE_STANDARD;
    EditAccountScadeIl->setEnabled(standard);
    EditDirittiStampa->setEnabled(standard);
    EditDirittiStampa->setChecked(standard ? CurrAccountData.DirittiDiStampa != 0 : true);
}

void TAccountForm::cambiaDisabilitaScadenza(bool Disabilita)
{
    if (Disabilita)
        EditScadenzaPassword->clear();
    else
        EditScadenzaPassword->setText(CurrAccountData.DataScadenzaPassword.isEmpty() ? dataProposta()
                                                                                     : CurrAccountData.DataScadenzaPassword);
    EditScadenzaPassword->setEnabled(!Disabilita);
}

bool TAccountForm::Conferma()
{
    const auto rifiuta = [](const QStringList& righe, QWidget* campo) {
        ViewMessaggio(righe);
        campo->setFocus();
        return false;
    };
    const QString nome = EditNomeAccount->text().trimmed();
    if (nome.isEmpty())
        return rifiuta({QStringLiteral("Nome account non inserito")}, EditNomeAccount);
    const QString psw = EditPsw->text();
    const QString conferma = EditPswConferma->text();
    // An account that exists keeps its password when both boxes stay empty.
    const bool tieniPassword = Variazione && psw.isEmpty() && conferma.isEmpty();
    if (!tieniPassword) {
        int campo = 0;
        const QStringList errore = ControllaNuovaPassword(psw, conferma, campo);
        if (!errore.isEmpty())
            return rifiuta(errore, campo == 0 ? EditPsw : EditPswConferma);
    }
    TAccountData a = CurrAccountData;
    a.NomeAccount = nome;
    a.Tipo = EditTipoAccount->currentIndex() == TIPO_UTENTE_STANDARD ? TIPO_UTENTE_STANDARD : TIPO_AMMINISTRATORE;
    a.Password = tieniPassword ? QString() : psw;
    if (EditDisabilitaScadenzaPassword->isChecked()) {
        a.DisabilitaScadenzaPassword = 1;
        a.DataScadenzaPassword.clear();
    } else {
        const QString testo = EditScadenzaPassword->text().trimmed();
        const QDate data = qrv::parseDateIt(testo);
        if (testo.isEmpty())
            return rifiuta({QStringLiteral("Data scadenza password non assegnata")}, EditScadenzaPassword);
        if (!data.isValid())
            return rifiuta({QStringLiteral("Data scadenza password non valida")}, EditScadenzaPassword);
        if (data == QDate::currentDate())
            return rifiuta({QStringLiteral("Data scadenza password non valida (Scade oggi)")}, EditScadenzaPassword);
        if (data < QDate::currentDate())
            return rifiuta({QStringLiteral("Data scadenza password non valida (Già scaduta)")}, EditScadenzaPassword);
        a.DisabilitaScadenzaPassword = 0;
        a.DataScadenzaPassword = qrv::formatDateIt(data);
    }
    if (a.Tipo == TIPO_UTENTE_STANDARD) {
        const QString testo = EditAccountScadeIl->text().trimmed();
        const QDate data = qrv::parseDateIt(testo);
        if (!testo.isEmpty() && !data.isValid())
            return rifiuta({QStringLiteral("Data scadenza account non valida")}, EditAccountScadeIl);
        a.DataScadenzaAccount = testo.isEmpty() ? QString() : qrv::formatDateIt(data);
        a.DirittiDiStampa = EditDirittiStampa->isChecked() ? 1 : 0;
    } else {
        a.DataScadenzaAccount.clear();
        a.DirittiDiStampa = 1;
    }
    a.Descrizione = EditDescrizione->text();
    if (!Variazione && EsisteAccount(nome)) {
        esisteGia();
        EditNomeAccount->setFocus();
        return false;
    }
    if (!SalvaAccount(a))
        return false;
    a.Password.clear();
    CurrAccountData = a;
    accept();
    return true;
}
