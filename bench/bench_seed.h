#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class Database;

// What the benchmarks share: a database holding years of an office's
// slips, and the small helpers of their command lines.

inline constexpr int kProducts = 300;
inline constexpr int kSuppliers = 12;
inline QString productCode(int i) { return QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')); }
inline QString supplierAlias(int i) { return QStringLiteral("공급%1").arg(i); }

// One kitchen, the suppliers, kProducts products with their prices, stock
// and matches, and about 150 sales and 150 purchases a day for `years`
// years before December 2026, in one transaction.
void SeedSlips(Database& db, int years);

double Median(std::vector<double> v);
// The value after `name` on the command line, or `fallback`.
QString OptionValue(const QStringList& args, const QString& name, const QString& fallback = {});
