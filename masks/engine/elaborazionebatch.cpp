#include "masks/engine/elaborazionebatch.h"

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/titolicolonne.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/statosqregole.h"
#include "platform/errors.h"

namespace {

// A bound as a literal: a number as it is when the column is numeric and the
// bound is all digits, otherwise a quoted text.
QString letterale(const QString& valore, bool intero)
{
    bool cifre = !valore.isEmpty();
    for (QChar c : valore)
        cifre = cifre && c.isDigit() && c.unicode() < 128;
    return intero && cifre ? valore : Virgolette(valore);
}

} // namespace

QString NormalizzaCaptionBatch(const QString& Caption)
{
    if (Caption.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Codice");
    if (Caption.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Elemento");
    return Caption.left(1).toUpper() + Caption.mid(1).toLower();
}

QString TElaborazioneBatch::TabellaSorgente() const
{
    return ModoAnagrafica() ? GetNomeTabellaRes(PrgConf.SelDich.IdRes) : NomeTabella;
}

QString TElaborazioneBatch::CondizioneLimiti(const QString& Da, const QString& A) const
{
    QStringList parti;
    if (!Da.isEmpty())
        parti << QStringLiteral("(") + NomeCampo + QStringLiteral(">=") + letterale(Da, TipoCampoInteger) +
                     QStringLiteral(")");
    if (!A.isEmpty())
        parti << QStringLiteral("(") + NomeCampo + QStringLiteral("<=") + letterale(A, TipoCampoInteger) +
                     QStringLiteral(")");
    return parti.isEmpty() ? QString() : QStringLiteral("where ") + parti.join(QStringLiteral(" and "));
}

QString TElaborazioneBatch::SQLRighe(const QString& Da, const QString& A) const
{
    QString sql;
    if (!ModoAnagrafica()) {
        sql = QStringLiteral("select * from ") + NomeTabella;
    } else {
        sql = QStringLiteral("select key1,") + NomeCampo;
        if (!PrgConf.CurrDich.NomeCampoCognome.isEmpty())
            sql += QLatin1Char(',') + PrgConf.CurrDich.NomeCampoCognome;
        if (!PrgConf.CurrDich.NomeCampoNome.isEmpty())
            sql += QLatin1Char(',') + PrgConf.CurrDich.NomeCampoNome;
        sql += QStringLiteral(" from ") + TabellaSorgente();
    }
    const QString condizione = CondizioneLimiti(Da, A);
    return condizione.isEmpty() ? sql : sql + QLatin1Char(' ') + condizione;
}

void TElaborazioneBatch::AssegnaMinMax(QString& Da, QString& A)
{
    const QString tabella = TabellaSorgente();
    if (!TUniDB::NomeValido(NomeCampo) || tabella.isEmpty())
        RaiseEccezione(QStringLiteral("AssegnaMinMax"));
    TUniQuery* q = EseguiQuery(QStringLiteral("select min(") + NomeCampo + QStringLiteral("), max(") + NomeCampo +
                               QStringLiteral(") from ") + tabella);
    if (!q)
        RaiseEccezione(QStringLiteral("AssegnaMinMax"));
    Da = q->IsEmpty() || q->Field(0)->IsNull() ? QString() : q->Field(0)->AsString().trimmed();
    A = q->IsEmpty() || q->Field(1)->IsNull() ? QString() : q->Field(1)->AsString().trimmed();
    ChiudiQuery(q);
    CreateBatchQuery(Da, A, false);
}

bool TElaborazioneBatch::CreateBatchQuery(const QString& Da, const QString& A, bool Seleziona)
{
    TUniQuery* q = nullptr;
    try {
        if (!TUniDB::NomeValido(NomeCampo))
            RaiseEccezione(QStringLiteral("Nome di campo non valido: ") + NomeCampo);
        q = EseguiQuery(SQLRighe(Da, A));
        bool ok = false;
        if (q) {
            ok = Righe.Carica(q);
            if (ok && Seleziona)
                Righe.SelDeselTutti(true);
        }
        ChiudiQuery(q);
        return ok;
    } catch (const qrv::EAbort&) {
        ChiudiQuery(q);
        throw;
    } catch (const std::exception& e) {
        ChiudiQuery(q);
        GestisciEccezione(QStringLiteral("CreateBatchQuery"), QString::fromLocal8Bit(e.what()));
        return false;
    }
}

std::vector<TColonnaBatch> TElaborazioneBatch::Colonne() const
{
    std::vector<TColonnaBatch> colonne;
    const int n = Righe.NumeroCampi();
    auto uguale = [](const QString& a, const QString& b) { return !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0; };
    // A caption the caller gives, else the label of the column's description
    // or general table, as written; a bare column name is written readably.
    const int idRes = ModoAnagrafica() ? PrgConf.SelDich.IdRes : -1;
    const QString tabella = TabellaSorgente();
    auto titolo = [&](const QString& campo, const QString& dato) {
        if (!dato.isEmpty() && !uguale(dato, campo))
            return dato;
        QString t;
        try {
            t = TitoloColonnaTabella(idRes, tabella, campo);
        } catch (...) {
            t.clear();  // a caption only: the column's name stands
        }
        return t.isEmpty() ? NormalizzaCaptionBatch(campo) : t;
    };
    if (!ModoAnagrafica()) {
        for (int i = 0; i < std::min(n, 8); ++i) {
            const QString nome = Righe.NomeCampo(i);
            TColonnaBatch c;
            c.Campo = i;
            c.Caption = titolo(nome, NomeColonna[size_t(i)]);
            c.Caratteri = std::max<int>(int(c.Caption.size()), Righe.Tabella()->Field(i)->Size());
            if (uguale(nome, QStringLiteral("key1")))
                c.Larghezza = 180;
            else if (uguale(nome, QStringLiteral("key3")))
                c.Larghezza = 50;
            else if (uguale(nome, PrgConf.CurrDich.NomeCampoCognome))
                c.Larghezza = PrgConf.CurrDich.NomeCampoNome.isEmpty() ? 350 : 200;
            else if (uguale(nome, PrgConf.CurrDich.NomeCampoNome))
                c.Larghezza = 200;
            colonne.push_back(c);
        }
    } else {
        for (int i = 0; i < std::min(n, 4); ++i) {
            TColonnaBatch c;
            c.Campo = i;
            const QString nome = Righe.NomeCampo(i);
            c.Caption = titolo(nome, i == 0 ? QString() : NomeColonna[size_t(i - 1)]);
            c.Caratteri = int(c.Caption.size());
            colonne.push_back(c);
        }
    }
    return colonne;
}

int TElaborazioneBatch::CallBatchEvent(const QString& Key)
{
    try {
        if (BatchEvent)
            return BatchEvent(Key, Checked, DocuWare);
        ParamsEventBatchForm.Key = Key;
        ParamsEventBatchForm.Checked = Checked;
        ParamsEventBatchForm.DocuWare = DocuWare;
        return BatchEventParams ? BatchEventParams(ParamsEventBatchForm) : -1;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        GestisciEccezioneRighe(QStringLiteral("CallBatchEvent"),
                               {QString::fromLocal8Bit(e.what()), QStringLiteral("Key: ") + Key});
        return -1;
    }
}

TElaborazioneBatch::TEsito TElaborazioneBatch::Elabora(const std::vector<int>& Ordine,
                                                       const std::function<void(int, const QString&)>& Passo)
{
    TEsito esito;
    qrv::TVirtualTable* tv = Righe.Tabella();
    if (!tv || Righe.NumeroCampi() == 0)
        return esito;
    const TPrgConfCurrDich salvato = PrgConf.CurrDich;
    ParamsEventBatchForm.DataSet = tv;
    try {
        for (size_t r = 0; r < Ordine.size(); ++r) {
            if (InterrompiElabora) {
                esito.Ok = false;
                break;
            }
            const int riga = Ordine[r];
            if (!Righe.Selezionato(riga))
                continue;
            tv->SetRecNo(riga + 1);
            const QString key = Righe.Testo(riga, 0);
            PrgConf.CurrDich.CodFiscReale = Key1IsCodFisc ? PrefissoUnderscore(key) : key;
            PrgConf.CurrDich.CodFiscEsteso = key;
            if (ModoAnagrafica()) {
                if (const TField* f = tv->FindField(QStringLiteral("cognome")))
                    PrgConf.CurrDich.Cognome = f->AsString();
                if (const TField* f = tv->FindField(QStringLiteral("nome")))
                    PrgConf.CurrDich.Nome = f->AsString();
            }
            if (Passo)
                Passo(int(r), key);
            int risultato = 0;
            if (EnableLock) {
                if (StartLock(key, ltKey, InfoLock, true)) {
                    tv->SetRecNo(riga + 1);
                    risultato = CallBatchEvent(key);
                    EndLock(key, ltKey);
                } else {
                    esito.NonElaborati << key;
                }
            } else {
                risultato = CallBatchEvent(key);
            }
            ++esito.Elaborati;
            if (risultato == -1) {
                esito.Ok = false;
                break;
            }
        }
    } catch (const qrv::EAbort&) {
        PrgConf.CurrDich = salvato;
        throw;
    } catch (const std::exception& e) {
        GestisciEccezioneRighe(QStringLiteral("BtnElaboraClick"), {QString::fromLocal8Bit(e.what())});
        esito.Ok = false;
    }
    PrgConf.CurrDich = salvato;
    return esito;
}
