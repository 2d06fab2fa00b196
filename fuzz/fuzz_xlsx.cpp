// The reader of Office Open XML workbooks (.xlsx): the ZIP, the workbook's
// parts and relationships, shared strings, styles and the sheets' cells.
// An input that begins as a ZIP is the file itself; any other is the parts'
// texts (workbook, its relationships, shared strings, styles, first sheet,
// separated by lines "=====") put in a ZIP here, so that the fuzzer's
// changes reach the XML readers past the archive's checksums.
#include "framework/zip.h"
#include "fuzz/comune.h"
#include "platform/errors.h"
#include "print/cartellaexcel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    const QString nome = qrvfuzz::Cartella().filePath(QStringLiteral("a.xlsx"));
    const QByteArray tutto = qrvfuzz::Byte(dati, n);
    try {
        if (tutto.startsWith("PK")) {
            if (!qrvfuzz::Scrivi(nome, tutto))
                return 0;
        } else {
            const QList<QByteArray> p = qrvfuzz::Parti(tutto, 5);
            qrv::zipWrite(nome, {{QStringLiteral("xl/workbook.xml"), p[0]},
                                 {QStringLiteral("xl/_rels/workbook.xml.rels"), p[1]},
                                 {QStringLiteral("xl/sharedStrings.xml"), p[2]},
                                 {QStringLiteral("xl/styles.xml"), p[3]},
                                 {QStringLiteral("xl/worksheets/sheet1.xml"), p[4]}});
        }
        const TCartellaExcel c = qrv::excel::LeggiXLSX(nome);
        for (const TFoglioExcel& f : c.Fogli)
            for (const auto& [rc, cella] : f.Celle)
                (void)(rc.first + rc.second + cella.Testo.size());
    } catch (const qrv::EEccezione&) {
        // A workbook that cannot be read is refused with its reason.
    }
    return 0;
}
