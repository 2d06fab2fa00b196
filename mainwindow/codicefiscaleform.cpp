#include "mainwindow/codicefiscaleform.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "database/dataapi.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/core/controllocodicefiscale.h"
#include "masks/widgets/maiuscolo.h"
#include "platform/dialogs.h"

namespace {

// "Conferma" (the default button) and "Annulla", at the right of their row.
QHBoxLayout* rigaConfermaAnnulla(QDialog* Finestra, QPushButton*& Conferma, QPushButton*& Annulla)
{
    auto* b = new QHBoxLayout;
    Conferma = new QPushButton(QStringLiteral("Conferma"), Finestra);
    Conferma->setDefault(true);
    Annulla = new QPushButton(QStringLiteral("Annulla"), Finestra);
    b->addStretch();
    b->addWidget(Conferma);
    b->addWidget(Annulla);
    return b;
}

QLineEdit* soloLettura(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

int esegui(QDialog& d)
{
    if (const auto& runner = EsecuzioneDialoghiAnagrafica())
        return runner(d);
    return d.exec();
}

// Without a screen (batch runs and scripted tests without their own runner)
// the entries go through the dialog service as plain inputs.
bool senzaFinestre()
{
    return !EsecuzioneDialoghiAnagrafica() && qrv::DialogService::instance().mode() != qrv::DialogMode::Interactive;
}

bool chiediTesto(const QString& Caption, const QString& Testo, QString& Valore)
{
    qrv::DialogRequest r;
    r.kind = qrv::DialogKind::Input;
    r.icon = qrv::DialogIcon::None;
    r.caption = Caption;
    r.text = Testo;
    r.value = Valore;
    r.buttons = {{QStringLiteral("Conferma"), mrOk}, {QStringLiteral("Annulla"), mrCancel}};
    r.defaultResult = mrCancel;
    const qrv::DialogAnswer a = qrv::DialogService::instance().show(r);
    if (a.result != mrOk)
        return false;
    Valore = a.value.toUpper();
    return true;
}

} // namespace

std::function<int(QDialog&)>& EsecuzioneDialoghiAnagrafica()
{
    static std::function<int(QDialog&)> f;
    return f;
}

void MostraDialogoAnagrafica(QDialog& Dialogo)
{
    if (const auto& runner = EsecuzioneDialoghiAnagrafica())
        runner(Dialogo);
    else if (qrv::DialogService::instance().mode() == qrv::DialogMode::Interactive)
        Dialogo.exec();
}

// ================================================================ entry of a code

TInputCodiceForm::TInputCodiceForm(const QString& Etichetta, const QString& Caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Caption);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(Etichetta, this));
    EditCodice = new QLineEdit(this);
    DigitaMaiuscolo(EditCodice);
    l->addWidget(EditCodice);
    l->addLayout(rigaConfermaAnnulla(this, ButtonConferma, ButtonExit));
    connect(ButtonConferma, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonExit, &QPushButton::clicked, this, &QDialog::reject);
}

bool InputCodiceForm(QString& Codice, const QString& Etichetta, const QString& Caption)
{
    try {
        if (senzaFinestre()) {
            QString v = Codice;
            if (!chiediTesto(Caption, Etichetta, v))
                return false;
            Codice = v;
            return true;
        }
        TInputCodiceForm f(Etichetta, Caption);
        f.EditCodice->setText(Codice);
        f.EditCodice->setFocus();
        if (esegui(f) != QDialog::Accepted)
            return false;
        Codice = f.EditCodice->text();
        return true;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("InputCodiceForm"));
        return false;
    }
}

// ================================================================ builder

TCreaCodFiscForm::TCreaCodFiscForm(std::vector<TComuneElenco> Comuni, QWidget* parent)
    : QDialog(parent), comuni_(std::move(Comuni))
{
    setWindowTitle(QStringLiteral("Crea codice fiscale"));
    auto* g = new QGridLayout(this);
    int r = 0;
    auto riga = [&](const QString& etichetta, QWidget* w) {
        g->addWidget(new QLabel(etichetta, this), r, 0);
        g->addWidget(w, r++, 1, 1, 3);
    };
    EditCognome = new QLineEdit(this);
    DigitaMaiuscolo(EditCognome);
    riga(QStringLiteral("Cognome:"), EditCognome);
    EditNome = new QLineEdit(this);
    DigitaMaiuscolo(EditNome);
    riga(QStringLiteral("Nome:"), EditNome);
    auto* sesso = new QWidget(this);
    auto* hs = new QHBoxLayout(sesso);
    hs->setContentsMargins(0, 0, 0, 0);
    RadioButtonM = new QRadioButton(QStringLiteral("M"), sesso);
    RadioButtonF = new QRadioButton(QStringLiteral("F"), sesso);
    RadioButtonM->setChecked(true);
    hs->addWidget(RadioButtonM);
    hs->addWidget(RadioButtonF);
    hs->addStretch();
    riga(QStringLiteral("Sesso:"), sesso);
    EditDataNascita = new QLineEdit(this);
    // Only digits and "/" can be typed into the date.
    EditDataNascita->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), EditDataNascita));
    riga(QStringLiteral("Data di nascita:"), EditDataNascita);
    EditComuneNascita = new QComboBox(this);
    EditComuneNascita->addItem(QString());
    for (const TComuneElenco& c : comuni_)
        EditComuneNascita->addItem(c.Comune);
    riga(QStringLiteral("Comune di nascita:"), EditComuneNascita);
    EditCodCat = soloLettura(this);
    EditProv = soloLettura(this);
    EditCap = soloLettura(this);
    g->addWidget(new QLabel(QStringLiteral("Cod.Cat.:"), this), r, 0);
    g->addWidget(EditCodCat, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Prov.:"), this), r, 2);
    g->addWidget(EditProv, r++, 3);
    riga(QStringLiteral("CAP:"), EditCap);
    EditCodFiscResult = soloLettura(this);
    QFont grassetto = EditCodFiscResult->font();
    grassetto.setBold(true);
    EditCodFiscResult->setFont(grassetto);
    EditCodFiscResult->setAlignment(Qt::AlignCenter);
    riga(QStringLiteral("Codice fiscale:"), EditCodFiscResult);
    auto* b = new QHBoxLayout;
    ButtonSalva = new QPushButton(QStringLiteral("Salva"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    b->addStretch();
    b->addWidget(ButtonSalva);
    b->addWidget(ButtonChiudi);
    g->addLayout(b, r, 0, 1, 4);
    ButtonSalva->setEnabled(false);

    connect(EditCognome, &QLineEdit::textChanged, this, [this] { ElaboraCodiceFiscale(); });
    connect(EditNome, &QLineEdit::textChanged, this, [this] { ElaboraCodiceFiscale(); });
    connect(EditDataNascita, &QLineEdit::textChanged, this, [this] { ElaboraCodiceFiscale(); });
    connect(RadioButtonM, &QRadioButton::toggled, this, [this] { ElaboraCodiceFiscale(); });
    connect(EditComuneNascita, &QComboBox::currentIndexChanged, this, [this] { AggiornaInfoComune(); });
    connect(ButtonSalva, &QPushButton::clicked, this, [this] { ButtonSalvaClick(); });
    connect(ButtonChiudi, &QPushButton::clicked, this, [this] { ButtonChiudiClick(); });
}

void TCreaCodFiscForm::ElaboraCodiceFiscale()
{
    auto lettere = [](const QString& t) {
        QString r;
        for (QChar c : t.toUpper())
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                r += c;
        return r;
    };
    QString risultato;
    CreaCodiceFiscale(lettere(EditCognome->text()), lettere(EditNome->text()),
                      RadioButtonM->isChecked() ? QStringLiteral("M") : QStringLiteral("F"), EditDataNascita->text(),
                      EditCodCat->text(), true, risultato);
    EditCodFiscResult->setText(risultato);
    // An empty code passes the check; a partial one does not.
    ButtonSalva->setEnabled(ControllaCodiceFiscale(risultato, QString(), QString(), true));
}

void TCreaCodFiscForm::AggiornaInfoComune()
{
    const int i = EditComuneNascita->currentIndex() - 1;
    if (i >= 0 && i < int(comuni_.size())) {
        EditProv->setText(comuni_[size_t(i)].Provincia);
        EditCap->setText(comuni_[size_t(i)].Cap);
        EditCodCat->setText(comuni_[size_t(i)].CodiceCatastale);
    } else {
        EditProv->clear();
        EditCap->clear();
        EditCodCat->clear();
    }
    ElaboraCodiceFiscale();
}

void TCreaCodFiscForm::ButtonSalvaClick()
{
    const QString cf = EditCodFiscResult->text();
    if (cf.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Codice fiscale non creato"));
        return;
    }
    if (cf.size() != 16) {
        ViewMessaggioTesto(QStringLiteral("Lunghezza codice fiscale non valida"));
        return;
    }
    if (ControllaCodiceFiscale(cf, QString(), QString(), false))
        accept();
}

void TCreaCodFiscForm::ButtonChiudiClick()
{
    EditCodFiscResult->clear();
    reject();
}

void TCreaCodFiscForm::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control, as in the registry masks.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TCreaCodFiscForm::done(int r)
{
    if (r != QDialog::Accepted)
        EditCodFiscResult->clear();
    QDialog::done(r);
}

bool CreaCodFiscForm(TInfoCodiceFiscale& Info)
{
    Info = {};
    TUniQuery* q = nullptr;
    bool ok = false;
    try {
        q = EseguiQuery(QStringLiteral("select key1,prov,cap,comune from tbgen_cfdati15 order by key1 asc"), false,
                        QString(), false);
        if (!q)
            return false;
        std::vector<TComuneElenco> comuni;
        for (q->First(); !q->Eof(); q->Next())
            comuni.push_back({q->Field(0)->AsString().trimmed(), q->Field(1)->AsString().trimmed(),
                              q->Field(2)->AsString().trimmed(), q->Field(3)->AsString().trimmed()});
        ChiudiQuery(q);
        if (senzaFinestre())
            return false;
        TCreaCodFiscForm f(std::move(comuni));
        if (esegui(f) == QDialog::Accepted) {
            Info.CodiceFiscale = f.EditCodFiscResult->text();
            Info.Cognome = f.EditCognome->text();
            Info.Nome = f.EditNome->text();
            Info.Sesso = f.RadioButtonM->isChecked() ? QStringLiteral("M") : QStringLiteral("F");
            Info.DataDiNascita = f.EditDataNascita->text();
            Info.ComuneDiNascita = f.EditComuneNascita->currentText();
            Info.CodiceCatastale = f.EditCodCat->text();
            Info.Provincia = f.EditProv->text();
            Info.Cap = f.EditCap->text();
            ok = true;
        }
    } catch (const qrv::EAbort&) {
        if (q)
            ChiudiQuery(q);
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("CreaCodFiscForm"));
        ok = false;
    }
    if (q)
        ChiudiQuery(q);
    return ok;
}

void GetCodiceFiscaleDaForm(QString& Codice)
{
    TInfoCodiceFiscale info;
    Codice = CreaCodFiscForm(info) ? info.CodiceFiscale : QString();
}

// ================================================================ new taxpayer's code

TNuovoCodiceForm::TNuovoCodiceForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Inserimento nuovo codice fiscale"));
    auto* l = new QVBoxLayout(this);
    auto* r = new QHBoxLayout;
    r->addWidget(new QLabel(QStringLiteral("Codice fiscale:"), this));
    EditCodiceFiscale = new QLineEdit(this);
    EditCodiceFiscale->setMaxLength(20);
    EditCodiceFiscale->setAlignment(Qt::AlignCenter);
    DigitaMaiuscolo(EditCodiceFiscale);
    r->addWidget(EditCodiceFiscale);
    ButtonCreaCF = new QPushButton(QStringLiteral("Crea C.F."), this);
    r->addWidget(ButtonCreaCF);
    l->addLayout(r);
    l->addLayout(rigaConfermaAnnulla(this, ButtonConferma, ButtonExit));
    connect(ButtonCreaCF, &QPushButton::clicked, this, [this] { ButtonCreaCFClick(); });
    connect(ButtonConferma, &QPushButton::clicked, this, [this] { ButtonConfermaClick(); });
    connect(ButtonExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TNuovoCodiceForm::ButtonCreaCFClick()
{
    if (CreaCodFiscForm(FInfoCodiceFiscale)) {
        EditCodiceFiscale->setText(FInfoCodiceFiscale.CodiceFiscale);
        EditCodiceFiscale->setFocus();
    }
}

void TNuovoCodiceForm::ButtonConfermaClick()
{
    FInfoCodiceFiscale.CodiceFiscale = EditCodiceFiscale->text().trimmed();
    if (FCheckCodiceFiscale && !ControllaCodiceFiscale(FInfoCodiceFiscale.CodiceFiscale, QString(), QString(), false))
        return;
    accept();
}

bool InputNuovoCodice(TInfoCodiceFiscale& Info, bool Controlla)
{
    const QString iniziale = Info.CodiceFiscale;
    Info = {};
    try {
        if (senzaFinestre()) {
            QString v = iniziale;
            for (;;) {
                if (!chiediTesto(QStringLiteral("Inserimento nuovo codice fiscale"), QStringLiteral("Codice fiscale:"), v))
                    return false;
                v = v.trimmed();
                if (!Controlla || ControllaCodiceFiscale(v, QString(), QString(), false))
                    break;
            }
            Info.CodiceFiscale = v;
            return true;
        }
        TNuovoCodiceForm f;
        f.EditCodiceFiscale->setText(iniziale);
        f.FCheckCodiceFiscale = Controlla;
        f.EditCodiceFiscale->setFocus();
        if (esegui(f) != QDialog::Accepted)
            return false;
        Info = f.FInfoCodiceFiscale;
        return true;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("InputNuovoCodice"));
        return false;
    }
}
