#pragma once
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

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
