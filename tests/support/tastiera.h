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

// A key pressed and released on widget `w`, the events it causes left to
// the caller's event loop.
inline void premiSu(QWidget* w, int tasto, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& testo = QString())
{
    QKeyEvent giu(QEvent::KeyPress, tasto, mod, testo);
    QApplication::sendEvent(w, &giu);
    QKeyEvent su(QEvent::KeyRelease, tasto, mod, testo);
    QApplication::sendEvent(w, &su);
}

// The key that types character c.
inline int tastoDi(QChar c)
{
    if (c == QLatin1Char(','))
        return Qt::Key_Comma;
    if (c == QLatin1Char('/'))
        return Qt::Key_Slash;
    if (c == QLatin1Char(' '))
        return Qt::Key_Space;
    return c.toUpper().unicode();
}

// Characters typed one by one into widget `w`.
inline void scriviSu(QWidget* w, const QString& testo)
{
    for (QChar c : testo)
        premiSu(w, tastoDi(c), Qt::NoModifier, QString(c));
}

// A key pressed and released on the widget that has the focus.
inline void premi(int tasto, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& testo = QString())
{
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    premiSu(w, tasto, mod, testo);
    elabora();
}

// Characters typed one by one into the widget that has the focus.
inline void scrivi(const QString& testo)
{
    for (QChar c : testo)
        premi(tastoDi(c), Qt::NoModifier, QString(c));
}

} // namespace qrvtest
