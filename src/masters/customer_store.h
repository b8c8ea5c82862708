#pragma once
#include "grid/list_query.h"

#include <QString>
#include <vector>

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

} // namespace customer_store
