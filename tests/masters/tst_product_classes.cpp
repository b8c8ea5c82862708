/*
 * Checks the product class and office stores on a fresh database per test, logged in as the
 * administrator because init sets the login user before each test. pathsPerLevel builds a tree and
 * reads back the codes AddClass derives. deletionRefusedWhileInUse checks what ClassUsedBy reports
 * before DeleteClass and how a freed code is reused. officeDetailsRoundTrip saves office 1's
 * details and reads them back, relying on office 1 existing in a new database.
 */
#include "masters/office_store.h"
#include "masters/product_class_store.h"
#include "rules/login_user.h"
#include "support/test_env.h"

#include <QtTest>

using namespace product_class_store;

// The class levels on the real engine: each new class takes the next path
// of its level under its parent; a class holding products or lower classes
// stays; the office's issuer details round-trip.
class TestProductClasses : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        LoginUserInfo administrator;
        administrator.userCode = kAdminCode;
        SetLoginUser(administrator);   // whose saves the stores allow
    }
    void cleanup() { env.reset(); }

    void pathsPerLevel()
    {
        Database& db = MainDb();
        // Each code extends its parent's. Level 0 takes two digits with no parent. Level 1 takes
        // the parent plus two digits, counted per parent: 0101 and 0102 under 01, 0201 under 02.
        // Level 2 takes the parent plus four digits: 01010001, 01010002. The path equals the code,
        // and 0102 is stored with plevel 1.
        QVERIFY_DB({
            QCOMPARE(AddClass(db, 0, {}, QStringLiteral("농산물")).code, QStringLiteral("01"));
            QCOMPARE(AddClass(db, 0, {}, QStringLiteral("수산물")).code, QStringLiteral("02"));
            QCOMPARE(AddClass(db, 1, QStringLiteral("01"), QStringLiteral("채소")).code, QStringLiteral("0101"));
            QCOMPARE(AddClass(db, 1, QStringLiteral("02"), QStringLiteral("생선")).code, QStringLiteral("0201"));
            QCOMPARE(AddClass(db, 1, QStringLiteral("01"), QStringLiteral("과일")).code, QStringLiteral("0102"));
            QCOMPARE(AddClass(db, 2, QStringLiteral("0101"), QStringLiteral("잎채소")).code, QStringLiteral("01010001"));
            const auto c = AddClass(db, 2, QStringLiteral("0101"), QStringLiteral("뿌리's"));
            QCOMPARE(c.code, QStringLiteral("01010002"));
            QCOMPARE(c.path, c.code);
            // What the product list's class browser reads.
            const auto small = product_store::SmallClasses(db, QStringLiteral("0101"), false);
            QCOMPARE(int(small.size()), 2);
            QCOMPARE(small[1].name, QStringLiteral("뿌리's"));
            QCOMPARE(db.scalar(QStringLiteral("SELECT plevel FROM pclass WHERE code = '0102'")).toInt(), 1);
        });
    }

    void deletionRefusedWhileInUse()
    {
        Database& db = MainDb();
        // ClassUsedBy names what holds a class: 상품관리 when a product points at it, 상품 분류 when a
        // lower class sits under it, and empty when it is free. Deleting the free 01010002 removes
        // one row, and deleting it again removes none. The next level-2 code under 0101 is then
        // 01010002 again, one past the highest code left, 01010001.
        QVERIFY_DB({
            AddClass(db, 0, {}, QStringLiteral("농산물"));
            AddClass(db, 1, QStringLiteral("01"), QStringLiteral("채소"));
            AddClass(db, 2, QStringLiteral("0101"), QStringLiteral("잎채소"));
            AddClass(db, 2, QStringLiteral("0101"), QStringLiteral("뿌리"));
            db.exec(QStringLiteral("INSERT INTO product_m (code, name, classcode) VALUES ('P1', '상추', '01010001')"));
            QCOMPARE(ClassUsedBy(db, QStringLiteral("01010001")), QStringLiteral("상품관리"));
            QCOMPARE(ClassUsedBy(db, QStringLiteral("0101")), QStringLiteral("상품 분류"));
            QCOMPARE(ClassUsedBy(db, QStringLiteral("01")), QStringLiteral("상품 분류"));
            QCOMPARE(ClassUsedBy(db, QStringLiteral("01010002")), QString());
            QCOMPARE(DeleteClass(db, QStringLiteral("01010002")), 1);
            QCOMPARE(DeleteClass(db, QStringLiteral("01010002")), 0);
            QCOMPARE(RenameClass(db, QStringLiteral("0101"), QStringLiteral("채소류")), 1);
            // A freed path is taken again only when it was the highest.
            QCOMPARE(AddClass(db, 2, QStringLiteral("0101"), QStringLiteral("열매")).code, QStringLiteral("01010002"));
        });
    }

    void officeDetailsRoundTrip()
    {
        Database& db = MainDb();
        // Office 1 keeps what SaveOffice wrote. Office 99 does not exist, so LoadOffice returns
        // false, and SaveOffice with code 99 reports NotWritten rather than adding the office.
        QVERIFY_DB({
            office_store::OfficeInfo info;
            QVERIFY(office_store::LoadOffice(db, 1, &info));
            info.compname = QStringLiteral("노르베일's 푸드");
            info.compsn = QStringLiteral("123-45-67890");
            info.fax = QStringLiteral("02-123-4567");
            QCOMPARE(office_store::SaveOffice(db, info), office_store::SaveOutcome::Saved);
            office_store::OfficeInfo again;
            QVERIFY(office_store::LoadOffice(db, 1, &again));
            QCOMPARE(again.compname, info.compname);
            QCOMPARE(again.fax, info.fax);
            QVERIFY(!office_store::LoadOffice(db, 99, &again));
            info.code = 99;
            QCOMPARE(office_store::SaveOffice(db, info), office_store::SaveOutcome::NotWritten);
        });
    }
};

QTEST_GUILESS_MAIN(TestProductClasses)
#include "tst_product_classes.moc"
