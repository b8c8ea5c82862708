#pragma once
#include <QString>
#include <functional>

class Database;
class StatementBatch;

// The effects of a slip on balances and stock, the base rows a new customer
// or product needs, and the user-activity log.
//
// Each routine comes twice. The overloads that take a Database& work on a
// connection of the caller's, with prepared statements and bound values,
// and throw DbError: they join whatever transaction the caller has open, so
// a writer that must commit a slip and its postings together (the order
// import) calls them inside its own Transaction. The overloads without one
// run on the main connection for the logged-in user, each statement on its
// own, and show the query error box on failure.

enum class BalanceSide { Buy, Sale };

// A low-stock warning raised by an outgoing stock posting.
struct StockNotice {
    enum class Kind { OutOfStock, BelowProper };
    Kind kind = Kind::BelowProper;
    QString product;
    QString productText;   // name(specification)
    double stock = 0;      // after the posting
    double proper = 0;     // the product's proper quantity at that office
    QString text;          // the message as the clerk sees it
};
// Receives notices instead of the Prompter (the import logs them).
using StockNoticeSink = std::function<void(const StockNotice&)>;
// Asked before a notice's text is made (which reads the product's name):
// false when the receiver has no use for it, having logged it already.
using StockNoticeWanted = std::function<bool(const QString& product, StockNotice::Kind)>;

struct StockMove {
    QString product;
    double change = 0;
    int warehouse = 1;
    int office = 1;
    // The product's `bmanage` when the caller has read it already; -1 makes
    // the posting read it (needed only when set products keep no stock).
    int bmanage = -1;
};

// Reports the progress of a long run of base rows.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void start(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void finish() = 0;
};

// ------------------------------------------------ on a caller's connection

// Rows changed (0 for a zero amount or an unknown customer).
int AddCustBalance(Database& db, const QString& customer, double amount, BalanceSide side);
// Adds the change to the stock row, creating the row when it is missing.
// Low-stock notices are held until the caller's transaction commits (at
// once without one) and dropped on rollback; they go to `sink`, or to the
// Prompter when no sink is given. Returns false when nothing was posted
// (zero change, no product, or a set product under set mode 1).
bool AddStock(Database& db, const StockMove& move, const StockNoticeSink& sink = {});
// The same two postings queued in a batch, for a writer that sends a slip's
// statements together (the order import). QueueStock posts in one statement
// (the row is created when missing) and gives the number that NoticeStock
// takes once the batch has run, to raise the low-stock notice of an
// outgoing posting; -1 when nothing is posted.
void QueueCustBalance(StatementBatch& batch, const QString& customer, double amount, BalanceSide side);
int QueueStock(StatementBatch& batch, const StockMove& move);
void NoticeStock(const StatementBatch& batch, int posting, const StockMove& move, const StockNoticeSink& sink = {},
                 const StockNoticeWanted& wanted = {});
// `month` empty: this month ("yyyyMM").
void AddCustBase(Database& db, const QString& customer, double buyBalance, double saleBalance,
                 const QString& month = {});
// The opening row (month "000000") and one for every month already in
// `cust_base`; a row the customer already has is skipped.
void CreateCustBaseRows(Database& db, const QString& customer, double buyBalance, double saleBalance);
void AddInvnBase(Database& db, const QString& product, int office, int warehouse, const QString& month,
                 const QString& date, double price, double quantity);
void AddInvnReal(Database& db, const QString& product, int office, int warehouse, double quantity);
// Rows that exist already are left as they are.
void CreateStockRows(Database& db, const QString& product, double price, double quantity,
                     ProgressSink* progress = nullptr);
// False when nothing is written (the administrator's actions are not logged).
bool WriteUserLog(Database& db, const QString& userCode, const QString& text);

// -------------------------------- main connection, logged-in user, boxes

bool AddCustBalance(const QString& customer, double amount, bool saleSide);
// `office` -1: the logged-in user's office.
bool AddStock(const QString& product, double change, int warehouse, int office = -1);
bool AddCustBase(const QString& customer, double buyBalance, double saleBalance, const QString& month = {});
bool CreateCustBaseRows(const QString& customer, double buyBalance, double saleBalance);
bool AddInvnBase(const QString& product, int office, int warehouse, const QString& month, const QString& date,
                 double price, double quantity);
bool AddInvnReal(const QString& product, int office, int warehouse, double quantity);
bool CreateStockRows(const QString& product, double price, ProgressSink* progress, double quantity);
bool WriteUserLog(const QString& text);

// The texts of the two low-stock warnings.
QString OutOfStockText(const QString& productText, double stock);
QString BelowProperText(const QString& productText, double stock, double proper);
