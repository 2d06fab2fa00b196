#pragma once
// A custom print's choices kept in a file, to be made again another day: the
// layout, the taxpayers' codes and, per section, the fields. The file is
// JSON; what it names is read as data and checked against the sections and
// fields the program knows before anything uses it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct TDefinizioneStampa {
    struct TQuadro {
        int IdRes = 0;
        QStringList Campi;
        bool operator==(const TQuadro&) const = default;
    };
    bool Orizzontale = false;
    QStringList Dichiaranti;
    std::vector<TQuadro> Quadri;
    bool operator==(const TDefinizioneStampa&) const = default;
};

// What a definition file may hold at most: beyond it the file is refused.
inline constexpr qint64 kMaxFileDefinizioneStampa = qint64(4) << 20;
inline constexpr int kMaxDichiarantiDefinizione = 200'000;
inline constexpr int kMaxCampiDefinizione = 5'000;

QByteArray ScriviDefinizioneStampa(const TDefinizioneStampa& Definizione);
// The definition in a file's bytes, or nothing with the reason in Errore
// (the program's words): not a definition, a name that is not a plain
// column name, a section number out of 3..99, more than the limits above.
std::optional<TDefinizioneStampa> LeggiDefinizioneStampa(const QByteArray& Testo, QString* Errore);
