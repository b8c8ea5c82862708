#include "masters/code_table_store.h"
#include "support/test_env.h"

#include <QtTest>

// The code tables on the real engine: codes from 2 on, names as typed,
// deletion refused while a row uses the code.
class TestCodeTables : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void addRenameDelete_data()
    {
        QTest::addColumn<bool>("groups");
        QTest::addRow("customer groups") << true;
        QTest::addRow("materials") << false;
    }
    void addRenameDelete()
    {
        QFETCH(bool, groups);
        const CodeTableSpec& spec = groups ? CustomerGroupTable() : MaterialTable();
        Database& db = MainDb();
        QVERIFY_DB({
            // The reserved rows below 2 are neither listed nor taken.
            const int first = InsertCode(db, spec, QStringLiteral("급식's"));
            QCOMPARE(first, 2);
            QCOMPARE(InsertCode(db, spec, QStringLiteral("가공")), 3);
            std::vector<CodeRow> rows = LoadCodeRows(db, spec);
            QCOMPARE(int(rows.size()), 2);
            QCOMPARE(rows[0].name, QStringLiteral("가공"));   // in name order
            QCOMPARE(rows[1].name, QStringLiteral("급식's"));
            QCOMPARE(RenameCode(db, spec, 3, QStringLiteral("가공식품")), 1);
            QCOMPARE(RenameCode(db, spec, 99, QStringLiteral("없음")), 0);

            if (groups) db.exec(QStringLiteral("INSERT INTO customer (code, ocode, part, gcode) VALUES ('K1', 1, 1, 2)"));
            else db.exec(QStringLiteral("INSERT INTO product_m (code, name, qcode) VALUES ('P1', '양파', 2)"));
            QVERIFY(CodeInUse(db, spec, 2));
            QVERIFY(!CodeInUse(db, spec, 3));
            QCOMPARE(DeleteCode(db, spec, 3), 1);
            QCOMPARE(DeleteCode(db, spec, 3), 0);
            // The next code is one above the highest that stands.
            QCOMPARE(InsertCode(db, spec, QStringLiteral("새것")), 3);
        });
    }
};

QTEST_GUILESS_MAIN(TestCodeTables)
#include "tst_code_tables.moc"
