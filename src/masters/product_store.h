#pragma once
#include "grid/list_query.h"

#include <QString>
#include <QStringList>
#include <vector>

class Database;
class RowSet;

// The products of the product list and its class browser.
namespace product_store {

enum class Order { Code = 0, Name = 1 };
enum class CodeKind { Basic = 0, Management = 1, Barcode = 2 };

// Product grid columns 1 to 29 (most stay hidden).
inline constexpr int kColCode = 3, kColCode2 = 4, kColBarcode = 5, kColName = 7, kColSpec = 8, kColUnit = 11,
                     kColColor = 15, kColTax = 16, kColBuyPrice = 17, kColSalePrice = 18, kColMemo = 19,
                     kColClassName = 21, kColPic1 = 22, kColSetKind = 28, kColPackQty = 29, kColumnCount = 29;
inline constexpr int kPictureCount = 6;
int CodeColumn(CodeKind kind);
const std::vector<ListColumn>& Columns();
const std::vector<ListSearchField>& SearchFields();

// `classCode` restricts to one small class unless `allProducts`; prices are
// those of `office`.
ListQuery Query(const QString& classCode, bool allProducts, int office, Order order, const QString& top,
                const QString& search);

// The item a picked product is handed back as: code, name, specification,
// barcode, sale price, unit and quantity, NUL-separated.
QString ItemText(const QString& code, const QString& name, const QString& spec, const QString& barcode,
                 const QString& salePrice, const QString& unit, const QString& quantity = {});

// The class lists: large classes (level 0), middle classes of a large class
// path (level 1), small classes of a path prefix (level 2, the class grid).
struct ProductClass {
    QString code;
    QString name;
    QString path;
};
std::vector<ProductClass> LargeClasses(Database& db, bool byName);
std::vector<ProductClass> MiddleClasses(Database& db, const QString& largePath, bool byName);
std::vector<ProductClass> SmallClasses(Database& db, const QString& pathPrefix, bool byName);
// "path name": how a class stands in the class lists; its path is the text's
// first characters.
QString ClassEntryText(const ProductClass& c);

} // namespace product_store
