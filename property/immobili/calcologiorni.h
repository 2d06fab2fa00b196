#pragma once
// The day calculator: a small modal window that counts the days between two
// dates and hands the count back to the field that asked for it.

#include <QDate>

// Days from Inizio to Fine, the end day not counted; 0 when Fine precedes
// Inizio or a date is missing.
int ContaGiorni(const QDate& Inizio, const QDate& Fine);

// Shows the window; the count computed in it when greater than 0, otherwise
// Default (also after "&Annulla" or when nothing was computed in this opening).
int ApriCalcoloGiorni(int Default);
