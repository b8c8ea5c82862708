#pragma once
#include <QString>
#include <exception>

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
