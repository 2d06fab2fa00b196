// The field maps the program ships: a return with a row in every section that
// is written from a map is filed without a missing map, and every code of its
// detail fields is a box of that section.
#include <gtest/gtest.h>

#include "generati.h"
#include "supporto.h"

#include "filing/filetelematico.h"
#include "filing/intermediari.h"
#include "filing/quadritelematico.h"
#include "qrv_definizioni.h"

#include <QDir>
#include <QRegularExpression>

using namespace supporto;

namespace {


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

// A value every column takes: texts "X", codes filed as numbers "1", numbers
// 1, dates a day.
QString Valore(int IdRes, const qrv::def::Colonna& c)
{
    switch (c.tipo) {
    case 'A':
    case 'M':
        if (generati::CodiciNumerici(IdRes).contains(Testo(c.nome)))
            return QStringLiteral("1");
        return c.len == 1 ? QStringLiteral("X") : QStringLiteral("AB");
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
                riga << (i == 0 ? CF : colonne.last() == QLatin1String("key2") ? QStringLiteral("1") : Valore(id, r->colonne[i]));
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

namespace {

// A source over the shipped descriptions and maps: the frontispiece, the
// registry, the intermediaries with one of them, and every generated section.
std::unique_ptr<TSorgenteMemoria> SorgenteSpedita(const generati::Registro& Registro)
{
    using namespace generati;
    auto s = std::make_unique<TSorgenteMemoria>();
    for (int id : QList<int>{ID_FRONTESPIZIO, ID_REGISTRO, ID_REGISTRO_ALTRI, ID_INTERMEDIARI} + Sezioni())
        s->DefinisciTabella(id, generati::Testo(generati::Risorsa(id).tabella), Colonne(id));
    const QDir generati(qEnvironmentVariable("QRV_BINARY_DIR") + QStringLiteral("/resources/definizioni"));
    for (const QString& nome : generati.entryList({QStringLiteral("*.DEF")}, QDir::Files)) {
        QFile f(generati.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
        s->DefinisciFile(nome, QString::fromLatin1(f.readAll()));
    }
    EXPECT_TRUE(s->AggiungiRiga(generati::Testo(generati::Risorsa(ID_INTERMEDIARI).tabella),
                                QHash<QString, QString>{{"key1", "01234567897"}, {"tipo_utent", "10"},
                                                        {"cognome", "STUDIO ROSSI SRL"}}));
    for (const Riga& r : Registro.Righe())
        EXPECT_TRUE(s->AggiungiRiga(generati::Testo(generati::Risorsa(r.IdRes).tabella), r.Valori));
    return s;
}

} // namespace

// A thousand generated returns through the shipped maps and the hand-built
// quadri: every one is written, no module of a return holds a code twice (in
// the file and in the print's lines), the totals of RS come rounded to whole
// euros in module 1, and record B names the signatory whether or not the
// registry knows it.
TEST(SezioniTelematico, GeneratedReturnsHoldEachCodeOncePerModule)
{
    using namespace generati;
    const Registro registro;
    auto s = SorgenteSpedita(registro);
    Generatore g(registro);
    QVector<Dichiarazione> dichiarazioni;
    QStringList chiavi;
    for (int n = 0; n < 1000; ++n) {
        dichiarazioni << g.Genera(n);
        for (const Riga& r : dichiarazioni.last().Righe)
            ASSERT_TRUE(s->AggiungiRiga(generati::Testo(generati::Risorsa(r.IdRes).tabella), r.Valori)) << r.IdRes;
        chiavi << dichiarazioni.last().Cf;
    }

    QTemporaryDir dir;
    TOpzioniTelematico o;
    o.CartellaTemp = dir.path();
    o.NomeRisultato = dir.filePath("RSC25.tel");
    IntermediarioAttivo = {};
    const TEsitoTelematico e = CreaFileTelematico(*s, chiavi, o);
    ASSERT_TRUE(e.Completato) << e.Riepilogo().join('\n').left(3000).toStdString();
    EXPECT_EQ(e.Scritte.size(), chiavi.size());
    EXPECT_TRUE(e.InErrore.isEmpty()) << e.Riepilogo().join('\n').left(3000).toStdString();

    const QByteArrayList rec = Record(LeggiFile(o.NomeRisultato));
    Campi file;
    file.DaFile(rec);
    EXPECT_GT(file.Codici, 20 * chiavi.size());
    QHash<QString, QByteArray> recordB;
    for (const QByteArray& r : rec)
        if (r.at(0) == 'B')
            recordB.insert(QString::fromLatin1(r.mid(1, 16)).trimmed(), r);
    int totali = 0;
    for (const Dichiarazione& d : dichiarazioni) {
        EXPECT_EQ(file.Valore(d.Cf, 1, "RS152001"), d.RS152001) << d.Cf.toStdString();
        EXPECT_EQ(file.Valore(d.Cf, 1, "RS520008"), d.RS520008) << d.Cf.toStdString();
        totali += !d.RS152001.isEmpty();
        const QByteArray b = recordB.value(d.Cf);
        EXPECT_EQ(Pos(b, 1430, 1445), d.Firmatario.Cf.toLatin1()) << d.Cf.toStdString();
        EXPECT_EQ(Pos(b, 1467, 1490).trimmed(), d.Firmatario.Cognome.toLatin1()) << d.Cf.toStdString();
    }
    EXPECT_GT(totali, 100);

    // The print reads the same lines from the return's side file.
    QTemporaryDir stampa;
    auto w = ScrittoreStampa(*s, stampa.path());
    TTelematicoCorrente corrente(*w);
    Campi righe;
    for (const Dichiarazione& d : dichiarazioni.mid(0, 100)) {
        ElaboroDichiarazione(*w, d.Cf);
        righe.DaRighe(d.Cf, LeggiFile(NomeFileComodo(stampa.path(), d.Cf, "C")));
        EXPECT_EQ(righe.Valore(d.Cf, 1, "RS152001"), d.RS152001) << d.Cf.toStdString();
    }
    EXPECT_GT(righe.Codici, 2000);
    for (const TSegnalazione& x : w->Segnalazioni())
        EXPECT_EQ(x.Livello, TLivelloSegnalazione::Avviso) << x.Riga().toStdString();
}
