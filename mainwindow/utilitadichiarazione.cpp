#include "mainwindow/utilitadichiarazione.h"

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/waitform.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/fieldapi.h"

namespace {
TWaitForm* gAttesa = nullptr;
int gLivello = 0;
constexpr int kResDichiarantiUtilita = 3;
} // namespace

QString StatiAnnoPrecedente(const QString& StatoSQ, const QList<int>& QuadriVuoti)
{
    QString s = StatoSQ;
    for (QChar& c : s) {
        if (c == QLatin1Char('O'))
            c = QLatin1Char('V');
        else if (c != QLatin1Char('V'))
            c = QLatin1Char('O');
    }
    for (int q : QuadriVuoti)
        if (q >= 4 && q <= 99 && q <= s.size())
            s[q - 1] = QLatin1Char('V');
    return s;
}

void ImpostaStatiAnnoPrecedente(int IdRes, const QList<int>& QuadriVuoti)
{
    if (IdRes != kResDichiarantiUtilita)
        return;
    TUniTable* t = nullptr;
    try {
        const QString tabella = GetNomeTabellaRes(kResDichiarantiUtilita);
        if (tabella.isEmpty())
            return;
        t = ApriTabella(tabella, QString(), true, false, false, true);
        if (!t)
            return;
        for (t->First(); !t->Eof(); t->Next()) {
            TField* f = t->FieldByName(QStringLiteral("statosq"));
            const QString nuovo = StatiAnnoPrecedente(f->AsString(), QuadriVuoti);
            if (nuovo == f->AsString())
                continue;
            t->Edit();
            f->SetValue(nuovo);
            t->Post();
        }
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ImpostaStatiAnnoPrecedente"), {QStringLiteral("IdRes: ") + QString::number(IdRes)});
    }
    ChiudiTabella(t);
}

void RicostuisciStatusCompletoByIdFile(int IdRes)
{
    if (IdRes < 3 || IdRes > 99)
        return;
    TUniQuery* q = nullptr;
    const QString tabella = GetNomeTabellaRes(IdRes, 0);
    ApriAttesaGlobale(QStringLiteral("Ricostruzione stato di compilazione: ") + tabella);
    try {
        if (!tabella.isEmpty() && EsisteTabella(tabella) && GetNumeroRecord(tabella) > 0) {
            q = EseguiQuery(QStringLiteral("select key1 from ") + GetNomeTabellaRes(kResDichiarantiUtilita));
            if (q) {
                const int totale = q->RecordCount();
                int n = 0;
                for (q->First(); !q->Eof(); q->Next()) {
                    ++n;
                    const QString cf = q->Field(0)->AsString().trimmed();
                    if (n % 50 == 0)
                        AggiornaAttesaGlobale(QStringLiteral("Codice fiscale: ") + cf + QStringLiteral("    - Record: ") +
                                              QString::number(n) + QStringLiteral(" di ") + QString::number(totale));
                    if (!cf.isEmpty())
                        UpdateStatusSQ(IdRes, cf);
                }
            }
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("RicostuisciStatusCompletoByIdFile"));
    }
    ChiudiAttesaGlobale();
    ChiudiQuery(q);
}

void RicostuisciStatusCompleto()
{
    TWaitForm* w = CreateWaitForm(QStringLiteral("Ricostruzione stati di compilazione"));
    TUniQuery* q = nullptr;
    try {
        q = EseguiQuery(QStringLiteral("select key1 from ") + GetNomeTabellaRes(kResDichiarantiUtilita));
        if (q) {
            const int totale = q->RecordCount();
            int n = 0;
            for (q->First(); !q->Eof() && !ApplicazioneInChiusura; q->Next()) {
                ++n;
                const QString cf = q->Field(0)->AsString().trimmed();
                if (cf.isEmpty())
                    continue;
                if (w) {
                    w->SetRiga(2, QStringLiteral("Record: ") + QString::number(n) + QStringLiteral(" di ") + QString::number(totale));
                    w->SetRiga(3, cf);
                }
                for (int i = 3; i <= 99 && !ApplicazioneInChiusura; ++i) {
                    if (w)
                        w->SetRiga(4, QStringLiteral("Quadro: ") + QString::number(i) + QStringLiteral(" di 99"));
                    const QString tabella = GetNomeTabellaRes(i, 0);
                    if (tabella.isEmpty())
                        continue;
                    if (w)
                        w->SetRiga(5, QStringLiteral("Tabella: ") + tabella);
                    UpdateStatusSQ(i, cf);
                }
            }
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("RicostuisciStatusCompleto"));
    }
    ChiudiQuery(q);
    FreeWaitForm(w);
}

void ApriAttesaGlobale(const QString& Testo)
{
    if (gLivello++ > 0)
        return;  // an outer routine's window: its text stays
    gAttesa = CreateWaitForm(Testo, 100, 100);
    if (gAttesa) {
        gAttesa->Titolo = QStringLiteral("Attenzione");
        gAttesa->SetRiga(1, Testo);
    }
}

void AggiornaAttesaGlobale(const QString& Testo)
{
    if (gAttesa)
        gAttesa->SetRiga(1, Testo);
}

void ChiudiAttesaGlobale()
{
    if (gLivello == 0)
        return;
    if (--gLivello == 0)
        FreeWaitForm(gAttesa);
}

TWaitForm* AttesaGlobale()
{
    return gAttesa;
}

int LivelloAttesaGlobale()
{
    return gLivello;
}

namespace {
void vedi(const QString& tabella, const QString& titolo, int idMask, int numero, const QString& nome, int idMask2)
{
    if (tabella.isEmpty())
        return;
    TUniQuery* q = nullptr;
    try {
        auto& browser = ServiziMaschere().ViewDBGridFormBySQL;
        const QString sql = QStringLiteral("select * from ") + tabella;
        if (browser) {
            q = EseguiQuery(sql);
            if (q && q->FieldCount() > 0) {
                const int colonna = nome.isEmpty() ? numero - 1 : (q->FindField(nome) ? q->FindField(nome)->FieldNo() - 1 : -1);
                if (colonna >= 0 && colonna < q->FieldCount()) {
                    QString scelto;
                    const QString chiave = q->Field(colonna)->FieldName();
                    if (browser(sql, titolo, chiave, QString(), -1, scelto)) {
                        SetIdMaskAsString(idMask, scelto);
                        if (idMask2 > 0 && colonna + 1 < q->FieldCount()) {
                            q->First();
                            if (q->Locate(chiave, scelto, true))
                                SetIdMaskAsString(idMask2, q->Field(colonna + 1)->AsString());
                        }
                    }
                }
            }
        }
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("VediTabella"),
                               {QStringLiteral("Nome tabella: ") + tabella, QStringLiteral("IdMask: ") + QString::number(idMask),
                                nome.isEmpty() ? QStringLiteral("Numero campo: ") + QString::number(numero)
                                               : QStringLiteral("Nome campo: ") + nome,
                                QStringLiteral("IdMask2: ") + QString::number(idMask2)});
    }
    ChiudiQuery(q);
}
} // namespace

void VediTabella(const QString& NomeTabella, const QString& Titolo, int IdMask, int NumeroCampo, int IdMask2)
{
    vedi(NomeTabella, Titolo, IdMask, NumeroCampo, QString(), IdMask2);
}

void VediTabella(const QString& NomeTabella, const QString& Titolo, int IdMask, const QString& NomeCampo, int IdMask2)
{
    vedi(NomeTabella, Titolo, IdMask, 0, NomeCampo, IdMask2);
}
