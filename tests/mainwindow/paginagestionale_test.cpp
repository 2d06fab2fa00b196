// The "Porting gestionale" page's commands over a page's widgets: the list
// of archives loaded, ticked and ported into the central registry, on both
// engines.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "mainwindow/paginagestionale.h"
#include "mainwindow/portingform.h"
#include "tests/mainwindow/ambiente.h"
#include "tests/mainwindow/archivigestionaleprova.h"

namespace {

using namespace qrvtest;

class PaginaGestionale : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        lista.setColumnCount(6);
        lista.setHeaderLabels({"Selezione", "Codice", "Azienda", "Modulo", "Archivio", "Elaborate"});
        pagina.Lista = &lista;
        pagina.Server = &server;
        pagina.Cartella = &cartella;
        pagina.Etichetta = &etichetta;
        pagina.Stato = [this](int p, const QString& t) { stato[p] = t; };
        porting_ = PrgConf.Dirs.Porting;
    }
    void TearDown() override
    {
        PrgConf.Dirs.Porting = porting_;
        MainWindowTest::TearDown();
    }
    int carte() const { return GetNumeroRecord(GetNomeTabellaRes(0, 0)); }
    QString ultimoMessaggio() const { return dialoghi().shown().empty() ? QString() : dialoghi().shown().back().text; }
    qrv::DialogService& dialoghi() const { return qrv::DialogService::instance(); }

    QTreeWidget lista;
    QLineEdit server, cartella;
    QLabel etichetta;
    QMap<int, QString> stato;
    TPaginaGestionale pagina;

private:
    QString porting_;
};

// A company archive as the porting's own test makes it: seven rows, five
// ported.
bool dittaPagina(const QString& file)
{
    TFirebird fb;
    const TCredenzialiArchivio c{QStringLiteral("SYSDBA"), QStringLiteral("prova")};
    if (!CreaArchivioProva(file, {QString::fromLatin1(kTabellaAnagraficaSocieta), QString::fromLatin1(kTabellaAnagrafica)}))
        return false;
    if (!fb.Connetti(QString(), file, c, true))
        return false;
    const QStringList righe{
        "insert into anagraficasocieta (codicefiscale, persona, ragionesoc1, ragionesoc2) values ('RSSMRA80A01F205X', 'T', 'ROSSI', 'MARIO')",
        "insert into anagraficasocieta (partitaiva, persona, ragionesoc1) values ('01234567897', 'F', 'ALFA')",
        "insert into anagraficasocieta (codicefiscale, ragionesoc1) values ('CORTO', 'LASCIATO')",
        "insert into anagrafica (codice, codicefiscale, ragionesociale) values ('C1', '12345678903', 'BETA SRL')",
        "insert into anagrafica (codice, codicefiscale, ragionesociale, ragionesociale2) values ('C2', 'BNCLRA75A41H501Y', 'BIANCHI', 'LAURA')"};
    for (const QString& r : righe)
        if (!fb.EseguiSQL(r))
            return false;
    return true;
}

// Load, nothing ticked, all ticked: the page's list, panels, label and the
// registry after each step; an unreadable file and an empty list are told.
TEST_P(PaginaGestionale, LoadTickAndPort)
{
    QRV_REQUIRE_FIREBIRD();
    QTemporaryDir dir;
    ASSERT_TRUE(dittaPagina(dir.filePath(QStringLiteral("ditta1.gdb"))));
    {
        QFile f(dir.filePath(QStringLiteral("rotto.gdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(9000, 'r'));
    }
    PrgConf.Dirs.Porting = dir.filePath(QStringLiteral("Porting"));

    dialoghi().expect(QStringLiteral("Nessun archivio presente"));
    EXPECT_FALSE(AvviaEsportazionePagina(pagina));

    cartella.setText(dir.path());
    dialoghi().expect(QStringLiteral("Impossibile aprire l'archivio rotto.gdb"));
    CaricaArchiviPagina(pagina);
    EXPECT_EQ(cartella.text(), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(stato.value(0), QStringLiteral("Totale aziende: 1"));
    ASSERT_EQ(lista.topLevelItemCount(), 1);
    QTreeWidgetItem* r = lista.topLevelItem(0);
    EXPECT_EQ(r->checkState(0), Qt::Unchecked);
    EXPECT_EQ(r->text(4), QStringLiteral("ditta1.gdb"));

    // Nothing ticked: nothing read, nothing written.
    dialoghi().expect(QStringLiteral("Operazione di porting completata"));
    EXPECT_TRUE(AvviaEsportazionePagina(pagina));
    EXPECT_TRUE(ultimoMessaggio().contains(QStringLiteral("Anagrafiche riportate: 0"))) << ultimoMessaggio().toStdString();
    EXPECT_EQ(carte(), 0);
    EXPECT_TRUE(r->text(5).isEmpty());

    SelezionaArchiviPagina(pagina, true);
    EXPECT_EQ(r->checkState(0), Qt::Checked);
    dialoghi().expect(QStringLiteral("Operazione di porting completata"));
    EXPECT_TRUE(AvviaEsportazionePagina(pagina));
    EXPECT_TRUE(ultimoMessaggio().contains(QStringLiteral("Anagrafiche riportate: 4"))) << ultimoMessaggio().toStdString();
    EXPECT_TRUE(ultimoMessaggio().contains(QStringLiteral("ReportGestionale_"))) << ultimoMessaggio().toStdString();
    EXPECT_EQ(r->text(5), QStringLiteral("Anagrafiche: 5"));
    EXPECT_EQ(stato.value(3), QStringLiteral("Totale anagrafiche: 4"));
    EXPECT_EQ(pagina.Righe.size(), 4);
    EXPECT_EQ(etichetta.text(), QStringLiteral("Porting gestionale"));
    EXPECT_EQ(carte(), 4);
    SelezionaArchiviPagina(pagina, false);
    EXPECT_EQ(r->checkState(0), Qt::Unchecked);
}

// The assistant's own buttons, once the page is connected as the program
// connects it at start: load, tick all, port; the review workbook that was
// never written is told.
TEST_P(PaginaGestionale, TheAssistantsButtonsRunThePage)
{
    QRV_REQUIRE_FIREBIRD();
    QTemporaryDir dir;
    ASSERT_TRUE(dittaPagina(dir.filePath(QStringLiteral("ditta1.gdb"))));
    PrgConf.Dirs.Porting = dir.filePath(QStringLiteral("Porting/"));
    CollegaPaginaGestionale();
    {
        TTrascoForm f;
        f.EditServerGestionale->clear();
        f.EditArchiviGestionale->setText(dir.path());
        f.Azione(QStringLiteral("Carica archivi"))->trigger();
        ASSERT_EQ(f.TreeListTrascoGestionale->topLevelItemCount(), 1);
        EXPECT_EQ(f.TestoStato(0), QStringLiteral("Totale aziende: 1"));
        f.Azione(QStringLiteral("Seleziona tutto"))->trigger();
        dialoghi().expect(QStringLiteral("Operazione di porting completata"));
        f.Azione(QStringLiteral("Avvia esportazione"))->trigger();
        EXPECT_EQ(carte(), 4);
        EXPECT_FALSE(f.OperazioneInCorso);
        dialoghi().expect(QStringLiteral("File non trovato."));
        f.Azione(QStringLiteral("Visualizza file di esportazione"))->trigger();
    }
    ServiziPorting().DaArchiviGestionale = nullptr;
}

QRV_DB_SUITE(PaginaGestionale);

} // namespace
