#pragma once
#include "db/kept_statement.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class Database;
class Transaction;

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
