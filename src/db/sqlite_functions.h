#pragma once

struct sqlite3;

// Registers the Jet functions the windows' SQL uses (UCASE, LEN, JET_LEFT,
// JET_RIGHT, ISNUMERIC) and the initial-consonant search's HANGUL_INITIALS
// on one SQLite connection. Returns false on failure.
bool RegisterJetFunctions(sqlite3* db);
// Jet's IsNumeric for a text: an optional sign, digits with an optional
// decimal point and exponent, blanks around.
bool JetIsNumeric(const char* utf8);
