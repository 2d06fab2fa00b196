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
// column numbers; empty lines and lines with a 0 ignored; the later of two
// lines writing one column wins). Without Aggiungi the destination must be
// empty. With Marca the copied rows carry the source's row stamps, marked as
// carried over. The source is read in blocks and the whole table is written
// in one transaction: true when every row was copied; a bad map line, a
// value the destination refuses or a failed write rolls the table back and
// is reported with the map's name, its line and the row. Completa, when
// given, brings the copied rows up to date inside the same transaction; an
// exception from it rolls the copy back too (qrv::EAbort: without a word,
// the caller has told why).
bool TrascoFiles(const QString& Sorgente, const QString& Destinazione, const QString& NomeFileTrasferimento, bool Aggiungi,
                 bool Marca, const std::function<void()>& Completa = {});
// Fills an empty NuovaTabella with the rows of VecchiaTabella, matching the
// columns by name; a row the new table refuses is reported and skipped.
void Trascofileaggiungendouncampo(const QString& VecchiaTabella, const QString& NuovaTabella);
