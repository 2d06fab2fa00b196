#include "tests/product/ambiente.h"

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "product/shell/servizi.h"

namespace qrvtest {

QString descrizione(const QString& tabella, bool elementi, const std::vector<TColonnaProva>& colonne)
{
    QString t = QStringLiteral("[globale]\nFileDBF=") + tabella + QStringLiteral("\n") + colonnaRes("key1", 1, "A", 16, "IdMask=0\n");
    int pos = 1;
    if (elementi)
        t += colonnaRes("key2", ++pos, "S", 0, "IdMask=0\n");
    for (const TColonnaProva& c : colonne) {
        QString extra = QStringLiteral("IdMask=%1\n").arg(c.mask);
        if (c.mask > 0)
            extra += QStringLiteral("TipoInput=%1\nDescrizione=%2\n")
                         .arg(QString::fromLatin1(c.tipo) == QLatin1String("N") ? 2 : 1)
                         .arg(QString::fromLatin1(c.nome));
        t += colonnaRes(QString::fromLatin1(c.nome), ++pos, QString::fromLatin1(c.tipo), c.len, extra);
    }
    for (const char* c : {"newstatus", "ultmoddate", "username"})
        t += colonnaRes(QString::fromLatin1(c), ++pos, "A", 30, "IdMask=0\n");
    return t;
}

void ProdottoTest::aggiungiDefinizioni(FonteMemoria&) {}

QList<int> ProdottoTest::tabelle() const
{
    return {3, 0, 500, 495, 6, 7, 27, 50, 51};
}

void ProdottoTest::SetUp()
{
    QRV_REQUIRE_ENGINE(GetParam());
    db_ = std::make_unique<TestDatabase>(GetParam());
    ASSERT_TRUE(db_->ok()) << db_->why().toStdString();
    SetUniDB(db_->db());
    ASSERT_TRUE(InitLocks(db_->name()));
    ASSERT_TRUE(fonte_.AggiungiSpediti());
    aggiungiDefinizioni(fonte_);
    ImpostaFonteDefinizioni(&fonte_);
    InstallaServiziRisorse();
    ASSERT_TRUE(CreaResInfoList(QStringLiteral("QRV-2025.INF")));
    for (int id : tabelle())
        ASSERT_TRUE(CreaTabellaDaIdRes(id, QString(), QString(), false, false)) << id;
    // Every other section the index defines has its table, as after a start
    // (the frontispiece's carry-in reads them all).
    if (creaTutteLeSezioni())
        for (int id = 1; id < 100; ++id)
            if (EsisteIdRes(id) && !EsisteTabella(GetNomeTabellaRes(id, 0))) {
                ASSERT_TRUE(CreaTabellaDaIdRes(id, QString(), QString(), false, false)) << id;
            }
    // The breakdown lists' table is made at start with the other built-in ones.
    if (creaTutteLeSezioni() && !EsisteTabella(GetNomeTabellaRes(497, 0)))
        ASSERT_TRUE(CreaTabellaDaIdRes(497, QString(), QString(), false, false));
    AzzeraPrgConf();
    PrgConf.AppInfo.Titolo = QStringLiteral("Società di Capitali - 2025");
    PrgConf.AppInfo.UserName = QStringLiteral("Prova");
    PrgConf.CurrDich.CodFiscReale = Contribuente;
    PrgConf.CurrDich.CodFiscEsteso = Contribuente;
    PrgConf.SelDich.IdRes = 3;
    PrgConf.GestioneVerificata = true;
    inserisci(GetNomeTabellaRes(3), {QStringLiteral("key1")}, {Contribuente});
}

void ProdottoTest::TearDown()
{
    EXPECT_EQ(dialoghi().pendingExpectations(), 0) << "an expected dialog was not shown";
    ServiziProdotto() = TServiziProdotto{};
    if (db_ && db_->db()) {
        EXPECT_TRUE(db_->db()->ListaElementi().empty()) << "datasets left open";
    }
    FreeResInfoList();
    ImpostaFonteDefinizioni(nullptr);
    db_.reset();
}

void ProdottoTest::inserisci(const QString& tabella, const QStringList& colonne, const QVariantList& valori)
{
    ASSERT_TRUE(InsertValoreCampo(tabella, colonne, valori)) << tabella.toStdString();
}

void ProdottoTest::aggiorna(const QString& tabella, const QStringList& colonne, const QVariantList& valori)
{
    ASSERT_TRUE(UpdateValoreCampo(tabella, QStringLiteral("key1"), Contribuente, colonne, valori)) << tabella.toStdString();
}

void ProdottoTest::anagrafica(const QString& natura, const QString& statoEstero)
{
    inserisci(GetNomeTabellaRes(0), {QStringLiteral("key1"), QStringLiteral("cogn_rag_s"), QStringLiteral("st_estero")},
              {Contribuente, QStringLiteral("ACME SPA"), statoEstero});
    inserisci(GetNomeTabellaRes(500), {QStringLiteral("key1"), QStringLiteral("cod_nat_gi")}, {Contribuente, natura});
}

void ProdottoTest::nuovaInstallazione(qrv::DbEngine Motore)
{
    db_.reset();
    db_ = std::make_unique<TestDatabase>(Motore);
    ASSERT_TRUE(db_->ok()) << db_->why().toStdString();
    SetUniDB(db_->db());
    ASSERT_TRUE(InitLocks(db_->name()));
    for (int id = 0; id <= 1000; ++id)
        if (EsisteIdRes(id) && !EsisteTabella(GetNomeTabellaRes(id, 0))) {
            ASSERT_TRUE(CreaTabellaDaIdRes(id, QString(), QString(), false, false)) << id;
        }
}

} // namespace qrvtest
