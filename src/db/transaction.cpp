#include "db/database.h"

void Database::begin()
{
    // On SQLite BEGIN and COMMIT are kept prepared; PostgreSQL cannot
    // prepare them, and sends their text in one round trip anyway.
    if (depth_ == 0) {
        if (engine_ == SqlEngine::SQLite) execPrepared(begin_, {});
        else exec(QStringLiteral("BEGIN"));
    } else {
        exec(QStringLiteral("SAVEPOINT sp%1").arg(depth_));
        savepointMarks_.push_back(pendingAfterCommit_.size());
    }
    ++depth_;
}

void Database::commit()
{
    // A commit with no transaction open means the one it was to end is gone
    // (its connection closed, or a rollback already ended it): what the
    // caller wrote was not kept, and saying nothing would report it saved.
    if (depth_ <= 0)
        throw DbError(isOpen() ? DbErr::Other : DbErr::NoConnection,
                      QStringLiteral("트랜잭션이 열려 있지 않아 저장하지 못했습니다."), QStringLiteral("COMMIT"));
    if (depth_ == 1) {
        if (mustRollBack_) {
            rollback();
            throw DbError(DbErr::Other, QStringLiteral("트랜잭션의 일부가 실패하여 저장하지 못했습니다."),
                          QStringLiteral("COMMIT"));
        }
        // Nothing ran since a held BEGIN: there is nothing to commit.
        if (beginHeld_) beginHeld_ = false;
        else if (engine_ == SqlEngine::SQLite) execPrepared(commit_, {});
        else exec(QStringLiteral("COMMIT"));
        finishCommit();
    } else {
        const QString release = QStringLiteral("RELEASE SAVEPOINT sp%1").arg(depth_ - 1);
        try {
            exec(release);
        } catch (const DbError&) {
            // Whether the savepoint's work is still part of the transaction
            // is no longer known (a server refuses everything after a failed
            // statement; the engine may have ended the transaction): only a
            // rollback of the whole is safe. The savepoint stays counted, so
            // that its own rollback ends it rather than the outer level.
            mustRollBack_ = true;
            throw;
        }
        --depth_;
        if (!savepointMarks_.empty()) savepointMarks_.pop_back();
    }
}

void Database::rollback()
{
    if (depth_ <= 0) return;
    if (depth_ == 1) {
        depth_ = 0;
        mustRollBack_ = false;
        pendingAfterCommit_.clear();
        savepointMarks_.clear();
        if (beginHeld_) {
            beginHeld_ = false;
            return;
        }
        // A lost connection took its transaction with it: a ROLLBACK would
        // only open a new connection to be told there is nothing to end (a
        // server warning that libpq prints on stderr).
        if (lost_) return;
        // A failed COMMIT may already have ended it.
        try { exec(QStringLiteral("ROLLBACK")); } catch (const DbError&) {}
    } else {
        --depth_;
        // What the rolled-back part asked to run after the commit goes too.
        if (!savepointMarks_.empty()) {
            pendingAfterCommit_.resize(std::min(pendingAfterCommit_.size(), savepointMarks_.back()));
            savepointMarks_.pop_back();
        }
        try {
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(depth_));
            exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(depth_));
        } catch (const DbError&) {
            mustRollBack_ = true;
        }
    }
}

void Database::afterCommit(std::function<void()> fn)
{
    if (depth_ == 0) fn();
    else pendingAfterCommit_.push_back(std::move(fn));
}

void Database::finishCommit()
{
    depth_ = 0;
    auto pending = std::move(pendingAfterCommit_);
    pendingAfterCommit_.clear();
    for (auto& fn : pending) fn();
}

// The batch is named for the reader: the held BEGIN goes with whatever
// statement runs first, which is the batch's when the caller runs it next.
void Database::beginWith(StatementBatch&)
{
    if (depth_ > 0) {
        begin();
        return;
    }
    // A connection lost since the last transaction is opened again now, as
    // begin() would.
    ensureConnected(QStringLiteral("BEGIN"));
    beginHeld_ = true;
    ++depth_;
}

void Database::sendHeldBegin()
{
    beginHeld_ = false;
    try {
        if (engine_ == SqlEngine::SQLite) execPrepared(begin_, {});
        else exec(QStringLiteral("BEGIN"));
    } catch (...) {
        // The transaction never began; the caller's rollback has nothing to end.
        beginHeld_ = true;
        throw;
    }
}

Transaction::Transaction(Database& db) : db_(db)
{
    db_.begin();
}

Transaction::Transaction(Database& db, StatementBatch& first) : db_(db)
{
    db_.beginWith(first);
}

Transaction::~Transaction()
{
    if (!done_) db_.rollback();
}

void Transaction::commit()
{
    db_.commit();
    done_ = true;
}

void Transaction::commitWith(StatementBatch& last)
{
    last.commits_ = this;
}
