// The templates of the prints, filled with PoDoFo: loaded from their bytes,
// measured while the values are laid out, drawn and written in one go.
#include "modulopdf/pdflibraries.h"

#include "modulopdf/podofocomune.h"

#include <cmath>

using namespace PoDoFo;
using qrv::podofo::pdfTesto;

namespace {

QString messaggioPodofo(const PdfError& e)
{
    const char* m = PdfError::ErrorMessage(e.GetError());
    return m ? QString::fromLatin1(m) : QStringLiteral("errore PDF %1").arg(int(e.GetError()));
}

// Called while handling a failure: the library's or the standard library's
// text of it goes to `error`; any other failure goes on to the caller.
void riportaErrore(QString* error)
{
    try {
        throw;
    } catch (const PdfError& e) {
        if (error)
            *error = messaggioPodofo(e);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
    }
}

class Modello final : public qrv::PdfTemplate {
public:
    PdfMemDocument doc;
    PdfFont* courier = nullptr;
    PdfFont* helvetica = nullptr;

    QVector<double> pageHeights() const override
    {
        QVector<double> h;
        for (int i = 0; i < doc.GetPageCount(); ++i)
            h << doc.GetPage(i)->GetPageSize().GetHeight();
        return h;
    }

    double textWidth(const QString& text, double size) override
    {
        courier->SetFontSize(float(size));
        return courier->GetFontMetrics()->StringWidth(pdfTesto(text));
    }

    double lineSpacing(double size) override
    {
        courier->SetFontSize(float(size));
        return courier->GetFontMetrics()->GetLineSpacing();
    }

    double ascent(double size) override
    {
        courier->SetFontSize(float(size));
        return courier->GetFontMetrics()->GetAscent();
    }

    bool write(QByteArray* pdf, const QVector<qrv::PdfText>& texts, const QVector<qrv::PdfBox>& boxes,
               QString* error) override
    {
        try {
            scrivi(*pdf, texts, boxes);
            return true;
        } catch (...) {
            riportaErrore(error);
        }
        return false;
    }

private:
    void scrivi(QByteArray& Pdf, const QVector<qrv::PdfText>& testi, const QVector<qrv::PdfBox>& riquadri)
    {
        for (int p = 0; p < doc.GetPageCount(); ++p) {
            PdfPainter painter;
            painter.SetPage(doc.GetPage(p));
            for (const qrv::PdfBox& r : riquadri) {
                if (r.page != p)
                    continue;
                painter.SetStrokingColor(0, 0, 1);
                painter.SetStrokeWidth(0.5);
                painter.Rectangle(r.x, r.y, r.w, r.h);
                painter.Stroke();
            }
            for (const qrv::PdfText& t : testi) {
                if (t.page != p)
                    continue;
                PdfFont* f = t.helvetica ? helvetica : courier;
                f->SetFontSize(float(t.size));
                painter.SetFont(f);
                painter.SetTextRenderingMode(t.outline ? ePdfTextRenderingMode_Stroke : ePdfTextRenderingMode_Fill);
                if (t.red) {
                    painter.SetColor(1, 0, 0);
                    painter.SetStrokingColor(1, 0, 0);
                } else {
                    painter.SetColor(0, 0, 0);
                    painter.SetStrokingColor(0, 0, 0);
                }
                if (t.angle != 0) {
                    const double a = t.angle * M_PI / 180.0;
                    painter.Save();
                    painter.SetTransformationMatrix(std::cos(a), std::sin(a), -std::sin(a), std::cos(a), t.x, t.y);
                    painter.DrawText(0, 0, pdfTesto(t.text));
                    painter.Restore();
                } else {
                    painter.DrawText(t.x, t.y, pdfTesto(t.text));
                }
            }
            painter.SetTextRenderingMode(ePdfTextRenderingMode_Fill);
            painter.FinishPage();
        }
        // Into memory: the page joins the merge of its return from there,
        // never through a file of its own.
        PdfRefCountedBuffer memoria;
        PdfOutputDevice uscita(&memoria);
        doc.Write(&uscita);
        Pdf = QByteArray(memoria.GetBuffer(), qsizetype(uscita.GetLength()));
    }
};

} // namespace

std::unique_ptr<qrv::PdfTemplate> qrv::PdfLibraries::openTemplate(const QByteArray& bytes, int pageNumber,
                                                                   QString* error) const
{
    try {
        auto m = std::make_unique<Modello>();
        m->doc.LoadFromBuffer(bytes.constData(), bytes.size());
        if (m->doc.GetPageCount() < 1)
            PODOFO_RAISE_ERROR(ePdfError_PageNotFound);
        m->courier = m->doc.CreateFont("Courier-Bold");
        m->helvetica = m->doc.CreateFont("Helvetica");
        for (int i = 0; i < m->doc.GetPageCount(); ++i) {
            PdfPage* pagina = m->doc.GetPage(i);
            // The form fields of an official template are renamed after the
            // page, so that the merged pages never share a field's name.
            for (int f = 0; f < pagina->GetNumFields(); ++f) {
                PdfField campo = pagina->GetField(f);
                const QString nome = QString::fromStdString(campo.GetFieldName().GetStringUtf8());
                campo.SetFieldName(pdfTesto(nome + QStringLiteral("__") + QString::number(pageNumber)));
            }
        }
        return m;
    } catch (...) {
        riportaErrore(error);
    }
    return nullptr;
}
