#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class Database;
struct ProdPrices;

// The numbered price levels of a product, per office and side. A level
// holds a value and a method, and its price follows from the product's
// basis price when it is used.
namespace price_level_store {

inline constexpr int kBuySide = 0, kSaleSide = 1;
inline constexpr int kDirect = 0, kPlus = 1, kPercent = 2;
// The methods as the grid shows them, by index.
const QStringList& MethodNames();
// The basis choices of the option "다중단가계산기준", by index.
const QStringList& BasisNames();

struct PriceLevel {
    qint64 key = 0;     // multy_price.code
    int number = 0;     // pseq, from 1
    double value = 0;
    int method = kDirect;
    QString memo;
};

// Which levels: one product, office and side.
struct LevelSeries {
    QString product;
    int office = 1;
    int side = kSaleSide;
};

// In level order. Throws DbError.
std::vector<PriceLevel> LoadLevels(Database& db, const LevelSeries& series);

// Adds the next level of the series with the given value, method and memo
// (number and key are filled in). The number is one above the highest
// that stands, read inside the insert's own transaction, so two computers
// adding at once get two numbers and the levels never have a gap or a
// double. Throws DbError, after which nothing was written.
PriceLevel AddLevel(Database& db, const LevelSeries& series, const PriceLevel& level);

enum class LevelField { Value, Method, Memo };
// Rows changed (0 when the level is gone). Throws DbError.
int UpdateLevel(Database& db, qint64 key, LevelField field, const PriceLevel& level);

enum class DeleteOutcome { Deleted, NotLast, Gone };
// Deletes the level only while it is still the highest of its series, so
// that no gap opens when another computer added one meanwhile. Throws DbError.
DeleteOutcome DeleteLastLevel(Database& db, qint64 key);

// The basis price for the option's index: 0 purchase, 1 sale, 2 standard.
double BasisPrice(const ProdPrices& prices, int basis);
// The price a level gives: the value itself, basis plus value, or the
// value's percentage of the basis rounded half up to the unit price decimals.
double LevelPrice(int method, double value, double basis, int priceDecimals);

// What the customer is charged now for each product it has a match for, at
// the office: the price of the customer's level when it has one and the
// product a sale level of that number, else the ordinary sale price.
// Keyed by the product code in upper case; a product without a row at the
// office is missing. Throws DbError.
QHash<QString, double> ChargedSalePrices(Database& db, const QString& customer, int office);

} // namespace price_level_store
