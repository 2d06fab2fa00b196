#include "product/telematico/unionefile.h"

#include "filing/messaggitelematico.h"
#include "filing/unionetelematico.h"
#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/mainform.h"
#include "framework/messages.h"
#include "mainwindow/utilitadichiarazione.h"
#include "platform/errors.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TaduniscifilesForm::TaduniscifilesForm(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("aduniscifilesForm"));
    setWindowTitle(PrgConf.AppInfo.Titolo);
    auto* v = new QVBoxLayout(this);
    auto* titolo = new QLabel(QStringLiteral("Unione files telematici"), this);
    QFont f = titolo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titolo->setFont(f);
    v->addWidget(titolo);

    auto* g = new QGridLayout;
    auto riga = [&](int r, const QString& etichetta, QLineEdit*& edit, QPushButton*& sfoglia) {
        if (!etichetta.isEmpty())
            g->addWidget(new QLabel(etichetta, this), r, 0);
        edit = new QLineEdit(this);
        edit->setMinimumWidth(420);
        sfoglia = new QPushButton(QStringLiteral("..."), this);
        sfoglia->setAutoDefault(false);
        sfoglia->setFixedWidth(28);
        g->addWidget(edit, r, 1);
        g->addWidget(sfoglia, r, 2);
    };
    riga(0, QStringLiteral("File d'origine:"), Edit1, Sfoglia1);
    riga(1, QString(), Edit2, Sfoglia2);
    riga(2, QStringLiteral("File finale:"), Edit3, Sfoglia3);
    v->addLayout(g);

    auto* bottoni = new QHBoxLayout;
    bottoni->addWidget(new QLabel(QStringLiteral("8.9.15"), this));
    bottoni->addStretch();
    ButtonOk = new QPushButton(QStringLiteral("&Ok"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ButtonOk->setEnabled(false);
    bottoni->addWidget(ButtonOk);
    bottoni->addWidget(ButtonAnnulla);
    v->addLayout(bottoni);

    const std::pair<QLineEdit*, QPushButton*> coppie[] = {{Edit1, Sfoglia1}, {Edit2, Sfoglia2}, {Edit3, Sfoglia3}};
    for (const auto& [edit, sfoglia] : coppie) {
        connect(edit, &QLineEdit::textChanged, this, [this] { aggiornaOk(); });
        connect(sfoglia, &QPushButton::clicked, this, [this, e = edit] { scegli(e); });
        // Each edit starts at the filing folder, where the files usually are.
        edit->setText(PrgConf.Dirs.Telematici);
    }
    connect(ButtonOk, &QPushButton::clicked, this, [this] { conferma(); });
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
    CentraFinestra(this);
}

void TaduniscifilesForm::aggiornaOk()
{
    ButtonOk->setEnabled(!Edit1->text().isEmpty() && !Edit2->text().isEmpty() && !Edit3->text().isEmpty());
}

void TaduniscifilesForm::scegli(QLineEdit* Edit)
{
    const QString scelto = GetSelFile(QStringLiteral("Selezione file"));
    if (!scelto.isEmpty())
        Edit->setText(scelto);
}

void TaduniscifilesForm::conferma()
{
    File1 = Edit1->text();
    File2 = Edit2->text();
    Risultato = Edit3->text();
    accept();
}

void ScegliFileDaUnire(QString& File1, QString& File2, QString& Risultato)
{
    File1.clear();
    File2.clear();
    Risultato.clear();
    TaduniscifilesForm f(MainForm);
    if (f.exec() != QDialog::Accepted)
        return;
    File1 = f.File1;
    File2 = f.File2;
    Risultato = f.Risultato;
}

void UnisciFileTelematici()
{
    QString primo, secondo, risultato;
    ScegliFileDaUnire(primo, secondo, risultato);
    primo = primo.trimmed();
    secondo = secondo.trimmed();
    risultato = risultato.trimmed();
    if (primo.isEmpty() || secondo.isEmpty() || risultato.isEmpty())
        return;
    // The result is written in the end under its own name: it may never be
    // one of the files it is made from.
    const QString finale = QFileInfo(risultato).absoluteFilePath();
    // The edits start at the filing folder: a result left there names no file.
    if (QFileInfo(finale).isDir()) {
        MostraMessaggioTelematico({QStringLiteral("Indicare il nome del file risultato: ") + risultato +
                                   QStringLiteral(" è una cartella.")},
                                  TTipoMessaggioTelematico::Errore);
        return;
    }
    if (finale == QFileInfo(primo).absoluteFilePath() || finale == QFileInfo(secondo).absoluteFilePath()) {
        MostraMessaggioTelematico({QStringLiteral("Il file risultato deve essere diverso dai file da unire.")},
                                  TTipoMessaggioTelematico::Errore);
        return;
    }
    // The shared window: a join started inside another routine's wait
    // keeps that routine's text, and the window goes also when the join fails.
    ApriAttesaGlobale(QString());
    try {
        UnisciFileTelematici(primo, secondo, risultato, false, false);
    } catch (const qrv::EAbort&) {
        ChiudiAttesaGlobale();
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("UnisciFileTelematici"));
    }
    ChiudiAttesaGlobale();
}
