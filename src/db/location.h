#pragma once
#include <QString>

// Where the database lives, as kept in "Config"/"DB경로": a folder holding
// the SQLite file dbMain.db, or a PostgreSQL connection URI
// (postgresql://user@host:port/dbname, ?host=/socket/folder for a socket).
struct DbLocation {
    enum class Kind { Folder, Postgres };
    Kind kind = Kind::Folder;
    QString text;   // as stored: the folder path or the URI

    static DbLocation parse(const QString& text);
    bool isFolder() const { return kind == Kind::Folder; }
    bool isPostgres() const { return kind == Kind::Postgres; }
    // The SQLite file inside a folder location.
    QString sqliteFile() const;
    // The location for messages: a password in the URI, before the host or
    // as a "password=" item, shown as "***".
    QString display() const;
};

// The parts of a PostgreSQL location, as libpq reads them: an empty host
// means libpq's default socket; a host starting with "/" is a socket folder.
struct PgParams {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;   // only when written into the URI; libpq's password file or PGPASSWORD otherwise
};
// False (with a message) for a URI that names no database.
bool ParsePgLocation(const QString& uri, PgParams* params, QString* message);

inline constexpr const char* kMainDbFileName = "dbMain.db";
