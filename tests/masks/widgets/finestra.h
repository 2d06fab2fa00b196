#pragma once
// Opening a fixture section in its real window, offscreen: the window is
// shown and made active, the test's script drives it with key events as a
// user would, and the window closes unless the script closed it.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <functional>

#include "masks/engine/createmaskform.h"
#include "masks/widgets/maskwindow.h"
#include "tests/masks/engine/ambiente.h"

namespace qrvtest {

inline void elabora()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A key pressed and released on the widget that has the focus.
inline void premi(int tasto, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& testo = QString())
{
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QKeyEvent giu(QEvent::KeyPress, tasto, mod, testo);
    QApplication::sendEvent(w, &giu);
    QKeyEvent su(QEvent::KeyRelease, tasto, mod, testo);
    QApplication::sendEvent(w, &su);
    elabora();
}

// Characters typed one by one into the widget that has the focus.
inline void scrivi(const QString& testo)
{
    for (QChar c : testo) {
        int tasto = c.toUpper().unicode();
        if (c == QLatin1Char(','))
            tasto = Qt::Key_Comma;
        else if (c == QLatin1Char('/'))
            tasto = Qt::Key_Slash;
        else if (c == QLatin1Char(' '))
            tasto = Qt::Key_Space;
        premi(tasto, Qt::NoModifier, QString(c));
    }
}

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

} // namespace qrvtest
