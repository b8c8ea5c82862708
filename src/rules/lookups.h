#pragma once
#include <QString>

class Database;
class RowSet;

// Codes turned into names, a product's prices at an office, the tax rule,
// and products found by barcode. As with the postings, the overloads that
// take a Database& throw DbError and keep their statements prepared (the
// import looks these up once per sheet row); the others work on the main
// connection for the logged-in user.

// A number as its shortest plain decimal text: 2.5, -3, 0.29 (never an
// exponent, never more than 15 significant digits).
QString PlainNumber(double value);

// Names; "" when nothing is found. Database errors reach the caller.
QString GetName_User(const QString& code);
QString GetName_Car(int code);
QString GetName_Const(int code);
QString GetName_Cust(const QString& code);
// The name, or name(specification) with the flag. Errors show the standard
// error box and give "".
QString GetName_Prod(const QString& code, bool withSpec = false);
QString GetName_Prod(Database& db, const QString& code, bool withSpec);

// Drops every "(주)", "(유)" and "㈜".
QString StripCompanyMark(const QString& text);
// A scanner's leading "&" or "+" removed.
QString ConvBarCode(const QString& text);

struct ProdPrices {
    bool found = false;
    double buy = 0;
    double sale = 0;
    double base = 0;
};
ProdPrices GetProdPrices(Database& db, const QString& product, int office);
// Mode 1: the sale price; any other mode the purchase price, and mode 2
// also gives the sale and base price. 0 when the product has no row at the
// logged-in user's office.
double GetProdPrice(const QString& product, int mode, double* salePrice = nullptr, double* basePrice = nullptr);

// Tax type: 0 none, 1 included in the price, 2 added to it.
inline constexpr int kTaxNone = 0;
inline constexpr int kTaxIncluded = 1;
inline constexpr int kTaxAdded = 2;
// A product whose own tax mode is 0 gives 0; otherwise (and for "000000")
// the customer's type decides.
int GetVATType(Database& db, const QString& customer, const QString& product);
// Errors show the standard error box and give 0.
int GetVATType(const QString& customer, const QString& product);

struct AmountVAT {
    double amount = 0;
    double tax = 0;
    double total() const;
};
// Quantity times price rounded to `amountDecimals`, split into amount and
// tax by the tax type; the tax of type 2 is cut to whole units by
// `vatRounding` (0 toward zero, 1 half away from zero, 2 up from a tenth).
// An unknown type computes no tax.
AmountVAT SplitAmountVAT(int taxType, double quantity, double price, int amountDecimals, int vatRounding);
// The same with the options "금액소수점수" and "부가세소수처리" in force.
AmountVAT SplitAmountVAT(int taxType, double quantity, double price);
void CalcAmountVAT(const QString& customer, const QString& product, double quantity, double price, double& amount,
                   double& tax);

// The product whose main barcode this is, at the logged-in user's office,
// with `rs` left open on it for the caller to read its other columns.
// Several products with one barcode: the clerk picks one by its number. A
// set product with `expandSets` gives its first component instead, and
// `components` the component records: fields code, name, specification,
// barcode, sale price, unit and quantity in the set joined by NUL, records
// joined by "|", NUL, NUL, "|". "" when nothing is found or chosen.
QString GetProdByBarCode(RowSet& rs, const QString& barcode, bool expandSets, QString* components = nullptr);
extern const QString kComponentSeparator;   // "|" NUL NUL "|"
