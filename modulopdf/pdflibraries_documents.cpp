// Documents written with PoDoFo: an image's page, the footer of every page,
// the plain report and the monospaced text pages.
#include "modulopdf/pdflibraries.h"

#include "print/testopdf.h"

#include "modulopdf/podofocomune.h"

#include <stdexcept>

using namespace PoDoFo;
using qrv::podofo::pdfTesto;

namespace {

void scriviDocumento(PdfMemDocument& doc, const QString& Nome)
{
    if (!qrv::podofo::scriviSostituendo(doc, Nome))
        throw std::runtime_error(("impossibile scrivere " + Nome).toStdString());
}

// Testo at the bottom left of every page, "Pagina n di N" at the top right.
void piePagina(PdfMemDocument& doc, const QString& Testo)
{
    PdfFont* font = doc.CreateFont("Helvetica");
    const int n = doc.GetPageCount();
    for (int i = 0; i < n; ++i) {
        PdfPage* p = doc.GetPage(i);
        const PdfRect r = p->GetPageSize();
        PdfPainter painter;
        painter.SetPage(p);
        font->SetFontSize(6);
        painter.SetFont(font);
        painter.DrawText(5, 5, pdfTesto(Testo));
        font->SetFontSize(10);
        painter.SetFont(font);
        const QString pagina = QStringLiteral("Pagina %1 di %2").arg(i + 1).arg(n);
        const double w = font->GetFontMetrics()->StringWidth(pdfTesto(pagina));
        painter.DrawText(r.GetWidth() - w - 5, r.GetHeight() - 10 - font->GetFontMetrics()->GetAscent(), pdfTesto(pagina));
        painter.FinishPage();
    }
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

bool fallito(qrv::PdfFailure* failure)
{
    if (failure)
        *failure = qrv::currentFailure();
    return false;
}

} // namespace

bool qrv::PdfLibraries::imageToPdf(const QString& image, const QString& pdf, PdfFailure* failure) const
{
    try {
        PdfMemDocument doc;
        PdfImage img(&doc);
        img.LoadFromFile(QFile::encodeName(image).constData());
        const double w = img.GetWidth(), h = img.GetHeight();
        PdfPage* p = doc.CreatePage(PdfRect(0, 0, w, h));
        PdfPainter painter;
        painter.SetPage(p);
        painter.DrawImage(0, 0, &img);
        painter.FinishPage();
        scriviDocumento(doc, pdf);
        return true;
    } catch (...) {
        return fallito(failure);
    }
}

bool qrv::PdfLibraries::addFooter(const QString& pdf, const QString& text, PdfFailure* failure) const
{
    try {
        PdfMemDocument doc;
        doc.Load(QFile::encodeName(pdf).constData());
        piePagina(doc, text);
        scriviDocumento(doc, pdf);
        return true;
    } catch (...) {
        return fallito(failure);
    }
}

bool qrv::PdfLibraries::writeReport(const QStringList& lines, const QString& pdf, const QString& footer,
                                    PdfFailure* failure) const
{
    try {
        PdfMemDocument doc;
        PdfFont* font = doc.CreateFont("Helvetica");
        font->SetFontSize(10);
        const PdfRect formato = PdfPage::CreateStandardPageSize(ePdfPageSize_A4);
        const double altezzaPagina = formato.GetHeight();
        const double altezzaTesto = font->GetFontMetrics()->GetLineSpacing();
        PdfPainter painter;
        auto nuovaPagina = [&]() {
            if (painter.GetPage())
                painter.FinishPage();
            painter.SetPage(doc.CreatePage(formato));
            painter.SetFont(font);
        };
        nuovaPagina();
        // y is measured from the top edge, as the lines are read.
        double y = 20;
        for (const QString& r : lines) {
            if (y + altezzaTesto > altezzaPagina - altezzaTesto - 40) {
                nuovaPagina();
                y = 30;
            } else {
                y += altezzaTesto;
            }
            painter.DrawText(33, altezzaPagina - y, pdfTesto(r));
        }
        painter.FinishPage();
        piePagina(doc, footer);
        scriviDocumento(doc, pdf);
        return true;
    } catch (...) {
        return fallito(failure);
    }
}

bool qrv::PdfLibraries::writeTextPages(const QStringList& lines, const QString& pdf, double size, bool numbered,
                                       const QString& footer, bool wrap, QString* error) const
{
    const QString temporaneo = pdf + QStringLiteral(".parziale");
    try {
        PdfMemDocument doc;
        PdfFont* corpo = doc.CreateFont("Courier", false, false, false, PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                                        PdfFontCache::eFontCreationFlags_AutoSelectBase14, false);
        PdfFont* piede = doc.CreateFont("Courier", true, false, false, PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                                        PdfFontCache::eFontCreationFlags_AutoSelectBase14, false);
        if (!corpo || !piede)
            throw std::runtime_error("carattere Courier non disponibile");

        const PdfRect formato = PdfPage::CreateStandardPageSize(ePdfPageSize_A4);
        const double larghezza = formato.GetWidth(), altezza = formato.GetHeight();
        const double riga = size * kInterlinea;
        const double fondo = altezza - riga - TImpaginazioneTesto::MargineBasso;
        const int perRiga = int((larghezza - 2 * TImpaginazioneTesto::Sinistra) / (size * kLarghezzaCarattere));

        PdfPainter p;
        int pagina = 1;
        auto nuovaPagina = [&] {
            p.SetPage(doc.CreatePage(formato));
            corpo->SetFontSize(float(size));
            p.SetFont(corpo);
        };
        auto disegnaPiede = [&] {
            piede->SetFontSize(float(TImpaginazioneTesto::PiedeDimensione));
            p.SetFont(piede);
            p.DrawText(TImpaginazioneTesto::PiedeSinistra, TImpaginazioneTesto::MargineBasso - 2,
                       pdfTesto(QStringLiteral("Pagina: ") + QString::number(pagina) + footer));
            corpo->SetFontSize(float(size));
            p.SetFont(corpo);
        };
        // y is the top of the line from the top of the page; the text's
        // baseline lies 0.8 of a line below it.
        auto disegna = [&](double y, const QString& testo) {
            p.DrawText(TImpaginazioneTesto::Sinistra, altezza - y - riga * 0.8, pdfTesto(testo));
        };

        nuovaPagina();
        double y = TImpaginazioneTesto::PrimaRiga;
        for (const QString& linea : lines) {
            const QStringList parti = wrap ? pezzi(linea, perRiga) : QStringList{linea};
            const double alta = riga * parti.size();
            if (y + alta > fondo) {
                if (numbered)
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
        if (numbered)
            disegnaPiede();
        p.FinishPage();

        QFile::remove(temporaneo);
        doc.Write(QFile::encodeName(temporaneo).constData());
        QFile::remove(pdf);
        if (!QFile::rename(temporaneo, pdf))
            throw std::runtime_error("il PDF non si può scrivere con il suo nome");
        return true;
    } catch (...) {
        QFile::remove(temporaneo);
        if (error)
            *error = currentFailure().text;
    }
    return false;
}
