// Looking up a dataset's fields by name: the first field of that name
// compared without case, whatever the characters of the names, in the
// columns of each opening.
#include <QStringList>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "tests/database/dbfixture.h"

using namespace qrvtest;

namespace {

TEST(CampiDataset, ANameFindsTheFirstFieldOfThatNameWithoutCase)
{
    // Wide enough to be scanned name by name, with names alike in length,
    // first or last letter, case, and characters beyond ASCII (the long s
    // folds to an s, the Kelvin sign to a k).
    QStringList nomi;
    for (int i = 1; i <= 16; ++i)
        nomi << QStringLiteral("rn%1").arg(i, 3, 10, QLatin1Char('0'));
    nomi << QStringLiteral("Key1") << QStringLiteral("key1") << QStringLiteral("keY2") << QStringLiteral("\u017Ftato")
         << QStringLiteral("stato") << QStringLiteral("\u212Aey3") << QStringLiteral("Citt\u00C0") << QStringLiteral("_x[")
         << QStringLiteral("_X{") << QString();
    qrv::TVirtualTable t;
    for (const QString& n : nomi)
        t.AddField(n, qrv::FieldKind::String, 10);
    t.Open();
    const QString cercati[] = {QStringLiteral("KEY1"),   QStringLiteral("key1"),  QStringLiteral("KEY2"),
                               QStringLiteral("STATO"),  QStringLiteral("stato"), QStringLiteral("key3"),
                               QStringLiteral("citt\u00E0"), QStringLiteral("RN016"), QStringLiteral("rn017"),
                               QStringLiteral("_x{"),    QStringLiteral("_X["),   QString(),
                               QStringLiteral("kei1"),   QStringLiteral("tato")};
    for (const QString& cercato : cercati) {
        int atteso = -1;
        for (int i = 0; i < nomi.size() && atteso < 0; ++i)
            if (nomi[i].compare(cercato, Qt::CaseInsensitive) == 0)
                atteso = i;
        TField* f = t.FindField(cercato);
        EXPECT_EQ(f ? f->FieldNo() - 1 : -1, atteso) << cercato.toStdString();
    }
}

// The names last looked for are answered as they were found until the
// fields are made again: a table opened again with other columns answers
// anew, and its columns take a number no other making of fields had.
TEST(CampiDataset, TheLastNamesAskedAreAnsweredAsFoundUntilTheFieldsAreMadeAgain)
{
    qrv::TVirtualTable t;
    QStringList nomi;
    auto apri = [&](const QStringList& colonne) {
        t.Close();
        t.ClearFields();
        for (const QString& n : colonne)
            t.AddField(n, qrv::FieldKind::String, 10);
        t.Open();
        nomi = colonne;
    };
    const QString cercati[] = {QStringLiteral("newstatus"), QStringLiteral("ultmoddate"), QStringLiteral("NEWSTATUS"),
                               QStringLiteral("username"),  QStringLiteral("key1"),       QStringLiteral("rn001"),
                               QStringLiteral("nessuno"),   QStringLiteral("newstatus"),  QStringLiteral("nessuno")};
    auto verifica = [&] {
        for (int giro = 0; giro < 2; ++giro)
            for (const QString& cercato : cercati) {
                const int atteso = int(nomi.indexOf(cercato.toLower()));
                TField* f = t.FindField(cercato);
                EXPECT_EQ(f ? f->FieldNo() - 1 : -1, atteso) << cercato.toStdString() << " " << giro;
            }
    };
    apri({"key1", "newstatus", "ultmoddate", "username", "rn001"});
    const quint64 prima = t.IdColonne();
    verifica();
    EXPECT_EQ(t.IdColonne(), prima);
    apri({"rn001", "username", "ultmoddate", "newstatus", "nessuno"});
    EXPECT_NE(t.IdColonne(), prima);
    verifica();
    // A name given as the caller's own characters, which change afterwards.
    apri(nomi);
    char16_t nome[] = u"rn001";
    TField* f = t.FindField(QString::fromRawData(reinterpret_cast<const QChar*>(nome), 5));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FieldNo(), 1);
    nome[0] = u'x';
    EXPECT_EQ(t.FindField(QStringLiteral("xn001")), nullptr);
    EXPECT_EQ(t.FindField(QStringLiteral("rn001")), f);
    qrv::TVirtualTable u;
    u.Assign(t);
    EXPECT_NE(u.IdColonne(), t.IdColonne());
}

class CampiDatasetAperto : public DbTest {};
QRV_DB_SUITE(CampiDatasetAperto);

// Each opening of a kept statement makes its fields under the same number
// of columns, and a name found in them is answered from there at the next
// opening: a table made again with its columns in another order gives the
// statement new columns, a new number, and each name its new field.
TEST_P(CampiDatasetAperto, FieldsFoundByNameFollowTheColumnsOfEachOpening)
{
    auto crea = [this](const QString& colonne, const QString& valori) {
        exec(QStringLiteral("create table u (") + colonne + QStringLiteral(")"));
        exec(QStringLiteral("insert into u values (") + valori + QStringLiteral(")"));
    };
    auto leggi = [] { return EseguiQueryParametri(QStringLiteral("select * from u where key1=?"), {QStringLiteral("K")}); };
    crea(QStringLiteral("key1 varchar(5), a varchar(5), b varchar(5)"), QStringLiteral("\"K\", \"uno\", \"due\""));
    quint64 numeri[2] = {};
    for (quint64& numero : numeri) {
        TUniQuery* q = leggi();
        ASSERT_NE(q, nullptr);
        numero = q->IdColonne();
        ASSERT_NE(q->FindField(QStringLiteral("b")), nullptr);
        EXPECT_EQ(q->FindField(QStringLiteral("b"))->FieldNo(), 3);
        EXPECT_EQ(q->FindField(QStringLiteral("B"))->AsString(), QStringLiteral("due"));
        EXPECT_EQ(q->FindField(QStringLiteral("c")), nullptr);
        ChiudiQuery(q);
    }
    // kept on SQLite only
    EXPECT_EQ(numeri[0] == numeri[1], sqlite());
    exec(QStringLiteral("drop table u"));
    crea(QStringLiteral("key1 varchar(5), b varchar(5), c varchar(5), a varchar(5)"),
         QStringLiteral("\"K\", \"DUE\", \"tre\", \"UNO\""));
    TUniQuery* q = leggi();
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q->IdColonne(), numeri[0]);
    EXPECT_NE(q->IdColonne(), numeri[1]);
    ASSERT_NE(q->FindField(QStringLiteral("b")), nullptr);
    EXPECT_EQ(q->FindField(QStringLiteral("b"))->FieldNo(), 2);
    EXPECT_EQ(q->FindField(QStringLiteral("B"))->AsString(), QStringLiteral("DUE"));
    ASSERT_NE(q->FindField(QStringLiteral("c")), nullptr);
    EXPECT_EQ(q->FindField(QStringLiteral("a"))->AsString(), QStringLiteral("UNO"));
    ChiudiQuery(q);
}

} // namespace
