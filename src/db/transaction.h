#pragma once

class Database;
class StatementBatch;

// Commits on commit(); rolls back when it leaves its scope uncommitted,
// including by an exception.
class Transaction {
public:
    explicit Transaction(Database& db);
    // Begins with the batch's first statement (Database::beginWith).
    Transaction(Database& db, StatementBatch& first);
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
