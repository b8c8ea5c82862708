// The Hangul-aware product suggestions: real-looking order-sheet wordings
// against a company catalogue, and the suggester on the demo products.
#include "orders/demo_data.h"
#include "orders/name_similarity.h"
#include "support/test_env.h"

#include <QtTest>

namespace {
// Name and specification of some of the company's products, as product_m
// holds them.
const QStringList kCatalogue = {
    "양파 국내산 1kg",       "대파 국내산 1kg",        "감자 국내산 1kg",        "깐마늘 국내산 1kg",
    "숙주 국내산 1kg",       "콩나물 국내산 1kg",      "새송이버섯 국내산 1kg",  "느타리버섯 국내산 1kg",
    "청양고추 국내산 500g",  "쌀 국내산 20kg",         "찹쌀 국내산 4kg",        "돼지고기 앞다리 국내산 1kg",
    "돼지고기 목살 국내산 1kg", "돼지고기 등심 국내산 1kg", "소고기 양지 한우 1kg", "소고기 우둔 한우 1kg",
    "닭고기 정육 국내산 1kg", "닭볶음탕용 국내산 1kg",   "진간장 1.8L",            "국간장 900ml",
    "두부 국산콩 1kg",       "순두부 국산콩 400g",     "귤 국내산 5kg",          "우유 200ml",
};

QString bestOf(const QString& wording)
{
    QString best;
    double bestScore = -1;
    for (const QString& product : kCatalogue) {
        const double s = NameSimilarity(wording, product);
        if (s > bestScore) {
            bestScore = s;
            best = product;
        }
    }
    return best;
}
} // namespace

class TestNameSimilarity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bestProductForTheWording_data()
    {
        QTest::addColumn<QString>("wording");
        QTest::addColumn<QString>("expected");
        QTest::addRow("bracketed qualifier") << "감자(수미) 1kg" << "감자 국내산 1kg";
        QTest::addRow("longer customer word") << "숙주나물 1kg" << "숙주 국내산 1kg";
        QTest::addRow("contracted word") << "닭정육(다리살) 1kg" << "닭고기 정육 국내산 1kg";
        QTest::addRow("grade word, cut in brackets") << "한우 양지(국거리) 1kg" << "소고기 양지 한우 1kg";
        QTest::addRow("space inside a word") << "새송이 버섯 1kg" << "새송이버섯 국내산 1kg";
        QTest::addRow("word order") << "버섯 느타리" << "느타리버섯 국내산 1kg";
        QTest::addRow("quantity decides") << "쌀(20kg)" << "쌀 국내산 20kg";
        QTest::addRow("one syllable more") << "찹쌀 4kg" << "찹쌀 국내산 4kg";
        QTest::addRow("kg against g") << "깐마늘 1000g" << "깐마늘 국내산 1kg";
        QTest::addRow("litres against ml") << "진간장 1800ml" << "진간장 1.8L";
        QTest::addRow("same second word") << "돈육 목살" << "돼지고기 목살 국내산 1kg";
        QTest::addRow("typing slip in a letter") << "깐마날 1kg" << "깐마늘 국내산 1kg";
        QTest::addRow("fruit with its kind") << "감귤 5kg" << "귤 국내산 5kg";
        QTest::addRow("Latin case") << "우유 200ML" << "우유 200ml";
    }
    void bestProductForTheWording()
    {
        QFETCH(QString, wording);
        QFETCH(QString, expected);
        QCOMPARE(bestOf(wording), expected);
    }

    void scoreBounds()
    {
        QCOMPARE(NameSimilarity("느타리 버섯", "느타리 버섯"), 100.0);
        QCOMPARE(NameSimilarity("느타리 버섯", "버섯 느타리"), 100.0);
        QCOMPARE(NameSimilarity("", "양파"), 0.0);
        QCOMPARE(NameSimilarity("(  )", "양파"), 0.0);
        // A letter apart is closer than a syllable apart, which is closer
        // than nothing shared.
        QVERIFY(NameSimilarity("감자", "감차") > NameSimilarity("감자", "고구마"));
        QVERIFY(NameSimilarity("양파", "양퍄") > NameSimilarity("양파", "양배추"));
        QVERIFY(NameSimilarity("양파", "식용유") < 30);
        // Syllables apart by one letter of three are closer than syllables
        // apart by two: the comparison looks inside the syllable.
        QVERIFY(NameSimilarity("감자", "감차") > NameSimilarity("감자", "감기"));
        QVERIFY(NameSimilarity("깐마늘", "깐마날") > NameSimilarity("깐마늘", "깐마루"));
    }

    // On the demo products: three candidates, best first, for every
    // unmatched wording; nothing is written.
    void suggesterOnTheDemoProducts()
    {
        TestEnv env;
        QVERIFY_DB(LoadDemoData(MainDb()));
        const int mappings = MainDb().scalar("SELECT COUNT(*) FROM prodmatch").toInt();
        ProductSuggester suggester(MainDb());
        QVERIFY(suggester.productCount() >= 60);
        const QList<ProductCandidate> c = suggester.best("감자(수미)", "1kg", "kg");
        QCOMPARE(c.size(), 3);
        QCOMPARE(c[0].code, QStringLiteral("000003"));
        QCOMPARE(c[0].name, QStringLiteral("감자"));
        QVERIFY(c[0].score > c[1].score);
        QVERIFY(c[1].score >= c[2].score);
        QCOMPARE(suggester.best("숙주나물", "1kg", "봉").value(0).code, QStringLiteral("000012"));
        QCOMPARE(suggester.best("", "", "", 3).size(), 0);
        QCOMPARE(MainDb().scalar("SELECT COUNT(*) FROM prodmatch").toInt(), mappings);
    }
};

QTEST_GUILESS_MAIN(TestNameSimilarity)
#include "tst_name_similarity.moc"
