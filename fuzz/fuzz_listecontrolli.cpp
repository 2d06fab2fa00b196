// The lists of the Agency's control programs and the management file that
// names them: three parts (management file, list, index). A list over
// LIMITE_LISTA_CONTROLLI bytes or with a line over LIMITE_RIGA_CONTROLLI
// characters fails the format check and is not read further.
#include "filing/listecontrolli.h"
#include "fuzz/comune.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    const QList<QByteArray> parti = qrvfuzz::Parti(qrvfuzz::Byte(dati, n), 3);
    TFileGestione g;
    if (LeggiFileGestione(parti[0], g) && (NomeFileLista(g.LinkControlli).isEmpty() || NomeFileLista(g.LinkIndice).isEmpty()))
        __builtin_trap();
    const QStringList lista = RigheListaControlli(parti[1]);
    const QStringList indice = RigheListaControlli(parti[2]);
    if (!ControllaFormatoFile(lista) || !ControllaFormatoFile(indice))
        return 0;
    for (const QString& riga : lista) {
        TRecordControllo c;
        if (!LeggiRecordControllo(riga, c))
            continue;
        TRecordIndice i;
        CercaRecordIndice(c.CodiceFornitura, indice, i);
        for (const TArchivioControllo& a : ArchiviDaInstallare(c, i)) {
            // an archive installed is a plain name inside its folder, checked as the index gives it
            if (a.NomeFile.isEmpty() || a.NomeFile.contains(QLatin1Char('/')) || a.NomeFile == QLatin1String("..") ||
                (!a.Sha256.isEmpty() && a.Sha256.size() != 32) || a.Dimensione < -1)
                __builtin_trap();
        }
    }
    for (const QString& riga : indice) {
        TRecordIndice i;
        if (LeggiRecordIndice(riga, i) && (i.DataPubblicazione.size() != 8 || ConvertiDataIndice(i.DataPubblicazione) != i.DataPubblicazione))
            __builtin_trap();
    }
    return 0;
}
