#include "masks/engine/lookup.h"

#include <QDate>
#include <array>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/sqlbuilders.h"
#include "framework/inputtypes.h"
#include "framework/messages.h"
#include "platform/italian.h"

namespace {

constexpr std::array<TTipoLookup, 23> kTipi{{
    {100, "Tabella anagrafica", "select cogn_rag_s, nome from @ where key1 = ", "key1"},
    {101, "Tabella anagrafica", "select cogn_rag_s, nome from @ where part_iva = ", "part_iva"},
    {102, "Regioni", "select regione from tbgen_regioni where key1 = ", "key1"},
    {103, "Codici attivit\u00e0", "select descr from tbgen_2007_atecofin where key1 = ", "key1"},
    {104, "Enti locali", "select ente from tbgen_eintiloc where key1 = ", "key1"},
    {105, "Paesi", "select descr from tbgen_paesi where key1 = ", "key1"},
    {106, "Ufficio I.V.A.", "select descr from tbgen_coiva where key1 = ", "key1"},
    {107, "Codice tributo", "select descrizion from tbgen_f24_codici_tributo where key1 = ", "key1"},
    {108, "Causali I.N.P.S.", "select descr from tbgen_cauinps where key1 = ", "key1"},
    {109, "Natura giuridica", "select descr from tbgen_giuridica_2005 where key1 = ", "key1"},
    {110, "I.N.A.I.L.", "select descr from tbgen_inail where key1 = ", "key1"},
    {111, "I.N.P.D.A.I", "select campo2 from tbgen_inpdai where campo1 = ", "campo1"},
    {112, "I.N.P.S.", "select comune from tbgen_inps where key1 = ", "key1"},
    {113, "T.A.B.B", "select descr from tbgen_tabb where key1 = ", "key1"},
    {114, "T.A.B. Catastali", "select key2, descrizion, sigla_prov from tbgen_tabcatas where key1 = ", "key1"},
    {115, "Enti previdenziali", "select descr from tbgen_entiprev where key1 = ", "key1"},
    {116, "Province", "select descrizion from tbgen_2009_prov2reg where key1 = ", "key1"},
    {117, "C.A.P.", "select comune, prov from tbgen_cfdati15 where cap = ", "cap"},
    {118, "Codice carica", "select descr from tbgen_carica2004 where key1 = ", "key1"},
    {119, "Uffici locali", "select denominazi from tbgen_2007_uff_locali where key1 = ", "key1"},
    {120, "Codici catastali", "select cap, comune, prov from tbgen_cfdati15 where key1 = ", "key1"},
    {121, "Tabella anagrafica", "select cogn_rag_s, nome from @ where key1 = ", "key1"},
    {122, "Codici attivit\u00e0 2025", "select descr from tbgen_ateco2025 where key1 = ", "key1"},
}};

} // namespace

const TTipoLookup* GetTipoLookup(int tipoInput)
{
    if (tipoInput < 100 || tipoInput > 122)
        return nullptr;
    return &kTipi[size_t(tipoInput - 100)];
}

QString SQLDescrizioneLookup(int tipoInput, const QString& codice)
{
    const TTipoLookup* t = GetTipoLookup(tipoInput);
    if (!t)
        return QString();
    QString sql = QString::fromUtf8(t->descrizione);
    sql.replace(QLatin1Char('@'), GetNomeTabellaRes(0, 0));
    return sql + Virgolette(codice);
}

QString CapitalizzaDescrizione(const QString& testo)
{
    QString s = testo.toLower();
    if (!s.isEmpty() && s.at(0) >= QLatin1Char('a') && s.at(0) <= QLatin1Char('z'))
        s[0] = s.at(0).toUpper();
    return s;
}

QString GetDescrInput(int tipoInput, const QString& codice, const QString& Default)
{
    QString risultato = Default;
    if (codice.isEmpty() || !GetTipoLookup(tipoInput))
        return risultato;
    TUniQuery* q = nullptr;
    try {
        q = EseguiQuery(SQLDescrizioneLookup(tipoInput, codice), false, QString(), true);
        if (q && !q->IsEmpty()) {
            QString testo;
            for (int i = 0; i < q->FieldCount(); ++i) {
                const QString colonna = CapitalizzaDescrizione(q->Field(i)->AsString().trimmed());
                if (!testo.isEmpty())
                    testo += QStringLiteral(" - ");
                testo += colonna;
            }
            risultato = testo;
        }
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetDescrInput"),
                               {QStringLiteral("Tipo input: %1").arg(tipoInput), QStringLiteral("Valore key: ") + codice});
    }
    if (q)
        ChiudiQuery(q);
    return risultato;
}

QString SQLBrowserLookup(int tipoInput)
{
    const TTipoLookup* t = GetTipoLookup(tipoInput);
    if (!t)
        return QString();
    const QString registro = GetNomeTabellaRes(0, 0);
    // The postal codes still valid, by their end of validity against today.
    auto cap = [] {
        return QStringLiteral("select key1, prov, cap, comune, zonepostal from tbgen_cfdati15 where (datafineval is null) or ") +
               SQLCondizioneData(QStringLiteral("datafineval"), 2, qrv::formatDateIt(QDate::currentDate()));
    };
    switch (tipoInput) {
    case 100:
        return QStringLiteral("select key1, cogn_rag_s, nome from ") + registro;
    case 101:
        return QStringLiteral("select part_iva, cogn_rag_s, nome from ") + registro + QStringLiteral(" where part_iva <> \"\"");
    case 117:
    case 120:
        return cap();
    case 121:
        // The tax codes of persons (sixteen characters) only.
        return QStringLiteral("select key1, cogn_rag_s, nome from ") + registro + QStringLiteral(" where length(key1) >= 16");
    default: {
        // The table of the description query, read whole.
        const QString d = QString::fromUtf8(t->descrizione);
        const int da = d.indexOf(QLatin1String(" from ")) + 6;
        return QStringLiteral("select * from ") + d.mid(da, d.indexOf(QLatin1Char(' '), da) - da);
    }
    }
}
