/*
 * Turns a purchase and a sale date, either of which may be missing, into the texts of days and
 * months held. CalcolaPossesso checks the dates first and then asks for the days of one year and
 * the months of the next. The month path cuts the period to one half-year and judges it month by
 * month, while the day path works on the whole year at once. The functions share no state, and a
 * count of nothing is an empty text throughout.
 */
#include "property/immobili/possesso.h"

#include "framework/messages.h"
#include "masks/core/calendario.h"

namespace {

QString numeroOVuoto(qint64 n)
{
    // Negative counts become empty too, as when the sale precedes the purchase within the year.
    return n > 0 ? QString::number(n) : QString();
}

// A month is the holder's when he holds more than half of its days; on a tie
// only when he acquired the property in that month and does not sell it in
// the same month (the transfer day counts for the acquirer).
bool meseDelPossessore(int giorniTenuti, int giorniMese, bool acquistoNelMese, bool cessioneNelMese)
{
    // Doubling the days avoids an integer division that would lose the half: of 31 days, 15 give
    // 30 and fail, 16 give 32 and pass.
    if (giorniTenuti * 2 > giorniMese)
        return true;
    // Ties arise only in months of even length. With a transfer on the 16th of a 30-day month both
    // sides hold 15 days, and only the buyer gets the month.
    return giorniTenuti * 2 == giorniMese && acquistoNelMese && !cessioneNelMese;
}

// The held part of one half-year of Anno (Primo: January-June), from the
// dates; false when nothing of it is held. Inizio and Fine are days held.
bool periodoSemestre(const QDate& acquisto, const QDate& cessione, int anno, bool primo, QDate& inizio, QDate& fine,
                     bool& daAcquisto, bool& daCessione)
{
    const QDate primoGiorno(anno, primo ? 1 : 7, 1);
    const QDate ultimoGiorno(anno, primo ? 6 : 12, primo ? 30 : 31);
    // A purchase before the half-year leaves this false, so its first month is not treated as a
    // purchase month.
    daAcquisto = acquisto.isValid() && acquisto >= primoGiorno;
    if (daAcquisto && acquisto > ultimoGiorno)
        return false;
    inizio = daAcquisto ? acquisto : primoGiorno;
    // The seller holds up to the day before the sale.
    daCessione = cessione.isValid() && cessione <= ultimoGiorno;
    // A sale on or before the first day of the half-year puts the end before the start, which the
    // return below reports as nothing held.
    fine = daCessione ? cessione.addDays(-1) : ultimoGiorno;
    return fine >= inizio;
}

QString mesiSemestre(const QString& DataAcquisto, const QString& DataCessione, int Anno, bool primo)
{
    QDate inizio, fine;
    bool acquisto = false, cessione = false;
    // A text that is no valid date counts here as a missing one, leaving that side of the period
    // open; CalcolaPossesso rejects such texts beforehand.
    if (!periodoSemestre(DataPossesso(DataAcquisto), DataPossesso(DataCessione), Anno, primo, inizio, fine, acquisto,
                         cessione))
        return QString();
    return CalcolaMesiPossesso(inizio, fine, acquisto, cessione);
}

} // namespace

QDate DataPossesso(const QString& Testo)
{
    const QString t = Testo.trimmed();
    if (t.isEmpty())
        return QDate();
    int g = 0, m = 0, a = 0;
    DecodificaData(t, g, m, a);
    // QDate takes year, month, day, the reverse of the decoding order, and is invalid for
    // impossible days such as 31/02.
    return QDate(a, m, g);
}

// Looks at the text, not its validity, so that a mistyped date still reaches the warning in
// CalcolaPossesso.
bool DatePossessoPresenti(const QString& DataAcquisto, const QString& DataCessione)
{
    return !DataAcquisto.trimmed().isEmpty() || !DataCessione.trimmed().isEmpty();
}

QString CalcolaMesiPossesso(const QDate& Inizio, const QDate& Fine, bool Acquisto, bool Cessione)
{
    if (!Inizio.isValid() || !Fine.isValid() || Fine < Inizio)
        return QString();
    int mesi = 0;
    // Starting from the first of the month keeps addMonths from shortening the day. Bought on
    // 16/04 and kept, the first half gives "3": April on the tie, May and June.
    for (QDate mese(Inizio.year(), Inizio.month(), 1); mese <= Fine; mese = mese.addMonths(1)) {
        const QDate ultimo(mese.year(), mese.month(), mese.daysInMonth());
        const QDate da = qMax(mese, Inizio);
        const QDate a = qMin(ultimo, Fine);
        // True only in the first month of the period, as later months start after Inizio; likewise
        // the next test holds only in the last.
        const bool acquistoNelMese = Acquisto && da == Inizio;
        const bool cessioneNelMese = Cessione && a == Fine;
        // Both end days are held, hence the 1 added to the difference.
        if (meseDelPossessore(int(da.daysTo(a)) + 1, mese.daysInMonth(), acquistoNelMese, cessioneNelMese))
            ++mesi;
    }
    return numeroOVuoto(mesi);
}

QString MesiPrimoSemestre(const QString& DataAcquisto, const QString& DataCessione, int Anno)
{
    return mesiSemestre(DataAcquisto, DataCessione, Anno, true);
}

QString MesiSecondoSemestre(const QString& DataAcquisto, const QString& DataCessione, int Anno)
{
    return mesiSemestre(DataAcquisto, DataCessione, Anno, false);
}

QString CalcolaGiorniPossesso(const QString& DataAcquisto, const QString& DataCessione, int Anno)
{
    const QDate acquisto = DataPossesso(DataAcquisto);
    const QDate cessione = DataPossesso(DataCessione);
    if (acquisto.isValid() && acquisto.year() > Anno)
        return QString();
    if (cessione.isValid() && cessione.year() < Anno)
        return QString();
    // A purchase in an earlier year, or none, means possession from 1 January.
    const QDate inizio = acquisto.isValid() && acquisto.year() == Anno ? acquisto : QDate(Anno, 1, 1);
    // The sale day is not counted; the year's last day is.
    const bool venduto = cessione.isValid() && cessione.year() == Anno;
    const QDate fine = venduto ? cessione : QDate(Anno, 12, 31);
    // Bought 01/02/2024 and sold 01/03/2024: 29 days, less one for 29 February, gives 28. A full
    // leap year gives 366 - 1 = 365.
    qint64 giorni = inizio.daysTo(fine) + (venduto ? 0 : 1);
    // The income-tax days leave 29 February out.
    if (QDate::isLeapYear(Anno) && inizio.month() <= 2 && fine.month() > 2)
        --giorni;
    return numeroOVuoto(giorni);
}

bool CalcolaPossesso(const QString& DataAcquisto, const QString& DataCessione, int Anno, TPossesso& Possesso)
{
    if (!DatePossessoPresenti(DataAcquisto, DataCessione))
        return false;
    // An invalid date looks the same as a missing one to the calculations below, so a filled-in
    // text must be checked here or it would count as no transfer.
    for (const QString& d : {DataAcquisto, DataCessione})
        if (!d.trimmed().isEmpty() && !DataPossesso(d).isValid()) {
            ViewMessaggio({QStringLiteral("Data non valida: ") + d.trimmed()}, QStringLiteral("Attenzione"), mtWarning);
            return false;
        }
    const QDate acquisto = DataPossesso(DataAcquisto);
    const QDate cessione = DataPossesso(DataCessione);
    // Equal dates pass: the answer is then true with all five texts empty, since no day is held.
    if (acquisto.isValid() && cessione.isValid() && acquisto > cessione) {
        ViewMessaggio({QStringLiteral("Data acquisto più recente di data cessione")}, QStringLiteral("Attenzione"),
                      mtWarning);
        return false;
    }
    // Nothing is written before this point. Each "X" below is derived from the counts just stored,
    // so it must follow them.
    Possesso.GiorniPossesso = CalcolaGiorniPossesso(DataAcquisto, DataCessione, Anno - 1);
    Possesso.SoggettoIrpef = Possesso.GiorniPossesso.isEmpty() ? QString() : QStringLiteral("X");
    Possesso.MesiPrimoSemestre = MesiPrimoSemestre(DataAcquisto, DataCessione, Anno);
    Possesso.MesiSecondoSemestre = MesiSecondoSemestre(DataAcquisto, DataCessione, Anno);
    Possesso.SoggettoImu = Possesso.MesiPrimoSemestre.isEmpty() && Possesso.MesiSecondoSemestre.isEmpty()
                               ? QString()
                               : QStringLiteral("X");
    return true;
}

bool CalcolaPossesso(const QString& DataAcquisto, const QString& DataCessione, int Anno, QString& SoggettoIrpef,
                     QString& GiorniPossesso, QString& SoggettoImu, QString& MesiPrimoSemestre,
                     QString& MesiSecondoSemestre)
{
    // The initialisers follow the field order of TPossesso; all are QString, so a swapped pair
    // would still compile. Passing p selects the struct overload.
    TPossesso p{SoggettoIrpef, GiorniPossesso, SoggettoImu, MesiPrimoSemestre, MesiSecondoSemestre};
    if (!CalcolaPossesso(DataAcquisto, DataCessione, Anno, p))
        return false;
    // Copied back only on success, so the caller's fields keep their contents after a refusal.
    SoggettoIrpef = p.SoggettoIrpef;
    GiorniPossesso = p.GiorniPossesso;
    SoggettoImu = p.SoggettoImu;
    MesiPrimoSemestre = p.MesiPrimoSemestre;
    MesiSecondoSemestre = p.MesiSecondoSemestre;
    return true;
}
