#pragma once
#include "grid/list_query.h"

#include <vector>

// The users (persons in charge) of the user list.
namespace user_store {

inline constexpr int kColCode = 1, kColName = 2, kColPhone = 3, kColAddress = 4, kColMemo = 5;
const std::vector<ListColumn>& Columns();
const std::vector<ListSearchField>& SearchFields();
ListQuery Query(const QString& top, const QString& search);

} // namespace user_store
