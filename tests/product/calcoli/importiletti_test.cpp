// The amounts a computation reads kept in memory: the section is asked once
// per field, and again after each change of it, which reads back the value
// as the field rounded it.
#include <gtest/gtest.h>

#include <QHash>

#include "product/calcoli/importiletti.h"
#include "tests/product/calcoli/importoprova.h"

using namespace qrv::calcoli;

namespace {

// A section in memory that counts the amounts asked of it.
class SezioneContata final : public TCampiSezione {
public:
    TCampiTabella t{5};
    mutable QHash<int, int> letture;

    bool Esiste(int id) const override { return t.Esiste(id); }
    TImporto Importo(int id) const override
    {
        ++letture[id];
        return t.Importo(id);
    }
    void SetImporto(int id, TImporto v) override { t.SetImporto(id, v); }
    QString Testo(int id) const override { return t.Testo(id); }
    void SetTesto(int id, const QString& v) override { t.SetTesto(id, v); }
    void Svuota(int da, int a) override { t.Svuota(da, a); }
    void SetLimiti(int id, TImporto a, TImporto b) override { t.SetLimiti(id, a, b); }
    void SetVoci(int id, const TListaVoci& v) override { t.SetVoci(id, v); }
    int IdDiColonna(const QString& n) const override { return t.IdDiColonna(n); }
    int IdRes() const override { return t.IdRes(); }
};

} // namespace

TEST(ImportiLetti, OgniCampoLettoUnaVoltaERilettoDopoOgniModifica)
{
    SezioneContata s;
    s.t.Imposta(101, "10.4");
    s.t.Imposta(102, "7");
    s.t.SetDecimali(103, 2);
    TImportiLetti c(s);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.Importo(101), E("10.4"));
        EXPECT_EQ(c.Importo(102), E("7"));
        EXPECT_EQ(c.Importo(104), TImporto());
    }
    EXPECT_EQ(s.letture.value(101), 1);
    EXPECT_EQ(s.letture.value(102), 1);
    EXPECT_EQ(s.letture.value(104), 1);

    // A write is read back as the field rounds it: whole euros, or two
    // decimals where the field has them.
    struct Caso {
        const char* nome;
        int id;
        std::function<void()> modifica;
        TImporto atteso;
    };
    const std::vector<Caso> casi{
        {"amount, whole euros", 101, [&] { c.SetImporto(101, E("12.6")); }, E("13")},
        {"amount, two decimals", 103, [&] { c.SetImporto(103, E("1.005")); }, E("1.01")},
        {"text", 102, [&] { c.SetTesto(102, "3.5"); }, E("3.5")},
        {"range emptied", 101, [&] { c.Svuota(100, 102); }, TImporto()},
    };
    for (const Caso& k : casi) {
        c.Importo(k.id);
        const int prima = s.letture.value(k.id);
        k.modifica();
        EXPECT_EQ(c.Importo(k.id), k.atteso) << k.nome;
        EXPECT_EQ(c.Importo(k.id), s.t.Importo(k.id)) << k.nome;
        EXPECT_EQ(s.letture.value(k.id), prima + 1) << k.nome;
    }
    // Emptying a range forgets every field kept, in the range or not; a
    // field outside it reads what it holds.
    EXPECT_EQ(c.Importo(102), TImporto());
    EXPECT_EQ(c.Importo(103), E("1.01"));
    // Bounds forget the field too: a form may hold its value to them.
    const int prima = s.letture.value(103);
    c.SetLimiti(103, TImporto(), E("1"));
    c.Importo(103);
    EXPECT_EQ(s.letture.value(103), prima + 1);
    EXPECT_TRUE(s.t.HaLimiti(103));
}

TEST(ImportiLetti, OltreIlPostoIlCampoELettoOgniVolta)
{
    // More fields than the table keeps, ids close together and far apart:
    // every read still gives the field's value, the ones not kept read anew.
    SezioneContata s;
    std::vector<int> ids;
    for (int i = 0; i < 400; ++i)
        ids.push_back(i % 2 ? 100 + i : 256 * i + 1);
    for (int id : ids)
        s.t.Imposta(id, QString::number(id));
    TImportiLetti c(s);
    for (int giro = 0; giro < 2; ++giro)
        for (int id : ids)
            ASSERT_EQ(c.Importo(id), TImporto(id)) << id;
    int tenuti = 0;
    for (int id : ids) {
        c.SetImporto(id, TImporto(id + 1));
        EXPECT_EQ(c.Importo(id), TImporto(id + 1)) << id;
        tenuti += s.letture.value(id) == 2 ? 1 : 0;  // read once, then after the write
    }
    EXPECT_EQ(tenuti, 192);  // three quarters of the table
}
