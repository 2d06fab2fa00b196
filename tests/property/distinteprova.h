#pragma once
// What the tests of a breakdown list do as a user: run a script on the list
// window, type into its cells, press the field's breakdown button and read
// the image it shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "masks/engine/fieldapi.h"
#include "masks/engine/maskform.h"
#include "masks/engine/maskobj.h"
#include "property/f24/distinteform.h"
#include "tests/support/tastiera.h"

namespace qrvtest {

// Runs the script on the list window the next time it is shown modally, once
// it has loaded its lines; a window the script leaves open is closed unsaved.
inline void suDistinta(std::function<void(TDistinteForm&)> script)
{
    QTimer::singleShot(0, [script] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        auto* w = qobject_cast<TDistinteForm*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr) << "the list window is not shown";
        script(*w);
        if (w->isVisible()) {
            w->Modificato = false;
            w->done(0);
        }
    });
}

// The user types a text into a cell of the list (its editor opened, the
// text typed key by key); the cell is validated only when Conferma is set.
inline void digitaCella(TDistinteForm& w, int Riga, int Colonna, const QString& Testo, bool Conferma = true)
{
    QTreeWidgetItem* it = w.TreeListDistinte->topLevelItem(Riga);
    ASSERT_NE(it, nullptr) << Riga;
    w.TreeListDistinte->ConfermaModifiche();
    w.TreeListDistinte->setCurrentItem(it, Colonna);
    w.TreeListDistinte->editItem(it, Colonna);
    auto* d = qobject_cast<TDelegatoDistinte*>(w.TreeListDistinte->itemDelegate());
    auto* e = d ? qobject_cast<QLineEdit*>(d->Editor()) : nullptr;
    ASSERT_NE(e, nullptr);
    e->selectAll();
    for (const QChar c : Testo)
        premiSu(e, tastoDi(c), Qt::NoModifier, QString(c));
    if (Conferma)
        w.TreeListDistinte->ConfermaModifiche();
}

// The breakdown button of field IdMask pressed.
inline void premiBottoneDistinta(TMaskForm& f, int IdMask)
{
    TMaskObj* o = f.GetMaskObj(IdMask, false);
    ASSERT_NE(o, nullptr);
    const int i = GetIdMaskEditButtonIndex(IdMask, QStringLiteral("Distinta"));
    ASSERT_GE(i, 0);
    o->HandleOnEditButtonClick(i);
}

// The image the breakdown button of field IdMask shows; -1 without one.
inline int immagineBottoneDistinta(int IdMask)
{
    TMaskObj* o = GetMaskObj(IdMask, false);
    const int i = GetIdMaskEditButtonIndex(IdMask, QStringLiteral("Distinta"));
    return o && i >= 0 ? o->EditButtons()[size_t(i)].ImageIndex : -1;
}

} // namespace qrvtest
