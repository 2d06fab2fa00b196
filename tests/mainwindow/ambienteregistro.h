#pragma once
// What the central registry's tests run under, once per engine: the main
// window's test database with the registry's other-data table, small general
// tables (municipalities with a suppressed one, a CAP shared by two, one
// without CAP and the CAPs of Milan, provinces, regions, new activity codes), the registry's slots installed,
// the section form run by the test's script, and the lists answering with the
// code a user would pick there.

#include <QDate>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "database/dataapi.h"
#include "database/eliminazione.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "mainwindow/aiuticampi.h"
#include "mainwindow/codicefiscaleform.h"
#include "mainwindow/eliminadichiaranti.h"
#include "mainwindow/finestraprincipale.h"
#include "mainwindow/mascheraanagrafica.h"
#include "mainwindow/modellodichiaranti.h"
#include "mainwindow/schedaanagrafica.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskform.h"
#include "masks/engine/maskobj.h"
#include "tests/mainwindow/ambiente.h"

namespace qrvtest {

using TScript = std::function<void(TMaskForm&)>;

// A taxpayer's municipality list and activity codes, as small as the checks
// need, in the general tables with the columns the program gives them.
inline void tabelleGenerali()
{
    ASSERT_TRUE(CreaTabella(TabellaComuni, CampiTabellaGenerale(TabellaComuni)));
    const QStringList c{"key1", "comune", "prov", "cap", "zonepostal", "cocre", "datafineval"};
    ASSERT_TRUE(InsertValoreCampo(TabellaComuni, c, {"F205", "MILANO", "MI", "20121", "X", "03", QVariant()}));
    ASSERT_TRUE(InsertValoreCampo(TabellaComuni, c, {"B157", "BRESCIA", "BS", "25121", "", "03", QVariant()}));
    ASSERT_TRUE(InsertValoreCampo(TabellaComuni, c, {"C999", "VECCHIO BORGO", "BS", "25099", "", "03", QDate(2019, 1, 1)}));
    // Two municipalities share the CAP 25121.
    ASSERT_TRUE(InsertValoreCampo(TabellaComuni, c, {"C888", "CASTEL NUOVO", "BS", "25121", "", "03", QVariant()}));
    ASSERT_TRUE(InsertValoreCampo(TabellaComuni, c, {"H501", "ROMA", "RM", "00118", "X", "12", QVariant()}));
    // Born after the postcode data: no CAP.
    ASSERT_TRUE(InsertValoreCampo(TabellaComuni, c, {"M432", "MISILISCEMI", "TP", QVariant(), QVariant(), "19", QVariant()}));
    // Milan's CAPs are listed, Rome's are not.
    ASSERT_TRUE(CreaTabella(TabellaCapComuni, CampiTabellaGenerale(TabellaCapComuni)));
    for (const char* cap : {"20121", "20122", "20135"})
        ASSERT_TRUE(InsertValoreCampo(TabellaCapComuni, {"key1", "cap"}, {"F205", cap}));
    ASSERT_TRUE(CreaTabella(QStringLiteral("tbgen_2009_prov2reg"), CampiTabellaGenerale(QStringLiteral("tbgen_2009_prov2reg"))));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("tbgen_2009_prov2reg"), {"key1", "descrizion"}, {"MI", "MILANO"}));
    ASSERT_TRUE(CreaTabella(QStringLiteral("tbgen_regioni"), CampiTabellaGenerale(QStringLiteral("tbgen_regioni"))));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("tbgen_regioni"), {"key1", "regione"}, {"03", "LOMBARDIA"}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("tbgen_regioni"), {"key1", "regione"}, {"05", "VENETO"}));
    ASSERT_TRUE(CreaTabella(TabellaAtecoNuovi, CampiTabellaGenerale(TabellaAtecoNuovi)));
    ASSERT_TRUE(InsertValoreCampo(TabellaAtecoNuovi, {"key1", "descr"}, {"62.10.00", "PROGRAMMAZIONE INFORMATICA"}));
    ASSERT_TRUE(InsertValoreCampo(TabellaAtecoNuovi, {"key1", "descr"}, {"47.11.10", "IPERMERCATI"}));
}

class AnagraficaTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(CreaTabellaDaIdRes(500, QString(), QString(), false, false));
        tabelleGenerali();
        InstallaServiziAnagrafica();
        ServiziMaschere().EseguiMaskForm = [this](TMaskForm& f) {
            f.FormShow();
            aperte.push_back(f.CurrIdRes);
            if (script)
                script(f);
            if (!f.ExitInProgress())
                f.FormCloseQuery();
            return f.ExitResult();
        };
        // The lists answer with the code a user would pick there.
        ServiziMaschere().ViewDBGridFormBySQL = [this](const QString& sql, const QString& titolo, const QString& chiave,
                                                       const QString&, int, QString& scelto) {
            liste << titolo + QStringLiteral(" | ") + chiave;
            const auto it = scelte.find(chiave);
            if (it == scelte.end() || !sql.contains(it->second.first))
                return false;
            scelto = it->second.second;
            return true;
        };
    }
    void TearDown() override
    {
        EsecuzioneDialoghiAnagrafica() = nullptr;
        MainWindowTest::TearDown();
    }

    std::vector<int> aperte;
    TScript script;
    QStringList liste;
    // Column chosen by -> (table named in the statement, value chosen).
    std::map<QString, std::pair<QString, QString>> scelte;

    QString au(const QString& codice, const QString& colonna)
    {
        return SQLGetValoreCampo(GetNomeTabellaRes(0, 0), QStringLiteral("key1"), codice, colonna, QString()).toString();
    }
};

// The user enters a field, types, and leaves it for the next one given.
inline void digita(TMaskForm& f, int idMask, const QString& testo)
{
    TMaskObj* o = f.GetMaskObj(idMask, false);
    ASSERT_NE(o, nullptr) << idMask;
    ASSERT_TRUE(f.SpostaFocusCampo(o)) << idMask;
    o->HandleOnChange(testo);
}
inline void entra(TMaskForm& f, int idMask)
{
    TMaskObj* o = f.GetMaskObj(idMask, false);
    ASSERT_NE(o, nullptr) << idMask;
    ASSERT_TRUE(f.SpostaFocusCampo(o)) << idMask;
}
inline void bottone(TMaskForm& f, int idMask, int indice)
{
    TMaskObj* o = f.GetMaskObj(idMask, false);
    ASSERT_NE(o, nullptr) << idMask;
    o->HandleOnEditButtonClick(indice);
}
inline QString campo(TMaskForm& f, int idMask)
{
    TMaskObj* o = f.GetMaskObj(idMask, false);
    return o ? o->AsString() : QStringLiteral("<manca>");
}

} // namespace qrvtest
