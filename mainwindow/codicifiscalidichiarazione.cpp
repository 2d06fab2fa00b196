#include "mainwindow/codicifiscalidichiarazione.h"

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/eliminazione.h"
#include "database/resinfo.h"
#include "database/unidb.h"
#include "framework/messages.h"
#include "framework/resinfochiavi.h"
#include "masks/core/codicefiscale.h"
#include "masks/core/tipiinput.h"

namespace {

struct TColonnaCodice {
    QString nome;
    QString descrizione;
};

// The columns of a section that hold registry codes; the keys are the
// return's own code and its row number, never a field.
QList<TColonnaCodice> colonneCodici(const TResInfo& r)
{
    QList<TColonnaCodice> colonne;
    const TMemIniFile& ini = r.Ini();
    for (const QString& s : r.Sections()) {
        if (s.compare(RES_GLOBALE, Qt::CaseInsensitive) == 0 || s.compare(RES_KEY1, Qt::CaseInsensitive) == 0
            || s.compare(RES_KEY2, Qt::CaseInsensitive) == 0)
            continue;
        if (!IsTipoAnagrafica(ini.ReadInteger(s, RES_TIPOINPUT, 0)) || !TUniDB::NomeValido(s))
            continue;
        // The field's caption as the layout shows it, else its description.
        QString d = ini.ReadString(s, RES_CAPTION, QString()).trimmed();
        if (d.isEmpty())
            d = ini.ReadString(s, RES_DESCRIZIONE, QString()).trimmed();
        colonne.append({s, d.isEmpty() ? s : d});
    }
    return colonne;
}

} // namespace

bool CodiciFiscaliErratiDichiarazione(const QString& CodiceFiscale, QStringList& Errati)
{
    Errati.clear();
    if (CodiceFiscale.isEmpty())
        return true;
    for (int id : RisorseDichiarazione()) {
        TResInfo* r = GetResInfo(id, 0);
        if (!r)
            continue;
        const QList<TColonnaCodice> colonne = colonneCodici(*r);
        const QString tabella = r->GetNomeTabella();
        if (colonne.isEmpty() || tabella.isEmpty() || !TUniDB::NomeValido(tabella) || !EsisteTabella(tabella))
            continue;
        QStringList nomi;
        for (const TColonnaCodice& c : colonne)
            nomi << c.nome;
        QString titolo = r->Ini().ReadString(RES_GLOBALE, RES_TITOLO, QString()).trimmed();
        if (titolo.isEmpty())
            titolo = tabella;
        TUniQuery* q = nullptr;
        try {
            q = EseguiQuery(QStringLiteral("select ") + nomi.join(QStringLiteral(", ")) + QStringLiteral(" from ") + tabella
                            + QStringLiteral(" where ") + CondizioneContribuente(CodiceFiscale));
            if (!q)
                return false;
            for (q->First(); !q->Eof(); q->Next())
                for (const TColonnaCodice& c : colonne) {
                    const QString codice = q->FieldByName(c.nome)->AsString().trimmed();
                    if (!VerificaCodiceFiscale(codice).ok)
                        Errati << titolo + QStringLiteral(" - ") + c.descrizione + QStringLiteral(": ") + codice;
                }
            ChiudiQuery(q);
        } catch (...) {
            GestisciEccezione(QStringLiteral("CodiciFiscaliErratiDichiarazione"));
            if (q)
                ChiudiQuery(q);
            return false;
        }
    }
    return true;
}
