#include "print/pdfprodotti.h"

#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "platform/errors.h"
#include "platform/processes.h"
#include "print/modulopdf.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// ---------------------------------------------------------------- paper

namespace {
struct Stampante {
    std::function<QString()> nome;
    std::function<bool()> fronteRetro;
};
Stampante& stampante()
{
    static Stampante s;
    return s;
}
} // namespace

namespace qrv::stampa {

// The print system is asked through the PDF module; without the module no
// printer is known, and the print itself says why it cannot be made.
QString stampantePredefinita()
{
    if (stampante().nome)
        return stampante().nome();
    try {
        return qrv::pdfModule().defaultPrinterName();
    } catch (const qrv::EEccezione&) {
        return {};
    }
}

bool fronteRetro()
{
    if (stampante().fronteRetro)
        return stampante().fronteRetro();
    try {
        return qrv::pdfModule().defaultPrinterDuplex();
    } catch (const qrv::EEccezione&) {
        return false;
    }
}

void impostaStampante(std::function<QString()> nome, std::function<bool()> fronte)
{
    stampante() = {std::move(nome), std::move(fronte)};
}

bool stampaPdf(const QString& file, const QString& nomeStampante, int copie)
{
    // CUPS takes the PDF as it is; "--" keeps a file name that begins with
    // '-' from reading as an option.
    QStringList args;
    if (!nomeStampante.isEmpty())
        args << QStringLiteral("-d") << nomeStampante;
    args << QStringLiteral("-n") << QString::number(qMax(1, copie)) << QStringLiteral("--") << file;
    return qrv::startProgram(QStringLiteral("lp"), args);
}

} // namespace qrv::stampa

// ---------------------------------------------------------------- PDF files

// qpdf's work is done by the PDF module (print/modulopdf.h).

int NumeroPaginePdf(const QString& File)
{
    try {
        return qrv::pdfModule().pageCount(File, true);
    } catch (...) {
        return -1;
    }
}

bool AggiungiPaginaVuotaFronteRetro(const QString& File)
{
    try {
        qrv::PdfFailure guasto;
        if (qrv::pdfModule().addBlankPageIfOdd(File, &guasto))
            return true;
        if (guasto.failed)
            qrv::reportPdfFailure(QStringLiteral("AggiungiPaginaVuotaFronteRetro"), {File}, guasto);
        return false;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("AggiungiPaginaVuotaFronteRetro"), {File});
        return false;
    }
}

namespace {

// Merges Files in order; with FronteRetro a blank page follows each file
// with an odd number of pages, so that every file starts on a new sheet.
bool unisci(const QStringList& Files, bool FronteRetro, const QString& Risultato, QString* Errore)
{
    try {
        return qrv::pdfModule().mergeList(Files, FronteRetro, Risultato, Errore);
    } catch (const qrv::EEccezione& e) {
        if (Errore)
            *Errore = e.message();
    }
    return false;
}

} // namespace

bool UnisciElencoPdf(const QStringList& Files, const QString& Risultato, QString* Errore)
{
    return unisci(Files, false, Risultato, Errore);
}

// ---------------------------------------------------------------- mail

QStringList CorpoEmail(const QString& Allegato, const QStringList& Righe)
{
    QStringList corpo;
    if (!Righe.isEmpty())
        corpo << QString() << Righe;
    corpo << QString();
    const QString testo = PrgConf.Impostazioni.Utente.TestoEMail;
    if (!testo.isEmpty())
        corpo << testo << QString();
    if (!Allegato.isEmpty())
        corpo << QStringLiteral("Invio del documento: ") + QFileInfo(Allegato).fileName() + QStringLiteral(" relativo a: ")
                     + PrgConf.AppInfo.Titolo
              << QString();
    corpo << QStringLiteral("Distinti Saluti") << QString();
    // The holder of the installation signs: the company of the installation's data.
    corpo << PrgConf.Copyright.Azienda.trimmed() << QString() << QString();
    corpo << QStringLiteral(
        "Le informazioni contenute nella presente comunicazione e i relativi allegati possono essere riservate e "
        "sono, comunque, destinate esclusivamente alle persone o alla Società sopraindicate. La diffusione, "
        "distribuzione e/o copiatura del documento trasmesso da parte di qualsiasi soggetto diverso dal "
        "destinatario è proibita, sia a sensi dell'art. 616 c.p. , che ai sensi del D.Lgs.n. 196/2003. Se avete "
        "ricevuto questo messaggio per errore, vi preghiamo di informarci immediatamente a mezzo posta elettronica "
        "e subito dopo distruggerla. ");
    return corpo;
}

bool MakeEmail(const QString& Indirizzo, const QString& Oggetto, const QString& Allegato, const QStringList& Righe)
{
    try {
        QString oggetto = Oggetto;
        if (oggetto.isEmpty() && !Allegato.isEmpty())
            oggetto = QStringLiteral("Invio: ") + QFileInfo(Allegato).fileName();
        // The desktop's mail program opens its compose window with these;
        // every value is one argument, so nothing in them reaches a shell.
        QStringList args{QStringLiteral("--utf8")};
        if (!oggetto.isEmpty())
            args << QStringLiteral("--subject") << oggetto;
        args << QStringLiteral("--body") << CorpoEmail(Allegato, Righe).join(QLatin1Char('\n'));
        if (!Allegato.isEmpty())
            args << QStringLiteral("--attach") << QFileInfo(Allegato).absoluteFilePath();
        if (!Indirizzo.trimmed().isEmpty())
            args << QStringLiteral("mailto:") + Indirizzo.trimmed().toLower();
        if (!qrv::startProgram(QStringLiteral("xdg-email"), args)) {
            ViewMessaggio({QStringLiteral("Impossibile creare email"),
                           QStringLiteral("Nessun client di posta predefinito trovato")},
                          QString(), mtInformation);
            return false;
        }
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("MakeEmail"), {QStringLiteral("Address: ") + Indirizzo,
                                                              QStringLiteral("FileNameAttachment: ") + Allegato});
        return false;
    }
}

// ---------------------------------------------------------------- the list

void TPdfProdotti::Carica(const QList<TFilePdf>& Files)
{
    FRighe.clear();
    for (const TFilePdf& f : Files)
        FRighe << Riga{f, true};
}

bool TPdfProdotti::CaricaListaPDF(const QString& NomeFile)
{
    FRighe.clear();
    QFile f(NomeFile);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
        ViewMessaggio({QStringLiteral("File non trovato: ") + NomeFile}, QString(), mtInformation);
        return false;
    }
    // A list is a few lines per taxpayer: a file far beyond the limits is
    // not one, and is not read whole.
    const QByteArray dati = f.read(kMaxByteListaPdf);
    QList<TFilePdf> files;
    const bool ok = f.atEnd() && LeggiListaPdf(QString::fromUtf8(dati), files);
    for (const TFilePdf& file : files)
        FRighe << Riga{file, true};
    if (!ok) {
        ViewMessaggio({QStringLiteral("Formato del file non valido"), NomeFile}, QString(), mtError);
        return false;
    }
    return true;
}

int TPdfProdotti::Selezionati() const
{
    int n = 0;
    for (const Riga& r : FRighe)
        n += r.Stampa ? 1 : 0;
    return n;
}

void TPdfProdotti::Seleziona(int Indice, bool Stampa)
{
    if (Indice >= 0 && Indice < FRighe.size())
        FRighe[Indice].Stampa = Stampa;
}

void TPdfProdotti::SelezionaTutti(bool Stampa)
{
    for (Riga& r : FRighe)
        r.Stampa = Stampa;
}

QString TPdfProdotti::NomeFileUnico() const
{
    const QDateTime ora = QDateTime::currentDateTime();
    const QString cartella = CartellaTemp.isEmpty() ? PrgConf.Dirs.Temp : CartellaTemp;
    return QDir(cartella).filePath(QStringLiteral("FilePDFUnico_") + ora.toString(QStringLiteral("yyyyMMdd"))
                                   + QLatin1Char('_') + ora.toString(QStringLiteral("HHmmsszzz")) + QStringLiteral(".pdf"));
}

QString TPdfProdotti::CreaPDFUnico(bool FronteRetro, QString* Errore)
{
    const int copie = qBound(1, Copie, 99);
    QStringList daUnire;
    for (const Riga& r : FRighe) {
        if (!r.Stampa)
            continue;
        if (!QFileInfo::exists(r.File.File)) {
            if (Errore)
                *Errore = QStringLiteral("File non trovato: ") + r.File.File;
            return {};
        }
        for (int n = 1; n <= copie; ++n)
            daUnire << r.File.File;
    }
    if (daUnire.isEmpty()) {
        if (Errore)
            *Errore = QStringLiteral("Nessun file selezionato");
        return {};
    }
    const QString nome = NomeFileUnico();
    if (QFileInfo::exists(nome) && !CancellaFileAttesa(nome, 1000)) {
        if (Errore)
            *Errore = QStringLiteral("File in uso: ") + nome;
        return {};
    }
    // The blank pages of two-sided printing go into the merged file only:
    // the listed PDFs stay as they are.
    return unisci(daUnire, FronteRetro, nome, Errore) ? nome : QString();
}

bool TPdfProdotti::Stampa(const QString& Stampante, bool FronteRetro, QString* Errore,
                        const std::function<void(const QString&)>& Passo)
{
    auto passo = [&](const QString& t) {
        if (Passo)
            Passo(t);
    };
    if (FileUnico) {
        const QString unico = CreaPDFUnico(FronteRetro, Errore);
        if (unico.isEmpty())
            return false;
        passo(QStringLiteral("Stampa del file: ") + unico);
        if (!qrv::stampa::stampaPdf(unico, Stampante, 1)) {
            if (Errore)
                *Errore = QStringLiteral("Impossibile stampare il file: ") + unico;
            return false;
        }
        return true;
    }
    const int copie = qBound(1, Copie, 99);
    for (const Riga& r : FRighe) {
        if (!r.Stampa)
            continue;
        for (int n = 1; n <= copie; ++n) {
            passo(QStringLiteral("Stampa del file: ") + r.File.File + QStringLiteral("  copia(") + QString::number(n)
                  + QLatin1Char(')'));
            if (!qrv::stampa::stampaPdf(r.File.File, Stampante, 1)) {
                if (Errore)
                    *Errore = QStringLiteral("Impossibile stampare il file: ") + r.File.File;
                return false;
            }
        }
    }
    return true;
}

bool TPdfProdotti::CreaEMail(int Indice, const QString& Indirizzo)
{
    if (Indice < 0 || Indice >= FRighe.size())
        return false;
    const TFilePdf& f = FRighe[Indice].File;
    return MakeEmail(Indirizzo, QString(), f.File, {});
}

bool TPdfProdotti::Visualizza(int Indice) const
{
    if (Indice < 0 || Indice >= FRighe.size())
        return false;
    return RunShellOpen(FRighe[Indice].File.File);
}

bool TPdfProdotti::ApriCartella(int Indice) const
{
    if (Indice < 0 || Indice >= FRighe.size())
        return false;
    return RunShellOpen(QFileInfo(FRighe[Indice].File.File).absolutePath());
}
