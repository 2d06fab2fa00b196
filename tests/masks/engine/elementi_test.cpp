// Whole rows of a section form: delete with and without renumbering, the
// list of elements, the copy of a row to the same or another taxpayer.
#include "database/dataapi.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/engine/fieldapi.h"
#include "tests/masks/engine/apertura.h"

using namespace qrvtest;

namespace {

class Elementi : public MaskTest {
protected:
    // Elements 1..n of the QE section for the taxpayer, named "E1".."En".
    void elementi(int n, const QString& cf = CodiceFiscale)
    {
        for (int e = 1; e <= n; ++e)
            inserisci(QStringLiteral("qrv_2025_qe"), {"key1", "key2", "qe001"}, {cf, e, QStringLiteral("E%1").arg(e)});
    }
    // The names of the taxpayer's elements in element order.
    QString nomi(const QString& cf = CodiceFiscale)
    {
        QStringList out;
        for (int e = 1; e <= 9; ++e) {
            const QVariant v = scalare("select qe001 from qrv_2025_qe where key2 = " + QString::number(e) +
                                       " and key1 = " + Virgolette(cf));
            if (v.isValid() && !v.isNull())
                out << QString::number(e) + "=" + v.toString();
        }
        return out.join(' ');
    }
    static void vaiA(TMaskForm& f, int elemento)
    {
        ASSERT_TRUE(f.SetFocusEditSelezione());
        f.TestoSelezione = QString::number(elemento);
        ASSERT_TRUE(f.SelezionaElemento());
    }
};

// Deleting element 2 of 4: the last element takes the freed number, or with
// renumbering every later element moves down; the form shows element 1.
TEST_P(Elementi, DeleteMovesTheLastElementOrRenumbers)
{
    for (bool compatta : {false, true}) {
        EXPECT_TRUE(EseguiSQL("delete from qrv_2025_qe"));
        elementi(4);
        ASSERT_TRUE(apri(ResQE, [&](TMaskForm& f) {
            f.CompattaElementi = compatta;
            vaiA(f, 2);
            dialoghi().expectButton(QStringLiteral("Si conferma la cancellazione dell'elemento n. 2?"), mrYes);
            f.PremiComando(cmCancella);
            EXPECT_EQ(f.CurrKey2, 1);
            EXPECT_EQ(f.TestoElementi, "Totale elementi: 3");
            f.Esci(0);
        }));
        EXPECT_EQ(nomi(), compatta ? "1=E1 2=E3 3=E4" : "1=E1 2=E4 3=E3") << compatta;
    }
    // A refused question, and the new slot, delete nothing.
    ASSERT_TRUE(apri(ResQE, [&](TMaskForm& f) {
        vaiA(f, 1);
        dialoghi().expectButton(QStringLiteral("Si conferma la cancellazione dell'elemento n. 1?"), mrNo);
        f.PremiComando(cmCancella);
        f.PremiComando(cmNuovo);
        dialoghi().expect(QStringLiteral("Impossibile cancellare un quadro/elemento in fase di inserimento"));
        f.PremiComando(cmCancella);
        f.Esci(0);
    }));
    EXPECT_EQ(nomi(), "1=E1 2=E3 3=E4");
}

// Deleting the only element leaves the new-element slot 1 on screen, and the
// section hears of the delete before and after.
TEST_P(Elementi, DeletingTheOnlyElementLeavesTheNewSlot)
{
    elementi(1);
    ASSERT_TRUE(apri(ResQE, [&](TMaskForm& f) {
        vaiA(f, 1);
        dialoghi().expectButton(QStringLiteral("Si conferma la cancellazione"), mrYes);
        f.PremiComando(cmCancella);
        EXPECT_EQ(f.CurrKey2, 1);
        EXPECT_EQ(f.EditMode(), emInserimento);
        f.Esci(0);
    }));
    EXPECT_EQ(nomi(), "");
    int prima = -1, dopo = -1, i = 0;
    for (const Evento& e : eventi()) {
        if (e.msg == MSG_ON_DELETE_DB)
            prima = i;
        if (e.msg == MSG_ON_AFTER_DELETE_DB)
            dopo = i;
        ++i;
    }
    EXPECT_GE(prima, 0);
    EXPECT_GT(dopo, prima);
}

// The list of elements: the statement of the taxpayer's rows, the chosen
// element shown; a callback may choose the element itself.
TEST_P(Elementi, ListOfElements)
{
    elementi(3);
    QString sql;
    ServiziMaschere().ViewDBGridFormBySQL = [&](const QString& s, const QString& titolo, const QString& chiave, const QString&,
                                                int, QString& scelto) {
        sql = s;
        EXPECT_EQ(titolo, "Lista elementi");
        EXPECT_EQ(chiave, "key2");
        scelto = QStringLiteral("3");
        return true;
    };
    ASSERT_TRUE(apri(ResQE, [&](TMaskForm& f) {
        f.PremiComando(cmElenco);
        EXPECT_EQ(f.CurrKey2, 3);
        EXPECT_EQ(GetIdMaskAsString(101), "E3");
        EXPECT_TRUE(sql.contains("where key1=" + Virgolette(CodiceFiscale))) << sql.toStdString();
        // No list columns in the description: every column but key1, in the
        // database's order (sort 0).
        EXPECT_TRUE(sql.startsWith("select key2,qe001,")) << sql.toStdString();
        EXPECT_FALSE(sql.contains("order by", Qt::CaseInsensitive)) << sql.toStdString();
        // The callback chooses: element 2 through CustomKey.
        risposta() = [](const Evento& e) {
            if (e.msg == MSG_BEFORE_CONVALIDA_DICHIARANTE) {
                PrgConf.CustomKey.Value = QStringLiteral("2");
                return 1;
            }
            return 0;
        };
        sql.clear();
        f.PremiComando(cmElenco);
        EXPECT_EQ(f.CurrKey2, 2);
        EXPECT_TRUE(sql.isEmpty());
        EXPECT_TRUE(PrgConf.CustomKey.Value.isEmpty());
        risposta() = nullptr;
        f.Esci(0);
    }));
    ServiziMaschere().ViewDBGridFormBySQL = nullptr;
}

// "Elenco continuazioni" of a property screen: the list comes through its
// slot, and the element chosen there is loaded; the same element, none, or a
// screen that is no property screen moves nothing.
TEST_P(Elementi, ListOfContinuationRowsThroughItsSlot)
{
    elementi(3);
    struct Chiamata {
        QString cf, id, tabella;
        int idres;
    };
    QList<Chiamata> chiamate;
    int risposta = 3;
    ServiziMaschere().OpenElencoVariazioniImmobiliForm = [&](const QString& cf, const QString& id, const QString& tabella,
                                                             int& key2, int idres) {
        chiamate << Chiamata{cf, id, tabella, idres};
        key2 = risposta;
        return risposta >= 0;
    };
    PrgConf.ElencoVariazioniImmobili.IdResFabbricati = ResQE;
    ASSERT_TRUE(apri(ResQE, [&](TMaskForm& f) {
        vaiA(f, 1);
        EXPECT_TRUE(f.ElencoVariazioni());
        EXPECT_EQ(f.CurrKey2, 3);
        EXPECT_EQ(GetIdMaskAsString(101), "E3");
        for (int r : {3, 0, -1}) {
            risposta = r;
            EXPECT_FALSE(f.ElencoVariazioni()) << r;
            EXPECT_EQ(f.CurrKey2, 3);
        }
        f.Esci(0);
    }));
    ASSERT_EQ(chiamate.size(), 4);
    EXPECT_EQ(chiamate.front().cf, CodiceFiscale);
    EXPECT_EQ(chiamate.front().tabella, "qrv_2025_qe");
    EXPECT_EQ(chiamate.front().idres, ResQE);
    PrgConf.ElencoVariazioniImmobili.IdResFabbricati = -1;
    ASSERT_TRUE(apri(ResQE, [&](TMaskForm& f) {
        EXPECT_FALSE(f.ElencoVariazioni());
        f.Esci(0);
    }));
    EXPECT_EQ(chiamate.size(), 4);
}

// Copying element 2 to the same taxpayer makes element 4 and leaves element
// 2 on screen; copying to another taxpayer appends after its own elements.
TEST_P(Elementi, CopyOfAnElement)
{
    const QString altro = QStringLiteral("12345678903");
    elementi(3);
    elementi(1, altro);
    inserisci(QStringLiteral("qrv_2025_fd"), {"key1"}, {altro});
    PrgConf.CurrDich.NomeCampoCognome = QStringLiteral("key1");
    ServiziMaschere().ViewDBGridFormBySQL = [&](const QString& s, const QString&, const QString&, const QString&, int,
                                                QString& scelto) {
        EXPECT_TRUE(s.startsWith("select key1,key1 from qrv_2025_fd order by key1")) << s.toStdString();
        scelto = altro;
        return true;
    };
    ASSERT_TRUE(apri(ResQE, [&](TMaskForm& f) {
        vaiA(f, 2);
        dialoghi().expectButton(QStringLiteral("Effettuare la duplica sul dichiarante selezionato?"), mrYes);
        dialoghi().expect(QStringLiteral("Duplica effettuata"));
        f.PremiComando(cmDuplica);
        EXPECT_EQ(f.CurrKey2, 2);
        EXPECT_EQ(f.TestoElementi, "Totale elementi: 4");
        dialoghi().expectButton(QStringLiteral("Effettuare la duplica sul dichiarante selezionato?"), mrNo);
        dialoghi().expect(QStringLiteral("Duplica effettuata"));
        f.PremiComando(cmDuplica);
        f.Esci(0);
    }));
    ServiziMaschere().ViewDBGridFormBySQL = nullptr;
    EXPECT_EQ(nomi(), "1=E1 2=E2 3=E3 4=E2");
    EXPECT_EQ(nomi(altro), "1=E1 2=E2");
    EXPECT_EQ(scalare("select username from qrv_2025_qe where key2 = 2 and key1 = " + Virgolette(altro)).toString(), Utente);
    EXPECT_TRUE(PrgConf.Key1Duplica.isEmpty());
}

QRV_DB_SUITE(Elementi);

} // namespace
