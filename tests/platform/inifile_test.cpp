#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "platform/inifile.h"

TEST(MemIni, ReadsWritesWithoutRegardToCaseAndKeepsTheRest)
{
    TMemIniFile ini;
    ini.SetText("; commento\r\n[App]\r\nBaseDir=Norvestrande\\\r\nvuoto=\r\n\r\n[Upgrade]\r\nUrl=https://x/set.txt?a=b\r\n");
    EXPECT_EQ(ini.ReadString("app", "basedir", "d"), "Norvestrande\\");
    EXPECT_EQ(ini.ReadString("App", "vuoto", "d"), "");
    EXPECT_EQ(ini.ReadString("App", "manca", "d"), "d");
    EXPECT_EQ(ini.ReadString("UPGRADE", "Url", ""), "https://x/set.txt?a=b");
    EXPECT_TRUE(ini.SectionExists("upgrade"));
    EXPECT_TRUE(ini.ValueExists("App", "VUOTO"));
    EXPECT_EQ(ini.ReadSections(), QStringList({"App", "Upgrade"}));
    EXPECT_EQ(ini.ReadSection("App"), QStringList({"BaseDir", "vuoto"}));

    ini.WriteString("APP", "AppDir", "Fiscali");
    ini.WriteBool("Globale", "Attivo", true);
    ini.WriteInteger("Globale", "Giorni", 7);
    EXPECT_TRUE(ini.ReadBool("Globale", "Attivo", false));
    EXPECT_EQ(ini.ReadInteger("Globale", "Giorni", 0), 7);
    EXPECT_EQ(ini.ReadInteger("App", "BaseDir", -1), -1);
    EXPECT_FALSE(ini.ReadBool("App", "BaseDir", false));
    ini.EraseSection("upgrade");
    ini.DeleteKey("App", "vuoto");
    EXPECT_EQ(ini.GetText(), "; commento\n[App]\nBaseDir=Norvestrande\\\nAppDir=Fiscali\n\n[Globale]\nAttivo=1\nGiorni=7\n");
}

TEST(MemIni, KeysAreFoundWithoutRegardToCaseWhateverFormTheNameComesIn)
{
    TMemIniFile ini;
    ini.SetText(QStringLiteral("[S]\nPosizione=1\nTIPOCAMPO=N\nCittà=Roma\nÉtà=3\nposizionE2=9\n"));
    ini.WriteString("s", "NuovaChiave", "x");
    ini.WriteString("s", QStringLiteral("ChiaveÈ"), "y");
    struct Caso {
        QAnyStringView chiave;
        const char* atteso;
    };
    const QString utf16Citta = QStringLiteral("CITTÀ");
    const QString utf16Eta = QStringLiteral("étà");
    const Caso casi[] = {
        {QLatin1StringView("posizione"), "1"},
        {QUtf8StringView("POSIZIONE"), "1"},
        {QStringView(u"PosIzione"), "1"},
        {QLatin1StringView("tipocampo"), "N"},
        {QLatin1StringView("POSIZIONE2"), "9"},
        {QLatin1StringView("posizion"), "-"},
        {QLatin1StringView("posizionee"), "-"},
        {QStringView(utf16Citta), "Roma"},
        {QUtf8StringView("città"), "Roma"},
        {QStringView(utf16Eta), "3"},
        {QLatin1StringView("nuovachiave"), "x"},
        {QStringView(u"CHIAVEè"), "y"},
        {QLatin1StringView("citta"), "-"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(ini.FindValueAt(0, c.chiave).value_or(u"-").toString().toStdString(), c.atteso)
            << c.chiave.toString().toStdString();
}

TEST(MemIni, FilesLoadAndSaveAtomically)
{
    QTemporaryDir dir;
    TMemIniFile ini(dir.filePath("a.ini"));
    EXPECT_TRUE(ini.Load());  // missing: empty
    ini.WriteString("S", "K", "città");
    EXPECT_TRUE(ini.UpdateFile());
    TMemIniFile letto(dir.filePath("a.ini"));
    ASSERT_TRUE(letto.Load());
    EXPECT_EQ(letto.ReadString("s", "k", ""), "città");

    QFile ansi(dir.filePath("b.ini"));
    ASSERT_TRUE(ansi.open(QIODevice::WriteOnly));
    ansi.write("[S]\nK=citt\xE0\n");
    ansi.close();
    TMemIniFile vecchio(dir.filePath("b.ini"));
    ASSERT_TRUE(vecchio.Load());
    EXPECT_EQ(vecchio.ReadString("S", "K", ""), "città");

    TMemIniFile nonScrivibile(dir.filePath("manca/c.ini"));
    EXPECT_FALSE(nonScrivibile.UpdateFile());
}

TEST(MemIni, KeepsEveryLineOfTheTextInItsOrder)
{
    struct Caso {
        const char* nome;
        QString testo;
        QString atteso;  // GetText
    };
    const std::vector<Caso> casi{
        {"empty", "", ""},
        {"lines before any section", "; nota\nchiave=valore\n\n[S]\nk=v\n", "; nota\nchiave=valore\n\n[S]\nk=v\n"},
        {"no final line break", "[S]\nk=v", "[S]\nk=v\n"},
        {"ends with a section", "[S]\nk=v\n[T]", "[S]\nk=v\n[T]\n"},
        {"blank lines kept, the last break not doubled", "[S]\n\nk=v\n\n\n", "[S]\n\nk=v\n\n\n"},
        {"CR LF", "[S]\r\nk=v\r\n[T]\r\n", "[S]\nk=v\n[T]\n"},
        {"keys trimmed, values as they are", "[ S ]\n  k  = a=b \n", "[S]\nk= a=b \n"},
        {"comments and lines without a key", "[S]\n;k=v\n#k=v\n=v\nsolo testo\n", "[S]\n;k=v\n#k=v\n=v\nsolo testo\n"},
        {"a key of blanks keeps only the value", "[S]\n  = v\nk=1\n  =\n", "[S]\n v\nk=1\n\n"},
    };
    for (const auto& c : casi) {
        TMemIniFile ini;
        ini.SetText(c.testo);
        EXPECT_EQ(ini.GetText(), c.atteso) << c.nome;
    }
}

TEST(MemIni, FindsSectionsAndKeysByNameWithoutRegardToCaseWhateverTheNamesForm)
{
    TMemIniFile ini;
    ini.SetText(QString::fromUtf8("[globale]\nFileDBF=t\n[Città]\nA=1\n[\u212A]\nB=2\n[\U00010400x]\nC=3\n[CITTÀ]\nD=4\n"));
    struct Caso {
        const char* nome;
        QAnyStringView sezione;
        int posizione;
    };
    const QString citta = QString::fromUtf8("CITTÀ");
    const QString deseret = QString::fromUtf8("\U00010428X");
    const std::vector<Caso> casi{
        {"lower case, Latin-1", QLatin1String("globale"), 0},
        {"upper case, Latin-1", QLatin1String("GLOBALE"), 0},
        {"UTF-8", "GloBale", 0},
        {"accented, UTF-16: the first of the name", citta, 1},
        {"accented, UTF-8", u8"città", 1},
        {"accented, Latin-1", QLatin1String("CITT\xC0"), 1},
        {"Kelvin sign folds to k", "k", 2},
        {"a pair of surrogates folds as one character", deseret, 3},
        {"missing", "manca", -1},
        {"empty", "", -1},
    };
    for (const auto& c : casi)
        EXPECT_EQ(ini.IndexOfSection(c.sezione), c.posizione) << c.nome;

    EXPECT_EQ(ini.ReadString("CITTÀ", "a", "-"), "1");
    EXPECT_EQ(ini.ReadString(citta, "d", "-"), "-");  // the second section of the name is never read
    ASSERT_TRUE(ini.FindValue(QLatin1String("GLOBALE"), "filedbf"));
    EXPECT_EQ(ini.FindValue(QLatin1String("GLOBALE"), "filedbf")->toString(), "t");
    EXPECT_FALSE(ini.FindValue("globale", "FileDB"));
    EXPECT_FALSE(ini.FindValue("manca", "FileDBF"));
    ASSERT_TRUE(ini.FindValueAt(3, QLatin1String("c")));
    EXPECT_EQ(ini.FindValueAt(3, QLatin1String("c"))->toString(), "3");
    EXPECT_FALSE(ini.FindValueAt(4, "c"));
    EXPECT_FALSE(ini.FindValueAt(5, "c"));
    EXPECT_FALSE(ini.FindValueAt(-1, "c"));

    // After a section goes, the next of its name answers.
    ini.EraseSection("città");
    EXPECT_EQ(ini.IndexOfSection(citta), -1);
    EXPECT_EQ(ini.IndexOfSection("globale"), 0);
    EXPECT_EQ(ini.IndexOfSection("\u212A"), 1);
}

TEST(MemIni, ReadsNumbersAsBefore)
{
    const std::pair<const char*, int> casi[] = {
        {"12", 12}, {" 12 ", 12}, {"-3", -3}, {"$1F", 31}, {"0x1f", 31}, {"0X10", 16}, {"", -1}, {"1a", -1}, {"$", -1}, {"1.5", -1},
    };
    for (const auto& [testo, atteso] : casi) {
        EXPECT_EQ(TMemIniFile::ValueToInteger(QString::fromLatin1(testo), -1), atteso) << testo;
        TMemIniFile ini;
        ini.SetText(QStringLiteral("[S]\nk=") + QString::fromLatin1(testo) + '\n');
        EXPECT_EQ(ini.ReadInteger("S", "K", -1), atteso) << testo;
    }
}

TEST(MemIni, TextsReadAloneStayApartWhenOneChanges)
{
    // Short keys and values of different texts may share their characters;
    // a change to one text never shows in another.
    const QString testo = QStringLiteral("[S]\nTipoCampo=N\nLenCampo=15\n");
    TMemIniFile a, b;
    a.SetText(testo);
    b.SetText(testo);
    const QString letto = a.ReadString("S", "TipoCampo", "");
    a.WriteString("S", "TipoCampo", "A");
    a.WriteInteger("S", "LenCampo", 16);
    EXPECT_EQ(a.ReadString("S", "TipoCampo", ""), "A");
    EXPECT_EQ(b.ReadString("S", "TipoCampo", ""), "N");
    EXPECT_EQ(b.ReadInteger("S", "LenCampo", 0), 15);
    EXPECT_EQ(letto, "N");
    TMemIniFile c;
    c.SetText(testo);
    EXPECT_EQ(c.GetText(), testo);
}

TEST(MemIni, ChangesToOneSectionLeaveTheOthersAsTheyWere)
{
    const QString testo = QStringLiteral("; prima\n[A]\na1=1\n\n[B]\nb1=1\nb2=2\n\n[C]\nc1=1\n[b]\nx=9\n[D]\n");
    struct Caso {
        const char* nome;
        std::function<void(TMemIniFile&)> cambia;
        QString atteso;
    };
    const std::vector<Caso> casi{
        {"a key added in the middle, before the blank lines", [](TMemIniFile& i) { i.WriteString("b", "b3", "3"); },
         "; prima\n[A]\na1=1\n\n[B]\nb1=1\nb2=2\nb3=3\n\n[C]\nc1=1\n[b]\nx=9\n[D]\n"},
        {"a key added to the first and to the last", [](TMemIniFile& i) { i.WriteString("A", "a2", "2"); i.WriteInteger("D", "d1", 4); },
         "; prima\n[A]\na1=1\na2=2\n\n[B]\nb1=1\nb2=2\n\n[C]\nc1=1\n[b]\nx=9\n[D]\nd1=4\n"},
        {"a new section at the end", [](TMemIniFile& i) { i.WriteBool("E", "e1", true); i.WriteString("C", "c2", "2"); },
         "; prima\n[A]\na1=1\n\n[B]\nb1=1\nb2=2\n\n[C]\nc1=1\nc2=2\n[b]\nx=9\n[D]\n[E]\ne1=1\n"},
        {"a key deleted", [](TMemIniFile& i) { i.DeleteKey("B", "B1"); i.WriteString("C", "c2", "2"); },
         "; prima\n[A]\na1=1\n\n[B]\nb2=2\n\n[C]\nc1=1\nc2=2\n[b]\nx=9\n[D]\n"},
        {"every section of a name erased", [](TMemIniFile& i) { i.EraseSection("B"); i.WriteString("C", "c2", "2"); },
         "; prima\n[A]\na1=1\n\n[C]\nc1=1\nc2=2\n[D]\n"},
    };
    for (const auto& c : casi) {
        TMemIniFile ini;
        ini.SetText(testo);
        c.cambia(ini);
        EXPECT_EQ(ini.GetText(), c.atteso) << c.nome;
        // what the text says is what the object answers
        TMemIniFile letto;
        letto.SetText(ini.GetText());
        for (const QString& s : ini.ReadSections())
            for (const QString& k : ini.ReadSection(s))
                EXPECT_EQ(ini.ReadString(s, k, "-"), letto.ReadString(s, k, "?")) << c.nome << " " << s.toStdString();
        EXPECT_EQ(ini.ReadString("C", "c1", "-"), "1") << c.nome;
    }
}
