#pragma once
// The property screens' road tests, on the shipped land, buildings and rates
// tables under the product's index and the property index "ICI-2025.INF":
// rows typed through the open screen, and the saved rows read back by column.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "framework/importo.h"
#include "masks/engine/maskform.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"

namespace qrvtest {

class ProvaImmobili : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return ProdottoTest::tabelle() << 492; }

    // A new row of the open screen, typed field by field, then saved.
    static void riga(TMaskForm& f, const std::vector<std::pair<int, const char*>>& campi)
    {
        f.PremiComando(cmNuovo);
        for (const auto& [id, testo] : campi)
            digita(f, id, QString::fromLatin1(testo));
        f.PremiComando(cmSalva);
    }

    // A column of the taxpayer's rows of the land (50) or buildings (51)
    // table, in key2 order, as exact amounts.
    QStringList colonna(int IdRes, const char* nome)
    {
        qrv::ResultSet rs;
        EXPECT_TRUE(EseguiSelectParametri(QStringLiteral("select %1 from %2 where key1 = ? order by key2")
                                              .arg(QLatin1String(nome), GetNomeTabellaRes(IdRes)),
                                          {Contribuente}, rs));
        QStringList l;
        for (const qrv::Row& r : rs.rows)
            l << qrv::calcoli::TImporto::DaDouble(r.at(0).toDouble()).Testo();
        return l;
    }

    std::vector<Aperta> aperte;
};

} // namespace qrvtest
