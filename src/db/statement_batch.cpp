/*
 * Queues statements with their bound values, runs them through the Database in queue order, and
 * keeps each one's result table and change count for reading afterwards. Database::runOneByOne
 * fills each item's columns, cells and changes and records in failed_ which step threw; the read
 * methods only look at what the last run left behind.
 */
#include "db/database.h"

#include <utility>

StatementBatch::~StatementBatch() = default;

int StatementBatch::add(KeptStatement& kept, QVariantList values)
{
    Item item;
    item.kept = &kept;
    item.values = std::move(values);
    items_.push_back(std::move(item));
    return int(items_.size()) - 1;
}

int StatementBatch::add(const QString& jet, QVariantList values)
{
    Item item;
    item.own = std::make_unique<KeptStatement>(jet);
    // The kept pointer of an item added by text points into its own heap object, so moving the
    // item into the vector keeps it valid; the returned index is the item's position, which the
    // read methods take.
    item.kept = item.own.get();
    item.values = std::move(values);
    items_.push_back(std::move(item));
    return int(items_.size()) - 1;
}

void StatementBatch::run()
{
    failed_ = -1;
    // failed_ is reset so an index from an earlier run is not read after this one; when
    // runPipelined reports false, the batch runs statement by statement instead.
    if (db_.engine() == SqlEngine::PostgreSQL && db_.runPipelined(*this)) return;
    db_.runOneByOne(*this);
}

int StatementBatch::rowsAffected(int index) const
{
    return index >= 0 && index < int(items_.size()) ? items_[size_t(index)].changes : 0;
}

int StatementBatch::rowCount(int index) const
{
    if (index < 0 || index >= int(items_.size())) return 0;
    const Item& item = items_[size_t(index)];
    // Cells are stored row after row in one flat vector: 6 cells with 3 columns make 2 rows, and a
    // result with no columns has no rows.
    return item.columns == 0 ? 0 : int(item.cells.size()) / item.columns;
}

QVariant StatementBatch::value(int index, int row, int column) const
{
    if (index < 0 || index >= int(items_.size())) return {};
    const Item& item = items_[size_t(index)];
    if (column < 0 || column >= item.columns || row < 0 || row >= rowCount(index)) return {};
    return item.cells[size_t(row) * size_t(item.columns) + size_t(column)];
}

void Database::runOneByOne(StatementBatch& batch)
{
    // A held BEGIN goes out just before the first statement; an empty batch leaves it held.
    if (beginHeld_ && !batch.items_.empty()) sendHeldBegin();
    for (size_t i = 0; i < batch.items_.size(); ++i) {
        StatementBatch::Item& item = batch.items_[i];
        try {
            Statement& q = prepared(*item.kept);
            run(q, item.values);
            item.columns = q.columnCount();
            item.cells.clear();
            while (q.next())
                for (int c = 0; c < item.columns; ++c) item.cells.push_back(q.value(c));
            item.changes = std::max(0, q.numRowsAffected());
            q.finish();
        } catch (const DbError&) {
            batch.failed_ = int(i);
            throw;
        }
    }
    // The commit is taken out of the batch first, so a second run never commits again; failed_
    // equals the item count while COMMIT runs and returns to -1 only once it succeeded.
    if (Transaction* tx = std::exchange(batch.commits_, nullptr)) {
        batch.failed_ = int(batch.items_.size());
        tx->commit();
        batch.failed_ = -1;
    }
}

// A statement prepared on the server under a name of ours, beside the
