// The lists a user opens over the program's own tables head every column
// with the label its description or the program gives it: none is headed by
// its bare column name ("key1", "Denominazi", "Key3", "Daperiodo").
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "database/tabellegenerali.h"
#include "masks/engine/grigliadati.h"
#include "tests/support/db/fixturedb.h"

namespace {

class TitoliGriglia : public qrvtest::FixtureDatabase {
protected:
    void SetUp() override
    {
        if (!caricaSpediti() || !apriDatabaseDiPartenza())
            return;
        ASSERT_TRUE(AggiornaTabelleGenerali());
    }

    // The headings of the browser over a statement, with the description
    // the caller names (-1: none).
    static QStringList titoli(const QString& SQL, int IdRes, QStringList* nomi = nullptr)
    {
        TUniQuery* q = EseguiQuery(SQL);
        EXPECT_NE(q, nullptr) << SQL.toStdString();
        if (!q)
            return {};
        qrv::ModelloGriglia m(q);
        m.imposta({}, {}, {}, IdRes);
        QStringList t;
        for (const qrv::ColonnaGriglia& c : m.colonne()) {
            t << c.titolo;
            if (nomi)
                *nomi << c.nome;
        }
        ChiudiQuery(q);
        return t;
    }

    // The columns of a whole table headed by their own name ("_" read as a
    // blank, without regard to case) where the description (Id) or the
    // general table gives them another label: "Sesso" is the caption of
    // sesso, "Denominazi" no label of denominazi.
    static QStringList grezzi(const QString& Tabella, int IdRes, int Id)
    {
        QStringList nomi;
        const QStringList t = titoli(QStringLiteral("select * from ") + Tabella, IdRes, &nomi);
        auto piano = [](QString s) { return s.replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed().toLower(); };
        QStringList r;
        for (int i = 0; i < t.size(); ++i) {
            if (piano(t.at(i)) != piano(nomi.at(i)))
                continue;
            QString etichetta = Id >= 0 ? ReadStringRes(Id, nomi.at(i), QStringLiteral("Caption"), QString()).trimmed()
                                        : TitoloCampoTabellaGenerale(Tabella, nomi.at(i));
            etichetta.replace(QLatin1Char('_'), QLatin1Char(' '));
            if (t.at(i) != etichetta)
                r << t.at(i) + QStringLiteral(" (") + Tabella + QLatin1Char(')');
        }
        return r;
    }
};

TEST_P(TitoliGriglia, NoColumnOfAShippedTableIsHeadedByItsName)
{
    QStringList grezze;
    int tabelle = 0;
    for (int id = 0; id < 1000; ++id) {
        if (!EsisteIdRes(id))
            continue;
        const QString tabella = GetNomeTabellaRes(id, 0);
        if (tabella.isEmpty() || !EsisteTabella(tabella, false))
            continue;
        ++tabelle;
        // Opened with the description's id, and with none, as the lookups
        // and the lists of the main window open them.
        grezze << grezzi(tabella, id, id) << grezzi(tabella, -1, id);
    }
    for (const TTabellaGenerale& g : TabelleGenerali()) {
        ++tabelle;
        grezze << grezzi(QString::fromLatin1(g.Nome), -1, -1);
    }
    EXPECT_GT(tabelle, 60);
    EXPECT_TRUE(grezze.isEmpty()) << grezze.join(QStringLiteral(", ")).toStdString();

    // The list of returns the main window opens (name, code and the return's
    // first columns), with the description of the returns' table.
    const QString fd = GetNomeTabellaRes(3, 0);
    EXPECT_EQ(titoli(QStringLiteral("select denominazi, key1, key3, daperiodo from ") + fd, 3),
              (QStringList{"Denominazione", "Codice fiscale", "Progressivo", "Periodo d'imposta dal"}));
    // A caption keeps its capitals ("CAP", "IVA"): it is not rewritten as a bare name is.
    EXPECT_EQ(titoli(QStringLiteral("select part_iva, cap_r from ") + GetNomeTabellaRes(0, 0), -1),
              (QStringList{"Partita IVA", "CAP di residenza"}));
}

QRV_DB_SUITE(TitoliGriglia);

} // namespace
