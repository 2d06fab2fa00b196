#pragma once
// RF and RN of one company as the recalculation runs them, for the
// benchmarks of the computations: RF's entered lines, its carry-in and
// computation, then RN's carry-in and computation on fields in memory.

#include <QString>
#include <functional>

#include "product/calcoli/calcolorf.h"
#include "product/calcoli/calcolorn.h"

namespace qrvbench {

// `i` varies the entered figures from one company to the next. False when
// a carry-in's statement failed (2 for RF, 3 for RN in `errore`).
inline bool RicalcolaRFRN(int i, const QString& cf, const std::function<QString(int)>& risolvi,
                          qrv::calcoli::TCampiTabella& rn, int& errore)
{
    using namespace qrv::calcoli;
    TCampiTabella rf(6);
    rf.Imposta(113, QString::number(10000 + i % 90000));
    rf.Imposta(207, QString::number(i % 3000));
    rf.Imposta(428, QString::number(i % 20000));
    rf.Imposta(432, QString::number(i % 60000));
    TContestoRF crf;
    crf.CodFiscEsteso = cf;
    crf.NomeTabella = risolvi;
    crf.NomeTabellaAnnoPrecedente = [](int) { return QString(); };
    TStatoRF srf;
    if (!RipresaQuadroRF(rf, crf, srf)) {
        errore = 2;
        return false;
    }
    CalcoloQuadroRF(rf, srf, LeggiDatiCP(crf));
    TContestoRN crn;
    crn.CodFiscEsteso = cf;
    crn.VerificaRS78 = true;
    crn.NomeTabella = risolvi;
    TRipresaRN r;
    if (!RipresaQuadroRN(rn, crn, r)) {
        errore = 3;
        return false;
    }
    TStatoRN s;
    CalcoloQuadroRN(rn, r, s);
    return true;
}

// Resident memory in kB, from /proc/self/statm.
inline long rssKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> p = f.readAll().split(' ');
    return p.size() > 1 ? p[1].toLong() * 4 : 0;
}

} // namespace qrvbench
