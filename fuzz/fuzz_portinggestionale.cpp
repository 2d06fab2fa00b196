// One registry row of the management program's archives: its values as the
// archive's bytes, read as the connection reads them, mapped to the
// exchange layout and to the central registry's columns. What comes out
// keeps the rules: a ported row has a usable tax code, a registry value fits
// its column and holds no control character.
#include <cstdlib>

#include "fuzz/comune.h"
#include "mainwindow/archiviofirebird.h"
#include "mainwindow/portinggestionale.h"

namespace {

const char* const kColonne[] = {
    "codicefiscale", "partitaiva", "persona", "ragionesoc1", "ragionesoc2", "ragionesociale", "ragionesociale2",
    "statoresidenza", "codstatoestero", "statoestero", "numeroivastatoestero", "emailxagenziaentrate", "email",
    "email2", "sesso", "datanascitapf", "datanascita", "comunenascitapf", "cittanascita", "provnascitapf",
    "provincianascita", "citta", "cap", "provincia", "indirizzo", "telperagenziaentrate", "telefono",
    "faxperagenziaentrate", "fax", "statocivile", "codiceiso", "codice"};

// The central registry's columns the mapping writes, with their lengths.
QList<TColonnaAnagraficaUnica> colonneRegistro()
{
    return {{"key1", 16},      {"part_iva", 11},  {"cogn_rag_s", 60}, {"nome", 20},      {"datanascit", 0},
            {"luogonasci", 40}, {"prov_nasci", 2}, {"sesso", 1},       {"telefono", 20},  {"fax", 20},
            {"email", 100},    {"cap_r", 5},      {"comune_r", 40},   {"prov_r", 2},     {"ind_r", 35},
            {"cap_sl", 5},     {"comune_sl", 40}, {"prov_sl", 2},     {"ind_sl", 35},    {"cap_df", 5},
            {"comune_df", 40}, {"prov_df", 2},    {"ind_df", 35},     {"cf_estero", 25}, {"cod_estero", 3},
            {"st_estero", 40}};
}

bool alfanumerico(const QString& t)
{
    for (const QChar c : t)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    if (n == 0)
        return 0;
    const TTabellaGestionale tabella = (dati[0] & 1) ? TTabellaGestionale::Anagrafica : TTabellaGestionale::AnagraficaSocieta;
    const QList<QByteArray> valori = qrvfuzz::Byte(dati + 1, n - 1).split('\n');
    TRigaGestionale riga;
    for (qsizetype i = 0; i < valori.size() && i < qsizetype(std::size(kColonne)); ++i)
        riga.insert(QString::fromLatin1(kColonne[i]), TestoArchivio(valori[i]));
    const TRigaMappata m = MappaRigaGestionale(tabella, riga);
    if (!m.Portata) {
        if (!m.RigaReport.startsWith(QStringLiteral("   ")))
            std::abort();
        return 0;
    }
    const QString cf = m.Riga.value(QStringLiteral("CodiceFiscale"));
    if ((cf.size() != 11 && cf.size() != 16) || !alfanumerico(cf))
        std::abort();
    const QString tipo = m.Riga.value(QStringLiteral("TipoSoggetto"));
    if (tipo != QStringLiteral("6") && tipo != QStringLiteral("7"))
        std::abort();
    const QList<TColonnaAnagraficaUnica> colonne = colonneRegistro();
    QString errore;
    const QMap<QString, QVariant> registro = RigaRegistroDaScambio(m.Riga, colonne, errore);
    if (registro.isEmpty() != !errore.isEmpty())
        std::abort();
    for (auto it = registro.cbegin(); it != registro.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QDate) {
            if (!it.value().toDate().isValid())
                std::abort();
            continue;
        }
        const QString v = it.value().toString();
        const auto col = std::find_if(colonne.begin(), colonne.end(),
                                      [&it](const TColonnaAnagraficaUnica& c) { return c.Nome == it.key(); });
        if (col == colonne.end() || (col->Lunghezza > 0 && v.size() > col->Lunghezza) || v != v.trimmed())
            std::abort();
        for (const QChar c : v)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                std::abort();
    }
    return 0;
}
