// The mapping of the management archives' registry rows: the exchange
// layout's fields of one row, and the central registry's columns of an
// exchange row. Nothing here reads an archive or the database.
#include <QDate>
#include <algorithm>
#include <array>

#include "framework/textutils.h"
#include "mainwindow/portinggestionale.h"

namespace {

// The four kinds of row, in the order of the sources of a mapping rule.
enum TipoRigaGest { socPersona = 0, socSocieta, anaPersona, anaSocieta };

// One exchange field and where each kind of row takes it from: "" not set,
// "#cf" the tax code, "#piva" the VAT number, "=x" the constant x, "@col"
// a column read as a date, "a+b" two columns joined by a blank, "a|b" the
// first column, or the second when the first is empty, else one column.
struct RegolaCampoGest {
    const char* campo;
    std::array<const char*, 4> fonte;
};

constexpr RegolaCampoGest kRegoleGest[] = {
    {"CodiceFiscale", {"#cf", "#cf", "#cf", "#cf"}},
    {"PartitaIva", {"#piva", "#piva", "#piva", "#piva"}},
    {"TipoSoggetto", {"=6", "=6", "=7", "=7"}},
    {"RagioneSociale", {"", "ragionesoc1+ragionesoc2", "", "ragionesociale+ragionesociale2"}},
    {"DenominaSociale", {"", "ragionesoc1+ragionesoc2", "", "ragionesociale+ragionesociale2"}},
    {"StatoEstero", {"statoresidenza", "statoresidenza", "", ""}},
    {"CodiceStato", {"codstatoestero", "codstatoestero", "statoestero", "statoestero"}},
    {"IdentificativoEstero", {"numeroivastatoestero", "numeroivastatoestero", "", ""}},
    {"Email", {"emailxagenziaentrate", "emailxagenziaentrate", "email|email2", "email|email2"}},
    {"Cognome", {"ragionesoc1", "", "ragionesociale", ""}},
    {"Nome", {"ragionesoc2", "", "ragionesociale2", ""}},
    {"Sesso", {"sesso", "", "", ""}},
    {"DataNascita", {"@datanascitapf", "", "@datanascita", ""}},
    {"ComuneNascita", {"comunenascitapf", "", "cittanascita", ""}},
    {"ProvNascita", {"provnascitapf", "", "provincianascita", ""}},
    {"ComuneResidenza", {"citta", "", "citta", ""}},
    {"CapResidenza", {"cap", "", "cap", ""}},
    {"ProvResidenza", {"provincia", "", "provincia", ""}},
    {"IndirizzoResidenza", {"indirizzo", "", "indirizzo", ""}},
    {"Telefono1", {"telperagenziaentrate", "", "telefono", ""}},
    {"Fax", {"faxperagenziaentrate", "", "fax", ""}},
    {"StatoCivile", {"statocivile", "", "", ""}},
    {"CodiceISO", {"", "", "codiceiso", ""}},
    {"SL_Comune", {"", "citta", "", "citta"}},
    {"DF_Comune", {"", "citta", "", "citta"}},
    {"SL_Provincia", {"", "provincia", "", "provincia"}},
    {"DF_Provincia", {"", "provincia", "", "provincia"}},
    {"SL_Indirizzo", {"", "indirizzo", "", "indirizzo"}},
    {"DF_Indirizzo", {"", "indirizzo", "", "indirizzo"}},
    {"SL_Cap", {"", "cap", "", "cap"}},
    {"DF_Cap", {"", "cap", "", "cap"}},
    {"SL_Telefono1", {"", "telperagenziaentrate", "", "telefono"}},
    {"DF_Telefono1", {"", "telperagenziaentrate", "", "telefono"}},
    {"SL_Fax", {"", "faxperagenziaentrate", "", "fax"}},
    {"DF_Fax", {"", "faxperagenziaentrate", "", "fax"}},
};

// The registry column of each exchange field that has one. A person's and
// a company's fields share a column (surname or company name, residence or
// registered office telephone): a row has only one of them set.
constexpr std::pair<const char*, const char*> kColonneRegistroGest[] = {
    {"CodiceFiscale", "key1"},      {"PartitaIva", "part_iva"},          {"Cognome", "cogn_rag_s"},
    {"RagioneSociale", "cogn_rag_s"}, {"Nome", "nome"},                  {"DataNascita", "datanascit"},
    {"ComuneNascita", "luogonasci"}, {"ProvNascita", "prov_nasci"},      {"Sesso", "sesso"},
    {"Telefono1", "telefono"},      {"SL_Telefono1", "telefono"},        {"Fax", "fax"},
    {"SL_Fax", "fax"},              {"Email", "email"},                  {"ComuneResidenza", "comune_r"},
    {"CapResidenza", "cap_r"},      {"ProvResidenza", "prov_r"},         {"IndirizzoResidenza", "ind_r"},
    {"SL_Comune", "comune_sl"},     {"SL_Provincia", "prov_sl"},         {"SL_Indirizzo", "ind_sl"},
    {"SL_Cap", "cap_sl"},           {"DF_Comune", "comune_df"},          {"DF_Provincia", "prov_df"},
    {"DF_Indirizzo", "ind_df"},     {"DF_Cap", "cap_df"},                {"StatoEstero", "st_estero"},
    {"CodiceStato", "cod_estero"},  {"IdentificativoEstero", "cf_estero"},
};


QString valoreGest(const TRigaGestionale& r, const QString& colonna)
{
    const auto it = r.constFind(colonna);
    if (it == r.constEnd() || !it->isValid() || it->isNull())
        return QString();
    return it->toString();
}

// A date of the archive as yyyymmdd, empty when it is none.
QString dataGest(const TRigaGestionale& r, const QString& colonna)
{
    const auto it = r.constFind(colonna);
    if (it == r.constEnd() || !it->isValid() || it->isNull())
        return QString();
    if (it->typeId() == QMetaType::QDate)
        return it->toDate().isValid() ? it->toDate().toString(QStringLiteral("yyyyMMdd")) : QString();
    if (it->typeId() == QMetaType::QDateTime)
        return it->toDateTime().isValid() ? it->toDateTime().date().toString(QStringLiteral("yyyyMMdd")) : QString();
    const QString d = NormalizzaData(it->toString());
    return !d.isEmpty() && IsDataValida(d) ? DataToAAAAMMGG(d) : QString();
}

bool alfanumericoGest(const QString& t)
{
    for (const QChar c : t)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

// A text as the registry keeps it: control characters become blanks, the
// blanks at either end go, and the letters are capitals as the registry's
// fields take them (the e-mail address keeps its own).
QString testoRegistroGest(const QString& valore, bool maiuscole)
{
    QString t = valore;
    for (QChar& c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    t = t.trimmed();
    return maiuscole ? t.toUpper() : t;
}

} // namespace

TRigaMappata MappaRigaGestionale(TTabellaGestionale Tabella, const TRigaGestionale& Riga)
{
    const bool societa = Tabella == TTabellaGestionale::AnagraficaSocieta;
    QString cf = valoreGest(Riga, QStringLiteral("codicefiscale")).trimmed();
    QString piva = valoreGest(Riga, QStringLiteral("partitaiva")).trimmed();
    if (cf.isEmpty())
        cf = piva;
    if (!societa && piva.isEmpty() && cf.size() == 11 && IsNumeroConSegno(cf))
        piva = cf;
    TRigaMappata m;
    if ((cf.size() != 16 && cf.size() != 11) || !alfanumericoGest(cf)) {
        const QStringList valori =
            societa ? QStringList{cf, piva, valoreGest(Riga, QStringLiteral("ragionesoc1")), valoreGest(Riga, QStringLiteral("ragionesoc2")),
                                  valoreGest(Riga, QStringLiteral("indirizzo")), valoreGest(Riga, QStringLiteral("cap")),
                                  valoreGest(Riga, QStringLiteral("citta"))}
                    : QStringList{cf, piva, valoreGest(Riga, QStringLiteral("codice")), valoreGest(Riga, QStringLiteral("ragionesociale")),
                                  valoreGest(Riga, QStringLiteral("indirizzo")), valoreGest(Riga, QStringLiteral("cap")),
                                  valoreGest(Riga, QStringLiteral("citta"))};
        m.RigaReport = QStringLiteral("   ") + valori.join(QStringLiteral("; "));
        return m;
    }
    // "T" marks a person; an archive whose column is a true/false one says it so.
    const QVariant segno = Riga.value(QStringLiteral("persona"));
    const bool persona = societa ? (segno.typeId() == QMetaType::Bool
                                        ? segno.toBool()
                                        : segno.toString().trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0)
                                 : cf.size() == 16;
    const int tipo = societa ? (persona ? socPersona : socSocieta) : (persona ? anaPersona : anaSocieta);
    for (const RegolaCampoGest& r : kRegoleGest) {
        const QString fonte = QString::fromLatin1(r.fonte[size_t(tipo)]);
        if (fonte.isEmpty())
            continue;
        QString v;
        if (fonte == QLatin1String("#cf"))
            v = cf;
        else if (fonte == QLatin1String("#piva"))
            v = piva;
        else if (fonte.startsWith(QLatin1Char('=')))
            v = fonte.mid(1);
        else if (fonte.startsWith(QLatin1Char('@')))
            v = dataGest(Riga, fonte.mid(1));
        else if (fonte.contains(QLatin1Char('+')))
            v = valoreGest(Riga, fonte.section(QLatin1Char('+'), 0, 0)) + QLatin1Char(' ') + valoreGest(Riga, fonte.section(QLatin1Char('+'), 1, 1));
        else if (fonte.contains(QLatin1Char('|'))) {
            v = valoreGest(Riga, fonte.section(QLatin1Char('|'), 0, 0));
            if (v.isEmpty())
                v = valoreGest(Riga, fonte.section(QLatin1Char('|'), 1, 1));
        } else
            v = valoreGest(Riga, fonte);
        m.Riga.insert(QString::fromLatin1(r.campo), v);
    }
    m.Portata = true;
    return m;
}

QMap<QString, QVariant> RigaRegistroDaScambio(const TRigaScambio& Riga, const QList<TColonnaAnagraficaUnica>& Colonne,
                                              QString& Errore)
{
    Errore.clear();
    QMap<QString, QVariant> r;
    for (const auto& [campo, colonna] : kColonneRegistroGest) {
        const QString nome = QString::fromLatin1(colonna);
        const auto col = std::find_if(Colonne.begin(), Colonne.end(), [&nome](const TColonnaAnagraficaUnica& c) {
            return c.Nome.compare(nome, Qt::CaseInsensitive) == 0;
        });
        if (col == Colonne.end())
            continue;  // a column this registry does not have
        const QString f = QString::fromLatin1(campo);
        if (f == QLatin1String("DataNascita")) {
            const QDate d = QDate::fromString(Riga.value(f), QStringLiteral("yyyyMMdd"));
            if (d.isValid())
                r.insert(nome, d);
            continue;
        }
        const QString v = testoRegistroGest(Riga.value(f), f != QLatin1String("Email"));
        if (v.isEmpty() || (r.contains(nome) && !r.value(nome).toString().isEmpty()))
            continue;
        if (col->Lunghezza > 0 && v.size() > col->Lunghezza) {
            Errore = QStringLiteral("Valore troppo lungo per il campo %1 (%2 caratteri, al massimo %3): %4")
                         .arg(nome)
                         .arg(v.size())
                         .arg(col->Lunghezza)
                         .arg(v.left(80));
            return {};
        }
        r.insert(nome, v);
    }
    return r;
}
