// The registry porting from the management program's archives: the list of
// archives, the mapping of their rows and the write into the central
// registry.
#include "mainwindow/portinggestionale.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <array>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "framework/textutils.h"
#include "print/pdf.h"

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

const QString kDatiComuniGest = QStringLiteral("DatiComuni.gdb");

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

// The rows of one table of the open archive, mapped. False when the table
// cannot be read.
bool leggiTabellaGest(TFirebird& fb, TTabellaGestionale tabella, const QString& archivio, QList<TRigaScambio>& righe,
                  TEsitoPortingGestionale& esito, int& lette)
{
    const bool societa = tabella == TTabellaGestionale::AnagraficaSocieta;
    const QString nome = societa ? QStringLiteral("anagraficasocieta") : QStringLiteral("anagrafica");
    TQueryFirebird* q = fb.EseguiQuery(QStringLiteral("select * from ") + nome + QStringLiteral(" order by codicefiscale asc"),
                                       true);
    if (!q)
        return false;
    lette += q->RecordCount();
    bool intestato = false;
    for (q->First(); !q->Eof(); q->Next()) {
        TRigaGestionale r;
        for (int i = 0; i < q->Colonne.size(); ++i)
            r.insert(q->Colonne[i], q->Valore(i));
        const TRigaMappata m = MappaRigaGestionale(tabella, r);
        if (m.Portata) {
            righe << m.Riga;
            continue;
        }
        if (!intestato) {
            esito.Report << QString() << QStringLiteral("Azienda: ") + archivio;
            intestato = true;
        }
        esito.Report << m.RigaReport;
        if (societa)
            esito.Report << QString();
    }
    TFirebird::ChiudiQuery(q);
    return true;
}

QString percorsoArchivioGest(const QString& cartella, const QString& archivio)
{
    // A name with a folder of its own (as "ditte" may list it) stays as it is.
    if (QFileInfo(archivio).isAbsolute())
        return archivio;
    return QDir(cartella).filePath(archivio);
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

bool CaricaArchiviGestionale(const QString& Server, const QString& Cartella, const TCredenzialiArchivio& Credenziali,
                             QList<TArchivioGestionale>& Archivi, QString& Errore, QStringList* NonLeggibili)
{
    Archivi.clear();
    if (NonLeggibili)
        NonLeggibili->clear();
    Errore.clear();
    if (!ArchiviFirebirdDisponibili(&Errore))
        return false;
    TFirebird fb;
    const QString comuni = percorsoArchivioGest(Cartella, kDatiComuniGest);
    if (QFileInfo(comuni).isFile() || !Server.trimmed().isEmpty()) {
        if (fb.Connetti(Server, comuni, Credenziali, true) && fb.EsisteTabella(QStringLiteral("ditte"), true)) {
            TQueryFirebird* q = fb.EseguiQuery(QStringLiteral("select * from ditte order by ditta asc"), true);
            for (q ? q->First() : void(); q && !q->Eof(); q->Next()) {
                TArchivioGestionale a;
                a.Codice = TFirebird::GetValoreCampo(q, QStringLiteral("codice"), QString()).toString().trimmed();
                a.Azienda = TFirebird::GetValoreCampo(q, QStringLiteral("ditta"), QString()).toString().trimmed();
                a.Modulo = TFirebird::GetValoreCampo(q, QStringLiteral("nomemodulo"), QString()).toString().trimmed();
                a.Archivio = TFirebird::GetValoreCampo(q, QStringLiteral("archiviodati"), QString()).toString().trimmed();
                if (a.Archivio.isEmpty())
                    continue;
                a.Percorso = percorsoArchivioGest(Cartella, a.Archivio);
                Archivi << a;
            }
            const bool letto = q != nullptr;
            TFirebird::ChiudiQuery(q);
            fb.Disconnetti();
            if (letto)
                return true;
        }
        fb.Disconnetti();
    }
    // No list of companies: every archive file of the folder that holds the
    // registry tables. Folders named like archives are not archives.
    const QDir dir(Cartella);
    if (Cartella.trimmed().isEmpty() || !dir.exists()) {
        Errore = QStringLiteral("Cartella degli archivi non trovata: ") + Cartella;
        return false;
    }
    const QFileInfoList file = dir.entryInfoList({QStringLiteral("*.gdb")}, QDir::Files | QDir::Readable,
                                                 QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : file) {
        if (f.fileName().compare(kDatiComuniGest, Qt::CaseInsensitive) == 0)
            continue;
        if (!fb.Connetti(Server, f.absoluteFilePath(), Credenziali, true)) {
            if (NonLeggibili)
                *NonLeggibili << f.fileName() + QStringLiteral(": ") + fb.UltimoErrore();
            continue;
        }
        const bool registro = fb.EsisteTabella(QStringLiteral("anagraficasocieta"), true)
                              && fb.EsisteTabella(QStringLiteral("anagrafica"), true);
        fb.Disconnetti();
        if (!registro)
            continue;
        TArchivioGestionale a;
        a.Azienda = a.Archivio = f.fileName();
        a.Percorso = f.absoluteFilePath();
        Archivi << a;
    }
    if (Archivi.isEmpty() && (!NonLeggibili || NonLeggibili->isEmpty())) {
        Errore = QStringLiteral("Nessun archivio presente");
        return false;
    }
    return true;
}

bool LeggiArchiviGestionale(const QString& Server, const QList<TArchivioGestionale>& Archivi,
                            const TCredenzialiArchivio& Credenziali, QList<TRigaScambio>& Righe,
                            TEsitoPortingGestionale& Esito, QString& Errore)
{
    Righe.clear();
    Errore.clear();
    TFirebird fb;
    for (const TArchivioGestionale& a : Archivi) {
        if (!fb.Connetti(Server, a.Percorso, Credenziali, true)) {
            Errore = QStringLiteral("Impossibile aprire l'archivio ") + a.Archivio + QStringLiteral(": ") + fb.UltimoErrore();
            Righe.clear();
            return false;
        }
        int lette = 0;
        const bool ok = leggiTabellaGest(fb, TTabellaGestionale::AnagraficaSocieta, a.Archivio, Righe, Esito, lette)
                        && leggiTabellaGest(fb, TTabellaGestionale::Anagrafica, a.Archivio, Righe, Esito, lette);
        const QString motivo = fb.UltimoErrore();
        fb.Disconnetti();
        if (!ok) {
            Errore = QStringLiteral("Impossibile leggere l'archivio ") + a.Archivio + QStringLiteral(": ") + motivo;
            Righe.clear();
            return false;
        }
        Esito.LettePerArchivio.insert(a.Archivio, lette);
        Esito.Lette += lette;
    }
    return true;
}

bool ScriviAnagraficaCentrale(const QList<TRigaScambio>& Righe, TEsitoPortingGestionale& Esito, QString& Errore)
{
    Errore.clear();
    const QString tabella = GetNomeTabellaRes(0, 0);
    if (tabella.isEmpty() || !EsisteTabella(tabella)) {
        Errore = QStringLiteral("Tabella dell'anagrafica unica non trovata");
        return false;
    }
    QList<TColonnaAnagraficaUnica> colonne;
    for (const TCampoDef& c : GetListaCampiTabella(tabella))
        colonne << TColonnaAnagraficaUnica{c.Nome, c.Tipo == tcText ? c.Size : 0};
    const int inserite = Esito.Inserite;
    const QStringList presenti = Esito.Presenti;
    const qsizetype report = Esito.Report.size();
    QSet<QString> scritti;
    bool intestato = false;
    if (!InizioTransazione()) {
        Errore = QStringLiteral("Impossibile iniziare la transazione");
        return false;
    }
    bool ok = true;
    QString eccezione;
    try {
        for (const TRigaScambio& r : Righe) {
            QString motivo;
            const QMap<QString, QVariant> valori = RigaRegistroDaScambio(r, colonne, motivo);
            if (valori.isEmpty()) {
                if (!intestato) {
                    Esito.Report << QString() << QStringLiteral("Valori non riportabili nell'anagrafica unica:");
                    intestato = true;
                }
                Esito.Report << QStringLiteral("   ") + r.value(QStringLiteral("CodiceFiscale")) + QStringLiteral("; ") + motivo;
                continue;
            }
            const QString cf = valori.value(QStringLiteral("key1")).toString();
            qrv::ResultSet esiste;
            if (!EseguiSelectParametri(QStringLiteral("select key1 from ") + tabella + QStringLiteral(" where key1 = ?"), {cf},
                                       esiste, false)) {
                ok = false;
                break;
            }
            if (!esiste.rows.empty() || scritti.contains(cf)) {
                if (!Esito.Presenti.contains(cf))
                    Esito.Presenti << cf;
                continue;
            }
            QStringList segni;
            for (qsizetype i = 0; i < valori.size(); ++i)
                segni << QStringLiteral("?");
            if (!EseguiSQLParametri(QStringLiteral("insert into ") + tabella + QStringLiteral(" (") + valori.keys().join(QStringLiteral(", "))
                                        + QStringLiteral(") values (") + segni.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                    valori.values(), {}, QString(), false)) {
                ok = false;
                break;
            }
            scritti.insert(cf);
            ++Esito.Inserite;
        }
    } catch (const std::exception& e) {
        ok = false;
        eccezione = QString::fromUtf8(e.what());
    }
    if (ok)
        ok = ConsolidaTransazione();
    FineTransazione();
    if (!ok) {
        Esito.Inserite = inserite;
        Esito.Presenti = presenti;
        Esito.Report = Esito.Report.mid(0, report);
        Errore = QStringLiteral("Scrittura dell'anagrafica unica non riuscita: nessuna anagrafica riportata");
        if (!eccezione.isEmpty())
            Errore += QStringLiteral(" (") + eccezione + QLatin1Char(')');
    }
    return ok;
}

bool PortaDaArchiviGestionale(const QString& Server, const QString& Cartella, const TCredenzialiArchivio& Credenziali,
                              QString& Errore, TEsitoPortingGestionale* Esito, const QStringList& Scelti,
                              const QString& CartellaReport)
{
    TEsitoPortingGestionale esito;
    QList<TArchivioGestionale> archivi;
    QStringList nonLeggibili;
    if (!CaricaArchiviGestionale(Server, Cartella, Credenziali, archivi, Errore, &nonLeggibili))
        return false;
    for (const QString& n : nonLeggibili)
        if (Scelti.isEmpty() || Scelti.contains(n.section(QStringLiteral(": "), 0, 0), Qt::CaseInsensitive)) {
            Errore = QStringLiteral("Impossibile aprire l'archivio ") + n;
            return false;
        }
    if (!Scelti.isEmpty()) {
        QList<TArchivioGestionale> scelti;
        for (const TArchivioGestionale& a : archivi)
            if (Scelti.contains(a.Archivio, Qt::CaseInsensitive))
                scelti << a;
        archivi = scelti;
    }
    QList<TRigaScambio> righe;
    if (!LeggiArchiviGestionale(Server, archivi, Credenziali, righe, esito, Errore))
        return false;
    if (!ScriviAnagraficaCentrale(righe, esito, Errore))
        return false;
    if (!CartellaReport.isEmpty())
        esito.FileReport = ScriviReportGestionale(esito.Report, CartellaReport);
    if (Esito)
        *Esito = esito;
    return true;
}

QString ScriviReportGestionale(const QStringList& Report, const QString& Cartella)
{
    if (Report.isEmpty() || Cartella.isEmpty())
        return QString();
    const QDateTime adesso = QDateTime::currentDateTime();
    QStringList righe{QStringLiteral("Le seguenti anagrafiche non verranno riportate: ")
                          + adesso.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                      QString()};
    righe << Report;
    const QString file = QDir(Cartella).filePath(QStringLiteral("ReportGestionale_")
                                                 + adesso.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".pdf"));
    return QDir().mkpath(Cartella) && CreaFileDiReport(righe, file) ? file : QString();
}
