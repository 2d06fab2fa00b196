#pragma once
// The screenshots of the sections: each form a test opens is shown in its
// window at the size a user sees it, grabbed and, when a folder is given
// (QRV_SCREENSHOT_DIR), saved there under the name `Nome` holds when the form
// opens. `Mostrate` counts the forms shown.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <gtest/gtest.h>

#include "masks/engine/maskform.h"
#include "masks/widgets/maskwindow.h"

namespace qrvtest {

inline void FotografaMaschere(const QString& Cartella, const QString& Nome, int& Mostrate)
{
    ServiziMaschere().EseguiMaskForm = [&Cartella, &Nome, &Mostrate](TMaskForm& f) {
        TMaskWindow w(f);
        w.show();
        w.resize(1100, 775);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QPixmap p = w.grab();
        EXPECT_EQ(p.size(), w.size());
        if (!Cartella.isEmpty()) {
            EXPECT_TRUE(p.save(QDir(Cartella).filePath(Nome)));
        }
        ++Mostrate;
        w.close();
        QApplication::processEvents();
        return w.result();
    };
}

} // namespace qrvtest
