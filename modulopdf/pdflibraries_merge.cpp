// Merges and page counts with qpdf.
#include "modulopdf/pdflibraries.h"

#include <QFile>
#include <QHash>
#include <QVector>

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

// Opens File in Pdf from its bytes, read whole into Bytes, which must live
// as long as Pdf: the library then seeks in memory, where reading from the
// file would cost a system call for every object it reads. A file that
// cannot be read is left to the library, whose message names it.
void apriInMemoria(QPDF& Pdf, const QString& File, QByteArray& Bytes)
{
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly)) {
        Pdf.processFile(QFile::encodeName(File).constData());
        return;
    }
    Bytes = f.readAll();
    Pdf.processMemoryFile(QFile::encodeName(File).constData(), Bytes.constData(), size_t(Bytes.size()));
}

} // namespace

namespace {

// Merges the documents, each opened by Apri(Pdf, i), into Output (written
// beside it and renamed).
template <typename Apri>
bool unisci(qsizetype Quanti, Apri apri, const QString& output, QString* error)
{
    try {
        // The inputs stay open until the output is written: its pages
        // still point into them.
        std::list<QPDF> ingressi;
        QPDF uscita;
        uscita.emptyPDF();
        QPDFPageDocumentHelper pagine(uscita);
        for (qsizetype i = 0; i < Quanti; ++i) {
            ingressi.emplace_back();
            apri(ingressi.back(), i);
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

} // namespace

bool qrv::PdfLibraries::mergeFiles(const QStringList& files, const QString& output, QString* error) const
{
    std::list<QByteArray> byte;
    return unisci(
        files.size(), [&](QPDF& pdf, qsizetype i) { apriInMemoria(pdf, files.at(i), byte.emplace_back()); }, output,
        error);
}

bool qrv::PdfLibraries::mergeBuffers(const QVector<QByteArray>& pdfs, const QStringList& names, const QString& output,
                                     QString* error) const
{
    return unisci(
        pdfs.size(),
        [&](QPDF& pdf, qsizetype i) {
            pdf.processMemoryFile(QFile::encodeName(names.value(i)).constData(), pdfs.at(i).constData(),
                                  size_t(pdfs.at(i).size()));
        },
        output, error);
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
        std::list<QByteArray> byte;  // the sources' bytes, which outlive them
        std::vector<std::unique_ptr<QPDF>> sorgenti;
        QHash<QString, QPDF*> letti;
        for (const QString& f : files) {
            QPDF* s = letti.value(f);
            if (!s) {
                sorgenti.push_back(std::make_unique<QPDF>());
                s = sorgenti.back().get();
                s->setSuppressWarnings(true);
                apriInMemoria(*s, f, byte.emplace_back());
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
