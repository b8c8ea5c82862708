#pragma once
#include <QList>
#include <QString>

class Database;

// The product code of a mapping that waits for its product.
inline constexpr const char* kNoProductCode = "000000";

// The remembered mappings from a customer's own product wording to the
// company's products: what the product-matching window lists and edits and
// what the order import matches against.
struct ProdMatchRow {
    QString extCode;      // the customer's product code
    QString extName;      // the customer's product name
    QString extSpec;      // the customer's specification
    QString extUnit;      // the customer's unit
    QString product;      // our product code
    QString productName;
    QString productSpec;
    QString productUnit;
    qint64 code = 0;      // the mapping's row id
};

// The grid columns a single edit may change (1 to 4 the external texts,
// 6 the product, which sets `pcode` from column 5).
enum class ProdMatchColumn { ExtCode = 1, ExtName = 2, ExtSpec = 3, ExtUnit = 4, Product = 6 };

class ProdMatchStore {
public:
    explicit ProdMatchStore(Database& db) : db_(db) {}
    // The customer's mappings with their products: those still without a
    // product ("000000", or a product since deleted) first, with empty
    // product columns, so that they are filled in; then by name and spec.
    // Throws DbError.
    QList<ProdMatchRow> list(const QString& customer);
    // Adds an unmatched mapping ("000000") for each (name, spec, unit) the
    // customer has no mapping of yet; the number added. Throws DbError.
    int addUnmatched(const QString& customer, const QList<ProdMatchRow>& external);
    // The new mapping's id; an empty product becomes "000000". Throws DbError.
    qint64 add(const QString& customer, const QString& product, const QString& extCode, const QString& extName,
               const QString& extSpec, const QString& extUnit);
    // Rows written (0 when the mapping is gone). Throws DbError.
    int update(qint64 code, ProdMatchColumn column, const QString& value);
    int remove(qint64 code);
private:
    Database& db_;
};
