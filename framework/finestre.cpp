#include "framework/finestre.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMimeDatabase>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QWidget>
#include <QXmlStreamWriter>

#include "framework/globals.h"
#include "framework/mainform.h"
#include "framework/services.h"
#include "framework/shell.h"
#include "framework/waitform.h"
#include "platform/dialogs.h"

namespace {

bool interattivo()
{
    return qrv::DialogService::instance().mode() == qrv::DialogMode::Interactive;
}

QString eseguiComando(const QString& programma, const QStringList& argomenti)
{
    QProcess p;
    p.start(programma, argomenti);
    if (!p.waitForStarted(2000) || !p.waitForFinished(5000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

QString ChiediTesto(const QString& Testo, const QString& Iniziale)
{
    qrv::DialogRequest r;
    r.kind = qrv::DialogKind::Input;
    r.caption = PrgConf.AppInfo.Titolo;
    r.text = Testo;
    r.value = Iniziale;
    r.buttons = {{QStringLiteral("OK"), mrOk}, {QStringLiteral("Annulla"), mrCancel}};
    r.defaultResult = mrCancel;
    const qrv::DialogAnswer a = qrv::DialogService::instance().show(r);
    return a.result == mrOk ? a.value : QString();
}

QString GetSelDirectory(const QString& Path, const QString& Titolo)
{
    try {
        QString scelta = interattivo() ? QFileDialog::getExistingDirectory(MainForm, Titolo, Path)
                                       : ChiediTesto(Titolo, Path);
        scelta = scelta.trimmed();
        if (scelta.isEmpty() || !QFileInfo(scelta).isDir())
            return QString();
        return scelta.endsWith(QLatin1Char('/')) ? scelta : scelta + QLatin1Char('/');
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetSelDirectory"));
        return QString();
    }
}

QString GetSelFile(const QString& Titolo)
{
    return GetSelFileFilter(QString(), Titolo, QString());
}

QString GetSelFileFilter(const QString& Filtro, const QString& Titolo, const QString& InitialDir)
{
    try {
        // "Descrizione|*.ext|Altro|*.a;*.b" becomes the file dialog's "Descrizione (*.ext);;Altro (*.a *.b)".
        QStringList filtri;
        const QStringList pezzi = Filtro.split(QLatin1Char('|'));
        for (int i = 0; i + 1 < pezzi.size(); i += 2)
            filtri << pezzi[i] + QStringLiteral(" (") + QString(pezzi[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                          QLatin1Char(')');
        const QString scelta = interattivo()
                                   ? QFileDialog::getOpenFileName(MainForm, Titolo, InitialDir, filtri.join(QStringLiteral(";;")))
                                   : ChiediTesto(Titolo, InitialDir);
        return !scelta.isEmpty() && QFileInfo(scelta).isFile() ? scelta : QString();
    } catch (...) {
        GestisciEccezione(Filtro.isEmpty() ? QStringLiteral("GetSelFile") : QStringLiteral("GetSelFileFilter"));
        return QString();
    }
}

int ViewInputMessaggio(const QString& Testo, const QString& Caption, QString& Valore, const QStringList& Voci,
                       TMsgDlgType Tipo, const TMsgDlgButtons& Bottoni, TMsgDlgBtn Default, const QStringList& Captions,
                       const QString& Footer)
{
    struct Voce {
        TMsgDlgBtn bottone;
        const char* caption;
        int risultato;
    };
    static const Voce voci[] = {{mbYes, "&Si", mrYes},       {mbNo, "&No", mrNo},          {mbOK, "&OK", mrOk},
                                {mbCancel, "&Annulla", mrCancel}, {mbAbort, "A&bort", mrAbort}, {mbRetry, "&Riprova", mrRetry},
                                {mbIgnore, "&Ignora", mrIgnore}, {mbAll, "&Tutti", mrAll},   {mbNoToAll, "No a tutti", mrNoToAll},
                                {mbYesToAll, "Si a tutti", mrYesToAll}};
    static const std::pair<qrv::DialogIcon, const char*> tipi[] = {{qrv::DialogIcon::Warning, "Attenzione"},
                                                                   {qrv::DialogIcon::Error, "Errore"},
                                                                   {qrv::DialogIcon::Information, "Informazione"},
                                                                   {qrv::DialogIcon::Confirmation, "Conferma"}};
    try {
        qrv::DialogRequest r;
        r.kind = Voci.isEmpty() ? qrv::DialogKind::Input : qrv::DialogKind::Pick;
        r.caption = Caption.isEmpty() ? PrgConf.AppInfo.Titolo : Caption;
        r.text = Testo;
        r.value = Valore;
        r.items = Voci;
        r.defaultIndex = int(Voci.indexOf(Valore));
        r.footer = Footer;
        if (Tipo >= mtWarning && Tipo <= mtConfirmation) {
            r.icon = tipi[Tipo].first;
            r.instruction = QString::fromUtf8(tipi[Tipo].second);
        } else {
            r.icon = qrv::DialogIcon::None;
        }
        for (TMsgDlgBtn b : Bottoni)
            for (const Voce& v : voci)
                if (v.bottone == b) {
                    r.buttons.push_back({QString::fromUtf8(v.caption), v.risultato});
                    if (b == Default)
                        r.defaultResult = v.risultato;
                }
        for (int i = 0; i < Captions.size() && i < int(r.buttons.size()); ++i)
            r.buttons[size_t(i)].caption = Captions[i];
        const qrv::DialogAnswer a = qrv::DialogService::instance().show(r);
        for (const auto& b : r.buttons)
            if (b.result == a.result) {
                Valore = r.kind == qrv::DialogKind::Pick ? Voci.value(a.index, a.value) : a.value;
                return a.result;
            }
        return 0;
    } catch (...) {
        GestisciEccezione(QStringLiteral("ViewInputMessaggio"));
        return 0;
    }
}

void DimensionaForm(QWidget* Form, bool Altezza, bool Larghezza)
{
    // A form is placed before it is first shown, as windows are made: a
    // hidden one takes the geometry and keeps it when it appears.
    if (!Form || !MainForm)
        return;
    QStatusBar* barra = MainForm->statusBar();
    const bool barraVisibile = barra && barra->isVisible();
    const int altezzaBarra = barraVisibile ? barra->height() : 0;
    const QWidget* ribbon = MainForm->menuWidget();
    const int altezzaRibbon = ribbon ? ribbon->height() : 0;
    QRect g = Form->geometry();
    if (Larghezza) {
        g.setLeft(30);
        g.setWidth(MainForm->centralWidget() ? MainForm->centralWidget()->width() - 60 : MainForm->width() - 60);
    }
    if (Altezza) {
        if (Form->parentWidget() && Form->parentWidget()->window() == MainForm) {
            g.setTop(5);
            g.setHeight(MainForm->height() - altezzaRibbon - altezzaBarra - 35 - (barraVisibile ? 0 : 5));
        } else {
            g.setTop(altezzaRibbon + 5);
            g.setHeight(MainForm->height() - altezzaRibbon - altezzaBarra - 30);
        }
    }
    Form->setGeometry(g);
}

QWidget* TrovaForm(const QString& Nome)
{
    if (Nome.isEmpty())
        return QApplication::activeWindow();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName().compare(Nome, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

bool EsisteForm(const QWidget* Form)
{
    if (!Form)
        return false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w == Form)
            return true;
    return false;
}

void SvuotaCodaTastiera()
{
    for (QWidget* w : QApplication::allWidgets()) {
        QCoreApplication::removePostedEvents(w, QEvent::KeyPress);
        QCoreApplication::removePostedEvents(w, QEvent::KeyRelease);
    }
}

void SvuotaCodaMouse()
{
    static const QEvent::Type tipi[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                        QEvent::MouseMove, QEvent::Wheel};
    for (QWidget* w : QApplication::allWidgets())
        for (QEvent::Type t : tipi)
            QCoreApplication::removePostedEvents(w, t);
}

void CentraFinestra(QWidget* Finestra)
{
    if (!Finestra)
        return;
    const QWidget* riferimento = QApplication::activeWindow() ? QApplication::activeWindow() : MainForm;
    QScreen* schermo = riferimento ? riferimento->screen() : QGuiApplication::primaryScreen();
    if (!schermo)
        return;
    const QRect m = schermo->geometry();
    Finestra->move(m.left() + (m.width() - Finestra->width()) / 2, m.top() + (m.height() - Finestra->height()) / 3);
}

QWidget* TrovaFinestra(const QString& Titolo, int Tentativi, const QString& ClassName)
{
    for (int i = 0; i < Tentativi; ++i) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->windowTitle().left(255).contains(Titolo))
                continue;
            if (!ClassName.isEmpty() && QString::fromLatin1(w->metaObject()->className()).compare(ClassName, Qt::CaseInsensitive) != 0)
                continue;
            return w;
        }
        QThread::msleep(100);
        QCoreApplication::processEvents();
    }
    return nullptr;
}

QString GetStampantePredefinita(const QString& Default)
{
    // "system default destination: NAME"
    const QString testo = eseguiComando(QStringLiteral("lpstat"), {QStringLiteral("-d")});
    const int i = testo.indexOf(QLatin1Char(':'));
    const QString nome = i >= 0 ? testo.mid(i + 1).trimmed().section(QLatin1Char(','), 0, 0) : QString();
    return nome.isEmpty() || testo.contains(QStringLiteral("no system default")) ? Default : nome;
}

void LeggiOpzioniFronteRetro(const QString& Opzioni, bool& Disponibile, bool& Attivo)
{
    Disponibile = Attivo = false;
    // "Duplex/2-Sided Printing: *None DuplexNoTumble DuplexTumble"
    for (const QString& riga : Opzioni.split(QLatin1Char('\n'))) {
        if (!riga.startsWith(QStringLiteral("Duplex")))
            continue;
        const QStringList valori = riga.section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& v : valori) {
            const bool scelto = v.startsWith(QLatin1Char('*'));
            const QString nome = scelto ? v.mid(1) : v;
            if (nome.startsWith(QStringLiteral("Duplex"))) {
                Disponibile = true;
                if (scelto)
                    Attivo = true;
            }
        }
    }
}

// The two-sided options of the default printer; neither without one.
static void fronteRetroPredefinita(bool& Disponibile, bool& Attivo)
{
    Disponibile = Attivo = false;
    const QString nome = GetStampantePredefinita(QString());
    if (!nome.isEmpty())
        LeggiOpzioniFronteRetro(
            eseguiComando(QStringLiteral("lpoptions"), {QStringLiteral("-p"), nome, QStringLiteral("-l")}), Disponibile,
            Attivo);
}

bool StampanteFronteRetroDisponibile()
{
    bool disponibile = false, attivo = false;
    fronteRetroPredefinita(disponibile, attivo);
    return disponibile;
}

bool StampanteFronteRetro()
{
    bool disponibile = false, attivo = false;
    fronteRetroPredefinita(disponibile, attivo);
    return disponibile && attivo;
}

int GetDPISchermo()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? int(s->logicalDotsPerInchX()) : -1;
}

int GetAltezzaCarattereSistema()
{
    if (!QGuiApplication::instance())
        return -11;
    const QFont f = QGuiApplication::font();
    if (f.pixelSize() > 0)
        return f.pixelSize();
    const int dpi = GetDPISchermo();
    return dpi > 0 && f.pointSizeF() > 0 ? int(f.pointSizeF() * dpi / 72.0 + 0.5) : -11;
}

void CopiaInAppunti(const QString& Testo)
{
    if (QClipboard* c = QGuiApplication::clipboard()) {
        c->clear();
        c->setText(Testo);
    }
}

QDateTime GetDataFile(const QString& FileName)
{
    const QFileInfo fi(FileName);
    return fi.exists() ? fi.lastModified() : QDateTime();
}

bool ScriviFileXLS(const QAbstractItemModel* Modello, const QString& FileName, const std::vector<int>& Righe)
{
    if (!Modello)
        return false;
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QXmlStreamWriter x(&f);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeProcessingInstruction(QStringLiteral("mso-application"), QStringLiteral("progid=\"Excel.Sheet\""));
    x.writeStartElement(QStringLiteral("Workbook"));
    x.writeDefaultNamespace(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"));
    x.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"), QStringLiteral("ss"));
    x.writeStartElement(QStringLiteral("Worksheet"));
    x.writeAttribute(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"), QStringLiteral("Name"),
                     QStringLiteral("Foglio1"));
    x.writeStartElement(QStringLiteral("Table"));
    auto cella = [&](const QVariant& v) {
        x.writeStartElement(QStringLiteral("Cell"));
        x.writeStartElement(QStringLiteral("Data"));
        const bool numero = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
        x.writeAttribute(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"), QStringLiteral("Type"),
                         numero ? QStringLiteral("Number") : QStringLiteral("String"));
        x.writeCharacters(numero ? QString::number(v.toDouble(), 'g', 15) : v.toString());
        x.writeEndElement();
        x.writeEndElement();
    };
    x.writeStartElement(QStringLiteral("Row"));
    for (int c = 0; c < Modello->columnCount(); ++c)
        cella(Modello->headerData(c, Qt::Horizontal).toString());
    x.writeEndElement();
    for (int r : Righe) {
        x.writeStartElement(QStringLiteral("Row"));
        for (int c = 0; c < Modello->columnCount(); ++c)
            cella(Modello->data(Modello->index(r, c)));
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return f.error() == QFile::NoError;
}

void EsprtaInXLS(const QAbstractItemModel* Modello, const QString& FileName, bool Tutti, const std::vector<int>& RigheSelezionate)
{
    QString nome = FileName.isEmpty() ? QStringLiteral("Esporta.xls") : FileName;
    try {
        const QString iniziale = QDir(PrgConf.Dirs.Documenti).filePath(QFileInfo(nome).fileName());
        nome = interattivo() ? QFileDialog::getSaveFileName(MainForm, QString(), iniziale,
                                                            QStringLiteral("Microsoft Excel (*.xls)"))
                             : ChiediTesto(QStringLiteral("Nome file XLS"), iniziale);
        if (nome.isEmpty())
            return;
        if (QFileInfo(nome).suffix().isEmpty())
            nome += QStringLiteral(".xls");
        QFile::remove(nome);
        TWaitForm* w = CreateWaitForm(QStringLiteral("Esportazione dati in formato Microsoft Excel in corso..."));
        if (w)
            w->SetRiga(2, QStringLiteral("Nome file XLS: ") + nome);
        std::vector<int> righe;
        if (Tutti && Modello) {
            for (int r = 0; r < Modello->rowCount(); ++r)
                righe.push_back(r);
        } else {
            righe = RigheSelezionate;
        }
        const bool ok = ScriviFileXLS(Modello, nome, righe);
        FreeWaitForm(w);
        if (!ok)
            throw std::runtime_error("scrittura");
        if (ViewQueryMessaggioTesto(QStringLiteral("Vuoi aprire il file: ") + nome, QString(), mtConfirmation, {mbYes, mbNo},
                                    mbYes) == mrYes)
            RunShellOpen(nome);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("EsprtaInXLS"), {QStringLiteral("Nome file: ") + nome});
    }
}

QString GetProgrammaAssociato(const QString& FileName)
{
    const QString tipo = QMimeDatabase().mimeTypeForFile(FileName, QMimeDatabase::MatchExtension).name();
    const QString desktop = eseguiComando(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), tipo})
                                .trimmed();
    if (desktop.isEmpty())
        return QString();
    const QString percorso = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktop);
    if (percorso.isEmpty())
        return QString();
    QSettings voce(percorso, QSettings::IniFormat);
    QString comando = voce.value(QStringLiteral("Desktop Entry/Exec")).toString();
    comando.replace(QLatin1Char('"'), QLatin1Char(' '));
    return comando.trimmed().section(QLatin1Char(' '), 0, 0);
}

void NessunaAzione() {}

void ViewModificaTabelle()
{
    const auto& console = qrv::services().ViewModificaTabelle;
    if (!console) {
        ServizioNonDisponibile(QStringLiteral("ViewModificaTabelle"));
        return;
    }
    try {
        console();
    } catch (...) {
        GestisciEccezione(QStringLiteral("ViewModificaTabelle"));
    }
}
