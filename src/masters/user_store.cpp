/*
 * Holds the user master: the list view's columns, search fields and query over local_user, and
 * loading and saving one user. RightsOver and MayAddUsers decide what an acting user may touch,
 * and SaveUser checks them before anything else, hashes any typed password, then runs the
 * remaining checks and the single INSERT or UPDATE inside one transaction. LoadUser and SaveUser
 * read and write the same columns of local_user, and the code series lock is taken before the
 * automatic code is computed.
 */
#include "masters/user_store.h"

#include "core/password_hash.h"
#include "db/codes.h"
#include "db/database.h"
#include "rules/login_user.h"


namespace user_store {

const std::vector<ListColumn>& Columns()
{
    // Built once on first call and shared by every caller. The contact column shows telno, or hpno
    // when telno is empty. The address column joins addr1 and addr2 with one space, so it is " "
    // when both are empty.
    static const std::vector<ListColumn> columns = {
        FieldColumn(QStringLiteral("코드"), QStringLiteral("code"), true, 6),
        FieldColumn(QStringLiteral("성명"), QStringLiteral("name"), true, 10),
        {QStringLiteral("연락처"), true,
         [](const RowSet& rs) {
             const QString tel = rs.text(QStringLiteral("telno"));
             return tel.isEmpty() ? rs.text(QStringLiteral("hpno")) : tel;
         },
         14},
        {QStringLiteral("주소"), true,
         [](const RowSet& rs) { return rs.text(QStringLiteral("addr1")) + QLatin1Char(' ') + rs.text(QStringLiteral("addr2")); },
         30},
        FieldColumn(QStringLiteral("메모"), QStringLiteral("bigo"), true, 16),
    };
    return columns;
}

const std::vector<ListSearchField>& SearchFields()
{
    static const std::vector<ListSearchField> fields = {
        {QStringLiteral("코드"), QStringLiteral("code"), QStringLiteral("="), true},
        {QStringLiteral("성명"), QStringLiteral("name"), QStringLiteral("*s*"), true},
        {QStringLiteral("전화번호"), QStringLiteral("telno,hpno"), QStringLiteral("*s"), false},
        {QStringLiteral("번지"), QStringLiteral("addr2"), QStringLiteral("*s*"), false},
        {QStringLiteral("메모"), QStringLiteral("bigo"), QStringLiteral("*s*"), false},
    };
    return fields;
}

ListQuery Query(const QString& top, const QString& search)
{
    ListQuery q;
    q.top = top;
    // The column list must include every field the Columns lambdas read (telno, hpno, addr1,
    // addr2), not only the shown ones.
    q.columns = QStringLiteral("code, name, telno, hpno, addr1, addr2, bigo");
    q.tables = QStringLiteral("local_user");
    // Rows flagged hidden are left out of the list; rows are ordered by name, with code breaking
    // ties between equal names.
    q.hidden = QStringLiteral("hidden = 0");
    q.search = search;
    q.orderBy = QStringLiteral("name, code");
    return q;
}

} // namespace user_store

namespace user_store {

std::optional<UserRecord> LoadUser(Database& db, const QString& code)
{
    // The value(i) indices below follow this SELECT list's order, so adding or moving a column
    // means renumbering them.
    Statement& q = db.prepared(QStringLiteral("SELECT code, loginid, name, ocode, serial, zipcode, addr1, addr2, telno, "
                                              "hpno, bigo FROM local_user WHERE code = ?"));
    db.run(q, {BoundText(code)});
    if (!q.next()) {
        // finish is called on both paths because the statement belongs to db and is reused by the
        // next call with the same SQL.
        q.finish();
        return std::nullopt;
    }
    // A NULL column becomes an empty QString rather than a null-valued one.
    auto text = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    UserRecord r;
    r.code = text(0);
    r.loginId = text(1);
    r.name = text(2);
    // ocode goes through toInt, so a NULL or non-numeric value gives 0 instead of the record's
    // default of 1.
    r.office = q.value(3).toInt();
    r.serial = text(4);
    r.zipCode = text(5);
    r.addr1 = text(6);
    r.addr2 = text(7);
    r.telNo = text(8);
    r.hpNo = text(9);
    r.memo = text(10);
    q.finish();
    return r;
}

UserRights RightsOver(const QString& actingUser, const QString& code)
{
    // Example: acting "00" over "05" gives Everything, and acting "00" over "00" gives
    // PasswordOnly.
    if (IsAdminCode(actingUser)) return IsAdminCode(code) ? UserRights::PasswordOnly : UserRights::Everything;
    // The empty check keeps an empty acting user from matching an empty code: "" over "" is
    // Nothing, while "03" over "03" is PasswordOnly.
    return !actingUser.isEmpty() && actingUser == code ? UserRights::PasswordOnly : UserRights::Nothing;
}

bool MayAddUsers(const QString& actingUser)
{
    return IsAdminCode(actingUser);
}

QString NextUserCode(Database& db, const QString& prefix)
{
    return NextPrefixCodeOn(db, QStringLiteral("local_user"), QStringLiteral("code"), kCodeWidth, prefix);
}

namespace {
bool exists(Database& db, const QString& where, const QVariantList& values)
{
    // `where` is pasted into the SQL, so callers pass only fixed text with ? placeholders and bind
    // the values.
    return db.scalarPrepared(QStringLiteral("SELECT COUNT(*) FROM local_user WHERE ") + where, values).toInt() > 0;
}
} // namespace

bool UserCodeExists(Database& db, const QString& code)
{
    return exists(db, QStringLiteral("code = ?"), {BoundText(code)});
}

UserSaveResult SaveUser(Database& db, const UserSaveRequest& request)
{
    const UserRecord& rec = request.record;
    UserSaveResult result;
    result.code = rec.code;
    // Adding needs the add right alone; changing needs anything above Nothing, and the exact right
    // is checked again below.
    if (request.adding ? !MayAddUsers(request.actingUser)
                       : RightsOver(request.actingUser, rec.code) == UserRights::Nothing) {
        result.outcome = UserSaveOutcome::NotAllowed;
        return result;
    }
    // Hashed before the transaction: the write lock is not held while it works.
    std::optional<QString> hash;
    // Adding always hashes, so a new user with an empty password still stores a hash, and *hash in
    // the INSERT is always set.
    if (!rec.newPassword.isEmpty() || request.adding) {
        hash = HashPassword(rec.newPassword);
        if (!hash) {
            result.outcome = UserSaveOutcome::HashFailed;
            return result;
        }
    }

    Transaction tx(db);
    // The lock is taken before NextUserCode and the existence checks, so the computed code, the
    // checks and the write form one step against other writers.
    LockCodeSeries(db, {QStringLiteral("local_user")}, {});
    QString code = rec.code;
    if (request.adding && request.autoCode) {
        // rec.code serves as the prefix here; result.code is set even when empty, so the caller
        // sees "" for a full series.
        code = NextUserCode(db, rec.code);
        result.code = code;
        if (code.isEmpty()) {
            result.outcome = UserSaveOutcome::SeriesFull;
            return result;
        }
    }
    // A password-only change keeps the stored login id, which is no clash.
    const bool wholeRecord = request.adding || RightsOver(request.actingUser, code) == UserRights::Everything;
    // Only a whole-record write stores loginid, so only then is it checked. `code <> ?` keeps the
    // user's own row from counting as a clash, and an empty login id is never checked.
    if (wholeRecord && !rec.loginId.isEmpty() && exists(db, QStringLiteral("loginid = ? AND code <> ?"), {BoundText(rec.loginId), BoundText(code)})) {
        result.outcome = UserSaveOutcome::LoginIdTaken;
        return result;
    }
    int written = 0;
    if (request.adding) {
        // This check is needed for hand-typed codes; a computed code comes from the series under
        // the same lock.
        if (UserCodeExists(db, code)) {
            result.outcome = UserSaveOutcome::CodeTaken;
            return result;
        }
        written = db.execPrepared(
            QStringLiteral("INSERT INTO local_user (code, loginid, name, loginpwd, ocode, serial, zipcode, addr1, addr2, "
                           "telno, hpno, bigo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {BoundText(code), BoundText(rec.loginId), BoundText(rec.name), *hash, rec.office, BoundText(rec.serial),
             BoundText(rec.zipCode), BoundText(rec.addr1), BoundText(rec.addr2), BoundText(rec.telNo),
             BoundText(rec.hpNo), BoundText(rec.memo)});
    } else if (!wholeRecord) {
        // Untouched, the stored hash stays and there is nothing to write.
        written = hash ? db.execPrepared(QStringLiteral("UPDATE local_user SET loginpwd = ? WHERE code = ?"),
                                         {*hash, BoundText(code)})
                       : int(exists(db, QStringLiteral("code = ?"), {BoundText(code)}));
    } else {
        // The value order matches the SET list in the next statement, and the code is always bound
        // last for the WHERE.
        const QVariantList fields = {BoundText(rec.name), BoundText(rec.loginId), rec.office, BoundText(rec.serial),
                                     BoundText(rec.zipCode), BoundText(rec.addr1), BoundText(rec.addr2),
                                     BoundText(rec.telNo), BoundText(rec.hpNo), BoundText(rec.memo)};
        const QString set = QStringLiteral("UPDATE local_user SET name = ?, loginid = ?, ocode = ?, serial = ?, zipcode = ?, "
                                           "addr1 = ?, addr2 = ?, telno = ?, hpno = ?, bigo = ?");
        if (hash)
            written = db.execPrepared(set + QStringLiteral(", loginpwd = ? WHERE code = ?"),
                                      fields + QVariantList{*hash, BoundText(code)});
        else
            written = db.execPrepared(set + QStringLiteral(" WHERE code = ?"), fields + QVariantList{BoundText(code)});
    }
    // An UPDATE matching no row affects 0 rows, which means the code is gone. Returning here, like
    // every early return after the transaction starts, skips commit.
    if (written == 0) {
        result.outcome = UserSaveOutcome::NotWritten;
        return result;
    }
    tx.commit();
    result.outcome = UserSaveOutcome::Saved;
    return result;
}

} // namespace user_store
