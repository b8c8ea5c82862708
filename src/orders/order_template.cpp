/*
 * Builds one kitchen's monthly order template from the database and writes it as an .xlsx sheet.
 * BuildOrderTemplate gathers the month's days and holidays, the sheet name, one row per matched
 * product, the charged prices and the supplier aliases, and it records a problem line for each
 * supplier that cannot be named. FillOrderTemplateSheet lays that result out in a Sheet.
 * WriteOrderTemplate adds holiday notes and the page layout, then hands the sheet to
 * WorkbookWriter. The row key and the cutting of spec and unit must match how the import stored
 * its lines, or rows lose their place from the last sheet.
 */
#include "orders/order_template.h"

#include "core/text.h"
#include "db/database.h"
#include "db/options.h"
#include "grid/sheet.h"
#include "grid/workbook_writer.h"
#include "db/holiday_store.h"
#include "masters/price_level_store.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <tuple>

namespace {
// Columns 1 to 7 take the seven headers, so day d sits in column 7 + d.
constexpr int kFirstDayColumn = 8;
// Excel accepts sheet names of at most 31 characters.
constexpr int kMaxSheetName = 31;

// A row of the order book as the import wrote it, so that a sheet row can
// be found there again: the name as the cell held it, the specification
// and unit trimmed and cut as the import cuts them.
QString cutAsImported(const QString& value, int limit)
{
    const QString t = value.trimmed();
    // Within the limit the trimmed text stays as it is; over it, LeftBytes cuts it and the result
    // is trimmed again, since the cut can end on a space.
    return ByteLen(t) <= limit ? t : LeftBytes(t, limit, true).trimmed();
}

QString lineKey(const QString& name, const QString& remark, const QString& unit)
{
    // The NUL separators keep ("ab", "c") and ("a", "bc") apart as keys.
    return name + QChar(0) + remark + QChar(0) + unit;
}

// Where each wording stood in the kitchen's last imported sheet: the order
// of its first order line.
QHash<QString, int> lastSheetOrder(Database& db, const QString& customer)
{
    QHash<QString, int> order;
    // Takes the latest run of this customer that was not undone and read any cells; MAX yields
    // null when there is none.
    const QVariant run = db.scalarPrepared(QStringLiteral("SELECT MAX(runno) FROM importrun WHERE ccode = ? AND undoneat = '' "
                                                          "AND cells > 0"),
                                           {BoundText(customer)});
    // With no such run the hash stays empty, and every candidate below gets position -1.
    if (run.isNull() || run.toInt() == 0) return order;
    Statement& q = db.prepared(QStringLiteral("SELECT d.pname, d.bigo, d.unit FROM ordbook_d AS d, ordbook_m AS m "
                                              "WHERE d.ordno = m.ordno AND m.runno = ? ORDER BY m.ordno, d.seq"));
    db.run(q, {run.toInt()});
    while (q.next()) {
        const QString key = lineKey(NullToEmpty(q.value(0)), NullToEmpty(q.value(1)), NullToEmpty(q.value(2)));
        // Only the first occurrence is stored, and its value is the number of distinct keys seen
        // before it: lines A, B, A give A = 0 and B = 1.
        if (!order.contains(key)) order.insert(key, int(order.size()));
    }
    q.finish();
    return order;
}

// The aliases the check finds a supplier by, among the office's customers;
// an alias two customers share finds none.
struct SupplierAliases {
    // Keys are upper-cased so supplier codes match whatever their case.
    QHash<QString, QString> byCode;   // upper-case code -> alias
    // A count above 1 marks the alias as ambiguous.
    QHash<QString, int> uses;         // upper-case alias -> customers holding it
};

SupplierAliases supplierAliases(Database& db, int office)
{
    SupplierAliases out;
    Statement& q = db.prepared(QStringLiteral("SELECT code, compalias FROM customer WHERE ocode = ?"));
    db.run(q, {office});
    while (q.next()) {
        const QString alias = NullToEmpty(q.value(1)).trimmed();
        // Customers with a blank alias get no byCode entry and add nothing to uses.
        if (alias.isEmpty()) continue;
        out.byCode.insert(q.value(0).toString().toUpper(), alias);
        ++out.uses[alias.toUpper()];
    }
    q.finish();
    return out;
}

QColor argb(QRgb rgb)
{
    return QColor::fromRgb(rgb);
}
} // namespace

OrderTemplate::DayKind OrderTemplate::dayKind(int day) const
{
    // The holiday test comes first, so a holiday that falls on a Saturday or Sunday is shaded and
    // noted as a holiday.
    if (holidays.contains(day)) return DayKind::Holiday;
    // month must read "yyyy-mm": characters 0 to 3 give the year and 5 to 6 the month; an invalid
    // date has dayOfWeek 0 and counts as a weekday.
    const QDate date(month.left(4).toInt(), month.mid(5, 2).toInt(), day);
    switch (date.dayOfWeek()) {
    case 6: return DayKind::Saturday;
    case 7: return DayKind::Sunday;
    default: return DayKind::Weekday;
    }
}

const QStringList& OrderTemplateHeaders()
{
    static const QStringList headers = {QStringLiteral("공급업체"), QStringLiteral("분류"), QStringLiteral("품번"),
                                        QStringLiteral("품명"),     QStringLiteral("규격"), QStringLiteral("단위"),
                                        QStringLiteral("단가")};
    return headers;
}

QString OrderTemplateSheetName(int month, const QString& alias, bool goodGrade)
{
    // These are the characters a sheet name may not hold: [ ] : * ? / and backslash.
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    const QString head = QString::number(month) + QStringLiteral("월 ");
    const QString tail = goodGrade ? QStringLiteral("(우수)") : QStringLiteral("(일반)");
    QString name = alias.trimmed();
    name.replace(forbidden, QStringLiteral(" "));
    // The alias gets what is left of 31 characters: for month 12 the head "12월 " has 4 characters
    // and the tail 4, which leaves 23; the second trim drops a space left at the cut.
    name = name.left(kMaxSheetName - int(head.size() + tail.size())).trimmed();
    return head + name + tail;
}

OrderTemplate BuildOrderTemplate(Database& db, const QString& customer, const QString& month, bool goodGrade, int office)
{
    OrderTemplate t;
    t.customer = customer;
    t.month = month;
    t.goodGrade = goodGrade;
    const QDate first(month.left(4).toInt(), month.mid(5, 2).toInt(), 1);
    t.days = first.daysInMonth();
    t.holidays = HolidaysOfMonth(db, month);
    const QString alias =
        NullToEmpty(db.scalarPrepared(QStringLiteral("SELECT compalias FROM customer WHERE code = ?"), {BoundText(customer)}));
    // Without an alias, the customer code names the sheet.
    t.sheetName = OrderTemplateSheetName(first.month(), alias.isEmpty() ? customer : alias, goodGrade);

    const QHash<QString, int> order = lastSheetOrder(db, customer);
    const SupplierAliases suppliers = supplierAliases(db, office);
    const QHash<QString, double> prices = price_level_store::ChargedSalePrices(db, customer, office);

    // One wording per product: the one the last sheet used, else the match
    // made last.
    struct Candidate {
        OrderTemplateRow row;
        int position = -1;
        qint64 match = 0;
        QString supplier;
    };
    QHash<QString, Candidate> byProduct;
    Statement& q = db.prepared(QStringLiteral(
        "SELECT s.code, s.extpcode, s.extpname, s.extpnorm, s.extunit, p.code, p.ccode, c.name FROM prodmatch AS s "
        "INNER JOIN product_m AS p ON s.pcode = p.code LEFT JOIN pclass AS c ON c.code = p.classcode "
        "WHERE s.ccode = ? AND p.hidden = 0"));
    db.run(q, {BoundText(customer)});
    while (q.next()) {
        Candidate c;
        c.match = q.value(0).toLongLong();
        c.row.name = NullToEmpty(q.value(2));
        c.row.spec = NullToEmpty(q.value(3));
        c.row.unit = NullToEmpty(q.value(4));
        c.row.product = q.value(5).toString();
        // A blank kitchen code falls back to our product code, so the code column is never empty.
        c.row.code = NullToEmpty(q.value(1)).trimmed().isEmpty() ? c.row.product : NullToEmpty(q.value(1));
        c.row.className = NullToEmpty(q.value(7));
        c.supplier = NullToEmpty(q.value(6));
        // Spec and unit are cut to 100 and 10, as the import stores them, so the key can find the
        // line on the last sheet; a line not found there gets -1.
        c.position = order.value(lineKey(c.row.name, cutAsImported(c.row.spec, 100), cutAsImported(c.row.unit, 10)), -1);
        // Candidates for the same product that differ only in case merge into one row.
        const QString key = c.row.product.toUpper();
        auto it = byProduct.find(key);
        if (it == byProduct.end()) {
            byProduct.insert(key, c);
            continue;
        }
        // A wording found on the last sheet beats one not found, and an earlier place beats a
        // later one: existing 5 and new 2 swap, existing -1 and new 3 swap, existing 4 and new -1
        // keep the existing. When neither was found, the higher match id wins.
        const bool better = c.position >= 0 && (it->position < 0 || c.position < it->position);
        const bool newer = it->position < 0 && c.position < 0 && c.match > it->match;
        if (better || newer) *it = c;
    }
    q.finish();

    std::vector<Candidate> rows;
    rows.reserve(size_t(byProduct.size()));
    for (Candidate& c : byProduct) {
        // A product without a charged price gets 0.
        c.row.price = prices.value(c.row.product.toUpper(), 0);
        const QString alias = suppliers.byCode.value(c.supplier.toUpper());
        // In both problem cases supplierAlias stays empty, so the row is still written, just
        // without a supplier.
        if (alias.isEmpty())
            t.problems << QStringLiteral("매입처 약칭이 없습니다: ") + c.row.name + QStringLiteral(" (상품 ") + c.row.product
                              + QLatin1Char(')');
        else if (suppliers.uses.value(alias.toUpper()) > 1)
            t.problems << QStringLiteral("매입처 약칭이 중복됩니다: ") + alias + QStringLiteral(" (") + c.row.name
                              + QLatin1Char(')');
        else
            c.row.supplierAlias = alias;
        rows.push_back(c);
    }
    std::sort(rows.begin(), rows.end(), [](const Candidate& a, const Candidate& b) {
        // Rows placed on the last sheet come first; both branches keep the ordering strict so
        // std::sort stays well defined.
        if ((a.position >= 0) != (b.position >= 0)) return a.position >= 0;
        if (a.position >= 0) return a.position < b.position;
        // The remaining rows sort by alias, then name, spec, unit and product; rows with an empty
        // alias come first among them.
        return std::tie(a.row.supplierAlias, a.row.name, a.row.spec, a.row.unit, a.row.product)
               < std::tie(b.row.supplierAlias, b.row.name, b.row.spec, b.row.unit, b.row.product);
    });
    for (const Candidate& c : rows) t.rows << c.row;
    // Sorting makes the problem list independent of the hash's order.
    t.problems.sort();
    return t;
}

QString FreeOrderTemplatePath(const QString& folder, const QString& sheetName)
{
    const QString stem = folder + QLatin1Char('/') + sheetName;
    QString path = stem + QStringLiteral(".xlsx");
    // The loop tries "_2", "_3" and so on until it finds a name not yet on disk; the first free
    // name is returned.
    for (int n = 2; QFileInfo::exists(path); ++n) path = stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".xlsx");
    return path;
}

void FillOrderTemplateSheet(const OrderTemplate& t, Sheet& sheet)
{
    // For example, a month of 30 days ends at column 37.
    const int lastCol = kFirstDayColumn - 1 + t.days;
    const int lastRow = 1 + int(t.rows.size());
    sheet.setMaxCols(lastCol);
    sheet.setMaxRows(lastRow);

    const QStringList& headers = OrderTemplateHeaders();
    for (int c = 1; c <= int(headers.size()); ++c) sheet.setText(c, 1, headers.at(c - 1));
    // Day headers are written as numbers, 1 to the last day.
    for (int d = 1; d <= t.days; ++d) sheet.setNumber(kFirstDayColumn - 1 + d, 1, d);
    sheet.modifyStyle(1, 1, lastCol, 1, [](CellStyle& s) {
        s.bold = true;
        s.alignment = Qt::AlignCenter;
        s.back = qRgb(0xD9, 0xD9, 0xD9);
    });

    for (int r = 0; r < int(t.rows.size()); ++r) {
        const OrderTemplateRow& row = t.rows.at(r);
        const int gridRow = r + 2;
        const QString texts[] = {row.supplierAlias, row.className, row.code, row.name, row.spec, row.unit};
        for (int c = 1; c <= 6; ++c) sheet.setText(c, gridRow, texts[c - 1]);
        sheet.setNumber(7, gridRow, row.price);
    }
    // With no rows the data range would run from row 2 to row 1, so the number formats are
    // skipped.
    if (lastRow > 1) {
        const int decimals = Opt().priceDecimals;
        sheet.modifyStyle(7, 2, 7, lastRow, [decimals](CellStyle& s) {
            s.type = CellType::Number;
            s.decimals = qint8(decimals);
            s.thousands = true;
        });
        const int qtyDecimals = Opt().qtyDecimals;
        sheet.modifyStyle(kFirstDayColumn, 2, lastCol, lastRow, [qtyDecimals](CellStyle& s) {
            s.type = CellType::Number;
            s.decimals = qint8(qtyDecimals);
            s.alignment = Qt::AlignCenter;
        });
    }
    for (int d = 1; d <= t.days; ++d) {
        const int col = kFirstDayColumn - 1 + d;
        switch (t.dayKind(d)) {
        case OrderTemplate::DayKind::Weekday: break;
        case OrderTemplate::DayKind::Saturday:
            // The shading covers the header cell as well as the data cells of the column.
            sheet.setBlockBackColor(col, 1, col, lastRow, argb(qRgb(0xDD, 0xEB, 0xF7)));
            break;
        case OrderTemplate::DayKind::Sunday:
        case OrderTemplate::DayKind::Holiday:
            sheet.setBlockBackColor(col, 1, col, lastRow, argb(qRgb(0xFC, 0xE4, 0xD6)));
            break;
        }
    }
    // The borders frame the header even when there are no rows.
    sheet.setBorders(1, 1, lastCol, lastRow, BorderAll);

    const double widths[] = {10, 10, 9, 24, 14, 6, 9};
    for (int c = 1; c <= 7; ++c) sheet.setColumnWidth(c, widths[c - 1]);
    for (int c = kFirstDayColumn; c <= lastCol; ++c) sheet.setColumnWidth(c, 4.5);
}

bool WriteOrderTemplate(const OrderTemplate& t, const QString& path, QString* error)
{
    Sheet sheet;
    FillOrderTemplateSheet(t, sheet);
    WorkbookWriter::Layout layout;
    // Only holiday columns get a note, placed on their header cell and holding the holiday's name.
    for (int d = 1; d <= t.days; ++d)
        if (t.dayKind(d) == OrderTemplate::DayKind::Holiday)
            layout.notes << WorkbookWriter::Note{kFirstDayColumn - 1 + d, 1, t.holidays.value(d)};
    layout.leadingBlankRow = false;
    layout.headerRows = false;
    layout.frozenRows = 1;
    layout.frozenCols = 4;
    layout.repeatedRows = 1;
    layout.landscape = true;
    layout.fitToPageWidth = true;
    QString footerName = t.sheetName;
    // In Excel header and footer codes, "&" starts a code, so a literal one is doubled; "&L" sets
    // the left part and "&R&P / &N" prints the page number of the page count on the right.
    footerName.replace(QLatin1Char('&'), QStringLiteral("&&"));
    layout.footer = QStringLiteral("&L") + footerName + QStringLiteral("&R&P / &N");
    WorkbookWriter writer(path);
    if (!writer.write(sheet, t.sheetName, layout)) {
        // error is filled only when a pointer was given.
        if (error) *error = writer.errorText();
        return false;
    }
    return true;
}
