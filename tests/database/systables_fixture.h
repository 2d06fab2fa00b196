#pragma once
// The fixture of the definition tests, once per engine: a fresh database with
// its lock manager, the program's folders in a temporary folder, and helpers
// to store definition files and to load the resource descriptions.

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

#include "database/resinfo.h"
#include "tests/database/dbfixture.h"
#include "tests/support/db/fontememoria.h"

namespace qrvtest {

// The shipped definition files held in memory, to which a test adds or
// changes files (a description it needs, an index naming it).
class FonteSpedita : public FonteMemoria {
public:
    FonteSpedita() { AggiungiSpediti(); }
    // Adds a description and names it in the product index under its id.
    void aggiungi(int IdRes, const QString& NomeFile, const QString& Testo);
};

class DefTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file of the import folder with its content and last-write time.
    QString metti(const QString& nome, const QByteArray& dati, const QDateTime& quando = QDateTime(QDate(2025, 1, 1), QTime(8, 0)));
    QString cartellaImporta() const;
    // Stores a definition file directly (its table by its extension).
    void memorizza(const QString& nome, const QString& testo, const QString& stamp = QStringLiteral("20250101080000"));
    // The shipped definition files mirrored and the descriptions loaded.
    void caricaDefinizioniSpedite();
    // The descriptions loaded from memory (the shipped ones and the test's).
    void caricaDaMemoria();
    FonteSpedita fonte_;
    // Records the events the product hears.
    std::vector<std::pair<int, int>>& eventi();
    int conta(int evento) const;

    QTemporaryDir cartella_;
};

} // namespace qrvtest
