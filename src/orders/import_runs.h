#pragma once
#include <QList>
#include <QString>
#include <optional>

class Database;
class OrderGrid;
struct LoginUserInfo;

// How an import run ended. Running is also what a run killed mid-way
// keeps: its cells count stays exact, because it is counted in each cell's
// own transaction.
enum class RunEnd { Running = 0, Completed = 1, FailedCell = 2, Stopped = 3 };

// One order-sheet import, as the table `importrun` keeps it.
struct ImportRun {
    int runNo = 0;
    int office = 1;
    QString customer;
    QString customerName;   // the customer's alias, read with the run
    QString month;          // "yyyy-mm"
    QString grade;          // "우수" or "일반"
    int warehouse = 1;
    QString sheetName;
    QString fileName;
    QString fingerprint;
    QString userCode;
    QString userName;       // read with the run
    QString startedAt;      // "yyyy-mm-dd hh:mm:ss"
    QString endedAt;        // empty while running or after a kill
    int cells = 0;
    RunEnd end = RunEnd::Running;
    int setProductMode = 0;   // the option in force when the run posted its stock
    QString undoneAt;
    QString undoneBy;         // user code
    bool undone() const { return !undoneAt.isEmpty(); }
};

// The state as the runs list shows it: "완료", "오류로 중단", "중지", "끝나지 않음",
// or "취소됨" once undone.
QString RunStateText(const ImportRun& run);

// The sheet's cells over the rows a run processes, with the header row, as
// a hex digest. Trailing empty cells of a row and trailing empty rows are
// left out, so a sheet saved again by a spreadsheet program (which may
// write or drop empty cells at the edges) keeps its fingerprint.
QString SheetFingerprint(const OrderGrid& grid, int firstRow, int lastRow);

// The month a sheet's name names: "12월" (year 0), "2026-12", "2026.12",
// "2026년 12월". Nullopt when the name names none.
struct NamedMonth {
    int year = 0;
    int month = 0;
    QString text() const;   // "2026-12", or "12월" without a year
};
std::optional<NamedMonth> MonthNamedBy(const QString& sheetName);

// Runs in number order; `customer` and `month` ("yyyy-mm") narrow the list
// when given. Throw DbError.
QList<ImportRun> ListImportRuns(Database& db, const QString& customer = {}, const QString& month = {});
std::optional<ImportRun> FindImportRun(Database& db, int runNo);
// Earlier runs of the same customer, month and fingerprint that are not
// undone: the sheet would be imported twice.
QList<ImportRun> EarlierImports(Database& db, const QString& customer, const QString& month,
                                const QString& fingerprint);

// Records a run as it starts; returns its number. With `earlierSeen` at 0
// or more, a run is refused (0 returned, nothing written) when more earlier
// imports of the same sheet than that exist by now: one committed on another
// computer between the check and the start. Throws DbError.
int StartImportRun(Database& db, const ImportRun& run, int earlierSeen = -1);
// Throws DbError.
void EndImportRun(Database& db, int runNo, RunEnd end);

// "가져오기 2번(K0001 2026-12, 160건)을 취소하시겠습니까?", asked before an undo.
QString UndoQuestionText(const ImportRun& run);

enum class UndoResult { Undone, NoSuchRun, AlreadyUndone, NotPermitted };
struct UndoOutcome {
    UndoResult result = UndoResult::NoSuchRun;
    QString message;   // what the clerk is told, in every case
    int sales = 0;
    int purchases = 0;
    int orderLines = 0;
};
// Deletes the run's sales, purchases, order lines and header and reverses
// every balance and stock posting they made, in one transaction, then
// marks the run undone and writes a user-log row. Only the administrator
// or the user who ran it may. Throws DbError, with nothing changed.
UndoOutcome UndoImportRun(Database& db, int runNo, const LoginUserInfo& user);
