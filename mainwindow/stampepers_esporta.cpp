// The custom print's grid written out: an Excel workbook or a PDF.
#include "mainwindow/stampepers.h"

#include <QFile>
#include <QFileInfo>

#include "print/testopdf.h"
#include "print/xlsxexport.h"

namespace {

// The fills of the workbook: the captions, then the odd and the even data rows.
constexpr quint32 kSfondoTitoli = 0x00CCFF;
constexpr quint32 kSfondoDispari = 0xCCFFFF;
constexpr quint32 kSfondoPari = 0xCC99FF;

TStileCellaXLSX::TAllinea AllineaXLSX(TAllineamento a)
{
    switch (a) {
    case TAllineamento::Destra: return TStileCellaXLSX::Destra;
    case TAllineamento::Centro: return TStileCellaXLSX::Centro;
    case TAllineamento::Sinistra: break;
    }
    return TStileCellaXLSX::Sinistra;
}

// An old file in the way is removed first: one that cannot be is named.
bool LiberaFileStampa(const QString& NomeFile, QString* Errore)
{
    if (!QFileInfo::exists(NomeFile) || QFile::remove(NomeFile))
        return true;
    if (Errore)
        *Errore = QStringLiteral("Impossibile cancellare il file: ") + NomeFile;
    return false;
}

// Characters of a PDF column for the pixels of the window's grid.
int CaratteriColonna(int Pixel)
{
    return std::max(6, Pixel / 7);
}

} // namespace

bool EsportaGrigliaXLSX(const TGrigliaStampa& Griglia, const QString& NomeFile, QString* Errore,
                        const TAvanzamentoStampa& Avanzamento)
{
    if (!LiberaFileStampa(NomeFile, Errore))
        return false;
    const int righe = std::max(0, int(Griglia.Righe.size()) - 1);
    bool interrotta = false;
    TFoglioXLSX f;
    f.NomeFoglio = QStringLiteral("Sheet 1");
    for (int c = 0; c < Griglia.Colonne; ++c)
        f.Titoli << Griglia.Cella(0, c).Testo;
    for (int c = 0; c < Griglia.Colonne; ++c)
        f.Larghezze.push_back(CaratteriColonna(c < int(Griglia.Larghezze.size()) ? Griglia.Larghezze[size_t(c)] : 100));
    f.Righe = righe;
    f.Valore = [&](int r, int c) -> QVariant {
        if (c == 0 && r % 50 == 0 && r > 0) {
            if (Avanzamento.Stato)
                Avanzamento.Stato(QStringLiteral("Esportazione in corso... ") + QString::number(r + 1) +
                                  QStringLiteral(" di ") + QString::number(righe));
            if (!interrotta && Avanzamento.Interrotta && Avanzamento.Interrotta())
                interrotta = true;
        }
        return interrotta ? QVariant() : QVariant(Griglia.Cella(r + 1, c).Testo);
    };
    f.Stile = [&](int r, int c) {
        TStileCellaXLSX s;
        if (r < 0) {
            s.Grassetto = true;
            s.Sfondo = kSfondoTitoli;
            return s;
        }
        const TCellaStampa cella = Griglia.Cella(r + 1, c);
        s.Grassetto = cella.Grassetto;
        // The first columns name what the values are; from the fourth on, the
        // cells keep the alignment of their values.
        if (c >= 3)
            s.Allinea = AllineaXLSX(cella.Allinea);
        s.Sfondo = (r + 1) % 2 ? kSfondoDispari : kSfondoPari;
        return s;
    };
    QString errore;
    bool ok = ScriviFileXLSX(NomeFile, f, &errore);
    if (Avanzamento.Stato)
        Avanzamento.Stato(QString());
    if (ok && interrotta) {
        QFile::remove(NomeFile);
        ok = false;
        errore = QStringLiteral("Esportazione interrotta");
    }
    if (!ok && Errore)
        *Errore = errore;
    return ok;
}

QStringList RigheTestoGriglia(const TGrigliaStampa& Griglia)
{
    QStringList righe;
    for (int r = 0; r < int(Griglia.Righe.size()); ++r) {
        QString riga;
        for (int c = 0; c < Griglia.Colonne; ++c) {
            const int n = CaratteriColonna(c < int(Griglia.Larghezze.size()) ? Griglia.Larghezze[size_t(c)] : 100);
            const TCellaStampa cella = Griglia.Cella(r, c);
            const QString t = cella.Testo.left(n);
            switch (cella.Allinea) {
            case TAllineamento::Destra: riga += t.rightJustified(n); break;
            case TAllineamento::Centro: riga += QString((n - t.size()) / 2, QLatin1Char(' ')) + t.leftJustified(n - (n - t.size()) / 2); break;
            case TAllineamento::Sinistra: riga += t.leftJustified(n); break;
            }
            riga += QLatin1Char(' ');
        }
        while (riga.endsWith(QLatin1Char(' ')))
            riga.chop(1);
        righe << riga;
        if (r == 0)
            righe << QString(righe.back().size(), QLatin1Char('-'));
    }
    return righe;
}

bool EsportaGrigliaPDF(const TGrigliaStampa& Griglia, const QString& NomeFile, QString* Errore)
{
    if (!LiberaFileStampa(NomeFile, Errore))
        return false;
    return ScriviPdfTesto(RigheTestoGriglia(Griglia), NomeFile, 8, true, true, Errore);
}
