// The field maps the program ships: a return with a row in every section that
// is written from a map is filed without a missing map, and every code of its
// detail fields is a box of that section.
#include <gtest/gtest.h>

#include "supporto.h"

#include "filing/quadritelematico.h"
#include "qrv_definizioni.h"

#include <QDir>
#include <QRegularExpression>

using namespace supporto;

namespace {

const QString CF = "01111111111";

const qrv::def::Risorsa* Risorsa(int IdRes)
{
    for (const auto& r : qrv::def::risorse)
        if (r.idres == IdRes)
            return &r;
    return nullptr;
}

QString Testo(std::string_view s)
{
    return QString::fromLatin1(s.data(), int(s.size()));
}

// A value every column takes: texts "X", numbers 1, dates a day.
QString Valore(const qrv::def::Colonna& c)
{
    switch (c.tipo) {
    case 'A':
    case 'M': return c.len == 1 ? QStringLiteral("X") : QStringLiteral("AB");
    case 'D': return QStringLiteral("05/03/2025");
    default: return QStringLiteral("1");
    }
}

} // namespace

TEST(SezioniTelematico, EveryMappedSectionIsWrittenWithItsOwnCodes)
{
    const QDir generati(qEnvironmentVariable("QRV_BINARY_DIR") + QStringLiteral("/resources/definizioni"));
    ASSERT_TRUE(generati.exists()) << generati.path().toStdString();
    // The frontispiece with boxes VO and AC set, so that no section is skipped.
    std::unique_ptr<TSorgenteMemoria> s = Ufficio();
    AggiungiContribuente(*s, CF, "ALFA SRL", {{106, "X"}, {107, "X"}});
    int scritti = 0;
    for (const TQuadroTelematico& q : QuadriTelematico()) {
        if (q.Moduli == TModuliQuadro::NonDisponibile)
            continue;
        SCOPED_TRACE(q.Codice);
        // RS's second table comes with its own map.
        QList<std::pair<int, QString>> tabelle{{q.IdRes, QString::fromLatin1(q.Mappa)}};
        if (q.AltroIdRes)
            tabelle.append({q.AltroIdRes, QStringLiteral("qrv-2025-rs2")});
        for (const auto& [id, nomeMappa] : tabelle) {
            const auto* r = Risorsa(id);
            ASSERT_NE(r, nullptr) << "no description for " << id;
            // The quadri that pack their rows by hand have no map.
            if (!nomeMappa.isEmpty()) {
                QFile mappa(generati.filePath(nomeMappa + QStringLiteral(".DEF")));
                ASSERT_TRUE(mappa.open(QIODevice::ReadOnly)) << mappa.fileName().toStdString();
                s->DefinisciFile(nomeMappa + QStringLiteral(".DEF"), QString::fromLatin1(mappa.readAll()));
            }
            QStringList colonne, riga;
            for (int i = 0; i < r->numero; ++i) {
                colonne << Testo(r->colonne[i].nome);
                riga << (i == 0 ? CF : colonne.last() == QLatin1String("key2") ? QStringLiteral("1") : Valore(r->colonne[i]));
            }
            s->DefinisciTabella(id, Testo(r->tabella), colonne);
            s->AggiungiRiga(Testo(r->tabella), riga);
        }
    }
    QTemporaryDir dir;
    auto w = ScrittoreStampa(*s, dir.path());
    w->IniziaDichiarazione(CF);
    static const QRegularExpression riga(QStringLiteral("^([0-9]+)\\|([A-Z0-9]{8})[ +]?.*\\|$"));
    for (const TQuadroTelematico& q : QuadriTelematico()) {
        if (q.Moduli == TModuliQuadro::NonDisponibile)
            continue;
        SCOPED_TRACE(q.Codice);
        ScrivoQuadro(*w, q);
        // VO is the VAT return's own section, written under the letters of its box codes.
        const QString sigla = QLatin1String(q.Codice) == QLatin1String("IV") ? QStringLiteral("VO")
                                                                             : QString::fromLatin1(q.Codice);
        for (const QByteArray& l : w->RigheDettaglio()) {
            const auto m = riga.match(QString::fromLatin1(l));
            ASSERT_TRUE(m.hasMatch()) << l.toStdString();
            EXPECT_TRUE(m.captured(2).startsWith(sigla)) << l.toStdString();
            ++scritti;
        }
        w->PuliscoFileTemporaneo();
    }
    // The tax codes of the sample rows (administrators, RV's subjects) are
    // not in the registry: those warnings only.
    for (const TSegnalazione& x : w->Segnalazioni())
        EXPECT_TRUE(x.Livello == TLivelloSegnalazione::Avviso && x.Testo.endsWith("non è presente in Anagrafica centrale"))
            << x.Riga().toStdString();
    EXPECT_GT(scritti, 0);
}
