#include "filing/print/testopdf.h"

#include "platform/encoding.h"

#include "framework/messages.h"
#include "framework/semaforo.h"
#include "framework/shell.h"
#include "platform/italian.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <podofo/podofo.h>

#include <memory>
#include <stdexcept>

// ---------------------------------------------------------------- the buffer

void TBufferRighe::Estendi(int Indice)
{
    while (FRighe.size() <= Indice)
        FRighe.append(QString());
}

void TBufferRighe::Scrivi(int Riga, int Posizione, int Lunghezza, const QString& Valore)
{
    if (Riga < 1)
        return;
    Estendi(Riga - 1);
    const QString v = Valore.left(qMax(0, Lunghezza));
    QString& r = FRighe[Riga - 1];
    if (r.isEmpty())
        r = QString(FLunghezza, QLatin1Char(' '));
    const int da = qMax(0, Posizione - 1);
    if (da >= r.size())
        r += v;
    else
        r.replace(da, v.size(), v);
}

QString TBufferRighe::Riga(int Riga) const
{
    const QString r = FRighe.value(Riga - 1);
    return r.isEmpty() ? QString(FLunghezza, QLatin1Char(' ')) : r;
}

bool TBufferRighe::Scarica(int NumeroRighe, const QString& NomeFile, QString* Errore) const
{
    QFile f(NomeFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (Errore)
            *Errore = f.errorString();
        return false;
    }
    QByteArray testo;
    for (int i = 1; i <= NumeroRighe; ++i)
        testo += Riga(i).toUtf8() + '\n';
    if (f.write(testo) != testo.size() || !f.flush()) {
        if (Errore)
            *Errore = f.errorString();
        return false;
    }
    return true;
}

namespace {
std::unique_ptr<TBufferRighe>& buffer()
{
    static std::unique_ptr<TBufferRighe> b;
    return b;
}
} // namespace

void CreaCollection(int LunghezzaRecord) { buffer() = std::make_unique<TBufferRighe>(LunghezzaRecord); }
void LiberaCollection() { buffer().reset(); }
TBufferRighe* CollezioneCorrente() { return buffer().get(); }

void EstendiCollection(int Indice)
{
    if (buffer())
        buffer()->Estendi(Indice);
}

void ScriviInCollection(int Riga, int Posizione, int Lunghezza, const QString& Valore)
{
    if (buffer())
        buffer()->Scrivi(Riga, Posizione, Lunghezza, Valore);
}

bool ScaricaCollection(int NumeroRighe, const QString& NomeFile)
{
    try {
        if (!buffer())
            throw std::runtime_error("nessun buffer di righe");
        QString errore;
        if (!buffer()->Scarica(NumeroRighe, NomeFile, &errore))
            throw std::runtime_error(errore.toStdString());
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ScaricaCollection"), {QStringLiteral("Nome file: ") + NomeFile});
        return false;
    }
}

// ---------------------------------------------------------------- text to PDF

namespace {

using namespace PoDoFo;

PdfString pdfTesto(const QString& s)
{
    const QByteArray u = s.toUtf8();
    return PdfString(reinterpret_cast<const pdf_utf8*>(u.constData()));
}

// Courier advances every character by 0.6 of the text size.
constexpr double kLarghezzaCarattere = 0.6;
constexpr double kInterlinea = 1.2;

// The pieces of a line that fit the usable width, for the wrapped layout.
QStringList pezzi(const QString& riga, int perRiga)
{
    if (perRiga <= 0 || riga.size() <= perRiga)
        return {riga};
    QStringList r;
    for (int i = 0; i < riga.size(); i += perRiga)
        r << riga.mid(i, perRiga);
    return r;
}

} // namespace

bool ScriviPdfTesto(const QStringList& Righe, const QString& NomeFilePDF, int DimensioneTesto, bool NumeraPagine,
                    bool ACapo, QString* Errore)
{
    const QString temporaneo = NomeFilePDF + QStringLiteral(".parziale");
    try {
        const double dimensione = DimensioneTesto > 0 ? DimensioneTesto : 10;
        const QString del = QStringLiteral("  del: ") + qrv::formatDateTimeIt(QDateTime::currentDateTime());

        PdfMemDocument doc;
        PdfFont* corpo = doc.CreateFont("Courier", false, false, false, PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                                        PdfFontCache::eFontCreationFlags_AutoSelectBase14, false);
        PdfFont* piede = doc.CreateFont("Courier", true, false, false, PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                                        PdfFontCache::eFontCreationFlags_AutoSelectBase14, false);
        if (!corpo || !piede)
            throw std::runtime_error("carattere Courier non disponibile");

        const PdfRect formato = PdfPage::CreateStandardPageSize(ePdfPageSize_A4);
        const double larghezza = formato.GetWidth(), altezza = formato.GetHeight();
        const double riga = dimensione * kInterlinea;
        const double fondo = altezza - riga - TImpaginazioneTesto::MargineBasso;
        const int perRiga = int((larghezza - 2 * TImpaginazioneTesto::Sinistra) / (dimensione * kLarghezzaCarattere));

        PdfPainter p;
        int pagina = 1;
        auto nuovaPagina = [&] {
            p.SetPage(doc.CreatePage(formato));
            corpo->SetFontSize(float(dimensione));
            p.SetFont(corpo);
        };
        auto disegnaPiede = [&] {
            piede->SetFontSize(float(TImpaginazioneTesto::PiedeDimensione));
            p.SetFont(piede);
            p.DrawText(TImpaginazioneTesto::PiedeSinistra, TImpaginazioneTesto::MargineBasso - 2,
                       pdfTesto(QStringLiteral("Pagina: ") + QString::number(pagina) + del));
            corpo->SetFontSize(float(dimensione));
            p.SetFont(corpo);
        };
        // y is the top of the line from the top of the page; the text's
        // baseline lies 0.8 of a line below it.
        auto disegna = [&](double y, const QString& testo) {
            p.DrawText(TImpaginazioneTesto::Sinistra, altezza - y - riga * 0.8, pdfTesto(testo));
        };

        nuovaPagina();
        double y = TImpaginazioneTesto::PrimaRiga;
        for (const QString& linea : Righe) {
            const QStringList parti = ACapo ? pezzi(linea, perRiga) : QStringList{linea};
            const double alta = riga * parti.size();
            if (y + alta > fondo) {
                if (NumeraPagine)
                    disegnaPiede();
                p.FinishPage();
                nuovaPagina();
                y = TImpaginazioneTesto::PrimaRiga;
                ++pagina;
            } else {
                y += alta;
            }
            for (int i = 0; i < parti.size(); ++i)
                disegna(y + i * riga, parti[i]);
        }
        if (NumeraPagine)
            disegnaPiede();
        p.FinishPage();

        QFile::remove(temporaneo);
        doc.Write(QFile::encodeName(temporaneo).constData());
        QFile::remove(NomeFilePDF);
        if (!QFile::rename(temporaneo, NomeFilePDF))
            throw std::runtime_error("il PDF non si può scrivere con il suo nome");
        return true;
    } catch (const PdfError& e) {
        QFile::remove(temporaneo);
        if (Errore)
            *Errore = QString::fromLatin1(PdfError::ErrorMessage(e.GetError()));
    } catch (const std::exception& e) {
        QFile::remove(temporaneo);
        if (Errore)
            *Errore = QString::fromUtf8(e.what());
    }
    return false;
}

bool ConvertTextFileToPDF(const QString& NomeFileTesto, const QString& NomeFilePDF, int DimensioneTesto,
                          bool NumeraPagine, bool Apri, bool ACapo)
{
    if (!QFileInfo::exists(NomeFileTesto)) {
        ViewMessaggio({QStringLiteral("File non trovato: ") + NomeFileTesto}, QString(), mtError);
        return false;
    }
    // A PDF another program holds is asked to be closed; while it stays in
    // use nothing is written over it.
    if (QFileInfo::exists(NomeFilePDF) && !QFile::remove(NomeFilePDF)
        && FileInUsoRiprova(NomeFilePDF, {QStringLiteral("Suggerimento: Chiudere l'applicazione Adobe Reader")}, false))
        return false;
    bool fatto = false;
    try {
        QFile f(NomeFileTesto);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(f.errorString().toStdString());
        // Our own work files are UTF-8; the reports of outside programs may
        // be single-byte, and are read as such.
        QStringList righe = qrv::decodeText(f.readAll()).split(QLatin1Char('\n'));
        if (!righe.isEmpty() && righe.last().isEmpty())
            righe.removeLast();
        for (QString& r : righe)
            if (r.endsWith(QLatin1Char('\r')))
                r.chop(1);
        QString errore;
        if (!ScriviPdfTesto(righe, NomeFilePDF, DimensioneTesto, NumeraPagine, ACapo, &errore))
            throw std::runtime_error(errore.toStdString());
        fatto = true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ConvertTextFileToPDF"), {QStringLiteral("NomeFileTesto: ") + NomeFileTesto,
                                                                         QStringLiteral("NomeFilePDF: ") + NomeFilePDF});
    }
    if (Apri && QFileInfo::exists(NomeFilePDF))
        RunShellOpen(NomeFilePDF);
    return fatto;
}
