#pragma once
#include "db/codes.h"
#include "db/database.h"
#include "orders/import_runs.h"
#include "orders/order_grid.h"
#include "rules/postings.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <algorithm>
#include <optional>

class Database;

// What the clerk chose in the import window for one run.
struct OrderImportParams {
    QString customer;          // the ordering customer's code
    QString customerDisplay;   // the customer box's text, written to `prnbigo`
    int warehouse = 1;
    QString month;             // "yyyy-mm"
    bool goodGrade = false;    // "우수", else "일반"
    QString startRow = QStringLiteral("1");   // as typed; grid rows from 1
    QString endRow;            // as typed; empty means the last data row
    QString sheetName;         // kept with the run; a month it names is checked
    QString fileName;
    // A sheet imported before for the same customer and month is warned
    // about and the clerk asked (Ask); Refuse ends the run there instead,
    // for a script whose --yes must not double a month. Under both, an
    // import of the same sheet committed elsewhere after the check ends the
    // run before it writes. Allow (a script's --again) still warns and asks.
    enum class Repeats { Ask, Refuse, Allow };
    Repeats repeats = Repeats::Ask;
};

// Whoever drives an import (the window, the command line, a test) hears of
// every log line, every cell written and the progress through this.
class OrderImportObserver {
public:
    virtual ~OrderImportObserver() = default;
    virtual void log(const QString& line) = 0;
    virtual void cellImported(int /*column*/, int /*row*/) {}
    virtual void progress(int /*value*/, int /*maximum*/) {}
};

// One unknown supplier alias, or one unmatched (name, specification, unit)
// of the sheet, with every grid row that carries it.
struct UnmatchedSupplier {
    QString alias;
    QList<int> rows;
};
struct UnmatchedProduct {
    QString name;
    QString spec;
    QString unit;
    QList<int> rows;
};
struct UnmatchedReport {
    QList<UnmatchedSupplier> suppliers;
    QList<UnmatchedProduct> products;
    bool isEmpty() const { return suppliers.isEmpty() && products.isEmpty(); }
};

// The rows of one problem as the clerk reads them: "2,4,9".
QString RowListText(const QList<int>& rows);

// The chosen value that made a run Invalid, for the window to put the focus on.
enum class ImportField { None, Customer, Month, StartRow, EndRow };

enum class ImportOutcome {
    Invalid,       // a required value missing or wrong; nothing run
    Declined,      // the clerk did not start it
    CheckFailed,   // the check pass found an unknown supplier, product or date
    Stopped,       // the clerk stopped after the check's warnings ("작업중단!")
    Repeated,      // the sheet was imported before and repeats were refused
    Ended,         // the import pass ended early at a failing cell or a stop
    Completed,     // every row of the range was processed
    Checked,       // check only: the check pass went through
};

// The monthly order sheet of one kitchen turned into sales, purchases and
// order-book lines. Every non-zero day cell is one transaction: its sale,
// purchase, order line (and the run's order header with the first one) and
// their postings commit together or not at all, and the slip codes are
// computed inside that transaction, so a second import running at the same
// time never computes the same code.
class OrderImporter {
public:
    OrderImporter(Database& db, const OrderGrid& grid, OrderImportObserver& observer);

    // The import as the window's button runs it: the checks of the chosen
    // values, the start question, the check pass, the question after
    // warnings, the import pass, the closing lines and message.
    ImportOutcome run(const OrderImportParams& params);
    // The check pass alone, after the same checks of the chosen values.
    ImportOutcome check(const OrderImportParams& params);
    // Every row of the range at once, after the same checks of the chosen
    // values: each unknown supplier alias and each unmatched product once,
    // in the order of their first row. Nothing is written. Nullopt when a
    // chosen value was refused (the clerk has been told).
    std::optional<UnmatchedReport> findUnmatched(const OrderImportParams& params);

    // Ends the import pass after the cell being written; safe to call from
    // an observer's callback.
    void requestStop() { stopRequested_ = true; }
    // After Invalid: which value was refused.
    ImportField invalidField() const { return invalidField_; }

    int importedCells() const { return imported_; }
    // What the last check pass went through: product rows and non-zero day cells.
    int checkedRows() const { return checkedRows_; }
    int checkedCells() const { return checkedCells_; }
    // Lines the last check pass warned with (the clerk is asked before an
    // import goes on past them).
    int checkWarnings() const { return std::max(logged_ - 1, 0); }
    int lastOrderNumber() const { return orderNo_; }
    // The run the last import pass recorded; 0 when none was started.
    int runNumber() const { return runNo_; }

    // The texts of the window, for drivers and tests.
    static const QString kStartQuestion;
    static const QString kWarningsQuestion;
    static const QString kCheckFailedMessage;
    static const QString kDoneMessage;
    static const QString kEndedEarlyMessage;
    static const QString kDashLine;

private:
    struct RowValues;
    bool validate(const OrderImportParams& params);
    // After a check pass that went through: the warnings about an earlier
    // import of the same sheet and a month in the sheet's name. False after
    // a database error (shown).
    bool warnAboutSheet();
    // False when the run could not start; `repeated` tells that an import
    // of the same sheet came in from elsewhere since the check.
    bool startRun(bool* repeated);
    void endRun(RunEnd end);
    bool pass(bool checkOnly);
    // What the warnings of the check pass compare with, read once per
    // check. False after a database error (shown).
    bool loadCheckBasis();
    bool checkPass();
    void warnAboutCell(int row, int col, const RowValues& v, int day, const QString& date, double qty);
    void warnAboutPrice(int row, const RowValues& v);
    bool everReturned(const QString& product);
    bool readRow(int row, RowValues& v);
    QStringList suppliersOf(const QString& alias);
    QStringList productsOf(int row, RowValues* v);
    // The grid rows the range fields name, clipped to the grid.
    int firstRow() const;
    int lastRow() const;
    bool writeCell(int row, const RowValues& v, int day, const QString& date, double qty);
    int dayBlockEnd() const;
    QString lengthChecked(int row, const QString& value, int limit, const QString& label);
    void log(const QString& line);
    void onNotice(const StockNotice& notice);
    static QString noticeKey(const QString& product, StockNotice::Kind kind);

    Database& db_;
    const OrderGrid& grid_;
    OrderImportObserver& observer_;
    OrderImportParams params_;
    QString charge_;
    QString userCode_;
    QString codeUser_;   // the user code as two characters for slip codes
    int office_ = 1;
    int orderNo_ = 0;
    int runNo_ = 0;
    QString fingerprint_;
    int earlierRuns_ = 0;
    int seq_ = 0;
    int imported_ = 0;
    int checkedRows_ = 0;
    int checkedCells_ = 0;
    int logged_ = 0;
    bool endedEarly_ = false;   // a cell failed or the clerk stopped; later rows were not processed
    bool stopRequested_ = false;
    ImportField invalidField_ = ImportField::None;
    QSet<QString> noticed_;
    QHash<int, QString> holidays_;          // day of the month -> name
    QHash<QString, double> usualQuantity_;  // product (upper case) -> median of recent cells
    QHash<QString, bool> returned_;         // product (upper case) -> ever a negative sale
    QHash<QString, double> chargedPrice_;   // product (upper case) -> price charged now
    bool hasHistory_ = false;               // the kitchen was imported before this month
    int year_ = 0;    // of params_.month
    int month_ = 0;
    // The statements run for every row or cell, found once per connection.
    KeptStatement supplierQuery_;
    KeptStatement matchQuery_;
    KeptStatement insertSale_;
    KeptStatement insertBuy_;
    KeptStatement insertOrderHead_;
    KeptStatement insertOrderLine_;
    KeptStatement countCell_;
    NextCodeSeries slipCodes_;
};
