#pragma once
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/kept_statement.h"
#include "db/location.h"
#include "db/query_helpers.h"
#include "db/row_set.h"
#include "db/statement_batch.h"
#include "db/transaction.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct pg_conn;
struct ServerStatement;

// One connection to the database, SQLite file or PostgreSQL server, that runs
// Jet-dialect text. Each distinct text is translated once; statements run
// again and again are kept prepared. Its members live by role: the opening
// here (database.cpp), queries.cpp, kept_statement.cpp, statement_batch.cpp,
// server_pipeline.cpp, transaction.cpp and db_error.cpp. This header brings
// the rest of the layer with it, as every user of a connection needs it.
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
    // are savepoints. commit() throws DbError when no transaction is open,
    // and, after a savepoint failed to end, rolls the whole back and throws.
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
    bool mustRollBack_ = false;   // a savepoint failed to end: the outer commit rolls back instead
    // The statements prepared on the server for batches, by Jet text.
    std::unordered_map<QString, std::unique_ptr<ServerStatement>> serverStatements_;
    int serverStatementCount_ = 0;
    bool registered_ = false;   // a QSqlDatabase of this name exists
    bool lost_ = false;         // the server went away; reopen before the next statement
    std::vector<std::function<void()>> pendingAfterCommit_;
    std::vector<size_t> savepointMarks_;   // pending callbacks when each savepoint began
};
