// Merges and page counts with qpdf.
#include "modulopdf/pdflibraries.h"

#include <QFile>
#include <QHash>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <list>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Writes the document to a file beside Destinazione and gives it that name
// only once it is whole.
void scriviIntero(QPDF& pdf, const QString& Destinazione)
{
    const QString temporaneo = Destinazione + QStringLiteral(".parziale");
    QFile::remove(temporaneo);
    try {
        QPDFWriter w(pdf, QFile::encodeName(temporaneo).constData());
        w.setStaticID(false);
        w.write();
    } catch (...) {
        QFile::remove(temporaneo);
        throw;
    }
    QFile::remove(Destinazione);
    if (!QFile::rename(temporaneo, Destinazione)) {
        QFile::remove(temporaneo);
        throw std::runtime_error("impossibile dare al file il suo nome: " + Destinazione.toStdString());
    }
}

// A blank page the size of Pagina, in Pdf.
QPDFPageObjectHelper paginaVuota(QPDF& Pdf, QPDFPageObjectHelper& Pagina)
{
    QPDFObjectHandle vuota = QPDFObjectHandle::parse("<< /Type /Page /Resources << >> >>");
    vuota.replaceKey("/MediaBox", Pagina.getMediaBox().shallowCopy());
    vuota.replaceKey("/Contents", QPDFObjectHandle::newStream(&Pdf, std::string()));
    return QPDFPageObjectHelper(Pdf.makeIndirectObject(vuota));
}

} // namespace

bool qrv::PdfLibraries::mergeFiles(const QStringList& files, const QString& output, QString* error) const
{
    try {
        // The inputs stay open until the output is written: its pages
        // still point into them.
        std::list<QPDF> ingressi;
        QPDF uscita;
        uscita.emptyPDF();
        QPDFPageDocumentHelper pagine(uscita);
        for (const QString& f : files) {
            ingressi.emplace_back();
            ingressi.back().processFile(QFile::encodeName(f).constData());
            for (QPDFPageObjectHelper& p : QPDFPageDocumentHelper(ingressi.back()).getAllPages())
                pagine.addPage(p, false);
        }
        const QString tmp = output + QStringLiteral(".part");
        QPDFWriter w(uscita, QFile::encodeName(tmp).constData());
        w.write();
        QFile::remove(output);
        if (!QFile::rename(tmp, output)) {
            QFile::remove(tmp);
            if (error)
                *error = QStringLiteral("impossibile scrivere il file");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        QFile::remove(output + QStringLiteral(".part"));
        if (error)
            *error = QString::fromLocal8Bit(e.what());
    }
    return false;
}

int qrv::PdfLibraries::pageCount(const QString& pdf, bool quiet) const
{
    try {
        QPDF q;
        q.setSuppressWarnings(quiet);
        q.processFile(QFile::encodeName(pdf).constData());
        return int(QPDFPageDocumentHelper(q).getAllPages().size());
    } catch (...) {
        return -1;
    }
}

bool qrv::PdfLibraries::mergeList(const QStringList& files, bool blankAfterOdd, const QString& output,
                                  QString* error) const
{
    try {
        if (files.isEmpty())
            throw std::runtime_error("nessun file da unire");
        QPDF unito;
        unito.emptyPDF();
        QPDFPageDocumentHelper destinazione(unito);
        // The sources must live until the merged file is written: their
        // pages are copied from them as it is written.
        // A file repeated for its copies is read once; each copy of a page
        // it gives again becomes a page of its own in the merged file.
        std::vector<std::unique_ptr<QPDF>> sorgenti;
        QHash<QString, QPDF*> letti;
        for (const QString& f : files) {
            QPDF* s = letti.value(f);
            if (!s) {
                sorgenti.push_back(std::make_unique<QPDF>());
                s = sorgenti.back().get();
                s->setSuppressWarnings(true);
                s->processFile(QFile::encodeName(f).constData());
                letti.insert(f, s);
            }
            auto pagine = QPDFPageDocumentHelper(*s).getAllPages();
            if (pagine.empty())
                throw std::runtime_error("PDF senza pagine: " + f.toStdString());
            for (auto& p : pagine)
                destinazione.addPage(p, false);
            if (blankAfterOdd && pagine.size() % 2 == 1)
                destinazione.addPage(paginaVuota(unito, pagine.back()), false);
        }
        scriviIntero(unito, output);
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        if (error)
            *error = QStringLiteral("errore sconosciuto");
    }
    return false;
}

bool qrv::PdfLibraries::addBlankPageIfOdd(const QString& pdf, PdfFailure* failure) const
{
    try {
        auto q = std::make_unique<QPDF>();
        q->setSuppressWarnings(true);
        q->processFile(QFile::encodeName(pdf).constData());
        QPDFPageDocumentHelper pagine(*q);
        const auto tutte = pagine.getAllPages();
        if (tutte.empty())
            return false;
        if (tutte.size() % 2 == 0)
            return true;
        QPDFPageObjectHelper ultima = tutte.back();
        pagine.addPage(paginaVuota(*q, ultima), false);
        scriviIntero(*q, pdf);
        return true;
    } catch (...) {
        if (failure)
            *failure = currentFailure();
        return false;
    }
}
