#pragma once
#include "grid/list_query.h"

#include <optional>
#include <vector>

// The users (persons in charge) of the user list.
namespace user_store {

inline constexpr int kColCode = 1, kColName = 2, kColPhone = 3, kColAddress = 4, kColMemo = 5;
const std::vector<ListColumn>& Columns();
const std::vector<ListSearchField>& SearchFields();
ListQuery Query(const QString& top, const QString& search);

} // namespace user_store

class Database;

// One user's record as the user editor shows and saves it. The stored
// password is a hash, so it never travels in this record: `newPassword` is
// what the clerk typed, and empty means the stored one stays (a new user
// then gets the empty password).
struct UserRecord {
    QString code;
    QString loginId;
    QString newPassword;
    QString name;
    int office = 1;
    QString serial;
    QString zipCode;
    QString addr1;
    QString addr2;
    QString telNo;
    QString hpNo;
    QString memo;
};

namespace user_store {

inline constexpr int kCodeWidth = 2;

// The row of that code, or nothing. Throws DbError.
std::optional<UserRecord> LoadUser(Database& db, const QString& code);

// What the acting user may change of the user `code`: the administrator
// ("00") everything of everyone but the administrator's own record, whose
// password alone can change; any other user only their own password.
enum class UserRights { Nothing, PasswordOnly, Everything };
UserRights RightsOver(const QString& actingUser, const QString& code);
// Only the administrator adds users.
bool MayAddUsers(const QString& actingUser);

// The next code for the prefix (the general prefix code routine over
// local_user): "" after the overflow box when the serial has run out.
// Throws DbError.
QString NextUserCode(Database& db, const QString& prefix);
// Whether a user has the code. Throws DbError.
bool UserCodeExists(Database& db, const QString& code);

enum class UserSaveOutcome {
    Saved,
    NotAllowed,      // the acting user may not write this
    CodeTaken,       // adding with a code that exists
    LoginIdTaken,    // another user has the login id
    SeriesFull,      // no automatic code is left for the prefix
    NotWritten,      // the row to change is gone
    HashFailed,      // the password could not be hashed; nothing stored
};
struct UserSaveResult {
    UserSaveOutcome outcome = UserSaveOutcome::NotWritten;
    QString code;   // the saved (or refused) code
};

struct UserSaveRequest {
    UserRecord record;
    bool adding = false;
    // Adding: the code is computed from record.code as its prefix, inside
    // the save's transaction, so two computers adding at once never take one code.
    bool autoCode = false;
    QString actingUser;
};
// Checks and writes one user in one transaction (BEGIN IMMEDIATE on SQLite,
// the code series' lock on a server). A typed password is stored as its
// hash; what the acting user may not change is never written. Throws
// DbError, after which nothing was written.
UserSaveResult SaveUser(Database& db, const UserSaveRequest& request);

} // namespace user_store
