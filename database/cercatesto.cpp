#include "database/cercatesto.h"

#include "database/dataapi.h"
#include "database/dberror.h"
#include "database/unidb.h"
#include "framework/messages.h"

using qrv::DbError;
using qrv::DbErrorKind;

QString PatternRicercaTesto(const QString& Testo, TModoRicercaTesto Modo)
{
    QString letterale;
    letterale.reserve(Testo.size() + 8);
    for (const QChar c : Testo) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QChar(EscapeRicercaTesto))
            letterale += QChar(EscapeRicercaTesto);
        letterale += c;
    }
    switch (Modo) {
    case mrtIniziaPer: return letterale + QLatin1Char('%');
    case mrtFiniscePer: return QLatin1Char('%') + letterale;
    default: return QLatin1Char('%') + letterale + QLatin1Char('%');
    }
}

int EsisteTesto(const QString& NomeTabella, const QString& Testo, TModoRicercaTesto Modo)
{
    QStringList condizioni;
    try {
        TUniDB* db = GetUniDB();
        // No stored value holds a NUL, and neither engine takes one in a text
        if (!db || !TUniDB::NomeValido(NomeTabella) || Testo.contains(QChar(0)))
            return 0;
        const auto tipi = db->TipiColonne(NomeTabella);
        // The pattern goes as a value, never into the text: what the user
        // typed reaches the engine as typed, whatever its characters.
        const QString confronto = QStringLiteral(" like ? escape ") + Virgolette(QString(QChar(EscapeRicercaTesto)));
        QVariantList parametri;
        const QString pattern = PatternRicercaTesto(Testo, Modo);
        // Every column the user can read takes part, each as the text the
        // user sees of it; columns of files take none.
        for (const QString& nome : GetListaNomeCampi(NomeTabella)) {
            const QString c = nome.toLower();
            if (!TUniDB::NomeValido(c) || !tipi.contains(c))
                continue;
            QString espressione;
            switch (tipi.value(c).tipo) {
            case tcText:
            case tcMemo: espressione = c; break;
            case tcDate: espressione = db->dialetto().DataComeTesto.arg(c); break;
            case tcUnknown: continue;
            default: espressione = QStringLiteral("cast(") + c + QStringLiteral(" as varchar)"); break;
            }
            condizioni << QLatin1Char('(') + espressione + confronto + QLatin1Char(')');
            parametri << pattern;
        }
        if (condizioni.isEmpty())
            return 0;
        qrv::ResultSet r;
        if (!EseguiSelectParametri(QStringLiteral("select count(*) from ") + NomeTabella + QStringLiteral(" where ") +
                                       condizioni.join(QStringLiteral(" or ")),
                                   parametri, r, false))
            throw DbError(DbErrorKind::Generic, QStringLiteral("Ricerca non riuscita nella tabella: ") + NomeTabella);
        return r.rows.empty() ? 0 : r.rows[0][0].toInt();
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("EsisteTesto"),
                               {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Testo: ") + Testo,
                                QStringLiteral("SQL: ") + condizioni.join(QStringLiteral(" or "))});
        return 0;
    }
}

bool LoopEsisteTesto(const QString& Testo, TModoRicercaTesto Modo, const TAvanzamentoStrumenti& A)
{
    bool trovato = false;
    try {
        A.stato(QStringLiteral("Attendere: ricerca testo in corso..."));
        const QStringList tabelle = TabelleStrumenti();
        for (int i = 0; i < tabelle.size(); ++i) {
            const QString& t = tabelle[i];
            A.stato(QStringLiteral("Attendere: ricerca in corso... %1 di %2 tabella: ").arg(i + 1).arg(tabelle.size()) + t);
            const int n = EsisteTesto(t, Testo, Modo);
            if (n > 0) {
                A.log(QStringLiteral("Tabella: ") + t + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')'));
                trovato = true;
            }
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("LoopEsisteTesto"));
    }
    A.stato(QString());
    return trovato;
}
