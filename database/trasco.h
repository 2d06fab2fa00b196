#pragma once
// Carry-over of tables between years: last year's table of a section copied
// into this year's by a transfer map (".TRC" definition file), and an older
// table copied into a newer one that has more columns. A small window shows
// the two tables and a progress bar while a copy runs.

#include <QString>
#include <functional>

// The carry-over progress window. The headless object keeps its texts and
// bar; the window layer installs the real window through
// CreaSplashTrascoWidget. The copies run without message processing, so they
// repaint it themselves every 50 rows.
class TSplashTrasco {
public:
    TSplashTrasco();
    virtual ~TSplashTrasco() = default;

    QString Caption;                                  // the program title
    const QString Header = QStringLiteral("Elaborazione dei file");
    const QString Versione = QStringLiteral("Ver. 12.10.24");
    QString LMDLabel1, LMDLabel2, LMDLabel3, LMDLabel4;  // destination, source, unused
    int ProgressMax = 0;
    int ProgressPos = 0;

    virtual void Mostra() {}
    virtual void Ripinta() {}
    virtual void RipintaBarra() {}
};

// The window factory of the window layer; none: the headless object.
std::function<TSplashTrasco*()>& CreaSplashTrascoWidget();
// The window of the copy that runs, none otherwise.
extern TSplashTrasco* SplashTrasco;

// Copies every row of Sorgente into Destinazione column by column as the
// transfer map NomeFileTrasferimento says (lines "L>R" or "L>", 1-based
// column numbers; empty lines ignored). Without Aggiungi the destination must
// be empty and is emptied again before the copy; with Marca the copied rows
// carry the source's audit columns, marked as carried over. True when every
// row was copied; a failure stops at that row, keeping the rows before it.
bool TrascoFiles(const QString& Sorgente, const QString& Destinazione, const QString& NomeFileTrasferimento, bool Aggiungi,
                 bool Marca);
// Fills an empty NuovaTabella with the rows of VecchiaTabella, matching the
// columns by name; a row the new table refuses is reported and skipped.
void Trascofileaggiungendouncampo(const QString& VecchiaTabella, const QString& NuovaTabella);
