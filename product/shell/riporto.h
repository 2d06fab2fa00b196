#pragma once
// Last year's data carried into this year's tables. When one of the carried
// sections' tables is created (or a filing file is imported into it), the
// rows that last year's edition left in its own table are copied in through
// the section's carry-over map, and a few sections are then brought up to
// this year: the frontispiece's period, RN's advances and credit, the
// instalment counters of RS's second part.

#include <QDate>
#include <QString>
#include <span>

// A carried section: its table number and its carry-over map (a definition
// file made from the two editions' descriptions).
struct TRiportoTabella {
    int IdRes;
    const char* Mappa;
};
std::span<const TRiportoTabella> TabelleRiportate();

// The carry-over of one table: nothing when the table is not carried, when
// last year's edition left no index, or when this year's table already has
// rows. The copy and its corrections are one transaction: a failure leaves
// the table empty and is reported.
void RipresaAnnoPrecedente(int IdTabella);

// The year a period date of last year's return moves to: a date in one of
// the two years before this return's tax period moves on by one year, any
// other stays.
QDate DataPeriodoRiportata(const QDate& Data);

// Fills the product's slots of the carry-over chain that events 151 and 180
// run: this carry-over, then the compilation states rebuilt and marked as
// coming from last year.
void InstallaServiziRiporto();
