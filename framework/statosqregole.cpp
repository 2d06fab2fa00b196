#include "framework/statosqregole.h"

#include <algorithm>

namespace qrv::statosq {

QString vuoto() { return QString(kLunghezza, QChar('V')); }

namespace {
QString completa(QString s)
{
    if (s.size() < kLunghezza)
        s += QString(kLunghezza - s.size(), QChar('V'));
    return s;
}
bool inQuadri(int p, const QString& a, const QString& b) { return p >= 1 && p <= kUltimoQuadro && p <= a.size() && p <= b.size(); }
} // namespace

QString normalizzaStatus(const QString& stored)
{
    return stored.isEmpty() ? vuoto() : completa(stored);
}

QString normalizzaRelazioni(const QString& stored)
{
    for (QChar c : stored)
        if (c != QChar('R') && c != QChar('V'))
            return vuoto();
    return stored.isEmpty() ? vuoto() : completa(stored);
}

void applicaStato(QString& statosq, QString& relazsq, int idRes, QChar s, bool singolo)
{
    if (idRes < 1 || idRes > kUltimoQuadro)
        return;
    const int i = idRes - 1;
    if (i < statosq.size()) {
        const bool tieniO = singolo && s == QChar('V') && statosq.at(i) == QChar('O');
        if (!tieniO)
            statosq[i] = s;
    }
    if (s == QChar('V') && i < relazsq.size())
        relazsq[i] = QChar('V');
}

void applicaQuadriDaRivedere(QString& relazsq, const QString& statosq, const QList<int>& quadri)
{
    // Position 100 is not a section: it is never written.
    const int n = std::min({relazsq.size(), statosq.size(), qsizetype(kUltimoQuadro)});
    for (int i = 0; i < n; ++i)
        if (statosq.at(i) == QChar('V'))
            relazsq[i] = QChar('V');
    for (int q : quadri) {
        const int p = q < 0 ? -q : q;
        if (q == 0 || !inQuadri(p, relazsq, statosq))
            continue;
        if (q < 0)
            relazsq[p - 1] = QChar('V');
        else if (statosq.at(p - 1) != QChar('V'))
            relazsq[p - 1] = QChar('R');
    }
}

bool daRivedere(const QString& newstatus) { return newstatus.contains(QChar('R'), Qt::CaseInsensitive); }

QString rimuoviPrimaR(const QString& newstatus)
{
    QString s = newstatus;
    const int i = s.indexOf(QChar('R'), 0, Qt::CaseInsensitive);
    if (i >= 0)
        s.remove(i, 1);
    return s;
}

} // namespace qrv::statosq

QString PrefissoUnderscore(const QString& Testo)
{
    const int i = Testo.indexOf(QChar('_'));
    return i < 0 ? Testo : Testo.left(i);
}
