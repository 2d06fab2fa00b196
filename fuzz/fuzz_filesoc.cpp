// Company data files (".soc") and the figures of their share table.
#include "fuzz/comune.h"
#include "mainwindow/datisocieta.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    const QString testo = QString::fromUtf8(reinterpret_cast<const char*>(dati), qsizetype(n));
    TDatiSocieta d;
    LeggiTestoSoc(testo, d);
    ApplicaLayout(d);
    TDatiSocieta riletto;
    LeggiTestoSoc(TestoFileSoc(d, QDateTime(QDate(2025, 1, 1), QTime(0, 0))), riletto);
    for (const QString& riga : testo.split(QLatin1Char('\n')))
        (void)LeggiNumeroAzioni(riga);
    (void)NomeFileSoc(QStringLiteral("/extra"), testo.left(200));
    return 0;
}
