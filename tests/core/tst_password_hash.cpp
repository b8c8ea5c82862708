/*
 * Tests for password hashing and checking. HashPassword gives an argon2id string with a salt of
 * its own. VerifyPassword checks a typed password against either such a hash or a password stored
 * as plain text. PasswordNeedsRehash tells whether a stored value should be hashed again at the
 * given cost. The empty password stays the empty string, and only basic Latin letters match
 * regardless of case.
 */
#include "core/password_hash.h"

#include <QtTest>

namespace {
// The least work libsodium accepts: these cases are about what matches,
// not about the cost.
const PasswordHashCost kCheap{1, 8192};
} // namespace

class TestPasswordHash : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each case holds for a hash and, as an older program stored it, for
    // the password in plain text.
    void verify_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addRow("as stored") << QStringLiteral("Secret") << QStringLiteral("Secret") << true;
        // Only basic Latin letters match regardless of case; the Cyrillic and fullwidth rows below
        // must match exactly.
        QTest::addRow("Latin letters in upper case") << QStringLiteral("abc") << QStringLiteral("ABC") << true;
        QTest::addRow("Latin letters in mixed case") << QStringLiteral("ABC12") << QStringLiteral("aBc12") << true;
        QTest::addRow("one letter more") << QStringLiteral("Secret") << QStringLiteral("Secret1") << false;
        // A trailing blank is not trimmed, so it makes the password wrong.
        QTest::addRow("a space after it") << QStringLiteral("Secret") << QStringLiteral("Secret ") << false;
        QTest::addRow("nothing typed") << QStringLiteral("Secret") << QString() << false;
        QTest::addRow("Hangul") << QStringLiteral("비밀번호") << QStringLiteral("비밀번호") << true;
        QTest::addRow("Hangul, another word") << QStringLiteral("비밀번호") << QStringLiteral("비밀번로") << false;
        QTest::addRow("Cyrillic keeps its case") << QStringLiteral("пароль") << QStringLiteral("ПАРОЛЬ") << false;
        QTest::addRow("fullwidth letters keep their case") << QStringLiteral("ａｂ") << QStringLiteral("ＡＢ") << false;
        QTest::addRow("a quote") << QStringLiteral("it's") << QStringLiteral("IT'S") << true;
    }
    // Each row is checked twice, against a fresh hash and against the password stored as plain
    // text; the hash must not contain the password in any case.
    void verify()
    {
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        const std::optional<QString> hash = HashPassword(password, kCheap);
        QVERIFY(hash);
        QVERIFY2(hash->startsWith(QLatin1String("$argon2id$")), qPrintable(*hash));
        QVERIFY(IsPasswordHash(*hash));
        // The check ignores case, so an upper-cased copy of the password inside the hash is caught
        // as well.
        QVERIFY(!hash->contains(password, Qt::CaseInsensitive));
        QCOMPARE(VerifyPassword(typed, *hash), ok);
        QCOMPARE(VerifyPassword(typed, password), ok);
        // A plain-text password is never taken for a hash.
        QVERIFY(!IsPasswordHash(password));
    }

    // Hashing the same password twice gives two different strings, because each draws a new salt,
    // yet each one verifies.
    void everyHashHasItsOwnSalt()
    {
        const std::optional<QString> a = HashPassword(QStringLiteral("1234"), kCheap);
        const std::optional<QString> b = HashPassword(QStringLiteral("1234"), kCheap);
        QVERIFY(a && b);
        QVERIFY(*a != *b);
        QVERIFY(VerifyPassword(QStringLiteral("1234"), *b));
    }

    // The empty password stays '' so that a new user and the first
    // administrator login are still recognised.
    void emptyPasswordStaysEmpty()
    {
        QCOMPARE(HashPassword(QString()), std::optional<QString>(QString()));
        QVERIFY(VerifyPassword(QString(), QString()));
        QVERIFY(!VerifyPassword(QStringLiteral("x"), QString()));
        QVERIFY(!VerifyPassword(QString(), *HashPassword(QStringLiteral("x"), kCheap)));
        // The empty stored value is not a hash, and it must not be flagged for rehashing either.
        QVERIFY(!PasswordNeedsRehash(QString()));
    }

    void rehash()
    {
        // A plain-text stored password always needs rehashing; a cheap hash needs it against the
        // default cost but not against the cost it was made with.
        QVERIFY(PasswordNeedsRehash(QStringLiteral("1234")));
        const QString cheap = *HashPassword(QStringLiteral("1234"), kCheap);
        QVERIFY(PasswordNeedsRehash(cheap));
        QVERIFY(!PasswordNeedsRehash(cheap, kCheap));
        // The limits a login uses.
        const QString interactive = *HashPassword(QStringLiteral("1234"));
        QVERIFY(VerifyPassword(QStringLiteral("1234"), interactive));
        QVERIFY(!PasswordNeedsRehash(interactive));
    }

    // Damaged or foreign stored texts fail the check; they never crash it.
    void damagedHash_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addRow("prefix only") << QStringLiteral("$argon2id$");
        // The first 40 characters of a real hash keep the prefix but lose the rest.
        QTest::addRow("cut short") << HashPassword(QStringLiteral("1234"), kCheap)->left(40);
        QTest::addRow("not Latin-1") << QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$한글$한글");
    }
    // A damaged text still counts as a hash by its prefix, so no password verifies against it, and
    // it is not flagged for rehashing.
    void damagedHash()
    {
        QFETCH(QString, stored);
        QVERIFY(IsPasswordHash(stored));
        QVERIFY(!VerifyPassword(QStringLiteral("1234"), stored));
        QVERIFY(!VerifyPassword(QString(), stored));
        QVERIFY(!PasswordNeedsRehash(stored));
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_password_hash.moc"
