#pragma once
#include <QString>

class Database;

// A small, realistic data set for trying the order import: the office, three
// warehouses, kitchens as sales customers, suppliers known by their short
// names, product classes, sixty food products with their prices at the
// office, opening stock rows, and the first kitchen's product matches, all
// fitting the example order sheets in examples/, and a few zip codes (see
// ZipSearch) where none are loaded yet. Loaded into a new database in one
// transaction. Throws DbError.
void LoadDemoData(Database& db);

// The kitchen whose order sheet the examples hold.
inline constexpr const char* kDemoKitchen = "K0001";
