#include "product/telematico/formascii.h"

#include "filing/ripresaascii.h"
#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/messages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

QString TestoStato(const QString& Passo)
{
    return (QStringLiteral(" Elaborazione in corso : ") + Passo).leftJustified(46);
}

TFormAscii* IstanzaFormAscii = nullptr;

} // namespace

QString FileAffiancato(const QString& NomeFile, const QString& Estensione)
{
    const QFileInfo fi(NomeFile);
    // The base name is the name without its last four characters: the dot
    // and the three-letter extension.
    const QString base = fi.fileName().left(fi.fileName().size() - 4);
    const QString cercato = base + QLatin1Char('.') + Estensione;
    const QDir dir = fi.absoluteDir();
    if (QFileInfo::exists(dir.filePath(cercato)))
        return dir.filePath(cercato);
    for (const QString& n : dir.entryList(QDir::Files))
        if (n.compare(cercato, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return QString();
}

bool ImportaFileEsterno(const QString& NomeFile, const std::function<void(const QString&)>& Stato,
                        const std::function<void(int)>& Progresso, QStringList& NonImportati)
{
    NonImportati.clear();
    const QFileInfo fi(NomeFile);
    if (NomeFile.trimmed().isEmpty() || !fi.isFile()) {
        ViewMessaggioTesto(QStringLiteral("File non trovato"), QString(), mtError);
        return false;
    }
    if (fi.suffix().toUpper() != PrgConf.AppInfo.Sigla.toUpper()) {
        ViewMessaggioTesto(QStringLiteral("File non compatibile con l'applicazione"), QString(), mtError);
        return false;
    }
    const auto stato = [&](const QString& t) {
        if (Stato)
            Stato(TestoStato(t));
    };
    stato(QStringLiteral("quadri"));
    NonImportati << RipresaDaAscii(NomeFile, 1, Progresso).Righe(fi.fileName());
    // The side files go in even when some return of the block file did not.
    stato(QStringLiteral("anagrafica centrale"));
    if (const QString aun = FileAffiancato(NomeFile, QStringLiteral("aun")); !aun.isEmpty())
        NonImportati << RipresaDaAsciiPerAU(aun, 0, Progresso).Righe(QFileInfo(aun).fileName());
    stato(QStringLiteral("altri dati anagrafici"));
    if (const QString au2 = FileAffiancato(NomeFile, QStringLiteral("au2")); !au2.isEmpty())
        NonImportati << RipresaDaAsciiPerAU(au2, 500, Progresso).Righe(QFileInfo(au2).fileName());
    return true;
}

TFormAscii::TFormAscii(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAscii"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(PrgConf.AppInfo.Titolo);
    setFixedSize(475, 114);

    cxHeader1 = new QLabel(QStringLiteral("  Ripresa dati da file esterno"), this);
    cxHeader1->setGeometry(0, 0, 475, 24);
    cxHeader1->setAutoFillBackground(true);
    QPalette p = cxHeader1->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Mid));
    p.setColor(QPalette::WindowText, p.color(QPalette::BrightText));
    cxHeader1->setPalette(p);
    QFont grassetto = cxHeader1->font();
    grassetto.setBold(true);
    cxHeader1->setFont(grassetto);

    Label1 = new QLabel(QStringLiteral("Nome File"), this);
    Label1->setGeometry(8, 34, 60, 21);
    LMDFileOpenEdit1 = new QLineEdit(this);
    LMDFileOpenEdit1->setObjectName(QStringLiteral("LMDFileOpenEdit1"));
    LMDFileOpenEdit1->setGeometry(70, 34, 298, 21);
    Label1->setBuddy(LMDFileOpenEdit1);
    BottoneSfoglia = new QToolButton(this);
    BottoneSfoglia->setText(QStringLiteral("..."));
    BottoneSfoglia->setGeometry(370, 34, 24, 21);
    connect(BottoneSfoglia, &QToolButton::clicked, this, [this] { LMDFileOpenEdit1PropertiesButtonClick(); });

    Button1 = new QPushButton(QStringLiteral("&Importa"), this);
    Button1->setGeometry(400, 32, 67, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    cxLabel1 = new QLabel(TestoStato(QString()), this);
    cxLabel1->setGeometry(8, 62, 459, 17);
    cxLabel1->hide();
    cxProgressBar1 = new QProgressBar(this);
    cxProgressBar1->setRange(0, 100);
    cxProgressBar1->setValue(0);
    cxProgressBar1->setTextVisible(false);
    cxProgressBar1->setGeometry(8, 81, 459, 14);
    Label2 = new QLabel(QStringLiteral("Vers. 8.10.14"), this);
    Label2->setGeometry(8, 96, 200, 16);
}

void TFormAscii::LMDFileOpenEdit1PropertiesButtonClick()
{
    const QString f = GetSelFile(QStringLiteral("File ASCII"));
    if (!f.isEmpty())
        LMDFileOpenEdit1->setText(f);
}

void TFormAscii::Button1Click()
{
    QStringList nonImportati;
    Button1->setEnabled(false);
    const bool eseguita = ImportaFileEsterno(
        LMDFileOpenEdit1->text().trimmed(),
        [this](const QString& t) {
            cxLabel1->setText(t);
            cxLabel1->show();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        [this](int v) {
            cxProgressBar1->setValue(v);
            cxProgressBar1->repaint();
        },
        nonImportati);
    Button1->setEnabled(true);
    if (!eseguita)
        return;
    cxLabel1->hide();
    cxProgressBar1->setValue(0);
    if (nonImportati.isEmpty())
        ViewMessaggioTesto(QStringLiteral("Elaborazione terminata"), QString(), mtInformation);
    else
        ViewMessaggio(QStringList{QStringLiteral("Elaborazione terminata")} + nonImportati, QString(), mtWarning);
}

void ApriFormAscii()
{
    if (IstanzaFormAscii) {
        IstanzaFormAscii->activateWindow();
        return;
    }
    TFormAscii f(QApplication::activeWindow());
    IstanzaFormAscii = &f;
    if (QScreen* s = QApplication::primaryScreen())
        f.move(s->availableGeometry().center() - f.rect().center());
    f.exec();
    IstanzaFormAscii = nullptr;
}
