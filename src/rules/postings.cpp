/*
 * Posts a slip's effects on customer balances and stock, creates the base rows a new customer or
 * product needs, and writes the user log. Each routine that takes a Database& runs kept or
 * prepared statements and lets DbError through, so it joins the caller's transaction. The overload
 * without one runs the same routine on MainDb() inside guarded and reports failure through the
 * error box and a false result. A stock posting is queued by QueueStock; an outgoing one with
 * warnings on also reads the stock back, and NoticeStock reads that row once the batch has run and
 * hands it to noticeLowStock, which defers the notice to the commit.
 */
#include "rules/postings.h"

#include "core/prompter.h"
#include "core/rounding.h"
#include "core/text.h"
#include "db/database.h"
#include "db/db_guard.h"
#include "db/options.h"
#include "rules/login_user.h"
#include "rules/lookups.h"

#include <QDate>
#include <QTime>

namespace {
// A product code that never moves stock: QueueStock returns -1 for it.
const QString kNoProduct = QStringLiteral("000000");
// The month key of the opening balance row; CreateCustBaseRows excludes it from its month query so
// the opening row is not inserted twice.
const QString kOpeningMonth = QStringLiteral("000000");

// The screens' postings tell a failed statement in its box and go on.
template <class F>
bool guarded(F&& f)
{
    // The main-connection overloads return this result, so their caller sees false once
    // ShowExecError has reported a failed statement.
    return GuardDb(std::forward<F>(f), ShowExecError);
}

// The common tail of both warning texts, naming the settings tab; each text adds the name of its
// own checkbox after it.
const QString kHideHint = QStringLiteral("※이 메시지를 숨기고 싶을 경우 [환경설정]의 [전표]탭 부분에 있는");

// A notice when the stock after an outgoing posting is out or below the
// proper quantity; `stock` and `proper` as the posting left them.
void noticeLowStock(Database& db, const StockMove& move, const StockNoticeSink& sink, double stock, double proper,
                    const StockNoticeWanted& wanted = {})
{
    // Option 0 never gets here (warnsOf), 2 warns only of missing stock, 1 only of stock below the
    // proper quantity, 3 of both. Examples: stock -1, proper 5, option 3 gives OutOfStock; the
    // same with option 1 gives BelowProper; stock 2, proper 5, option 2 gives no notice. A stock
    // of exactly 0 is not out of stock and can only be below proper.
    const int option = Opt().stockWarning;
    StockNotice notice;
    if (stock < 0 && (option == 2 || option == 3))
        notice.kind = StockNotice::Kind::OutOfStock;
    else if (proper > 0 && option != 2 && stock < proper)
        notice.kind = StockNotice::Kind::BelowProper;
    else
        return;
    notice.product = BoundText(move.product);
    // Asked before GetName_Prod, so a receiver that already has this product's notice saves the
    // name lookup.
    if (wanted && !wanted(notice.product, notice.kind)) return;
    notice.productText = GetName_Prod(db, notice.product, true);
    notice.stock = stock;
    notice.proper = proper;
    // The text is built now, so neither the sink nor the box needs the database when the callback
    // runs after the commit.
    notice.text = notice.kind == StockNotice::Kind::OutOfStock ? OutOfStockText(notice.productText, stock)
                                                               : BelowProperText(notice.productText, stock, proper);
    // Never a box while the caller's transaction holds the write lock: the
    // notice waits for the commit and goes with a rollback.
    db.afterCommit([notice, sink] {
        // notice and sink are captured by value because the callback runs after this function has
        // returned.
        if (sink) sink(notice);
        else InfoMsg(notice.text);
    });
}
} // namespace

QString OutOfStockText(const QString& productText, double stock)
{
    return QStringLiteral("『") + productText + QStringLiteral("』의 재고가 없습니다!\n\n") + QStringLiteral("현재 재고량: ")
           + PlainNumber(stock) + QStringLiteral("\n\n") + kHideHint + QLatin1Char('\n')
           + QStringLiteral("[재고가 없을 경우 알림]의 체크를 해제하세요.");
}

QString BelowProperText(const QString& productText, double stock, double proper)
{
    // The shortfall is proper minus stock: proper 10 and stock 3.5 show 6.5.
    return QStringLiteral("『") + productText + QStringLiteral("』의 재고가 적정 보유량 보다 적습니다!\n\n")
           + QStringLiteral("현재 재고량: ") + PlainNumber(stock) + QLatin1Char('\n') + QStringLiteral("적정 보유량: ")
           + PlainNumber(proper) + QStringLiteral("\n\n") + QStringLiteral("부족 재고량: ") + PlainNumber(proper - stock)
           + QStringLiteral("\n\n") + kHideHint + QLatin1Char('\n')
           + QStringLiteral("[재고량이【적정보유량】미만이 될 경우 알림]의 체크를 해제하세요.");
}

// ------------------------------------------------ on a caller's connection

namespace {
// One statement per balance column, each prepared once per thread and reused; the amount is the
// first placeholder and the customer code the second.
KeptStatement& balanceStatement(BalanceSide side)
{
    static thread_local KeptStatement saleSide(
        QStringLiteral("UPDATE customer SET curn_baln_sale = curn_baln_sale + ? WHERE code = ?"));
    static thread_local KeptStatement buySide(
        QStringLiteral("UPDATE customer SET curn_baln_buy = curn_baln_buy + ? WHERE code = ?"));
    return side == BalanceSide::Sale ? saleSide : buySide;
}

// Whether a set product's movement leaves stock alone (set mode 1).
bool skipsStock(Database& db, const StockMove& move, const QString& product)
{
    // Only set mode 1 keeps set products out of stock; in every other mode they post like any
    // product.
    if (Opt().setProductMode != 1) return false;
    int bmanage = move.bmanage;
    // -1 means the caller has not read bmanage, so it is read here from product_m.
    if (bmanage < 0) {
        Statement& q = db.prepared(QStringLiteral("SELECT bmanage FROM product_m WHERE code = ?"));
        db.run(q, {product});
        // A product without a product_m row reads as 0 and so posts stock.
        bmanage = q.next() ? q.value(0).toInt() : 0;
        q.finish();
    }
    return bmanage == 2;
}

// A product, warehouse or office without its stock row gets one, so the
// movement is never lost; one statement, so that a row another computer
// creates at the same moment is added to rather than failing the caller's
// transaction.
const QString kStockUpsert = QStringLiteral(
    "INSERT INTO invn_real (ocode, scode, pcode, qnt) VALUES (?, ?, ?, ?)"
    " ON CONFLICT (ocode, scode, pcode) DO UPDATE SET qnt = invn_real.qnt + excluded.qnt");
// The stock the posting leaves, the product's proper quantity at the office,
// and whether the product has its row there.
const QString kStockReading = QStringLiteral(
    " RETURNING qnt, (SELECT MAX(safeqnt) FROM product_d WHERE pcode = ? AND ocode = ?),"
    " (SELECT COUNT(*) FROM product_d WHERE pcode = ? AND ocode = ?)");

// Only an outgoing posting, with warnings switched on, reads the stock back; incoming postings
// never raise a notice.
bool warnsOf(const StockMove& move)
{
    return move.change < 0 && Opt().stockWarning != 0;
}
} // namespace

int AddCustBalance(Database& db, const QString& customer, double amount, BalanceSide side)
{
    // A zero amount sends no statement and reports 0 rows changed.
    if (amount == 0) return 0;
    return db.execPrepared(balanceStatement(side), {amount, BoundText(customer)});
}

void QueueCustBalance(StatementBatch& batch, const QString& customer, double amount, BalanceSide side)
{
    // Same zero check as AddCustBalance; nothing is returned because the batch runs later.
    if (amount != 0) batch.add(balanceStatement(side), {amount, BoundText(customer)});
}

int QueueStock(StatementBatch& batch, const StockMove& move)
{
    const QString product = BoundText(move.product);
    // skipsStock may query the batch's database now, before the batch runs. The -1 result is what
    // AddStock and NoticeStock test.
    if (move.change == 0 || product == kNoProduct || skipsStock(batch.database(), move, product)) return -1;
    static thread_local KeptStatement upsert(kStockUpsert);
    // The reading form appends RETURNING, whose two subqueries take product and office twice more,
    // after the four insert values.
    static thread_local KeptStatement upsertReading(kStockUpsert + kStockReading);
    // A posting that cannot warn uses the plain upsert and returns no row to read.
    if (!warnsOf(move)) return batch.add(upsert, {move.office, move.warehouse, product, move.change});
    return batch.add(upsertReading, {move.office, move.warehouse, product, move.change, product, move.office, product,
                                     move.office});
}

void NoticeStock(const StatementBatch& batch, int posting, const StockMove& move, const StockNoticeSink& sink,
                 const StockNoticeWanted& wanted)
{
    // Nothing queued, no warning wanted, or no row returned: no notice.
    if (posting < 0 || !warnsOf(move) || batch.rowCount(posting) == 0) return;
    // Column 2 is the COUNT of product_d rows. Without one at the office, stock and proper are
    // both taken as 0, and noticeLowStock then returns with no notice, since neither stock < 0 nor
    // proper > 0 holds.
    const bool hasProductRow = batch.value(posting, 0, 2).toInt() > 0;
    const double stock = hasProductRow ? Normalize15(batch.value(posting, 0, 0).toDouble()) : 0;
    const double proper = hasProductRow ? Normalize15(batch.value(posting, 0, 1).toDouble()) : 0;
    noticeLowStock(batch.database(), move, sink, stock, proper, wanted);
}

bool AddStock(Database& db, const StockMove& move, const StockNoticeSink& sink)
{
    // A batch of one posting; when nothing is queued it is never run and false is returned.
    StatementBatch batch(db);
    const int posting = QueueStock(batch, move);
    if (posting < 0) return false;
    batch.run();
    // Only after run, because the notice reads the row the batch returned.
    NoticeStock(batch, posting, move, sink);
    return true;
}

void AddCustBase(Database& db, const QString& customer, double buyBalance, double saleBalance, const QString& month)
{
    // An empty month becomes the current month as six digits, year then month.
    const QString m = month.isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyyMM")) : month;
    db.execPrepared(QStringLiteral("INSERT INTO cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES (?, ?, ?, ?)"),
                {BoundText(m), BoundText(customer), buyBalance, saleBalance});
}

void CreateCustBaseRows(Database& db, const QString& customer, double buyBalance, double saleBalance)
{
    // A row left behind for the code (a customer deleted and its code taken
    // again) is kept as it is: failing on it would, on a server, abort the
    // caller's whole transaction.
    static thread_local KeptStatement insert(
        QStringLiteral("INSERT INTO cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES (?, ?, ?, ?)"
                       " ON CONFLICT (yyyymm, ccode) DO NOTHING"));
    // The opening row first, then the same balances for every month any customer already has; with
    // two such months, three inserts run through the same kept statement.
    const QString code = BoundText(customer);
    db.execPrepared(insert, {kOpeningMonth, code, buyBalance, saleBalance});
    const RowSet months = db.select(QStringLiteral("SELECT yyyymm FROM cust_base WHERE yyyymm <> '000000'"
                                                   " GROUP BY yyyymm ORDER BY yyyymm"));
    for (int i = 0; i < months.count(); ++i)
        db.execPrepared(insert, {NullToEmpty(months.at(i, 0)), code, buyBalance, saleBalance});
}

void AddInvnBase(Database& db, const QString& product, int office, int warehouse, const QString& month,
                 const QString& date, double price, double quantity)
{
    // Unlike CreateStockRows this insert has no ON CONFLICT clause, so an existing row is not
    // skipped here.
    db.execPrepared(
                QStringLiteral("INSERT INTO invn_base (yyyymm, ocode, scode, pcode, price, indate, qnt)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {BoundText(month), office, warehouse, BoundText(product), price, BoundText(date), quantity});
}

void AddInvnReal(Database& db, const QString& product, int office, int warehouse, double quantity)
{
    db.execPrepared(QStringLiteral("INSERT INTO invn_real (ocode, scode, pcode, qnt) VALUES (?, ?, ?, ?)"),
                {office, warehouse, BoundText(product), quantity});
}

void CreateStockRows(Database& db, const QString& product, double price, double quantity, ProgressSink* progress)
{
    // Every office paired with every warehouse: 2 offices and 3 warehouses give 6 pairs, each
    // getting an opening invn_base row and an invn_real row.
    const RowSet pairs = db.select(QStringLiteral("SELECT o.code AS ocode, s.code AS scode"
                                                  " FROM office AS o, storehouse AS s ORDER BY o.code, s.code"));
    // No pairs: return before the progress is started, so start and finish are never called.
    if (pairs.count() == 0) return;
    // Calls finish on every exit after start, including a DbError thrown partway through the loop.
    struct Hide {
        ProgressSink* p;
        ~Hide() { if (p) p->finish(); }
    } hide{progress};
    // The progress maximum is capped at 32767, and value wraps back to 0 on reaching it: with
    // 40000 pairs it counts to 32767, then starts again from 0.
    const int maximum = qMin(pairs.count(), 32767);
    if (progress) progress->start(maximum);
    int value = 0;
    for (int i = 0; i < pairs.count(); ++i) {
        const int office = pairs.at(i, 0).toInt();
        const int warehouse = pairs.at(i, 1).toInt();
        // A product code used before (a product deleted while its stock rows
        // stayed) may find its opening rows there already: they are kept.
        db.execPrepared(QStringLiteral("INSERT INTO invn_base (yyyymm, ocode, scode, pcode, price, indate, qnt)"
                                       " VALUES (?, ?, ?, ?, ?, ?, ?)"
                                       " ON CONFLICT (yyyymm, ocode, scode, pcode) DO NOTHING"),
                        {kOpeningMonth, office, warehouse, BoundText(product), price, QStringLiteral("0000-00-00"),
                         quantity});
        db.execPrepared(QStringLiteral("INSERT INTO invn_real (ocode, scode, pcode, qnt) VALUES (?, ?, ?, ?)"
                                       " ON CONFLICT (ocode, scode, pcode) DO NOTHING"),
                        {office, warehouse, BoundText(product), quantity});
        if (progress) {
            value = value >= maximum ? 0 : value + 1;
            progress->setValue(value);
        }
    }
}

bool WriteUserLog(Database& db, const QString& userCode, const QString& text)
{
    // Administrator codes are never logged; false tells the caller nothing was written.
    if (IsAdminCode(userCode)) return false;
    // Date and minute come from this computer's clock.
    db.execPrepared(QStringLiteral("INSERT INTO userlog (ucode, logdate, logtime, bigo) VALUES (?, ?, ?, ?)"),
                {BoundText(userCode), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                 QTime::currentTime().toString(QStringLiteral("HH:mm")), BoundText(text)});
    return true;
}

// -------------------------------- main connection, logged-in user, boxes

bool AddCustBalance(const QString& customer, double amount, bool saleSide)
{
    // Each overload below gives false after the error box and true otherwise; any result of the
    // inner call is dropped.
    return guarded([&] { AddCustBalance(MainDb(), customer, amount, saleSide ? BalanceSide::Sale : BalanceSide::Buy); });
}

bool AddStock(const QString& product, double change, int warehouse, int office)
{
    StockMove move;
    move.product = product;
    move.change = change;
    move.warehouse = warehouse;
    // -1 takes the logged-in user's office; bmanage stays -1 so the set check reads it, and no
    // sink is given, so notices go to InfoMsg. Whether anything was posted is not passed on.
    move.office = office == -1 ? LoginUser().officeCode : office;
    return guarded([&] { AddStock(MainDb(), move); });
}

bool AddCustBase(const QString& customer, double buyBalance, double saleBalance, const QString& month)
{
    return guarded([&] { AddCustBase(MainDb(), customer, buyBalance, saleBalance, month); });
}

bool CreateCustBaseRows(const QString& customer, double buyBalance, double saleBalance)
{
    return guarded([&] { CreateCustBaseRows(MainDb(), customer, buyBalance, saleBalance); });
}

bool AddInvnBase(const QString& product, int office, int warehouse, const QString& month, const QString& date,
                 double price, double quantity)
{
    return guarded([&] { AddInvnBase(MainDb(), product, office, warehouse, month, date, price, quantity); });
}

bool AddInvnReal(const QString& product, int office, int warehouse, double quantity)
{
    return guarded([&] { AddInvnReal(MainDb(), product, office, warehouse, quantity); });
}

bool CreateStockRows(const QString& product, double price, ProgressSink* progress, double quantity)
{
    // Here progress comes before quantity, the reverse of the Database overload.
    return guarded([&] { CreateStockRows(MainDb(), product, price, quantity, progress); });
}

bool WriteUserLog(const QString& text)
{
    // The inner false for an administrator is dropped, so a skipped log entry still gives true.
    return guarded([&] { WriteUserLog(MainDb(), LoginUser().userCode, text); });
}
