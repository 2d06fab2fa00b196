#pragma once
// How much of a credit archived for F24 payments has really been used: its
// uses in paid forms plus those made outside the archive. The archive's
// tables (credits, uses, forms) come from the definition index of the F24
// archive; without any of them nothing has been used.

#include <QString>
#include <QStringList>

// The archive's definition index and the resource ids of its three tables.
inline const char* const InfArchivioF24 = "F24-v12.INF";
inline constexpr int IdResCreditiF24 = 75;
inline constexpr int IdResUtilizziF24 = 82;
inline constexpr int IdResDelegheF24 = 85;

// The uses of the credit of tax code CodiceTributo and year Anno of the
// taxpayer. When they are above 0 the user is told how they are made up.
// 0 without the tables or when a statement cannot be run.
double GetUtilizziCreditoTributo(const QString& CodiceFiscale, const QString& CodiceTributo, int Anno);

// Deletes the taxpayer's usages of the form IdF24 and renumbers the rest (an
// empty id deletes nothing, the renumbering runs all the same).
void PulisciUtilizzoCrediti_ByIDF24(const QString& IdF24, const QString& CodiceFiscale);
// Deletes the taxpayer's usages that are not historical and whose form no
// longer exists (a usage with no form id belongs to none that went); the
// line saying so goes to Log when given.
void EliminaUtilizzoCrediti_SenzaF24(QStringList* Log, const QString& CodiceFiscale);
// The two for the current return's taxpayer, as the clean-up command runs them.
void EliminaUtilizzoCrediti_SenzaF24(QStringList* Log = nullptr);
