#pragma once
// What the reading of the hand-built sections and the writing of their
// elements share: the sections' resources and their letters.

#include <QRegularExpression>
#include <QString>

namespace ripresamanuali {

constexpr int RM_RO = 4;
constexpr int RM_RS = 7;
constexpr int RM_RS2 = 8;
constexpr int RM_RV = 22;
constexpr int RM_RZ = 26;
constexpr int RM_DI = 84;
constexpr int RM_AC = 95;
constexpr int RM_AC_FORNITORI = 96;
constexpr int SEZIONI_MANUALI[] = {RM_RO, RM_DI, RM_AC, RM_AC_FORNITORI, RM_RS, RM_RS2, RM_RV, RM_RZ};

inline const char* siglaManuale(int IdRes)
{
    switch (IdRes) {
    case RM_RO: return "RO";
    case RM_DI: return "DI";
    case RM_AC: case RM_AC_FORNITORI: return "AC";
    case RM_RS: case RM_RS2: return "RS";
    case RM_RV: return "RV";
    default: return "RZ";
    }
}

inline bool schemaManuale(const QString& Testo, const char* Schema)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(Schema))).match(Testo).hasMatch();
}

} // namespace ripresamanuali
