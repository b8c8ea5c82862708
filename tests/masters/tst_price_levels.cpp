// Price levels on the real engine: numbers without gaps or doubles, only
// the highest deleted, and the price each method gives.
#include "masters/price_level_store.h"
#include "rules/lookups.h"
#include "support/test_env.h"

#include <QtTest>

using namespace price_level_store;

namespace {
// Builds a level with only value, method and memo set; number and key come back filled by
// AddLevel.
PriceLevel level(double value, int method, const QString& memo = {})
{
    PriceLevel l;
    l.value = value;
    l.method = method;
    l.memo = memo;
    return l;
}

// Reads the series afresh from the database on each call, so the result shows what is stored now
// rather than an earlier copy.
QList<int> numbers(const LevelSeries& series)
{
    QList<int> out;
    for (const PriceLevel& l : LoadLevels(MainDb(), series)) out << l.number;
    return out;
}
} // namespace

class TestPriceLevels : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    // Builds a new TestEnv per test, so every series used here starts with no levels.
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void addUpdateDelete()
    {
        // A series is identified by product, office and side. The three here differ only in side
        // or office, and each numbers its levels from 1 on its own.
        const LevelSeries sale{QStringLiteral("P1"), 1, kSaleSide};
        const LevelSeries buy{QStringLiteral("P1"), 1, kBuySide};
        const LevelSeries otherOffice{QStringLiteral("P1"), 2, kSaleSide};
        // UpdateLevel writes only the field it names. After a Value update with the method changed
        // to kPercent in memory, the stored method stays kPlus until a Method update, and key 0
        // matches no row, giving 0. DeleteLastLevel refuses level 2 while level 3 exists, then
        // deletes 3, then reports Gone for the same key. The next add takes 3 again, the highest
        // remaining number plus one.
        QVERIFY_DB({
            const PriceLevel first = AddLevel(MainDb(), sale, level(880, kDirect, QStringLiteral("학교's")));
            QCOMPARE(first.number, 1);
            QVERIFY(first.key != 0);
            const PriceLevel second = AddLevel(MainDb(), sale, level(200, kPlus));
            const PriceLevel third = AddLevel(MainDb(), sale, level(95, kPercent));
            QCOMPARE(third.number, 3);
            // Each side and office numbers its own levels.
            QCOMPARE(AddLevel(MainDb(), buy, level(10, kDirect)).number, 1);
            QCOMPARE(AddLevel(MainDb(), otherOffice, level(10, kDirect)).number, 1);

            const std::vector<PriceLevel> levels = LoadLevels(MainDb(), sale);
            QCOMPARE(int(levels.size()), 3);
            QCOMPARE(levels[0].memo, QStringLiteral("학교's"));
            QCOMPARE(levels[1].method, kPlus);
            QCOMPARE(levels[2].value, 95.0);

            PriceLevel changed = levels[1];
            changed.value = 250;
            changed.method = kPercent;
            QCOMPARE(UpdateLevel(MainDb(), changed.key, LevelField::Value, changed), 1);
            QCOMPARE(LoadLevels(MainDb(), sale)[1].value, 250.0);
            QCOMPARE(LoadLevels(MainDb(), sale)[1].method, kPlus);   // only the field named
            QCOMPARE(UpdateLevel(MainDb(), changed.key, LevelField::Method, changed), 1);
            QCOMPARE(LoadLevels(MainDb(), sale)[1].method, kPercent);
            QCOMPARE(UpdateLevel(MainDb(), 0, LevelField::Value, changed), 0);

            QCOMPARE(int(DeleteLastLevel(MainDb(), second.key)), int(DeleteOutcome::NotLast));
            QCOMPARE(int(DeleteLastLevel(MainDb(), third.key)), int(DeleteOutcome::Deleted));
            QCOMPARE(int(DeleteLastLevel(MainDb(), third.key)), int(DeleteOutcome::Gone));
            QCOMPARE(numbers(sale), (QList<int>{1, 2}));
            // The next level takes the freed number.
            QCOMPARE(AddLevel(MainDb(), sale, level(1, kDirect)).number, 3);
            QCOMPARE(numbers(sale), (QList<int>{1, 2, 3}));
        });
    }

    // The window's row numbers may be stale: the number comes from the
    // database, so two computers adding at once never take one number.
    void concurrentAddsNeverDouble()
    {
        // Two workers each open their own Database connection, under a distinct name, to the same
        // location and add five levels to P9. Errors are kept per worker index, so a failure shows
        // which worker raised it.
        const DbLocation location = env->location();
        const LevelSeries series{QStringLiteral("P9"), 1, kSaleSide};
        constexpr int kEach = 5;
        QString errors[2];
        auto worker = [&](int who) {
            Database db(QStringLiteral("level-adder-%1").arg(who));
            DbError e;
            if (!db.open(location, &e)) {
                errors[who] = e.description;
                return;
            }
            try {
                for (int i = 0; i < kEach; ++i) AddLevel(db, series, level(i, kDirect));
            } catch (const DbError& err) {
                errors[who] = err.description;
            }
            db.close();
        };
        // With 2 × 5 adds, the series must read 1 to 10 with each number once, however the adds
        // interleaved.
        RunSideBySide(worker);
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        QList<int> expected;
        for (int n = 1; n <= 2 * kEach; ++n) expected << n;
        QVERIFY_DB(QCOMPARE(numbers(series), expected));
    }

    void prices_data()
    {
        // basis picks the price a level works from, and each expected price follows from the fixed
        // prices set in prices().
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("basis");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("price");
        // Basis: purchase 700, sale 1000, standard 999.
        QTest::addRow("sale plus") << kPlus << 200.0 << 1 << 0 << 1200.0;
        // kPercent takes that share of the sale price: 1000 × 95% = 950.
        QTest::addRow("sale percent") << kPercent << 95.0 << 1 << 0 << 950.0;
        QTest::addRow("direct ignores the basis") << kDirect << 880.0 << 1 << 0 << 880.0;
        // The standard basis of 999 at 50% is 499.5, which rounds to 500 at 0 decimals.
        QTest::addRow("half rounds up") << kPercent << 50.0 << 2 << 0 << 500.0;
        // With 1 decimal, the same 499.5 stays as it is.
        QTest::addRow("with decimals") << kPercent << 50.0 << 2 << 1 << 499.5;
        // Basis 0 is the purchase price: 700 + (-50) = 650.
        QTest::addRow("purchase plus") << kPlus << -50.0 << 0 << 0 << 650.0;
    }
    void prices()
    {
        QFETCH(int, method);
        QFETCH(double, value);
        QFETCH(int, basis);
        QFETCH(int, decimals);
        QFETCH(double, price);
        ProdPrices p;
        p.found = true;
        p.buy = 700;
        p.sale = 1000;
        p.base = 999;
        // BasisPrice picks the basis price from p, and LevelPrice then applies the method, the
        // value and the rounding.
        QCOMPARE(LevelPrice(method, value, BasisPrice(p, basis), decimals), price);
    }
};

QTEST_GUILESS_MAIN(TestPriceLevels)
#include "tst_price_levels.moc"
