#pragma once
// A line of text that puts what the user types in upper case as it is typed,
// the cursor left where it was; a text the program sets stays as it is.

#include <QLineEdit>
#include <QObject>
#include <QString>

// LunghezzaMassima: the most characters the line takes; 0 leaves it as it is.
inline void DigitaMaiuscolo(QLineEdit* Edit, int LunghezzaMassima = 0)
{
    if (LunghezzaMassima > 0)
        Edit->setMaxLength(LunghezzaMassima);
    QObject::connect(Edit, &QLineEdit::textEdited, Edit, [Edit](const QString& t) {
        const QString u = t.toUpper();
        if (u != t) {
            const int pos = Edit->cursorPosition();
            Edit->setText(u);
            Edit->setCursorPosition(pos);
        }
    });
}
