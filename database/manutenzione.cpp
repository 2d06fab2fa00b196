#include "database/manutenzione.h"

#include <QRegularExpression>

#include "database/dataapi.h"
#include "database/systables.h"
#include "framework/messages.h"
#include "platform/errors.h"

namespace {

QString adesso()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

bool creaTabellaDate()
{
    if (EsisteTabella(NomeTabellaDateTabelle, false))
        return true;
    return CreaTabella(NomeTabellaDateTabelle, CreaListaCampi({{QStringLiteral("nome_tabella"), tcText, 128},
                                                               {QStringLiteral("data_creazione"), tcText, 19},
                                                               {QStringLiteral("data_modifica"), tcText, 19}}));
}

bool registra(const QString& nome, bool creazione)
{
    try {
        if (!TUniDB::NomeValido(nome) || !creaTabellaDate())
            return false;
        const QString chiave = nome.toLower();
        const QString ora = adesso();
        const bool esiste = SQLGetCount(NomeTabellaDateTabelle, QStringLiteral("*"),
                                        QStringLiteral("nome_tabella = ") + Virgolette(chiave), 0)
                                .toInt() > 0;
        if (!esiste)
            return InsertValoreCampo(NomeTabellaDateTabelle,
                                     {QStringLiteral("nome_tabella"), QStringLiteral("data_creazione"),
                                      QStringLiteral("data_modifica")},
                                     {chiave, creazione ? ora : QString(), ora});
        QStringList campi{QStringLiteral("data_modifica")};
        QVariantList valori{ora};
        if (creazione) {
            campi << QStringLiteral("data_creazione");
            valori << ora;
        }
        return UpdateValoreCampo(NomeTabellaDateTabelle, QStringLiteral("nome_tabella"), chiave, campi, valori);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("RegistraDataTabella"));
        return false;
    }
}

// Every recorded date by lower-case table name.
QHash<QString, std::pair<QString, QString>> dateRegistrate()
{
    QHash<QString, std::pair<QString, QString>> d;
    if (!EsisteTabella(NomeTabellaDateTabelle, false))
        return d;
    qrv::ResultSet r;
    if (!EseguiSelectParametri(QStringLiteral("select nome_tabella, data_creazione, data_modifica from ") +
                                   NomeTabellaDateTabelle,
                               {}, r, false))
        return d;
    for (const auto& riga : r.rows)
        d.insert(riga.at(0).toString(), {riga.at(1).toString(), riga.at(2).toString()});
    return d;
}

qint64 conta(const QString& nome)
{
    return SQLGetCount(nome, QStringLiteral("*"), QString(), -1).toLongLong();
}

} // namespace

std::vector<TInfoTabella> ElencoTabelleManutenzione(int Filtro, const QString& Testo, bool Conteggio,
                                                    const QStringList& TabelleProgramma, bool* Ok)
{
    std::vector<TInfoTabella> elenco;
    const auto tabelle = GetListaTabelle(QString(), true);
    if (Ok)
        *Ok = tabelle.has_value();
    if (!tabelle)
        return elenco;
    QSet<QString> programma;
    for (const QString& t : TabelleProgramma)
        programma.insert(t.toLower());
    const auto date = dateRegistrate();
    for (const QString& nome : *tabelle) {
        if (nome.isEmpty())
            break;
        if ((Filtro == ftProgrammaCorrente && !programma.contains(nome.toLower())) ||
            (Filtro == ftAnnoApplicazione && !nome.contains(QLatin1String("2025"))) ||
            (!Testo.isEmpty() && !nome.contains(Testo, Qt::CaseSensitive)))
            continue;
        TInfoTabella i;
        i.Nome = nome;
        const auto d = date.value(nome.toLower());
        i.DataCreazione = d.first;
        i.DataModifica = d.second;
        if (Conteggio)
            i.Righe = conta(nome);
        elenco.push_back(i);
    }
    return elenco;
}

TInfoTabella InfoTabellaManutenzione(const QString& NomeTabella)
{
    TInfoTabella i;
    i.Nome = NomeTabella;
    const auto d = dateRegistrate().value(NomeTabella.toLower());
    i.DataCreazione = d.first;
    i.DataModifica = d.second;
    i.Righe = conta(NomeTabella);
    return i;
}

bool RegistraCreazioneTabella(const QString& NomeTabella)
{
    return registra(NomeTabella, true);
}

bool RegistraModificaTabella(const QString& NomeTabella)
{
    return registra(NomeTabella, false);
}

bool DimenticaDateTabella(const QString& NomeTabella)
{
    if (!EsisteTabella(NomeTabellaDateTabelle, false))
        return true;
    return EliminaRecords(NomeTabellaDateTabelle, QStringLiteral("nome_tabella"), NomeTabella.toLower());
}

bool TabellaNelCatalogo(const QString& NomeTabella)
{
    return TUniDB::NomeValido(NomeTabella) && EsisteTabella(NomeTabella, false);
}

QStringList TabelleScritteDaSQL(const QString& SQL)
{
    static const QRegularExpression re(
        QStringLiteral(R"re(\b(?:insert\s+into|update|delete\s+from|delete|drop\s+table(?:\s+if\s+exists)?|)re"
                       R"re(alter\s+table|truncate\s+table|truncate|create\s+table(?:\s+if\s+not\s+exists)?)\s+)re"
                       R"re(\[?"?([A-Za-z_#][A-Za-z0-9_#.]*)"?\]?)re"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tabelle;
    auto it = re.globalMatch(SQL);
    while (it.hasNext()) {
        const QString t = TUniDB::stripOwner(it.next().captured(1));
        if (!tabelle.contains(t, Qt::CaseInsensitive))
            tabelle << t;
    }
    return tabelle;
}

bool IsSoloLettura(const QString& SQL)
{
    const QString s = SQL.trimmed().toLower();
    return (s.startsWith(QLatin1String("select")) || s.startsWith(QLatin1String("with"))) &&
           TabelleScritteDaSQL(SQL).isEmpty();
}
