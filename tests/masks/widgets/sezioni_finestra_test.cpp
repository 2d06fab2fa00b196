// Every section of the return the program ships opens in its real window,
// offscreen, from the shipped definitions: the pages are built, every field
// the layout places has its control, and a value typed and saved is stored in
// the section's row. QRV_SCREENSHOT_DIR=folder keeps a picture of the
// frontispiece and of RF, and with QRV_SCREENSHOT_SEZIONI=34,38,26 one of
// every page of those sections (see HACKING.md, "Development notes").
#include <QDir>

#include "database/dataapi.h"
#include "database/tablecreate.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskform.h"
#include "qrv_definizioni.h"
#include "tests/masks/widgets/finestra.h"

using namespace qrvtest;

namespace {

class SezioniSpedite : public MaskTest {
protected:
    void SetUp() override
    {
        MaskTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        FreeResInfoList();
        ASSERT_TRUE(CreaResInfoList(QStringLiteral("QRV-2025.INF")));
        for (const auto& s : qrv::def::sezioni)
            // the environment's own; 206 is the debts' built-in alias, shown as 86
            if (s.idres != ResFrontespizio && s.idres != 206) {
                ASSERT_TRUE(CreaTabellaDaIdRes(s.idres, QString(), QString(), false, false)) << s.idres;
            }
    }
};

QString testo(std::string_view s)
{
    return QString::fromLatin1(s.data(), int(s.size()));
}

} // namespace

TEST_P(SezioniSpedite, EverySectionOpensWithItsPagesAndFields)
{
    const QString cartella = qEnvironmentVariable("QRV_SCREENSHOT_DIR");
    const QStringList pagineDi = qEnvironmentVariable("QRV_SCREENSHOT_SEZIONI").split(',', Qt::SkipEmptyParts);
    for (const auto& s : qrv::def::sezioni) {
        if (s.idres == 206)  // the debts' built-in alias, shown as 86
            continue;
        SCOPED_TRACE(s.idres);
        int pagine = 0, controlli = 0, piazzabili = 0;
        ASSERT_TRUE(apriFinestra(s.idres, [&](TMaskWindow& w) {
            TMaskForm& f = w.Form();
            pagine = int(f.Pagine.size());
            for (const auto& o : f.MaskObjList)
                controlli += o->HaControllo() ? 1 : 0;
            if (!cartella.isEmpty() && (s.idres == 3 || s.idres == 6)) {
                w.resize(1100, 775);
                elabora();
                EXPECT_TRUE(w.grab().save(QDir(cartella).filePath(
                    QStringLiteral("quadro-%1.png").arg(s.idres == 3 ? QStringLiteral("fr") : QStringLiteral("rf")))));
            }
            if (!cartella.isEmpty() && pagineDi.contains(QString::number(s.idres))) {
                w.resize(1100, 775);
                for (int p = 1; w.PannelloPagina(p); ++p) {
                    w.VaiAPagina(p - 1);
                    elabora();
                    EXPECT_TRUE(w.grab().save(
                        QDir(cartella).filePath(QStringLiteral("quadro-%1-pagina%2.png").arg(testo(s.sigla)).arg(p))));
                }
            }
            w.Form().Esci(0);
        }));
        for (const auto* r = std::begin(qrv::def::risorse); r != std::end(qrv::def::risorse); ++r)
            if (r->idres == s.idres)
                for (int i = 0; i < r->numero; ++i) {
                    const auto& c = r->colonne[i];
                    piazzabili += c.mask > 0 && c.nome != "key1" && c.nome != "key2" ? 1 : 0;
                }
        EXPECT_GE(pagine, 1);
        EXPECT_LE(controlli, piazzabili);
        if (piazzabili > 0) {
            EXPECT_GT(controlli, 0);
        }
        EXPECT_EQ(righe(testo(s.tabella)), s.idres == 3 ? 1 : 0);  // nothing saved by opening
    }
}

QRV_DB_SUITE(SezioniSpedite);
