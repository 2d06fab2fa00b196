// The lists of the Agency's control programs read as JSON lines: a comma
// inside a value stays in it, a two-link array gives both archives, a size
// and a hash travel with each archive, and a line that is not an object or
// names an archive outside its folder is no entry.
#include <gtest/gtest.h>

#include <QFile>

#include "filing/listecontrolli.h"

namespace {

const char* kSha = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

} // namespace

TEST(ListeControlli, FormatOfTheLists)
{
    struct Caso {
        QStringList righe;
        bool ok;
    };
    const Caso casi[] = {
        {{}, true},
        {{"{\"a\":1}", "  {\"b\":2}  "}, true},
        {{"{\"a\":1}", ""}, false},             // an empty line fails
        {{"<html><body>Errore</body></html>"}, false},
        {{"{\"a\":1"}, false},
        {{"{" + QString(LIMITE_RIGA_CONTROLLI, 'x') + "}"}, false},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(ControllaFormatoFile(c.righe), c.ok) << c.righe.join('|').left(60).toStdString();
    // a final line end is no empty line; a blank line in the middle is one
    EXPECT_EQ(RigheListaControlli("{\"a\":1}\r\n{\"b\":2}\r\n"), (QStringList{"{\"a\":1}", "{\"b\":2}"}));
    EXPECT_FALSE(ControllaFormatoFile(RigheListaControlli("{\"a\":1}\n\n{\"b\":2}\n")));
}

TEST(ListeControlli, EntriesOfTheListOfControlPrograms)
{
    TRecordControllo c;
    ASSERT_TRUE(LeggiRecordControllo(
        R"({"CodiceFornitura":"RSC25","Descrizione":"Redditi SC, societa' di capitali","Link":)"
        R"(["https://agenzia.prova/ctrl/rsc25_ctrl.jar","https://agenzia.prova/ctrl/rsc25_diag.jar"],)"
        R"("maincontrollo":"it.ade.Controlla","MainDiagnostico":"it.ade.Visualizza"})",
        c));
    EXPECT_EQ(c.CodiceFornitura, "RSC25");
    EXPECT_EQ(c.Descrizione, "Redditi SC, societa' di capitali");  // the comma stays
    EXPECT_EQ(c.Link1, "https://agenzia.prova/ctrl/rsc25_ctrl.jar");
    EXPECT_EQ(c.Link2, "https://agenzia.prova/ctrl/rsc25_diag.jar");
    EXPECT_EQ(c.NomeFileJar1, "rsc25_ctrl.jar");
    EXPECT_EQ(c.NomeFileJar2, "rsc25_diag.jar");
    EXPECT_EQ(c.MainControllo, "it.ade.Controlla");  // keys without regard to case
    EXPECT_EQ(c.MainDiagnostico, "it.ade.Visualizza");

    struct Caso {
        const char* riga;
        bool valida;
    };
    const Caso casi[] = {
        {R"({"CodiceFornitura":"F24A0","Descrizione":"F24","Link":"https://a.prova/f24.jar"})", true},
        {R"({"CodiceFornitura":"F24A0","Descrizione":"","Link":"https://a.prova/f24.jar"})", false},
        {R"({"CodiceFornitura":"F24A0","Descrizione":"F24"})", false},
        {R"({"CodiceFornitura":"F24A0","Descrizione":"F24","Link":"https://a.prova/../f24.jar"})", true},  // resolved by the address
        {R"({"CodiceFornitura":"F24A0","Descrizione":"F24","Link":"https://a.prova/x/%2E%2E"})", false},
        {R"({"CodiceFornitura":"F24A0","Descrizione":"F24","Link":"https://a.prova/x/a%5Cb.jar"})", false},
        {R"({"CodiceFornitura":"F24A0","Descrizione":"F24","Link":"file:///etc/f24.jar"})", false},
        {R"({"CodiceFornitura":"F24A0","Descrizione":"F24","Link":"https://a.prova/pagina.html"})", false},
        {R"({"CodiceFornitura":"F24A0","Descrizione":"F24","Link":["https://a.prova/f.jar","https://a.prova/"]})", false},
        {R"({"CodiceFornitura":"F24A0","Descrizione":"F24","Link":"https://a.prova/f24.jar",})", false},
        {R"(["CodiceFornitura","F24A0"])", false},
        {"{CodiceFornitura:F24A0,Descrizione:F24,Link:https://a.prova/f24.jar}", false},
    };
    for (const Caso& k : casi) {
        TRecordControllo r;
        EXPECT_EQ(LeggiRecordControllo(k.riga, r), k.valida) << k.riga;
    }
}

TEST(ListeControlli, EntriesOfTheIndexWithSizesAndHashes)
{
    TRecordIndice i;
    ASSERT_TRUE(LeggiRecordIndice(QString(R"({"CodiceFornitura":"RSC25","DataPubblicazione":"14/3/2025",)"
                                          R"("OraPubblicazione":"10:30:05","Link":["https://a.prova/c.jar","https://a.prova/d.jar"],)"
                                          R"("Versione":10,"DataVersione":"2025-03-01","Dimensione":[1234,"99"],"Sha256":["%1",""]})")
                                      .arg(kSha),
                                  i));
    EXPECT_EQ(i.DataPubblicazione, "20250314");
    EXPECT_EQ(i.OraPubblicazione, "103005");
    EXPECT_EQ(i.Versione, "10");  // a number in the line reads as its text
    EXPECT_EQ(i.DataVersione, "20250301");
    EXPECT_EQ(i.NomeFileJar1, "c.jar");
    EXPECT_EQ(i.NomeFileJar2, "d.jar");
    EXPECT_EQ(i.Dimensione1, 1234);
    EXPECT_EQ(i.Dimensione2, 99);
    EXPECT_EQ(i.Sha2561.toHex(), QByteArray(kSha));
    EXPECT_TRUE(i.Sha2562.isEmpty());

    struct Caso {
        const char* data;
        const char* ora;
        QString extra;
        bool valida;
    };
    const Caso casi[] = {
        {"14/03/2025", "103000", "", true},
        {"14/03/2025", "103000", R"(,"Dimensione":-1)", false},
        {"14/03/2025", "103000", R"(,"Dimensione":"12a")", false},
        {"14/03/2025", "103000", R"(,"Dimensione":1.5)", false},
        {"14/03/2025", "103000", R"(,"Sha256":"abc")", false},
        {"14/03/2025", "103000", QString(R"(,"Sha256":"%1")").arg(QString(kSha).replace('0', 'g')), false},
        {"31/02/2025", "103000", "", false},  // not a date: the entry is no entry
        {"14/03/2025", "", "", false},
    };
    for (const Caso& c : casi) {
        TRecordIndice r;
        const QString riga = QString(R"({"CodiceFornitura":"RSC25","DataPubblicazione":"%1","OraPubblicazione":"%2",)"
                                     R"("Link":"https://a.prova/c.jar"%3})")
                                 .arg(c.data, c.ora, c.extra);
        EXPECT_EQ(LeggiRecordIndice(riga, r), c.valida) << riga.toStdString();
    }
}

TEST(ListeControlli, DatesOfTheIndex)
{
    const std::pair<const char*, const char*> casi[] = {
        {"", ""},
        {"14/03/2025", "20250314"},
        {"1/3/2025", "20250301"},
        {"2025-03-14", "20250314"},
        {"20250314", "20250314"},
        {"14032025", "20250314"},
        {"31/02/2025", ""},
        {"domani", ""},
    };
    for (const auto& [data, atteso] : casi)
        EXPECT_EQ(ConvertiDataIndice(data), atteso) << data;
}

TEST(ListeControlli, NumbersBeyondSixtyFourBitsAreNoWholeNumbers)
{
    struct Caso {
        const char* extra;
        bool valida;
        qint64 dimensione;
        const char* versione;
    };
    const Caso casi[] = {
        {R"(,"Dimensione":1e66)", false, -1, ""},
        {R"(,"Dimensione":9223372036854775808)", false, -1, ""},  // 2^63
        {R"(,"Dimensione":-1e300)", false, -1, ""},
        {R"(,"Dimensione":9007199254740992)", true, 9007199254740992LL, ""},
        {R"(,"Versione":1e66)", true, -1, "1e+66"},
        {R"(,"Versione":-9223372036854775808)", true, -1, "-9223372036854775808"},
        {R"(,"Versione":-1e19)", true, -1, "-1e+19"},
    };
    for (const Caso& c : casi) {
        TRecordIndice r;
        const QString riga = QString(R"({"CodiceFornitura":"RSC25","DataPubblicazione":"14/03/2025",)"
                                     R"("OraPubblicazione":"103000","Link":"https://a.prova/c.jar"%1})")
                                 .arg(c.extra);
        EXPECT_EQ(LeggiRecordIndice(riga, r), c.valida) << c.extra;
        if (c.valida) {
            EXPECT_EQ(r.Dimensione1, c.dimensione) << c.extra;
            EXPECT_EQ(r.Versione, c.versione) << c.extra;
        }
    }

    // An input that once converted 1e66 to a 64-bit integer: the three parts
    // read as the control programs' update reads them; the index line is no entry.
    QFile f(qEnvironmentVariable("QRV_FIXTURES") + "/listecontrolli/year-overflow.input");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> parti = f.readAll().split('\n');
    const qsizetype sep = parti.lastIndexOf("=====");
    ASSERT_GT(sep, 0);
    const QStringList indice = RigheListaControlli(parti.mid(sep + 1).join('\n'));
    ASSERT_EQ(indice.size(), 1);
    TRecordIndice i;
    EXPECT_FALSE(LeggiRecordIndice(indice[0], i));
    EXPECT_FALSE(CercaRecordIndice(QString::fromUtf8("RSC"), indice, i));
    TFileGestione g;
    const QByteArray gestione = parti.mid(0, parti.indexOf("=====")).join('\n');
    EXPECT_FALSE(LeggiFileGestione(gestione, g));
}

TEST(ListeControlli, IndexSearchAndTheArchivesToInstall)
{
    const QStringList indice{
        "non una riga",
        R"({"CodiceFornitura":"RSC25","DataPubblicazione":"","OraPubblicazione":"1","Link":"https://a.prova/x.jar"})",
        R"({"CodiceFornitura":"rsc25","DataPubblicazione":"01/04/2025","OraPubblicazione":"090000","Link":"https://a.prova/nuovo.jar","Dimensione":7})",
        R"({"CodiceFornitura":"RSC25","DataPubblicazione":"02/04/2025","OraPubblicazione":"090000","Link":"https://a.prova/dopo.jar"})",
    };
    TRecordIndice i;
    ASSERT_TRUE(CercaRecordIndice("RSC25", indice, i));
    EXPECT_EQ(i.NomeFileJar1, "nuovo.jar");  // the first valid entry of the code
    EXPECT_FALSE(CercaRecordIndice("F24A0", indice, i));
    EXPECT_TRUE(i.CodiceFornitura.isEmpty());

    TRecordControllo c;
    ASSERT_TRUE(LeggiRecordControllo(R"({"CodiceFornitura":"RSC25","Descrizione":"SC","Link":["https://a.prova/l1.jar","https://a.prova/l2.jar"]})", c));
    ASSERT_TRUE(CercaRecordIndice("RSC25", indice, i));
    const QList<TArchivioControllo> dallIndice = ArchiviDaInstallare(c, i);
    ASSERT_EQ(dallIndice.size(), 1);
    EXPECT_EQ(dallIndice[0].NomeFile, "nuovo.jar");
    EXPECT_EQ(dallIndice[0].Dimensione, 7);
    const QList<TArchivioControllo> dallaLista = ArchiviDaInstallare(c, TRecordIndice());
    ASSERT_EQ(dallaLista.size(), 2);
    EXPECT_EQ(dallaLista[1].NomeFile, "l2.jar");
    EXPECT_EQ(dallaLista[1].Dimensione, -1);
}

TEST(ListeControlli, ManagementFile)
{
    TFileGestione g;
    QString motivo;
    ASSERT_TRUE(LeggiFileGestione("[Globale]\r\nLinkControlli=https://a.prova/liste/controlli.json\r\n"
                                  "LinkIndice=https://a.prova/liste/indice.txt\r\n[ControlliDaEscludere]\r\nf24a0=1\r\nCUR25=\r\n",
                                  g, &motivo))
        << motivo.toStdString();
    EXPECT_EQ(NomeFileLista(g.LinkControlli), "controlli.txt");
    EXPECT_EQ(NomeFileLista(g.LinkIndice), "indice.txt");
    EXPECT_EQ(g.DaEscludere, (QSet<QString>{"F24A0", "CUR25"}));

    const std::pair<QByteArray, const char*> casi[] = {
        {"[Globale]\nLinkIndice=https://a.prova/i.txt\n", "Url controlli telematici non trovato"},
        {"[Globale]\nLinkControlli=https://a.prova/c.txt\n", "Url indice controlli telematici non trovato"},
        {"[Globale]\nLinkControlli=https://a.prova/\nLinkIndice=https://a.prova/i.txt\n", "Url controlli telematici non trovato"},
        {"<html>Pagina non trovata</html>", "Url controlli telematici non trovato"},
    };
    for (const auto& [testo, atteso] : casi) {
        EXPECT_FALSE(LeggiFileGestione(testo, g, &motivo)) << testo.constData();
        EXPECT_EQ(motivo, atteso);
    }
}
