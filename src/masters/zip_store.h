#pragma once
#include "db/database.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The zip codes editors fill their address from. They are data delivered
// beside the program, never typed by a clerk: with a SQLite main database
// they are the file dbs/dbPost.db of the program folder, with a PostgreSQL
// server the table Post of the server database, so that every computer sees
// the same rows. Nothing creates them empty; the zip import (tamarack-cli
// zip import) and the demo data fill them.

struct ZipRow {
    QString zipCode;
    QString sido;    // province or city
    QString gugun;   // district
    QString dong;    // town
    QString bunji;   // lot numbers
};

// Where the zip codes of the database at `main` are looked for, for
// messages: the file's full path, or the server location and the table.
QString ZipSourceText(const DbLocation& main);

// ---- Loading ---------------------------------------------------------------

// A delimited text file of zip codes read into rows: UTF-8 or code page 949
// (detected; a line that does not read in the file's one encoding, or
// holds a control character, refuses the whole file with its number), tab, "|" or comma between the five columns (detected from the
// first line), fields optionally in double quotes. A first line whose zip
// code column is not a zip code is a heading and skipped; empty lines are
// skipped. A zip code is five digits, six digits or "ddd-ddd", kept as it
// stands.
struct ZipFileRead {
    std::vector<ZipRow> rows;
    int badLine = 0;     // 1-based; 0 when the file was read whole
    QString message;     // why the file or that line was refused, in Korean
    bool ok() const { return message.isEmpty(); }
};
ZipFileRead ReadZipText(QByteArray bytes);
ZipFileRead ReadZipFile(const QString& path);

// Replaces every zip row on an open connection (creating the table when it
// is missing) in one transaction, nested in the caller's when one is open.
// Throws DbError.
void ReplaceZipRows(Database& db, const std::vector<ZipRow>& rows);
// The same for the zip codes that belong with the database at `main`,
// creating the file or the table on first use; on failure nothing has
// changed (a file made for the purpose is removed again) and `message`
// says why.
bool ImportZipRows(const DbLocation& main, const std::vector<ZipRow>& rows, QString* message);
// Whether the connection holds the zip table. Throws DbError.
bool HasZipTable(Database& db);

// ---- Searching -------------------------------------------------------------

// The zip code search of the editors' zip buttons: the query, the rows
// found and the pick rules. Every message goes through the Prompter.
class ZipSearch {
public:
    ZipSearch();
    ~ZipSearch();
    ZipSearch(const ZipSearch&) = delete;
    ZipSearch& operator=(const ZipSearch&) = delete;

    // Opens the zip codes of the database at `main`. When there are none:
    // the warning "우편번호 DB를 찾을 수 없습니다." with where they were
    // looked for, and false; a connection that fails shows "DB 연결 실패".
    bool open(const DbLocation& main);
    bool isOpen() const;

    // The search statement. A word of digits and dashes is compared with the
    // zip code with the dashes taken out of both, so "123-456" and "123456"
    // find each other; any other word is matched literally against the town
    // (quick search: names starting with it; otherwise names containing it).
    static QString SearchSql(const QString& word, bool quickSearch);
    // Runs the search; a failed statement is reported and leaves no rows.
    bool search(const QString& word, bool quickSearch);
    const RowSet& rows() const { return rows_; }
    int rowCount() const { return rows_.count(); }
    ZipRow row(int index) const;   // 0-based

    // What the window's InitForm answers.
    enum class Start { NotFound = 0, Taken = 1, ShowList = 2 };
    // Empty word: ShowList without a search. Otherwise searches: one row is
    // taken at once (a row without a zip code tells "데이터에 문제가 있어
    // 우편번호를 찾을 수 없습니다." and counts as not found), no row is
    // NotFound, several are ShowList.
    Start start(const QString& word, bool quickSearch);
    // Takes a row (0-based); without a row or a zip code it tells "리스트에서
    // 선택하세요." and returns false.
    bool pick(int index);
    void clearPick();
    // The pick: the zip code ("000-000" for six characters) and the address
    // (province, district and town); empty until a pick.
    const QString& post() const { return post_; }
    const QString& addr() const { return addr_; }

    static QString FormatPost(const QString& zipCode);
    static QString AddressOf(const ZipRow& row);

    // "Config"/"빠른검색", on unless stored "0".
    static bool QuickSearchSetting();
    static void SaveQuickSearchSetting(bool on);

private:
    Database db_;
    RowSet rows_;
    QString post_;
    QString addr_;
};
