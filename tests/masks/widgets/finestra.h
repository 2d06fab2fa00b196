#pragma once
// Opening a fixture section in its real window, offscreen: the window is
// shown and made active, the test's script drives it with key events as a
// user would, and the window closes unless the script closed it.

#include <QApplication>
#include <QLineEdit>
#include <functional>

#include "masks/engine/createmaskform.h"
#include "masks/widgets/maskwindow.h"
#include "tests/masks/engine/ambiente.h"
#include "tests/support/tastiera.h"

namespace qrvtest {

using TScriptFinestra = std::function<void(TMaskWindow&)>;

inline bool apriFinestra(int idRes, const TScriptFinestra& script, int* risultato = nullptr)
{
    ServiziMaschere().EseguiMaskForm = [script, risultato](TMaskForm& f) {
        TMaskWindow w(f);
        w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        elabora();
        if (script)
            script(w);
        if (w.isVisible())
            w.close();
        elabora();
        if (risultato)
            *risultato = w.result();
        return w.result();
    };
    return CreateMaskForm(idRes, {}, QStringLiteral("1.0"), CallbackRegistra, {});
}

// The line editor of the window's field `idMask` (null when it has another control).
inline QLineEdit* edit(TMaskWindow& w, int idMask)
{
    return qobject_cast<QLineEdit*>(w.ControlloCampo(idMask));
}

} // namespace qrvtest
