#pragma once
// What the module's PoDoFo documents share: texts as the library takes them,
// and a document written whole or not at all.
#include <QFile>
#include <QString>

#include <podofo/podofo.h>

namespace qrv::podofo {

inline PoDoFo::PdfString pdfTesto(const QString& t)
{
    const QByteArray u = t.toUtf8();
    return PoDoFo::PdfString(reinterpret_cast<const PoDoFo::pdf_utf8*>(u.constData()));
}

// Writes the document to a temporary file beside Nome and renames it, so that
// a failed write never leaves a half-made file under the final name; false
// when the rename fails (the temporary file is gone then too). The library
// raises its own errors while writing.
inline bool scriviSostituendo(PoDoFo::PdfMemDocument& doc, const QString& Nome)
{
    const QString tmp = Nome + QStringLiteral(".part");
    QFile::remove(tmp);
    doc.Write(QFile::encodeName(tmp).constData());
    QFile::remove(Nome);
    if (QFile::rename(tmp, Nome))
        return true;
    QFile::remove(tmp);
    return false;
}

} // namespace qrv::podofo
