#pragma once
// A user at the keyboard of a window shown offscreen: keys pressed and
// characters typed into the widget that has the focus, with the events they
// cause handled before the next one.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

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

} // namespace qrvtest
