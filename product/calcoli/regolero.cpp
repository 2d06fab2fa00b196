#include "product/calcoli/regolero.h"

#include "product/calcoli/lettura.h"
#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(4, n)

const TListaVoci& QualificheRO()
{
    static const TListaVoci voci{
        {QStringLiteral("A"), QStringLiteral("Socio amministratore")},
        {QStringLiteral("B"), QStringLiteral("Amministratore non socio")},
        {QStringLiteral("C"), QStringLiteral("Componente del colleggio sindacale o altro organo di controllo")},
    };
    return voci;
}

// Codes 2 and 7 are not offered.
const TListaVoci& CaricheRO()
{
    static const TListaVoci voci{
        {QStringLiteral("1"), QStringLiteral("Rappresentante legale")},
        {QStringLiteral("3"), QStringLiteral("Curatore Fallimentare")},
        {QStringLiteral("4"), QStringLiteral("Commissario liquidatore")},
        {QStringLiteral("5"), QStringLiteral("Commissario giudiziale")},
        {QStringLiteral("6"), QStringLiteral("Rappresentante fiscale")},
        {QStringLiteral("8"), QStringLiteral("Liquidatore")},
        {QStringLiteral("9"), QStringLiteral("Societa' beneficiaria")},
    };
    return voci;
}

} // namespace

int RegoleCampoRO(TCampiSezione& campi, int IdMask, int Modo)
{
    if (Modo != 0)
        return 0;
    if (IdMask == K(107))
        campi.SetVoci(IdMask, QualificheRO());
    else if (IdMask == K(108))
        campi.SetVoci(IdMask, CaricheRO());
    return 0;
}

// The codes are compared as values, never put into a statement.
bool EsisteRappresentanteFrontespizio(const TLettoreQuadri& db, const QString& CodiceFiscale)
{
    QStringList riga;
    bool trovata = false;
    return db.Riga(3, {QRV_COL(3, "cfrappr")}, riga, &trovata) && trovata
           && riga.value(0).trimmed().compare(CodiceFiscale.trimmed(), Qt::CaseInsensitive) == 0;
}

bool EsisteAmministratoreQuadroRO(const TLettoreQuadri& db, const QString& CodiceFiscale)
{
    QList<QStringList> righe;
    if (!db.Righe(4, {QRV_COL(4, "cf")}, righe))
        return false;
    for (const QStringList& r : righe)
        if (r.value(0).trimmed().compare(CodiceFiscale.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList ControlloSalvataggioRO(const TLettoreQuadri& db, const QString& CodiceFiscale, bool Inserimento)
{
    QStringList messaggi;
    if (CodiceFiscale.trimmed().isEmpty())
        return messaggi;
    if (EsisteRappresentanteFrontespizio(db, CodiceFiscale))
        messaggi << QStringLiteral("ATTENZIONE il codice fiscale esiste già come rappresentante nel Frontespizio");
    if (Inserimento && EsisteAmministratoreQuadroRO(db, CodiceFiscale))
        messaggi << QStringLiteral("ATTENZIONE il codice fiscale esiste già come rappresentante");
    return messaggi;
}

#undef K

} // namespace qrv::calcoli
