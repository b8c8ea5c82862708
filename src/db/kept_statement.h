#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>

struct sqlite3_stmt;
struct ServerStatement;
class Database;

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
