#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <memory>
#include <optional>

class Database;
class Sheet;
struct GridPrintSettings;

// The purchase list grid: eight columns, the last row always an empty entry
// row that the file never holds.
namespace BuyCol {
enum : int { Supplier = 1, Name, Spec, SaleQty, Stock, BuyQty, Unit, Customer, Columns = Customer };
}

void SetupBuyList(Sheet& list);
// Fills the list from the day's sales of every office, one row per sale,
// each with its product's main supplier; adds the entry row. Returns the
// number of sale rows. Throws DbError.
int FillBuyListFromSales(Database& db, Sheet& list, const QDate& day);
// Column 6 from columns 4 and 5: what is sold less the stock, never below
// 0, and empty for 0. Call after a change of column 4 or 5.
void RecomputeBuyQty(Sheet& list, int row);
// Ensures the last row is an empty entry row.
void AddBuyListEntryRow(Sheet& list);
// Hides (or shows again) the rows before the entry row without a quantity to buy.
void ShowBuyOnly(Sheet& list, bool buyOnly);

// The day's file as bytes: code page 949, one line per row before the
// entry row (hidden rows too), the eight texts separated by tabs, CR LF
// after each, no header. A tab or line break inside a text is written as a
// space, numbers as plain decimals, so the file reads back to the same grid.
QByteArray BuyListFileBytes(const Sheet& list);
// Replaces the list's rows by the file's lines and adds the entry row;
// column 6 only where it reads as a number other than 0.
void LoadBuyListBytes(Sheet& list, const QByteArray& bytes, bool buyOnly);

// How many lines of a day's saved list a save of `next` would lose
// without the clerk having seen them: lines of `saved` that are neither in
// `next` nor among `seen` (what the window loaded, saved itself or was
// told it would replace). Whole lines are compared, each as often as it
// occurs, so a line whose stock was retyped counts as seen, while a list
// saved from another computer since, or a window that never loaded the
// day, counts every line it would drop.
int BuyListLinesLost(const QByteArray& saved, const QByteArray& seen, const QByteArray& next);

// The print service's values for the day's list (title, office, the day's
// line, portrait with narrow margins, preview first).
GridPrintSettings BuyListPrintSettings(const QDate& day, const QString& officeName);

// The empty entry row stays off paper: hidden while the scope lives, shown
// again after, so that the grid on screen keeps it.
class BuyListPrintScope {
public:
    explicit BuyListPrintScope(Sheet& list);
    ~BuyListPrintScope();
    BuyListPrintScope(const BuyListPrintScope&) = delete;
    BuyListPrintScope& operator=(const BuyListPrintScope&) = delete;
private:
    Sheet& list_;
    int hiddenRow_ = 0;
};

// Where the lists of the days are kept, shared by every computer: with a
// database folder, the files "buylistYYYYMMDD.txt" beside the SQLite file;
// with a server, a table of the database holding each day's file bytes.
class BuyListStore {
public:
    virtual ~BuyListStore() = default;
    // Whether a list of the day was saved; false also when that cannot be
    // told (error set then).
    virtual bool exists(const QDate& day, QString* error = nullptr) = 0;
    // The day's saved bytes; nullopt when there is none or on an error.
    virtual std::optional<QByteArray> load(const QDate& day, QString* error = nullptr) = 0;
    // Replaces the day's list as a whole: either the new bytes are stored or
    // the previous list stays exactly as it was.
    virtual bool save(const QDate& day, const QByteArray& bytes, QString* error = nullptr) = 0;
    // Where the day's list lives, for messages.
    virtual QString describe(const QDate& day) const = 0;
};
// The store of the database the connection is open on.
std::unique_ptr<BuyListStore> BuyListStoreFor(Database& db);
// The files of the days in a database folder.
std::unique_ptr<BuyListStore> BuyListFolderStore(const QString& folder);
// The file name of a day's list in a database folder.
QString BuyListFileName(const QDate& day);
