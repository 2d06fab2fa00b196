// The update's download window: its progress lines, and "Interrompi", which
// stops the download only once the user confirms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "framework/messages.h"
#include "mainwindow/aggiornform.h"
#include "platform/dialogs.h"

TEST(AggiornForm, MostraIlProgressoEInterrompeSoloSeConfermato)
{
    TAggiornForm* finestra = nullptr;
    QList<int> risposte;
    EseguiAggiornForm("/tmp/Aggiornamenti/qrv-2025.1.10.0.deb", [&](const TProgressCallBack& progresso) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TAggiornForm*>(w); f && f->isVisible())
                finestra = f;
        ASSERT_NE(nullptr, finestra);
        EXPECT_EQ("Nome file: qrv-2025.1.10.0.deb", finestra->LabelFileName->text());
        EXPECT_EQ("Directory di destinazione: /tmp/Aggiornamenti", finestra->LabelDirDestinazione->text());
        risposte << progresso("x", 51200, 102400);
        EXPECT_EQ(51200, finestra->ProgressBar1->value());
        EXPECT_EQ("Dimensione file: 100.0 Kb", finestra->LabelFileSize->text());
        EXPECT_EQ("Ricevuti: 50.0 Kb:", finestra->LabelDownloaded->text());
        // "Interrompi", then No: the download goes on.
        qrv::DialogService::instance().expectButton("Vuoi interrompere il download del file:", mrNo);
        finestra->ButtonStop->click();
        risposte << progresso("x", 61440, 102400);
        // Then Yes: the next block is refused.
        qrv::DialogService::instance().expectButton("qrv-2025.1.10.0.deb?", mrYes);
        finestra->ButtonStop->click();
        risposte << progresso("x", 71680, 102400);
    });
    EXPECT_EQ((QList<int>{0, 0, -1}), risposte);
    EXPECT_EQ(0, qrv::DialogService::instance().pendingExpectations());
}
