#pragma once
#include "db/dialect.h"
#include "db/location.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct ServerStatement;
class Database;
class StatementBatch;
class Transaction;

// The error numbers that the query helpers and the error boxes speak.
namespace DbErr {
inline constexpr int NoConnection = 91;      // "Object variable ... not set"
inline constexpr int ObjectNotFound = 3011;  // no such table, column or function
inline constexpr int DuplicateKey = 3022;
inline constexpr int Syntax = 3075;
inline constexpr int Locked = 3261;          // busy, locked, serialization failure
inline constexpr int BadFormat = 3343;       // not a database, corrupt
inline constexpr int Other = 3146;
inline constexpr int CannotOpen = 3044;      // missing file or folder, no permission
}

// An engine error carried up to the routine that reports it. The helpers
// that "leave errors to the caller" throw it; the caller's guard shows the
// standard error box.
struct DbError : std::exception {
    int number = 0;
    QString description;
    QString sql;
    DbError() = default;
    DbError(int n, QString d, QString s = {}) : number(n), description(std::move(d)), sql(std::move(s)) {}
    const char* what() const noexcept override { return "database error"; }
};

// A query result fetched completely on the client: its row count is known at
// once; it reads forward, rewinds, and moves to a 1-based row.
class RowSet {
public:
    bool isOpen() const { return open_; }
    int count() const { return rows_; }
    int fieldCount() const { return int(names_.size()); }
    QString fieldName(int i) const { return names_.value(i); }
    int fieldIndex(const QString& name) const;

    bool eof() const { return pos_ >= rows_; }
    void next() { if (pos_ < rows_) ++pos_; }
    void rewind() { pos_ = 0; }
    // Moves to row `row` (1-based); false when there is no such row.
    bool moveTo(int row);
    int position() const { return pos_ + 1; }

    QVariant value(int col) const;
    QVariant value(const QString& name) const;
    // A database null reads as "".
    QString text(int col) const;
    QString text(const QString& name) const;
    double number(const QString& name) const;
    int integer(const QString& name) const;
    // Direct access without moving the cursor (0-based row).
    QVariant at(int row, int col) const { return cells_[size_t(row) * names_.size() + col]; }

    void close();
    void fill(QSqlQuery& q);   // used by the connection

private:
    bool open_ = false;
    QStringList names_;
    std::vector<QVariant> cells_;
    int rows_ = 0;
    int pos_ = 0;
};

// A statement kept prepared on one connection, run with values bound by
// position. On SQLite it is the engine's own statement, bound and stepped
// directly: Qt's binding builds and hashes a placeholder name for every
// value, which costs more than the engine's own work for a small write. On
// PostgreSQL it is a prepared QSqlQuery, where the round trip is the cost.
class Statement {
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Moves to the next row of the last run; false after the last one.
    bool next();
    QVariant value(int column) const;
    int columnCount() const;
    // Rows the last run wrote.
    int numRowsAffected() const;
    // Ends the last run's rows (and the read it holds open).
    void finish();

private:
    friend class Database;
    Statement(Database& db, QString jet) : db_(db), jet_(std::move(jet)) {}
    Database& db_;
    QString jet_;
    sqlite3_stmt* lite_ = nullptr;
    bool firstRowWaiting_ = false;   // the run stepped onto a row that next() has not shown yet
    bool onRow_ = false;
    int changes_ = 0;
    std::unique_ptr<QSqlQuery> query_;
};

// A kept statement's text together with the statement it was found as, so
// that a loop runs it without hashing its text each time. Looked up again
// after its connection opens anew (or when used on another connection).
class KeptStatement {
public:
    explicit KeptStatement(QString jet) : jet_(std::move(jet)) {}
    const QString& text() const { return jet_; }

private:
    friend class Database;
    QString jet_;
    Statement* statement_ = nullptr;
    quint64 opening_ = 0;
    ServerStatement* server_ = nullptr;   // its form for a batch on a server
    quint64 serverOpening_ = 0;
};

// Statements that a writer knows in full before it needs any of their
// answers, sent together: on PostgreSQL in one exchange with the server
// (libpq's pipeline mode on the driver's own connection), so that the cost
// is one round trip instead of one per statement; on SQLite run one after
// another. The outermost transaction can begin with the first statement of
// a batch and commit with its last (Transaction's batch constructor and
// commitWith). Results are read after run(). Batches are meant for the
// inside of a transaction: outside one, a server takes a batch as a
// whole, where SQLite commits each statement as it runs.
class StatementBatch {
public:
    explicit StatementBatch(Database& db) : db_(db) {}
    ~StatementBatch();
    StatementBatch(const StatementBatch&) = delete;
    StatementBatch& operator=(const StatementBatch&) = delete;

    // Queues a statement with its values; the number of its result. The
    // kept form is found without hashing its text.
    int add(KeptStatement& kept, QVariantList values);
    int add(const QString& jet, QVariantList values);
    bool isEmpty() const { return items_.empty(); }
    Database& database() const { return db_; }
    // Runs everything queued, in order. The first statement that fails
    // stops the rest and is thrown (DbError); failedIndex() tells which
    // (-1: the BEGIN, the batch's size: the COMMIT), and a transaction this
    // batch was to commit stays open for its rollback.
    void run();
    int failedIndex() const { return failed_; }

    int rowsAffected(int index) const;
    int rowCount(int index) const;
    // The value of a row's column; invalid for a null or a missing row.
    QVariant value(int index, int row, int column) const;

private:
    friend class Database;
    friend class Transaction;
    struct Item {
        KeptStatement* kept = nullptr;
        std::unique_ptr<KeptStatement> own;   // for a statement added by its text
        QVariantList values;
        int changes = 0;
        int columns = 0;
        std::vector<QVariant> cells;
    };
    Database& db_;
    std::vector<Item> items_;
    Transaction* commits_ = nullptr;
    int failed_ = -1;
};

// One connection to the database, SQLite file or PostgreSQL server, that runs
// Jet-dialect text. Each distinct text is translated once; statements run
// again and again are kept prepared.
class Database {
public:
    explicit Database(QString connectionName);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // How long a statement waits for a lock another connection holds before
    // it fails as locked (SQLite's busy timeout, PostgreSQL's lock_timeout).
    static constexpr int kLockWaitMs = 30000;

    enum class OpenFor {
        Use,        // the database must be one of ours (it has the version table)
        Creation,   // a server database that is to receive our schema
    };
    // Opens an existing database; a missing SQLite file is an error, never
    // silently created. A database that is not ours is refused before
    // anything is written to it.
    bool open(const DbLocation& location, DbError* error, OpenFor purpose = OpenFor::Use);
    // Opens (creating) an SQLite file; used by database creation only.
    bool openSqliteFile(const QString& file, bool create, DbError* error);
    // Opens an existing SQLite file that is not the main database (the zip
    // codes beside the program): not checked for our schema, never created.
    bool openSqliteData(const QString& file, DbError* error);
    void close();
    bool isOpen() const;
    // Changes the lock wait of this connection from kLockWaitMs.
    void setLockWait(int milliseconds);
    SqlEngine engine() const { return engine_; }
    // True when the database's text sorts by code point (SQLite; a server
    // whose collation is C or C.UTF-8), so that the codes beginning with a
    // prefix are one range of its index. A server set up in a language's
    // collation (ko_KR.UTF-8 and the like) weighs some characters at nothing.
    bool sortsByCodePoint() const { return engine_ != SqlEngine::PostgreSQL || sortsByCodePoint_; }
    QSqlDatabase handle() const;
    const QString& connectionName() const { return name_; }
    const DbLocation& location() const { return location_; }

    QString translate(const QString& jet);

    // These throw DbError.
    RowSet select(const QString& jet);
    int exec(const QString& jet);
    QVariant scalar(const QString& jet);   // invalid QVariant when there is no row
    qint64 lastIdentity();

    // A statement with "?" placeholders kept prepared on this connection
    // until it closes: for loops that run one statement many times.
    Statement& prepared(const QString& jet);
    Statement& prepared(KeptStatement& kept);
    // Runs a prepared statement with its values; throws DbError.
    void run(Statement& q, const QVariantList& values);
    // A kept statement run once with its values: rows affected, or the
    // first column of the first row (invalid when there is none).
    int execPrepared(const QString& jet, const QVariantList& values);
    QVariant scalarPrepared(const QString& jet, const QVariantList& values);
    int execPrepared(KeptStatement& kept, const QVariantList& values);
    QVariant scalarPrepared(KeptStatement& kept, const QVariantList& values);

    // Transactions nest: the outer level begins (BEGIN IMMEDIATE on SQLite,
    // so the write lock is taken before any code is computed), inner levels
    // are savepoints.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return depth_; }
    // Runs `fn` once the outermost transaction commits (at once when none is
    // open); dropped on rollback.
    void afterCommit(std::function<void()> fn);
    // Whether a batch goes to the server in one exchange here (PostgreSQL
    // through a driver whose connection handle we can reach); otherwise it
    // runs one statement after another.
    bool sendsBatchesTogether() const { return serverConnection() != nullptr; }
    // The outermost transaction's BEGIN, sent with the batch's first
    // statement (or with whatever statement runs first); a savepoint at
    // once when a transaction is already open.
    void beginWith(StatementBatch& batch);

    DbError errorFrom(const QSqlError& e, const QString& sql) const;

private:
    friend class Statement;
    friend class StatementBatch;
    friend class Transaction;
    bool openPostgres(const DbLocation& location, DbError* error, OpenFor purpose);
    bool openSqlite(const QString& file, bool create, bool checkOwnSchema, DbError* error);
    void requireOwnSchema();
    void configureSqlite();
    // Before every statement: a connection that was lost is opened again
    // (never inside a transaction, which died with the connection).
    void ensureConnected(const QString& jet);
    bool serverSortsByCodePoint();
    DbError noteError(const QSqlError& e, const QString& sql);
    DbError sqliteError(int code, const QString& jet);
    // A BEGIN held back by beginWith goes before any other statement.
    void sendHeldBegin();
    void finishCommit();
    void runOneByOne(StatementBatch& batch);
    // False when the driver's connection cannot take a pipeline now (the
    // batch then runs one by one).
    bool runPipelined(StatementBatch& batch);
    pg_conn* serverConnection() const;
    ServerStatement& serverStatement(KeptStatement& kept);

    QString name_;
    DbLocation location_;
    SqlEngine engine_ = SqlEngine::SQLite;
    // Per distinct Jet text: its translation, how often it ran, and once it
    // has run twice, its prepared statement.
    struct CachedText {
        QString sql;
        int uses = 0;
        std::unique_ptr<QSqlQuery> statement;
    };
    CachedText& cached(const QString& jet);
    std::unordered_map<QString, CachedText> texts_;
    std::unordered_map<QString, std::unique_ptr<Statement>> prepared_;
    sqlite3* lite_ = nullptr;   // the driver's handle, for the kept statements
    quint64 opening_ = 0;       // unique per open connection, for KeptStatement
    bool sortsByCodePoint_ = true;
    KeptStatement begin_{QStringLiteral("BEGIN IMMEDIATE")};
    KeptStatement commit_{QStringLiteral("COMMIT")};
    int depth_ = 0;
    bool beginHeld_ = false;   // the outermost BEGIN waits for a batch
    // The statements prepared on the server for batches, by Jet text.
    std::unordered_map<QString, std::unique_ptr<ServerStatement>> serverStatements_;
    int serverStatementCount_ = 0;
    bool registered_ = false;   // a QSqlDatabase of this name exists
    bool lost_ = false;         // the server went away; reopen before the next statement
    std::vector<std::function<void()>> pendingAfterCommit_;
    std::vector<size_t> savepointMarks_;   // pending callbacks when each savepoint began
};

// Commits on commit(); rolls back when it leaves its scope uncommitted,
// including by an exception.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.begin(); }
    // Begins with the batch's first statement (Database::beginWith).
    Transaction(Database& db, StatementBatch& first) : db_(db) { db_.beginWith(first); }
    ~Transaction();
    void commit();
    // Commits with the batch's last statement: COMMIT is queued now and the
    // transaction counts as committed once the batch has run without fault.
    void commitWith(StatementBatch& last);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
private:
    friend class Database;
    Database& db_;
    bool done_ = false;
};

// The one connection of the process.
Database& MainDb();

// The query helpers every window uses, on the main connection.
// Opens the main connection; on failure shows "DB 연결 실패" and returns false.
bool OpenMainDB(const DbLocation& location);
// The same open on a connection of the caller's, with the same failure box.
bool OpenDB(Database& db, const DbLocation& location);
// The same for a SQLite data file beside the program (Database::openSqliteData).
bool OpenDataFile(Database& db, const QString& file);
void CloseMainDB();
// Number of rows, or -1 after an error (shown in the box of its number).
int OpenQuery(RowSet& rs, const QString& sql);
bool OpenQueryOn(Database& db, RowSet& rs, const QString& sql);
void CloseQuery(RowSet& rs);
// Rows affected; after an error an "Error N: desc" box (unless silent) and 0.
int ExecSQL(const QString& sql, bool silent = false);
// First column of the first row, "" for no row or null. Throws DbError.
QString ExecScalar(const QString& sql);
// COUNT(*) of the table, with " WHERE " + condition when given. Throws DbError.
int CountRows(const QString& table, const QString& condition = {});
qint64 LastIdentity();
// "이 프로그램의 데이터베이스가 아닙니다.": a file or server database without our schema.
QString NotOurDatabaseText();
// The text cut at its first NUL, every single quote doubled.
QString SqlText(const QString& text);
// The text cut at its first NUL: what SqlText keeps, for a bound value.
QString BoundText(const QString& text);
// The box OpenQuery shows for an error: caption and text by error number.
void ShowQueryError(const DbError& e);
// The box ExecSQL shows for a failed statement: "Error N: description".
void ShowExecError(const DbError& e);
