/*
 * Small lookups that slips and lists share: names by code, product prices for the login office,
 * the tax kind of a customer and product, the split of an amount into supply value and VAT, and
 * the barcode search. One-row prepared reads go through firstRow. Overloads that take a Database
 * let a caller use its own connection and leave DbError to it. The plain overloads use MainDb and
 * show the error box themselves. GetProdByBarCode may ask the clerk to choose among products and
 * may replace a set by its components, leaving the caller's RowSet on the result.
 */
#include "rules/lookups.h"

#include "core/prompter.h"
#include "core/rounding.h"
#include "core/text.h"
#include "db/database.h"
#include "db/options.h"
#include "rules/login_user.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

// Joins the component records that GetProdByBarCode builds; inside a record the fields are
// separated by single NULs.
const QString kComponentSeparator = QStringLiteral("|") + QChar(0) + QChar(0) + QStringLiteral("|");

namespace {
// For this code GetVATType skips the product's tax mode and lets the customer alone decide.
const QString kNoProduct = QStringLiteral("000000");

// The value goes into the SQL text itself, escaped by SqlText and wrapped in single quotes.
QString quoted(const QString& text)
{
    return QLatin1Char('\'') + SqlText(text) + QLatin1Char('\'');
}

// Runs a prepared one-row query; the first row's values, or an empty list.
QVariantList firstRow(Database& db, const QString& sql, const QVariantList& values)
{
    Statement& q = db.prepared(sql);
    db.run(q, values);
    QVariantList row;
    // Only the first row is read; the statement is finished whether or not a row came.
    if (q.next()) {
        const int n = q.columnCount();
        for (int i = 0; i < n; ++i) row << q.value(i);
    }
    q.finish();
    return row;
}
} // namespace

QString PlainNumber(double value)
{
    // NaN and infinities print as "0".
    if (!std::isfinite(value)) return QStringLiteral("0");
    const double v = Normalize15(value);
    // Also catches -0, which would otherwise print as "-0".
    if (v == 0) return QStringLiteral("0");
    QString s = QString::number(v, 'g', 15);
    // Plain 'g' output is kept unless it chose an exponent, e.g. 1e-07 or 1e+20.
    if (!s.contains(QLatin1Char('e'))) return s;
    const int magnitude = int(std::floor(std::log10(std::fabs(v))));
    // The decimals keep 15 significant digits: 1e-7 has magnitude -7, so 21 decimals, and the
    // trailing zeros are cut to "0.0000001". For 1e20 the bound gives 0 decimals and
    // "100000000000000000000".
    s = QString::number(v, 'f', qBound(0, 14 - magnitude, 330));
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

// ------------------------------------------------------------------ names

QString GetName_User(const QString& code)
{
    return ExecScalar(QStringLiteral("SELECT name FROM local_user WHERE code = ") + quoted(code));
}

QString GetName_Car(int code)
{
    return ExecScalar(QStringLiteral("SELECT carno FROM delcar WHERE code = ") + QString::number(code));
}

QString GetName_Const(int code)
{
    return ExecScalar(QStringLiteral("SELECT constname FROM constrt WHERE code = ") + QString::number(code));
}

QString GetName_Cust(const QString& code)
{
    return ExecScalar(QStringLiteral("SELECT compname FROM customer WHERE code = ") + quoted(code));
}

QString GetName_Prod(Database& db, const QString& code, bool withSpec)
{
    // An empty name means no such product; with withSpec the name and its norm go through
    // WithParen.
    const QVariantList row = firstRow(db, QStringLiteral("SELECT name, norm FROM product_m WHERE code = ?"), {code});
    if (row.isEmpty()) return {};
    const QString name = NullToEmpty(row[0]);
    return withSpec ? WithParen(name, NullToEmpty(row[1])) : name;
}

QString GetName_Prod(const QString& code, bool withSpec)
{
    try {
        // Here an empty result means either a missing product or a failed read after its error
        // box.
        return GetName_Prod(MainDb(), code, withSpec);
    } catch (const DbError& e) {
        ShowErrorBox(e.number, e.description, QStringLiteral("GetName_Prod"), QStringLiteral("modMain_SQL"));
        return {};
    }
}

// ------------------------------------------------------------------- text

QString StripCompanyMark(const QString& text)
{
    QString s = text;
    // Removes every occurrence of these marks, wherever it stands in the name.
    s.remove(QStringLiteral("(주)")).remove(QStringLiteral("(유)")).remove(QStringLiteral("㈜"));
    return s;
}

QString ConvBarCode(const QString& text)
{
    if (text.isEmpty()) return {};
    // Only one leading '&' or '+' is dropped: "&123" gives "123", "&&1" gives "&1".
    if (text.startsWith(QLatin1Char('&')) || text.startsWith(QLatin1Char('+'))) return text.mid(1);
    return text;
}

// ----------------------------------------------------------- prices, tax

ProdPrices GetProdPrices(Database& db, const QString& product, int office)
{
    const QVariantList row = firstRow(
        db, QStringLiteral("SELECT buyprice, saleprice, baseprice FROM product_d WHERE pcode = ? AND ocode = ?"),
        {product, office});
    ProdPrices p;
    // A product without a row for this office keeps found false and all prices 0.
    if (row.isEmpty()) return p;
    p.found = true;
    p.buy = row[0].toDouble();
    p.sale = row[1].toDouble();
    p.base = row[2].toDouble();
    return p;
}

double GetProdPrice(const QString& product, int mode, double* salePrice, double* basePrice)
{
    const ProdPrices p = GetProdPrices(MainDb(), product, LoginUser().officeCode);
    // Mode 2 also fills the sale and base prices yet still returns the buy price; only mode 1
    // returns the sale price.
    if (mode == 2) {
        if (salePrice) *salePrice = p.sale;
        if (basePrice) *basePrice = p.base;
    }
    return mode == 1 ? p.sale : p.buy;
}

int GetVATType(Database& db, const QString& customer, const QString& product)
{
    if (product != kNoProduct) {
        const QVariantList row = firstRow(db, QStringLiteral("SELECT taxmode FROM product_m WHERE code = ?"), {product});
        // A missing product or one with tax mode 0 is tax-free whatever the customer's mode.
        if (row.isEmpty() || LenientInt(NullToEmpty(row[0])) == 0) return kTaxNone;
    }
    const QVariantList row = firstRow(db, QStringLiteral("SELECT taxmode FROM customer WHERE code = ?"), {customer});
    // A missing customer counts as tax-free.
    return row.isEmpty() ? kTaxNone : LenientInt(NullToEmpty(row[0]));
}

int GetVATType(const QString& customer, const QString& product)
{
    try {
        return GetVATType(MainDb(), customer, product);
    } catch (const DbError& e) {
        ShowErrorBox(e.number, e.description, QStringLiteral("GetVATType"), QStringLiteral("modMain"));
        return kTaxNone;
    }
}

double AmountVAT::total() const
{
    return Normalize15(amount + tax);
}

// Every intermediate product or quotient is brought back to 15 significant
// digits, so binary noise (1001 * 0.1 = 100.10000000000001) never decides
// which way a value is cut.
AmountVAT SplitAmountVAT(int taxType, double quantity, double price, int amountDecimals, int vatRounding)
{
    // The line amount is rounded to the option's decimals first; any tax type other than included
    // or added keeps it whole with a zero tax.
    const double a = RoundHalfUp(quantity * price, amountDecimals);
    AmountVAT r;
    r.amount = a;
    if (taxType == kTaxIncluded) {
        // Included: 3 × 1000 = 3000 becomes 3000 / 1.1 = 2727.27…, rounded to 2727, and the tax is
        // the remaining 273, so the two always add back to the rounded amount.
        r.amount = RoundHalfUp(a / 1.1, 0);
        r.tax = Normalize15(a - r.amount);
    } else if (taxType == kTaxAdded) {
        const double tax = Normalize15(a * 0.1);
        // Added: for an amount of 1005 the tax 100.5 becomes 101 with rounding 1 or 2, and 100
        // with any other value.
        switch (vatRounding) {
        case 1: r.tax = RoundHalfUp(tax, 0); break;
        case 2: r.tax = RoundUpAt(tax, 0); break;
        default: r.tax = CutToward0(tax, 0); break;
        }
    }
    // -0 would print as "-0" in a statement or a grid.
    if (r.tax == 0) r.tax = 0;
    if (r.amount == 0) r.amount = 0;
    return r;
}

AmountVAT SplitAmountVAT(int taxType, double quantity, double price)
{
    return SplitAmountVAT(taxType, quantity, price, Opt().amountDecimals, Opt().vatRounding);
}

void CalcAmountVAT(const QString& customer, const QString& product, double quantity, double price, double& amount,
                   double& tax)
{
    const AmountVAT r = SplitAmountVAT(GetVATType(customer, product), quantity, price);
    amount = r.amount;
    tax = r.tax;
}

// ----------------------------------------------------------------- barcode

QString GetProdByBarCode(RowSet& rs, const QString& barcode, bool expandSets, QString* components)
{
    // Cleared first so that no early return leaves an earlier set's components behind.
    if (components) components->clear();
    const QString code = ConvBarCode(barcode);
    if (code.isEmpty()) return {};
    const QString office = QString::number(LoginUser().officeCode);
    const QString place = QStringLiteral("GetProdByBarCode");
    const QString module = QStringLiteral("modMain_SQL");
    try {
        // Only unhidden products that have a price row for the login office are found.
        rs = MainDb().select(QStringLiteral("SELECT m.code, m.name, m.norm, m.unit, m.packqnt, m.bmanage, d.saleprice"
                                            " FROM product_m AS m, product_d AS d"
                                            " WHERE m.code = d.pcode"
                                            " AND m.bcode = ")
                             + quoted(code) + QStringLiteral(" AND d.ocode = ") + office
                             + QStringLiteral(" AND m.hidden = 0 ORDER BY m.code"));
    } catch (const DbError& e) {
        ShowErrorBox(e.number, e.description, place, module);
        return {};
    }
    if (rs.count() == 0) return {};

    if (rs.count() >= 2) {
        QString prompt = QStringLiteral("동일한 바코드번호(") + code + QStringLiteral(")가 발견되었습니다.\n")
                         + QStringLiteral("선택할 상품 번호를 입력하세요.\n\n");
        for (int i = 0; i < rs.count(); ++i)
            prompt += QLatin1Char('\n') + QString::number(i + 1) + QStringLiteral(". (") + rs.at(i, 0).toString()
                      + QStringLiteral(") ") + WithParen(NullToEmpty(rs.at(i, 1)), NullToEmpty(rs.at(i, 2)));
        bool ok = false;
        const QString answer = CurrentPrompter().inputText(kProgramTitle, prompt, QStringLiteral("1"), &ok);
        // A cancelled box, "0" or text that is not a number chooses nothing.
        const int n = ok ? LenientInt(answer) : 0;
        if (n == 0) return {};
        // A number beyond the list shows error 3021 and chooses nothing.
        if (!rs.moveTo(n)) {
            ShowErrorBox(3021, QStringLiteral("선택한 번호(%1)의 상품이 없습니다.").arg(answer.trimmed()), place, module);
            return {};
        }
    }

    const QString chosen = rs.text(QStringLiteral("code"));
    // Without expansion, or for a product whose bmanage is not 2, the RowSet stays on the chosen
    // row with the first query's columns.
    if (!expandSets || rs.integer(QStringLiteral("bmanage")) != 2) return chosen;

    rs.close();
    try {
        // The RowSet is replaced by the set's components in their seq order; a component without a
        // price row for this office is left out by the join.
        rs = MainDb().select(QStringLiteral("SELECT m.code, m.name, m.norm, m.unit, m.packqnt, m.bcode, d.saleprice, s.qnt"
                                            " FROM prodset AS s, product_m AS m, product_d AS d"
                                            " WHERE s.pscode = m.code AND m.code = d.pcode"
                                            " AND d.ocode = ")
                             + office + QStringLiteral(" AND s.pcode = ") + quoted(chosen)
                             + QStringLiteral(" ORDER BY s.seq"));
    } catch (const DbError& e) {
        ShowErrorBox(e.number, e.description, place, module);
        return {};
    }
    // A set with no components shows a box and yields an empty code, like a barcode that matched
    // nothing.
    if (rs.count() == 0) {
        InfoMsg(QStringLiteral("해당세트에 등록된 구성품이 하나도 없습니다."));
        return {};
    }
    if (components) {
        QStringList records;
        for (rs.rewind(); !rs.eof(); rs.next()) {
            // Numbers go through PlainNumber so that no exponent reaches the record text.
            const QStringList fields = {rs.text(QStringLiteral("code")),  rs.text(QStringLiteral("name")),
                                        rs.text(QStringLiteral("norm")),  rs.text(QStringLiteral("bcode")),
                                        PlainNumber(rs.number(QStringLiteral("saleprice"))),
                                        rs.text(QStringLiteral("unit")),  PlainNumber(rs.number(QStringLiteral("qnt")))};
            records << fields.join(QChar(0));
        }
        *components = records.join(kComponentSeparator);
    }
    // The result is the first component's code, not the set's, and the RowSet is left on that
    // first row for the caller.
    rs.rewind();
    return rs.text(QStringLiteral("code"));
}
