#pragma once
#include "masters/product_store.h"

#include <QString>

class Database;

// Changing the three levels of product classes. A class's code is its path
// code: two characters for a large class, two more for a middle class of it,
// four more for a small class, so that the product list can browse a path
// prefix. Every change is written at once.
namespace product_class_store {

inline constexpr int kLevelCount = 3;
// 2, 4 or 8 characters for level 0, 1 or 2.
int PathWidth(int level);
// "대분류", "중분류", "소분류".
QString LevelName(int level);

// Adds a class under `parentPath` ("" for a large class) with the next free
// path of its level, computed inside the insert's own write transaction so
// that two computers adding at once never take one path. An empty path when
// the level's numbers have run out (the overflow box has been shown).
// Throws DbError.
product_store::ProductClass AddClass(Database& db, int level, const QString& parentPath, const QString& name);
// Rows renamed. Throws DbError.
int RenameClass(Database& db, const QString& code, const QString& name);
// Where the class is in use: "상품관리" when a product belongs to it, "상품 분류"
// when a lower class lies under it, "" when it may go. Throws DbError.
QString ClassUsedBy(Database& db, const QString& code);
// Rows deleted. Throws DbError.
int DeleteClass(Database& db, const QString& code);

} // namespace product_class_store
