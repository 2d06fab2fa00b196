#pragma once
// Opening the product's sections without a window: the mask engine's form is
// shown (FormShow), the test's script acts on it, then it closes unless the
// script closed it. Every opening is counted with its section and version.

#include <QString>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

#include "framework/importo.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskform.h"
#include "masks/engine/maskobj.h"

namespace qrvtest {

// A field of the open form as an exact amount.
inline qrv::calcoli::TImporto Campo(int IdMask)
{
    return qrv::calcoli::TImporto::Da(GetIdMaskAsString(IdMask, false));
}

struct Aperta {
    int idRes;
    QString versione;
};

using TScriptSezione = std::function<void(TMaskForm&)>;

// Installs the engine's window slot for the scripts; the openings are
// appended to Aperte.
inline void scriptSezioni(std::vector<Aperta>& Aperte, TScriptSezione Script = nullptr)
{
    ServiziMaschere().EseguiMaskForm = [&Aperte, Script](TMaskForm& f) {
        f.FormShow();
        Aperte.push_back({f.CurrIdRes, f.VersioneQuadro});
        if (Script)
            Script(f);
        if (!f.ExitInProgress())
            f.FormCloseQuery();
        return f.ExitResult();
    };
}

// The user enters a field of the open form and types its whole text.
inline void digita(TMaskForm& f, int idMask, const QString& testo)
{
    TMaskObj* o = f.GetMaskObj(idMask, false);
    ASSERT_NE(o, nullptr) << idMask;
    ASSERT_TRUE(f.SpostaFocusCampo(o)) << idMask;
    o->HandleOnChange(testo);
}

} // namespace qrvtest
