#pragma once
#include "grid/list_query.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;
class ProgressSink;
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

// ------------------------------------------------------------ the editor

// One product as the editor shows and writes it: the row of product_m and
// the figures of one office's product_d row.
struct ProductRecord {
    QString code;
    QString code2;            // management code
    QString barcode;
    QStringList moreBarcodes = QStringList(5, QString());   // bcode2 .. bcode6
    QString name;
    QString spec;             // norm
    QString classCode;
    QString unit;
    QString memo;
    QString supplier;         // ccode
    int taxMode = 1;
    double packQty = 0;
    int stockKind = 1;        // bmanage: 0 no stock kept, 1 stocked, 2 set product
    int material = -1;        // qcode
    QStringList pictures = QStringList(kPictureCount, QString());
    qint64 color = 16777215;
    double buyPrice = 0;
    double salePrice = 0;
    double properQty = 0;     // safeqnt
    double basePrice = 0;
    double buyPercent = 0;
    double salePercent = 0;
};

// The product with its figures at the office; none when the product or its
// row for that office is missing. Throws DbError.
std::optional<ProductRecord> LoadProduct(Database& db, const QString& code, int office);

struct ProductSave {
    bool adding = true;
    // Adding: the code is the next serial after the record's code, taken
    // as a prefix.
    bool autoCode = false;
    // An empty barcode becomes the next 6-digit barcode.
    bool autoBarcode = false;
    int office = 1;
    // Changing: the figures go to every office's row, or to `office`'s only.
    bool allOffices = true;
    // Changing: the name and specification as loaded; when the record's
    // differ, the past purchase and sale lines take the new ones.
    QString loadedName;
    QString loadedSpec;
};

enum class SaveOutcome {
    Saved,
    CodeTaken,     // adding with a code that exists
    NoCode,        // no code, or the serials have run out
    NotWritten,    // changing a product that is gone
    NoRight,       // the logged-in user lacks "Prod_Save"
};
struct ProductSaveResult {
    SaveOutcome outcome = SaveOutcome::NotWritten;
    QString code;
    QString barcode;
};

// Writes the product in one transaction: the product row, its row at every
// office and, for a new product, the opening stock rows of every office and
// warehouse; for a changed one, the price of unpriced opening rows and the
// name of past purchase and sale lines. New codes and barcodes are computed
// inside it, so two computers adding at once never take the same one. A
// set product stays a set product. Only a user holding the product right
// saves. On any failure nothing is written:
// DbError is thrown, or an outcome other than Saved returned.
ProductSaveResult SaveProduct(Database& db, const ProductRecord& record, const ProductSave& how,
                              ProgressSink* progress = nullptr);

// Whether another product than `exceptCode` has this value in the column
// (code, bcode, code2). Throws DbError.
bool OtherProductHas(Database& db, const QString& column, const QString& value, const QString& exceptCode = {});
// Whether another product than `exceptCode` has this name and specification.
bool SameNameAndSpecExists(Database& db, const QString& name, const QString& spec, const QString& exceptCode = {});
// The specifications of the products with this name, in order. Throws DbError.
QStringList SpecsOfName(Database& db, const QString& name);

// A side's price from the standard price and that side's percentage,
// rounded half up to a whole unit: 10000 and -10 give 9000.
double PriceFromStandard(double standardPrice, double percent);

} // namespace product_store
