#include "masks/engine/lookup.h"

#include <QDate>
#include <algorithm>
#include <array>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/sqlbuilders.h"
#include "database/tabellegenerali.h"
#include "framework/inputtypes.h"
#include "framework/messages.h"
#include "platform/italian.h"

namespace {

constexpr std::array<TTipoLookup, 23> kTipi{{
    {TIPO_INPUT_CODICI_ANAGRAFICA_UNICA, "Tabella anagrafica", "select cogn_rag_s, nome from @ where key1 = ", "key1"},
    {TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA, "Tabella anagrafica", "select cogn_rag_s, nome from @ where part_iva = ", "part_iva"},
    {TIPO_INPUT_REGIONI, "Regioni", "select regione from tbgen_regioni where key1 = ", "key1"},
    {TIPO_INPUT_CODICEATTIVITA, "Codici attivit\u00e0", "select descr from tbgen_2007_atecofin where key1 = ", "key1"},
    {TIPO_INPUT_ENTILOCALI, "Enti locali", "select ente from tbgen_eintiloc where key1 = ", "key1"},
    {TIPO_INPUT_PAESI, "Paesi", "select descr from tbgen_paesi where key1 = ", "key1"},
    {TIPO_INPUT_UFFICIOIVA, "Ufficio I.V.A.", "select descr from tbgen_coiva where key1 = ", "key1"},
    {TIPO_INPUT_CODICETRIBUTO, "Codice tributo", "select descrizion from tbgen_f24_codici_tributo where key1 = ", "key1"},
    {TIPO_INPUT_CAUSALIINPS, "Causali I.N.P.S.", "select descr from tbgen_cauinps where key1 = ", "key1"},
    {TIPO_INPUT_NATURAGIURIDICA, "Natura giuridica", "select descr from tbgen_giuridica_2005 where key1 = ", "key1"},
    {TIPO_INPUT_INAIL, "I.N.A.I.L.", "select descr from tbgen_inail where key1 = ", "key1"},
    {TIPO_INPUT_INPDAI, "I.N.P.D.A.I", "select campo2 from tbgen_inpdai where campo1 = ", "campo1"},
    {TIPO_INPUT_INPS, "I.N.P.S.", "select comune from tbgen_inps where key1 = ", "key1"},
    {TIPO_INPUT_TABB, "T.A.B.B", "select descr from tbgen_tabb where key1 = ", "key1"},
    {TIPO_INPUT_TABCATASTALI, "T.A.B. Catastali", "select key2, descrizion, sigla_prov from tbgen_tabcatas where key1 = ", "key1"},
    {TIPO_INPUT_ENTIPREVIDENZIALI, "Enti previdenziali", "select descr from tbgen_entiprev where key1 = ", "key1"},
    {TIPO_INPUT_PROVINCE, "Province", "select descrizion from tbgen_2009_prov2reg where key1 = ", "key1"},
    {TIPO_INPUT_CAP, "C.A.P.", "select comune, prov from tbgen_cfdati15 where cap = ", "cap"},
    {TIPO_INPUT_CODICICARICA, "Codice carica", "select descr from tbgen_carica2004 where key1 = ", "key1"},
    {TIPO_INPUT_UFFICILOCALI, "Uffici locali", "select denominazi from tbgen_2007_uff_locali where key1 = ", "key1"},
    {TIPO_INPUT_CODCATASTCOMUNE, "Codici catastali", "select cap, comune, prov from tbgen_cfdati15 where key1 = ", "key1"},
    {TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA, "Tabella anagrafica", "select cogn_rag_s, nome from @ where key1 = ", "key1"},
    {TIPO_INPUT_CODICEATTIVITA2025, "Codici attivit\u00e0 2025", "select descr from tbgen_ateco2025 where key1 = ", "key1"},
}};

// Indexed by code from the first lookup type: one row per code, in order.
constexpr bool righeInOrdine()
{
    for (size_t i = 0; i < kTipi.size(); ++i)
        if (kTipi[i].codice != TIPO_INPUT_CODICI_ANAGRAFICA_UNICA + int(i))
            return false;
    return kTipi.back().codice == TIPO_INPUT_CODICEATTIVITA2025;
}
static_assert(righeInOrdine(), "one lookup row per code, in code order");

} // namespace

const TTipoLookup* GetTipoLookup(int tipoInput)
{
    if (tipoInput < TIPO_INPUT_CODICI_ANAGRAFICA_UNICA || tipoInput > TIPO_INPUT_CODICEATTIVITA2025)
        return nullptr;
    return &kTipi[size_t(tipoInput - TIPO_INPUT_CODICI_ANAGRAFICA_UNICA)];
}

QString SQLDescrizioneLookup(int tipoInput, const QString& codice)
{
    const TTipoLookup* t = GetTipoLookup(tipoInput);
    if (!t)
        return QString();
    // A CAP of a municipality with several is in the CAP list, not its row.
    if (tipoInput == TIPO_INPUT_CAP)
        return SQLSelect({QStringLiteral("comune"), QStringLiteral("prov")}) + SQLFrom(TabellaComuni) +
               SQLWhere(SQLCondizioneCapComune(codice));
    QString sql = QString::fromUtf8(t->descrizione);
    sql.replace(QLatin1Char('@'), GetNomeTabellaRes(0, 0));
    return sql + Virgolette(codice);
}

namespace {
// The general table a lookup type describes its codes from.
QString tabellaLookup(const TTipoLookup& t)
{
    const QString d = QString::fromUtf8(t.descrizione);
    const int da = d.indexOf(QLatin1String(" from ")) + 6;
    return d.mid(da, d.indexOf(QLatin1Char(' '), da) - da);
}
} // namespace

bool TabellaLookupVuota(int tipoInput)
{
    const TTipoLookup* t = GetTipoLookup(tipoInput);
    if (!t || tipoInput == TIPO_INPUT_CODICI_ANAGRAFICA_UNICA || tipoInput == TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA ||
        tipoInput == TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA)
        return false;
    const QString tabella = tabellaLookup(*t);
    if (!EsisteTabella(tabella, false))
        return true;
    // For the CAP: the municipalities that have one.
    const QString condizione = tipoInput == TIPO_INPUT_CAP
                                   ? QStringLiteral("cap is not null ") + SQLAnd() + SQLCondizione(QStringLiteral("cap"), 1, QString())
                                   : QString();
    return SQLGetCount(tabella, QString::fromLatin1(t->chiave), condizione, 1).toInt() == 0;
}

QString CapitalizzaDescrizione(const QString& testo)
{
    QString s = testo.toLower();
    if (!s.isEmpty() && s.at(0) >= QLatin1Char('a') && s.at(0) <= QLatin1Char('z'))
        s[0] = s.at(0).toUpper();
    return s;
}

namespace {
// The forms of a numeric code that name the same code: as typed, then
// without its leading zeros and written on two and three digits ("01", "1"
// and "001" are one charge code; "1" and "01" one region).
QStringList formeCodice(const QString& codice)
{
    QStringList forme{codice};
    if (codice.size() > 3 || !std::all_of(codice.begin(), codice.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return forme;
    QString nudo = codice;
    while (nudo.size() > 1 && nudo.at(0) == u'0')
        nudo.remove(0, 1);
    for (int n = int(nudo.size()); n <= 3; ++n) {
        const QString f = nudo.rightJustified(n, QLatin1Char('0'));
        if (!forme.contains(f))
            forme << f;
    }
    return forme;
}
} // namespace

QString GetDescrInput(int tipoInput, const QString& codice, const QString& Default)
{
    QString risultato = Default;
    if (codice.isEmpty() || !GetTipoLookup(tipoInput))
        return risultato;
    TUniQuery* q = nullptr;
    try {
        // A registry code and a CAP are read as typed; a table's code in any
        // of its written forms.
        const bool registro = tipoInput == TIPO_INPUT_CODICI_ANAGRAFICA_UNICA ||
                              tipoInput == TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA ||
                              tipoInput == TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA || tipoInput == TIPO_INPUT_CAP;
        for (const QString& forma : registro ? QStringList{codice} : formeCodice(codice)) {
            if (q)
                ChiudiQuery(q);
            q = nullptr;
            q = EseguiQuery(SQLDescrizioneLookup(tipoInput, forma), false, QString(), true);
            if (q && !q->IsEmpty())
                break;
        }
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
    // The municipalities still valid today: no end of validity, or one not
    // yet passed (closed municipalities are not offered).
    auto cap = [] {
        return QStringLiteral("select key1, prov, cap, comune, zonepostal from tbgen_cfdati15 where (datafineval is null) or ") +
               SQLCondizioneData(QStringLiteral("datafineval"), 5, qrv::formatDateIt(QDate::currentDate()));
    };
    switch (tipoInput) {
    case TIPO_INPUT_CODICI_ANAGRAFICA_UNICA:
        return QStringLiteral("select key1, cogn_rag_s, nome from ") + registro;
    case TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA:
        return QStringLiteral("select part_iva, cogn_rag_s, nome from ") + registro + QStringLiteral(" where part_iva <> \"\"");
    case TIPO_INPUT_CAP:
    case TIPO_INPUT_CODCATASTCOMUNE:
        return cap();
    case TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA:
        // The tax codes of persons (sixteen characters) only.
        return QStringLiteral("select key1, cogn_rag_s, nome from ") + registro + QStringLiteral(" where length(key1) >= 16");
    default:
        // The table of the description query, read whole.
        return QStringLiteral("select * from ") + tabellaLookup(*t);
    }
}
