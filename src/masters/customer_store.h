#pragma once
#include "grid/list_query.h"

#include <QString>
#include <optional>
#include <vector>

class Database;

// The customers of the customer list: its filters, query, columns and
// search fields.
namespace customer_store {

// The list's filter members; the office is the logged-in user's by default.
struct Filter {
    int kind = 0;        // `part`: 0 suppliers, 1 sales customers, 2 both
    int makeType = -1;   // restricts to one `maketype` when above 0
    int office = 0;      // restricts to one office when not 0
};
// Reads "kind\0maketype\0office" over `current`: a missing number leaves its
// member, a text that is no number counts as 0.
Filter ParseFilter(const QString& text, Filter current);

enum class Order { Code = 0, Name = 1 };

// Grid columns 1 to 10; 4 (company name) and 5 (alias) show one at a time.
inline constexpr int kColGroupCode = 1, kColGroupName = 2, kColCode = 3, kColCompany = 4, kColAlias = 5,
                     kColCeo = 6, kColCharge = 7, kColTel = 8, kColAddress = 9, kColMemo = 10;
const std::vector<ListColumn>& Columns();
const std::vector<ListSearchField>& SearchFields();
ListQuery Query(const Filter& filter, Order order, const QString& top, const QString& search);

// ------------------------------------------------------------ the editor

// One customer row as the editor shows and writes it.
struct CustomerRecord {
    QString code;
    int office = 1;
    int part = 0;          // 0 supplier, 1 sales customer, 2 both
    int makeType = 0;
    QString companyName;
    QString alias;
    QString ceoName;
    QString registrationNo;
    QString telephone;
    QString fax;
    QString mobile;
    QString charge;        // the user in charge, by code
    int taxMode = 1;       // 0 none, 1 included, 2 added
    QString zipCode;
    QString address1;
    QString address2;
    QString businessType;
    QString businessItem;
    QString regDate;       // set by the save when adding
    QString openDate;      // "" when empty
    QString closeDate;
    double baseBuy = 0;    // opening payable balance
    double baseSale = 0;   // opening receivable balance
    int priceLevel = 0;    // -1 when stored as null
    double saleDc = 0;
    double endSaleRate = 0;
    int saleStop = 0;      // 1 trading stopped, 2 credit limit lifted for now
    double creditLimit = 0;
    QString orderLoginId;
    QString orderPassword;
    QString memo;          // `bigo`
    int group = -1;
    QString note;          // the extra memo pane
    int whatCode = 1;      // which product code the customer uses
};

// The stored row of a code, or nothing. Throws DbError.
std::optional<CustomerRecord> LoadCustomer(Database& db, const QString& code);

// The company name without "(주)", "(유)" and "㈜", trimmed.
QString AliasOf(const QString& companyName);
// The alias a save writes when the clerk left it blank: AliasOf the name,
// or the name itself when nothing is left of it.
QString AliasForSave(const QString& alias, const QString& companyName);
// Whether a change of the company name may rewrite the alias: only while
// the alias is blank or still what the previous name gave, so that an
// alias the clerk typed is never lost.
bool AliasFollowsName(const QString& alias, const QString& previousName);

struct CustomerSave {
    bool adding = true;
    // Adding: the code is computed inside the save from the record's code
    // as prefix ("" for a plain serial).
    bool autoCode = false;
};

enum class SaveOutcome {
    Saved,
    CodeExists,    // adding with a code another customer has
    NoCode,        // the serial ran out (the clerk has been told)
    NotWritten,    // editing a row that is gone
    NoRight,       // the logged-in user lacks "Cust_Save"
};

// Writes the customer in one transaction: adding, the row with its opening
// rows in `cust_base`; editing, the row with its current balances moved by
// the change of the opening balances and, when they changed, every monthly
// row likewise. The change is taken against the opening balances stored
// when the transaction runs, not those the window loaded, so that a save
// from another computer in between is not counted twice. A new code is
// computed inside the transaction (BEGIN IMMEDIATE on SQLite, the series'
// lock on a server), so that two computers adding at once take different
// codes. Anything but Saved leaves the database as it was; so does a
// DbError, which is thrown. `record` gets the code and the registration
// day written. Only a user holding the customer right saves.
SaveOutcome SaveCustomer(Database& db, CustomerRecord& record, const CustomerSave& how);

// Whether a customer other than `exceptCode` has the value in the column
// (code, compname, compalias, loginid); `office`, when not 0, looks only at
// that office's customers. Throws DbError.
bool OtherCustomerHas(Database& db, const QString& column, const QString& value, const QString& exceptCode = {},
                      int office = 0);

// The code that a short typed code is completed to: the typed text as
// prefix of a 6-character serial. "" after the overflow box.
QString CompleteCode(Database& db, const QString& prefix);
// The highest price level number any product has (0 when none).
int HighestPriceLevel(Database& db);

} // namespace customer_store
