/*
 * Keeps the daily buying list. A grid is filled from the day's sales, then edited with stock and
 * bought quantities. It is saved per day as tab-separated CP949 text, either as a file in a folder
 * or as a row in a server table, with BuyListStoreFor choosing by the database location. The sheet
 * keeps one empty entry row at its end, which BuyListFileBytes leaves out and LoadBuyListBytes
 * adds back. BuyListLinesLost compares three versions of that text to count the saved lines a new
 * save would drop.
 */
#include "orders/purchase_list.h"

#include "core/file_sync.h"
#include "core/text.h"
#include "db/database.h"
#include "db/options.h"
#include "grid/grid_printer.h"
#include "grid/sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <charconv>

namespace {
QString dayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// A cell's text on one line of the file.
QString fieldText(QString text)
{
    // Tabs and line breaks become spaces so that a cell cannot split a field or a line of the
    // file.
    for (QChar& ch : text)
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) ch = QLatin1Char(' ');
    return text;
}

// A number as the file holds it: plain decimals at every size, never an
// exponent, in the fewest digits that read back as the value the grid
// shows (15 significant digits, as the cells keep them).
QString plainDecimal(double value)
{
    // Rounding through 15 significant digits drops binary noise: 0.1 + 0.2 gives
    // 0.30000000000000004, and the file gets "0.3".
    const double shown = QString::number(value, 'g', 15).toDouble();
    // Fixed notation of a double can run past 300 characters near either end of its range, which
    // 400 covers.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, shown, std::chars_format::fixed);
    // If to_chars fails, the value is written rounded to a whole number.
    if (ec != std::errc()) return QString::number(value, 'f', 0);
    return QString::fromLatin1(buffer, int(end - buffer));
}

bool isNumberColumn(int col)
{
    return col == BuyCol::SaleQty || col == BuyCol::Stock || col == BuyCol::BuyQty;
}

bool isEntryRowEmpty(const Sheet& list, int row)
{
    for (int c = 1; c <= BuyCol::Columns; ++c)
        if (!list.isEmpty(c, row)) return false;
    return true;
}

class FolderStore : public BuyListStore {
public:
    explicit FolderStore(QString folder) : folder_(std::move(folder)) {}
    QString path(const QDate& day) const { return QDir(folder_).filePath(BuyListFileName(day)); }
    QString describe(const QDate& day) const override { return QDir::toNativeSeparators(path(day)); }

    bool exists(const QDate& day, QString* error) override
    {
        // A missing file is not an error, so error stays empty and only the result is false.
        if (error) error->clear();
        return QFileInfo(path(day)).isFile();
    }
    std::optional<QByteArray> load(const QDate& day, QString* error) override
    {
        if (error) error->clear();
        QFile f(path(day));
        // A missing file gives nullopt with an empty error; an unreadable one gives nullopt with
        // the reason, which lets a caller tell the two apart.
        if (!f.exists()) return std::nullopt;
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("파일을 읽을 수 없습니다: %1 (%2)").arg(describe(day), f.errorString());
            return std::nullopt;
        }
        return f.readAll();
    }
    bool save(const QDate& day, const QByteArray& bytes, QString* error) override
    {
        // Written beside the old file and renamed over it, so a save that
        // fails half-way leaves the day's previous list as it was.
        // Unbuffered: a write the disk refuses must fail here, since commit()
        // does not notice a failure of the buffer's last flush.
        QSaveFile f(path(day));
        bool ok = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && f.write(bytes) == bytes.size()
                  && f.error() == QFileDevice::NoError;
        // commit runs only when every byte was written without error.
        if (ok) ok = f.commit();
        if (ok) return true;
        // Taken before cancelWriting(), which puts its own "cancelled" text
        // in place of the reason the disk gave.
        const QString reason = f.errorString();
        f.cancelWriting();
        if (error)
            *error = QStringLiteral("파일을 저장할 수 없습니다: %1 (%2)")
                         .arg(describe(day), WriteFailureReason(path(day), bytes.size(), reason));
        return false;
    }

private:
    QString folder_;
};

// On a server the lists live in the database itself, so that every computer
// sees them without a shared folder. The statements are the server's own
// (bytea), not the translated dialect, and the table is made on first use
// so that databases made before it need no upgrade step.
class TableStore : public BuyListStore {
public:
    explicit TableStore(Database& db) : db_(db) {}
    QString describe(const QDate& day) const override
    {
        return QStringLiteral("buylist [%1]").arg(dayText(day));
    }
    bool exists(const QDate& day, QString* error) override
    {
        QSqlQuery q(db_.handle());
        if (!prepareTable(error) || !run(q, QStringLiteral("SELECT 1 FROM buylist WHERE day = ?"), {dayText(day)}, error))
            return false;
        // True only when a row for the day exists; a failed query also returns false, but with
        // error set.
        return q.next();
    }
    std::optional<QByteArray> load(const QDate& day, QString* error) override
    {
        QSqlQuery q(db_.handle());
        // A missing day returns nullopt with an empty error, since run clears it before a query
        // that succeeds.
        if (!prepareTable(error)
            || !run(q, QStringLiteral("SELECT content FROM buylist WHERE day = ?"), {dayText(day)}, error) || !q.next())
            return std::nullopt;
        return q.value(0).toByteArray();
    }
    bool save(const QDate& day, const QByteArray& bytes, QString* error) override
    {
        QSqlQuery q(db_.handle());
        return prepareTable(error)
               && run(q, QStringLiteral("INSERT INTO buylist (day, content) VALUES (?, ?) "
                                        "ON CONFLICT (day) DO UPDATE SET content = EXCLUDED.content"),
                      {dayText(day), bytes.isNull() ? QByteArray("") : bytes}, error);   // an empty list, not a null
    }

private:
    bool prepareTable(QString* error)
    {
        // ready_ is set only after a successful CREATE, so a failed attempt is tried again on the
        // next call.
        if (ready_) return true;
        QSqlQuery q(db_.handle());
        ready_ = run(q, QStringLiteral("CREATE TABLE IF NOT EXISTS buylist (day text PRIMARY KEY, content bytea NOT NULL)"),
                     {}, error);
        return ready_;
    }
    bool run(QSqlQuery& q, const QString& sql, const QVariantList& values, QString* error)
    {
        if (error) error->clear();
        // The server prepares no DDL, so a statement without values runs as it is.
        bool ok = values.isEmpty() ? q.exec(sql) : q.prepare(sql);
        // Values bind by position to the ? marks in order; a failed prepare skips binding and
        // exec.
        for (int i = 0; ok && i < values.size(); ++i) q.bindValue(i, values[i]);
        if (ok && !values.isEmpty()) ok = q.exec();
        if (!ok && error) *error = QStringLiteral("구매목록을 처리할 수 없습니다: %1").arg(q.lastError().text());
        return ok;
    }
    Database& db_;
    bool ready_ = false;
};
} // namespace

QString BuyListFileName(const QDate& day)
{
    // The day is written as eight digits, yyyyMMdd, between "buylist" and ".txt".
    return QStringLiteral("buylist") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
}

std::unique_ptr<BuyListStore> BuyListStoreFor(Database& db)
{
    // On any other location, the location text is taken as the folder that holds the files.
    if (db.location().isPostgres()) return std::make_unique<TableStore>(db);
    return BuyListFolderStore(db.location().text);
}

std::unique_ptr<BuyListStore> BuyListFolderStore(const QString& folder)
{
    return std::make_unique<FolderStore>(folder);
}

void SetupBuyList(Sheet& list)
{
    // Rows are cleared before the columns and headers are set, so the sheet starts with only the
    // entry row added at the end.
    list.setMaxRows(0);
    list.setMaxCols(BuyCol::Columns);
    list.setHeaderTexts({QStringLiteral("주문처"), QStringLiteral("품명"), QStringLiteral("규격"),
                         QStringLiteral("매출수량"), QStringLiteral("재고수량"), QStringLiteral("구매수량"),
                         QStringLiteral("단위"), QStringLiteral("거래처")});
    const double widths[] = {10, 22, 16, 10, 10, 10, 6, 12};
    for (int c = 1; c <= BuyCol::Columns; ++c) list.setColumnWidth(c, widths[c - 1]);
    for (int c : {int(BuyCol::SaleQty), int(BuyCol::Stock), int(BuyCol::BuyQty)})
        list.setNumberCell(c, -1, Opt().qtyDecimals, true, true);
    // The sale quantity comes from the sales and is locked and grey, so only stock and the bought
    // quantity are typed.
    list.setLocked(BuyCol::SaleQty, -1, true);
    list.setBackColor(BuyCol::SaleQty, -1, QColor(230, 230, 230));
    AddBuyListEntryRow(list);
}

void AddBuyListEntryRow(Sheet& list)
{
    const int last = list.maxRows();
    // A row is added only when the last row is not already empty, so repeated calls keep a single
    // entry row; an empty sheet gets row 1.
    if (last > 0 && isEntryRowEmpty(list, last)) return;
    list.setMaxRows(last + 1);
}

int FillBuyListFromSales(Database& db, Sheet& list, const QDate& day)
{
    const QString where = QStringLiteral(" WHERE s.tcode = 1 AND s.dealdate = '%1'").arg(dayText(day));
    RowSet sales = db.select(QStringLiteral("SELECT c.compalias, s.pname, s.pnorm, p.unit, s.qnt, s.pcode "
                                            "FROM (sale AS s INNER JOIN product_m AS p ON s.pcode = p.code) "
                                            "INNER JOIN customer AS c ON s.ccode = c.code")
                             + where + QStringLiteral(" ORDER BY s.pname, s.pnorm, c.compalias"));
    QHash<QString, QString> suppliers;
    if (sales.count() > 0) {
        // A second query maps each sold product to the alias of its own supplier, the product's
        // ccode, and keeps the first alias found per code.
        RowSet main = db.select(QStringLiteral("SELECT p.code, c.compalias "
                                               "FROM (sale AS s INNER JOIN product_m AS p ON s.pcode = p.code) "
                                               "INNER JOIN customer AS c ON p.ccode = c.code")
                                + where + QStringLiteral(" ORDER BY s.pcode"));
        for (; !main.eof(); main.next()) {
            const QString code = main.text(0);
            if (!suppliers.contains(code)) suppliers.insert(code, main.text(1));
        }
    }
    const bool redraw = list.redraw();
    list.setRedraw(false);
    // Going to 0 rows first clears the old cells before the new row count is set.
    list.setMaxRows(0);
    list.setMaxRows(sales.count());
    for (int row = 1; !sales.eof(); sales.next(), ++row) {
        list.setText(BuyCol::Supplier, row, suppliers.value(sales.text(5)));
        list.setText(BuyCol::Name, row, sales.text(1));
        list.setText(BuyCol::Spec, row, sales.text(2));
        list.setNumber(BuyCol::SaleQty, row, sales.number(QStringLiteral("qnt")));
        // The bought quantity starts equal to the sale, since stock is still blank.
        list.setNumber(BuyCol::BuyQty, row, sales.number(QStringLiteral("qnt")));
        list.setText(BuyCol::Unit, row, sales.text(3));
        list.setText(BuyCol::Customer, row, sales.text(0));
    }
    // The count is taken before the entry row is added, so it is the number of sale lines.
    const int count = sales.count();
    AddBuyListEntryRow(list);
    // Redraw is put back as it was, not forced on.
    list.setRedraw(redraw);
    return count;
}

void RecomputeBuyQty(Sheet& list, int row)
{
    if (row < 1 || row > list.maxRows()) return;
    // For example, a sale of 10 and stock of 3 give 7; stock of 12 leaves the cell blank instead
    // of writing 0 or a negative amount.
    const double buy = list.number(BuyCol::SaleQty, row) - list.number(BuyCol::Stock, row);
    if (buy > 0) list.setNumber(BuyCol::BuyQty, row, buy);
    else list.setText(BuyCol::BuyQty, row, QString());
}

void ShowBuyOnly(Sheet& list, bool buyOnly)
{
    // Rows whose bought quantity reads as 0 are hidden only when buyOnly is set.
    const int last = list.maxRows() - 1;   // the entry row always shows
    for (int r = 1; r <= last; ++r) list.setRowHidden(r, buyOnly && list.number(BuyCol::BuyQty, r) == 0);
    // With no rows at all, last + 1 is 0 and nothing is touched.
    if (last + 1 >= 1) list.setRowHidden(last + 1, false);
}

QByteArray BuyListFileBytes(const Sheet& list)
{
    QString text;
    // The last row, the entry row, is never written, and each line ends in CRLF.
    const int last = list.maxRows() - 1;
    for (int r = 1; r <= last; ++r) {
        for (int c = 1; c <= BuyCol::Columns; ++c) {
            if (c > 1) text += QLatin1Char('\t');
            const QString cell = list.text(c, r);
            bool isNumber = false;
            // Only quantity cells that parse as numbers are rewritten in plain decimals; any other
            // text passes through fieldText.
            const double value = isNumberColumn(c) ? cell.toDouble(&isNumber) : 0;
            text += isNumber ? plainDecimal(value) : fieldText(cell);
        }
        text += QStringLiteral("\r\n");
    }
    return ToCp949(text);
}

void LoadBuyListBytes(Sheet& list, const QByteArray& bytes, bool buyOnly)
{
    QStringList lines = FromCp949(bytes).split(QLatin1Char('\n'));
    // A final newline leaves one empty piece, which is dropped: "a\r\nb\r\n" gives two lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    const bool redraw = list.redraw();
    list.setRedraw(false);
    list.setMaxRows(0);
    list.setMaxRows(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QStringList fields = line.split(QLatin1Char('\t'));
        for (int c = 1; c <= BuyCol::Columns && c <= fields.size(); ++c) {
            // The number cells read the field as they read typing, thousands
            // separators included, so "1,200" keeps its quantity.
            list.setText(c, i + 1, fields[c - 1]);
            // A bought quantity of 0 is left blank, as RecomputeBuyQty leaves it.
            if (c == BuyCol::BuyQty && list.number(c, i + 1) == 0) list.setText(c, i + 1, QString());
        }
    }
    // One row more than the file holds becomes the empty entry row.
    list.setMaxRows(int(lines.size()) + 1);
    ShowBuyOnly(list, buyOnly);
    list.setRedraw(redraw);
}

GridPrintSettings BuyListPrintSettings(const QDate& day, const QString& officeName)
{
    return GridPrintSettings::fromValues(QStringLiteral("FrmRPT_todaybuy"), QStringLiteral("구매상품 목록"), officeName,
                                         QStringLiteral("( 일자: ") + day.toString(QStringLiteral("yyyy-MM-dd"))
                                             + QStringLiteral(" )"),
                                         1, 0.1, 0.1, 0.5, 0.5, true);
}

BuyListPrintScope::BuyListPrintScope(Sheet& list) : list_(list)
{
    const int last = list_.maxRows();
    // Only an empty, visible entry row is hidden for printing, and hiddenRow_ records it, so the
    // destructor shows again only what was hidden here.
    if (last > 0 && isEntryRowEmpty(list_, last) && !list_.isRowHidden(last)) {
        list_.setRowHidden(last, true);
        hiddenRow_ = last;
    }
}

BuyListPrintScope::~BuyListPrintScope()
{
    // The row is checked against the current size, since the sheet may have shrunk while the scope
    // lasted.
    if (hiddenRow_ > 0 && hiddenRow_ <= list_.maxRows()) list_.setRowHidden(hiddenRow_, false);
}

namespace {
QHash<QByteArray, int> lineCounts(const QByteArray& bytes)
{
    QHash<QByteArray, int> counts;
    for (const QByteArray& line : bytes.split('\n')) {
        // The CR is removed so CRLF and LF lines compare equal; empty lines are not counted.
        const QByteArray whole = line.endsWith('\r') ? line.chopped(1) : line;
        if (!whole.isEmpty()) ++counts[whole];
    }
    return counts;
}
} // namespace

int BuyListLinesLost(const QByteArray& saved, const QByteArray& seen, const QByteArray& next)
{
    // Each saved line must be matched by a copy still in next or by one already seen, and counts
    // are kept so repeats matter: A twice in saved, once in next and not in seen loses 1.
    QHash<QByteArray, int> kept = lineCounts(next);
    QHash<QByteArray, int> known = lineCounts(seen);
    int lost = 0;
    for (const QByteArray& line : saved.split('\n')) {
        const QByteArray whole = line.endsWith('\r') ? line.chopped(1) : line;
        if (whole.isEmpty()) continue;
        if (kept.value(whole) > 0) --kept[whole];
        else if (known.value(whole) > 0) --known[whole];
        else ++lost;
    }
    return lost;
}
