#pragma once
#include <QString>
#include <optional>

// Login passwords are kept as Argon2id hashes in the self-describing
// "$argon2id$..." form. The login has always compared passwords without
// regard to the case of Latin letters (the database compared the text that
// way), so a hash is taken of the password with its Latin letters upper-cased
// and "abc" still logs in as "ABC". Other letters keep their case.

// The work one hash costs. The interactive limits keep a login well under a
// second; a caller that hashes many passwords at once may pass less.
struct PasswordHashCost {
    unsigned long long opsLimit;
    size_t memLimit;
    static PasswordHashCost interactive();
};

// The stored form of a password: its hash, or "" for the empty password
// (a new user, and the first ADMIN login, are recognised by ''). Nothing
// when hashing fails (out of memory): the caller must not store anything.
std::optional<QString> HashPassword(const QString& password,
                                    PasswordHashCost cost = PasswordHashCost::interactive());

// True when `stored` is a hash rather than a password in plain text.
bool IsPasswordHash(const QString& stored);

// True when `password` is the one `stored` holds: a hash, the empty
// password, or a plain password written by an older program or tool.
bool VerifyPassword(const QString& password, const QString& stored);

// True when `stored` should be replaced by a fresh hash: it is a plain
// password, or a hash made with other limits than `cost`.
bool PasswordNeedsRehash(const QString& stored, PasswordHashCost cost = PasswordHashCost::interactive());
