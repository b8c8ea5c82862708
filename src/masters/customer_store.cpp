/*
 * Builds the customer list's query, columns and search fields, and loads and saves single customer
 * rows for the editor. The list side is static data plus Query, which turns a Filter and an Order
 * into SQL fragments of a ListQuery. The editor side maps a CustomerRecord onto the customer
 * table: LoadCustomer reads a row, and SaveCustomer checks the user's right, opens a transaction,
 * then either inserts a new row with its cust_base rows or updates the row and moves the cust_base
 * balances by the change of the opening balances. Insert and update pair sharedValues with
 * kSharedColumns by position.
 */
#include "masters/customer_store.h"

#include "core/rounding.h"
#include "db/codes.h"
#include "db/database.h"
#include "rules/authority.h"
#include "rules/login_user.h"
#include "rules/postings.h"

#include <QDate>
#include <cmath>

namespace customer_store {

Filter ParseFilter(const QString& text, Filter current)
{
    // Parts are split on NUL characters. "2" alone sets only kind to 2 and leaves makeType and
    // office as in `current`; "1" NUL "" NUL "5" gives kind 1, makeType 0 (the empty part is
    // present) and office 5.
    const QStringList parts = text.split(QChar(0));
    auto number = [&](int i, int& member) {
        if (i < parts.size()) member = parts[i].trimmed().toInt();
    };
    number(0, current.kind);
    number(1, current.makeType);
    number(2, current.office);
    return current;
}

const std::vector<ListColumn>& Columns()
{
    // The address has no single field, so its lambda joins addr1 and addr2 with a space; the
    // others each read one field by the name Query gives it, including the aliases rname and
    // gname.
    static const std::vector<ListColumn> columns = {
        FieldColumn(QStringLiteral("GCODE"), QStringLiteral("gcode"), false),
        FieldColumn(QStringLiteral("그룹"), QStringLiteral("gname"), true, 10),
        FieldColumn(QStringLiteral("코드"), QStringLiteral("code"), true, 8),
        FieldColumn(QStringLiteral("상호명"), QStringLiteral("compname"), false, 18),
        FieldColumn(QStringLiteral("약칭"), QStringLiteral("compalias"), true, 18),
        FieldColumn(QStringLiteral("성명"), QStringLiteral("ceoname"), true, 8),
        FieldColumn(QStringLiteral("담당자"), QStringLiteral("rname"), true, 8),
        FieldColumn(QStringLiteral("전화번호"), QStringLiteral("telno1"), true, 13),
        {QStringLiteral("주소"), true,
         [](const RowSet& rs) { return rs.text(QStringLiteral("addr1")) + QLatin1Char(' ') + rs.text(QStringLiteral("addr2")); },
         34},
        FieldColumn(QStringLiteral("메모"), QStringLiteral("bigo"), true, 16),
    };
    return columns;
}

const std::vector<ListSearchField>& SearchFields()
{
    // The table prefixes c. and g. match the aliases in Query's table list; the telephone entry
    // names telno1 to telno4 and hpno, so one search covers all five.
    static const std::vector<ListSearchField> fields = {
        {QStringLiteral("코드"), QStringLiteral("c.code"), QStringLiteral("s*"), true},
        {QStringLiteral("상호"), QStringLiteral("c.compname"), QStringLiteral("*s*"), true},
        {QStringLiteral("약칭"), QStringLiteral("c.compalias"), QStringLiteral("s*"), true},
        {QStringLiteral("성명"), QStringLiteral("c.ceoname"), QStringLiteral("*s*"), false},
        {QStringLiteral("전화번호"), QStringLiteral("c.telno1,c.telno2,c.telno3,c.telno4,c.hpno"), QStringLiteral("*s"), false},
        {QStringLiteral("번지"), QStringLiteral("c.addr2"), QStringLiteral("*s*"), false},
        {QStringLiteral("메모/계좌"), QStringLiteral("c.bigo"), QStringLiteral("*s*"), false},
        {QStringLiteral("그룹명"), QStringLiteral("g.name"), QStringLiteral("*s*"), false},
    };
    return fields;
}

ListQuery Query(const Filter& filter, Order order, const QString& top, const QString& search)
{
    ListQuery q;
    q.top = top;
    q.columns = QStringLiteral("c.code, c.compname, c.compalias, c.ceoname, c.telno1, c.addr1, c.addr2, c.bigo, "
                               "u.name AS rname, c.gcode, g.name AS gname");
    // The left joins keep customers that have no user in charge or no group; their rname and gname
    // come back null.
    q.tables = QStringLiteral("(customer AS c LEFT JOIN local_user AS u ON c.charge = u.code) "
                              "LEFT JOIN custgroup AS g ON c.gcode = g.code");
    q.hidden = QStringLiteral("c.hidden = 0");
    if (filter.office != 0) q.filters << QStringLiteral(" AND c.ocode = ") + QString::number(filter.office);
    // Kind 2 takes parts 0, 1 and 2; a kind above 2 takes exactly that part; any other kind takes
    // that part plus part 2, so a "both" customer shows in each list. For example kind 1 adds "
    // AND (c.part = 2 OR c.part = 1)".
    if (filter.kind == 2) q.filters << QStringLiteral(" AND c.part <= 2");
    else if (filter.kind > 2) q.filters << QStringLiteral(" AND c.part = ") + QString::number(filter.kind);
    else q.filters << QStringLiteral(" AND (c.part = 2 OR c.part = ") + QString::number(filter.kind) + QLatin1Char(')');
    // The default -1 and 0 both add no condition.
    if (filter.makeType > 0) q.filters << QStringLiteral(" AND c.maketype = ") + QString::number(filter.makeType);
    q.search = search;
    // Rows are always grouped by group name and then group code; Name order then adds alias,
    // company name and code, Code order only the code.
    q.orderBy = QStringLiteral("g.name, c.gcode")
                + (order == Order::Name ? QStringLiteral(", c.compalias, c.compname, c.code") : QStringLiteral(", c.code"));
    return q;
}

} // namespace customer_store

// ------------------------------------------------------------ the editor

namespace customer_store {

namespace {
// The stored form of an empty date; storedDate and shownDate convert between it and "" so the
// editor never shows it.
const QString kEmptyDate = QStringLiteral("0000-00-00");

QString storedDate(const QString& date)
{
    // A whitespace-only date counts as empty; any other date is stored as given, untrimmed.
    return date.trimmed().isEmpty() ? kEmptyDate : date;
}

QString shownDate(const QString& stored)
{
    return stored == kEmptyDate ? QString() : stored;
}

// new - old on the decimal amounts the clerk typed, not on their binary
// approximations: 1500.1 - 1000.1 is exactly 500. Amounts keep at most
// eight decimals.
double exactDifference(double newValue, double oldValue)
{
    // Example: 1500.1 and 1000.1 become 150010000000 and 100010000000 after scaling and rounding,
    // their difference 50000000000 divides back to exactly 500.
    constexpr double scale = 1e8;
    const qint64 a = std::llround(Normalize15(newValue) * scale);
    const qint64 b = std::llround(Normalize15(oldValue) * scale);
    return double(a - b) / scale;
}

// The values shared by the insert and the update, in the column order of both.
QVariantList sharedValues(const CustomerRecord& r)
{
    // Thirty values in the order of kSharedColumns; the -1 that LoadCustomer gives a null price
    // level is written as 0, while a group of -1 is written as it is.
    return {r.office,
            BoundText(r.companyName),
            BoundText(r.alias),
            BoundText(r.ceoName),
            BoundText(r.registrationNo),
            BoundText(r.telephone),
            BoundText(r.fax),
            BoundText(r.mobile),
            BoundText(r.charge),
            r.taxMode,
            BoundText(r.zipCode),
            BoundText(r.address1),
            BoundText(r.address2),
            BoundText(r.businessType),
            BoundText(r.businessItem),
            storedDate(r.openDate),
            storedDate(r.closeDate),
            r.part,
            r.priceLevel < 0 ? 0 : r.priceLevel,
            r.saleDc,
            r.saleStop,
            r.creditLimit,
            BoundText(r.orderLoginId),
            BoundText(r.orderPassword),
            BoundText(r.memo),
            r.group,
            BoundText(r.note),
            r.endSaleRate,
            r.whatCode,
            r.makeType};
}

// updateCustomer splits this on ", " to build its assignments, so the separator must stay exactly
// ", ".
const QString kSharedColumns = QStringLiteral(
    "ocode, compname, compalias, ceoname, compsn, telno1, fax, hpno, charge, taxmode, zipcode, addr1, addr2, "
    "status, item, opendate, closedate, part, multypriceno, sale_dc, salestop, limitbaln, loginid, loginpwd, "
    "bigo, gcode, `note`, endsalerate, whatcode, maketype");

void insertCustomer(Database& db, const CustomerRecord& r)
{
    // The code, the thirty shared values, regdate, then the opening balances twice: once as the
    // opening columns and once as the starting current balances, so a new customer's current
    // balance equals its opening balance.
    QVariantList values{BoundText(r.code)};
    values << sharedValues(r) << BoundText(r.regDate) << r.baseBuy << r.baseSale << r.baseBuy << r.baseSale;
    QString marks;
    // One mark per value, 36 in all, so a value added above needs no change here.
    for (int i = 0; i < values.size(); ++i) marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    db.execPrepared(QStringLiteral("INSERT INTO customer (code, ") + kSharedColumns
                        + QStringLiteral(", regdate, cust_base_buy, cust_base_sale, curn_baln_buy, curn_baln_sale)"
                                         " VALUES (")
                        + marks + QLatin1Char(')'),
                    values);
}

int updateCustomer(Database& db, const CustomerRecord& r)
{
    QString assignments;
    for (const QString& column : kSharedColumns.split(QStringLiteral(", ")))
        assignments += column + QStringLiteral(" = ?, ");
    // The current balances move by the change of the opening balances in
    // the statement itself, against the stored opening values.
    assignments += QStringLiteral("curn_baln_buy = curn_baln_buy - cust_base_buy + ?, "
                                  "curn_baln_sale = curn_baln_sale - cust_base_sale + ?, "
                                  "cust_base_buy = ?, cust_base_sale = ?");
    // The thirty shared values, then the new opening balances for the two current-balance
    // expressions, again for the opening columns, then the code for WHERE. Example: current 800,
    // stored opening 500, new opening 600 gives 800 - 500 + 600 = 900. The current-balance
    // assignments come before the opening ones, so they read the stored opening value even where
    // assignments apply left to right.
    QVariantList values = sharedValues(r);
    values << r.baseBuy << r.baseSale << r.baseBuy << r.baseSale << BoundText(r.code);
    return db.execPrepared(QStringLiteral("UPDATE customer SET ") + assignments + QStringLiteral(" WHERE code = ?"),
                           values);
}
} // namespace

std::optional<CustomerRecord> LoadCustomer(Database& db, const QString& code)
{
    const RowSet rs = db.select(QStringLiteral("SELECT * FROM customer WHERE code = '") + SqlText(code)
                                + QLatin1Char('\''));
    if (rs.count() == 0) return std::nullopt;
    auto text = [&](const char* c) { return rs.text(QLatin1String(c)); };
    auto number = [&](const char* c) { return rs.number(QLatin1String(c)); };
    auto integer = [&](const char* c) { return rs.integer(QLatin1String(c)); };
    CustomerRecord r;
    r.code = text("code");
    r.office = integer("ocode");
    r.part = integer("part");
    r.makeType = integer("maketype");
    r.companyName = text("compname");
    r.alias = text("compalias");
    r.ceoName = text("ceoname");
    r.registrationNo = text("compsn");
    r.telephone = text("telno1");
    r.fax = text("fax");
    r.mobile = text("hpno");
    r.charge = text("charge");
    r.taxMode = integer("taxmode");
    r.zipCode = text("zipcode");
    r.address1 = text("addr1");
    r.address2 = text("addr2");
    r.businessType = text("status");
    r.businessItem = text("item");
    r.regDate = text("regdate");
    // A stored "0000-00-00" reaches the editor as "".
    r.openDate = shownDate(text("opendate"));
    r.closeDate = shownDate(text("closedate"));
    r.baseBuy = number("cust_base_buy");
    r.baseSale = number("cust_base_sale");
    const QVariant level = rs.value(QStringLiteral("multypriceno"));
    // A null multypriceno loads as -1, and a null gcode below likewise.
    r.priceLevel = level.isNull() ? -1 : level.toInt();
    r.saleDc = number("sale_dc");
    r.endSaleRate = number("endsalerate");
    r.saleStop = integer("salestop");
    r.creditLimit = number("limitbaln");
    r.orderLoginId = text("loginid");
    r.orderPassword = text("loginpwd");
    r.memo = text("bigo");
    const QVariant group = rs.value(QStringLiteral("gcode"));
    r.group = group.isNull() ? -1 : group.toInt();
    r.note = text("note");
    r.whatCode = integer("whatcode");
    return r;
}

QString AliasOf(const QString& companyName)
{
    QString alias = companyName;
    // Each mark is removed wherever it appears, so "(주) Alpha" becomes "Alpha".
    for (const QString& mark : {QStringLiteral("(주)"), QStringLiteral("(유)"), QStringLiteral("㈜")})
        alias.remove(mark);
    return alias.trimmed();
}

QString AliasForSave(const QString& alias, const QString& companyName)
{
    // A typed alias is returned untrimmed; a blank one falls back to AliasOf, and to the full name
    // when that is empty, so a name of just "㈜" keeps "㈜".
    if (!alias.trimmed().isEmpty()) return alias;
    const QString derived = AliasOf(companyName);
    return derived.isEmpty() ? companyName : derived;
}

bool AliasFollowsName(const QString& alias, const QString& previousName)
{
    // Compares with what a save would have derived from the previous name: with previous name
    // "(주)Alpha", the alias "Alpha" follows the name and "Alpha Ltd" does not.
    return alias.trimmed().isEmpty() || alias == AliasForSave(QString(), previousName);
}

SaveOutcome SaveCustomer(Database& db, CustomerRecord& record, const CustomerSave& how)
{
    // The right is checked before the transaction opens, so a refusal writes nothing.
    if (!UserHoldsRight(db, kCustSave, LoginUser().userCode)) return SaveOutcome::NoRight;
    Transaction tx(db);
    if (how.adding) {
        if (how.autoCode) {
            // One series for every prefix: "0000" and "" can both lead to
            // "000006", so a lock per prefix would not keep them apart.
            LockCodeSeries(db, {QStringLiteral("customer")}, {});
            // The record's code is the prefix on entry and the completed code on return; the lock
            // is already held, so no other save computes between this read and the insert.
            record.code = NextPrefixCodeOn(db, QStringLiteral("customer"), QStringLiteral("code"), 6, record.code);
            // Returns before anything is inserted.
            if (record.code.isEmpty()) return SaveOutcome::NoCode;
        }
        // Checked for typed and computed codes alike; no code is excluded because the row is new.
        if (OtherCustomerHas(db, QStringLiteral("code"), record.code)) return SaveOutcome::CodeExists;
        record.regDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        insertCustomer(db, record);
        // The cust_base rows get the same opening balances as the customer row.
        CreateCustBaseRows(db, record.code, record.baseBuy, record.baseSale);
    } else {
        // The change is taken against the opening balances stored now, the
        // same ones the update moves the current balances by.
        Statement& q = db.prepared(QStringLiteral("SELECT cust_base_buy, cust_base_sale FROM customer WHERE code = ?"));
        // Reads the opening balances inside the transaction, after any save that committed before
        // it.
        db.run(q, {BoundText(record.code)});
        if (!q.next()) {
            q.finish();
            // The row is gone, so nothing was updated.
            return SaveOutcome::NotWritten;
        }
        // Example: stored 1000.1 and new 1500.1 give a change of exactly 500.
        const double buyChange = exactDifference(record.baseBuy, q.value(0).toDouble());
        const double saleChange = exactDifference(record.baseSale, q.value(1).toDouble());
        q.finish();
        // No row matched the code, so no balances are moved.
        if (updateCustomer(db, record) == 0) return SaveOutcome::NotWritten;
        // Every cust_base row of the customer moves by the same change; the statement is skipped
        // when neither balance changed.
        if (buyChange != 0 || saleChange != 0)
            db.execPrepared(QStringLiteral("UPDATE cust_base SET baln_buy = baln_buy + ?, baln_sale = baln_sale + ?"
                                           " WHERE ccode = ?"),
                            {buyChange, saleChange, BoundText(record.code)});
    }
    tx.commit();
    return SaveOutcome::Saved;
}

bool OtherCustomerHas(Database& db, const QString& column, const QString& value, const QString& exceptCode, int office)
{
    // The column name goes into the SQL text, so callers pass one of the customer columns; the
    // value is bound.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM customer WHERE ") + column + QStringLiteral(" = ?");
    QVariantList values{BoundText(value)};
    // Office 0 looks at every office; an empty exceptCode compares against every customer, which
    // is what adding needs.
    if (office != 0) {
        sql += QStringLiteral(" AND ocode = ?");
        values << office;
    }
    if (!exceptCode.isEmpty()) {
        sql += QStringLiteral(" AND code <> ?");
        values << BoundText(exceptCode);
    }
    return db.scalarPrepared(sql, values).toInt() > 0;
}

QString CompleteCode(Database& db, const QString& prefix)
{
    // Unlike SaveCustomer it takes no lock or transaction, so the code it gives is a proposal that
    // the save checks again.
    return NextPrefixCodeOn(db, QStringLiteral("customer"), QStringLiteral("code"), 6, prefix);
}

int HighestPriceLevel(Database& db)
{
    // With no rows MAX gives null, which toInt turns into 0.
    return db.scalar(QStringLiteral("SELECT MAX(pseq) FROM multy_price")).toInt();
}

} // namespace customer_store
