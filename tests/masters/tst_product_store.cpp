// The product editor's writes on the real engine: one transaction for the
// product, its office rows, its opening stock and the renamed lines; new
// codes computed inside it, also when two processes add at once.
#include "masters/product_store.h"
#include "rules/login_user.h"
#include "support/test_env.h"

#include <QProcess>
#include <QtTest>

using namespace product_store;

namespace {
void exec(const QString& sql)
{
    MainDb().exec(sql);
}

int count(const QString& sql)
{
    return MainDb().scalar(sql).toInt();
}

// Two offices, three warehouses, a small class.
void loadFixture()
{
    exec("INSERT INTO office (code, compname) VALUES (2, '부산지점')");
    exec("INSERT INTO storehouse (code, name) VALUES (2, '냉장창고')");
    exec("INSERT INTO storehouse (code, name) VALUES (3, '냉동창고')");
    exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01010001', '신선채소', 2, '01010001')");
}

ProductRecord onion()
{
    ProductRecord r;
    r.name = QStringLiteral("양파");
    r.spec = QStringLiteral("1kg");
    r.classCode = QStringLiteral("01010001");
    r.unit = QStringLiteral("EA");
    r.buyPrice = 800;
    r.salePrice = 1200;
    r.properQty = 10;
    return r;
}

ProductSave adding(bool autoCode = true)
{
    ProductSave how;
    how.adding = true;
    how.autoCode = autoCode;
    return how;
}

ProductSave changeOf(const ProductRecord& loaded, bool allOffices = true)
{
    ProductSave how;
    how.adding = false;
    how.allOffices = allOffices;
    how.office = 1;
    how.loadedName = loaded.name;
    how.loadedSpec = loaded.spec;
    return how;
}

// The worker that the concurrency test starts twice: adds `count` products
// with automatic codes and barcodes to the database at the location, each in
// its own save, and prints each code on a line.
int saveWorker(const QString& location, int saves)
{
    LoginUserInfo administrator;
    administrator.userCode = kAdminCode;
    SetLoginUser(administrator);
    Database db(QStringLiteral("worker"));
    DbError e;
    if (!db.open(DbLocation::parse(location), &e)) {
        fprintf(stderr, "open: %s\n", qPrintable(e.description));
        return 2;
    }
    QTextStream out(stdout);
    for (int i = 0; i < saves; ++i) {
        ProductRecord r = onion();
        r.name = QStringLiteral("동시%1").arg(i);
        ProductSave how = adding();
        how.autoBarcode = true;
        try {
            const ProductSaveResult res = SaveProduct(db, r, how);
            if (res.outcome != SaveOutcome::Saved) {
                fprintf(stderr, "save %d: outcome %d\n", i, int(res.outcome));
                return 3;
            }
            out << res.code << ' ' << res.barcode << '\n';
        } catch (const DbError& err) {
            fprintf(stderr, "save %d: %d %s\n", i, err.number, qPrintable(err.description));
            return 4;
        }
    }
    return 0;
}
} // namespace

class TestProductStore : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        LoginUserInfo administrator;
        administrator.userCode = kAdminCode;
        SetLoginUser(administrator);   // whose saves the stores allow
        QVERIFY_DB(loadFixture());
    }
    void cleanup() { env.reset(); }

    // A new product: the next serial code and barcode, one equal office row
    // per office, and opening stock rows for every office and warehouse
    // carrying the purchase price.
    void addingWritesEveryRow()
    {
        QVERIFY_DB({
            exec("INSERT INTO product_m (code, bcode, name) VALUES ('000041', '000123', '대파')");
            exec("INSERT INTO product_m (code, bcode, name) VALUES ('A0012X', '12345678', '쪽파')");
            ProductSave how = adding();
            how.autoBarcode = true;
            const ProductSaveResult res = SaveProduct(MainDb(), onion(), how);
            QCOMPARE(int(res.outcome), int(SaveOutcome::Saved));
            QCOMPARE(res.code, QStringLiteral("000042"));
            QCOMPARE(res.barcode, QStringLiteral("000124"));
            QCOMPARE(count("SELECT COUNT(*) FROM product_d WHERE pcode = '000042' AND buyprice = 800 AND saleprice = 1200"
                           " AND safeqnt = 10"),
                     2);
            QCOMPARE(count("SELECT COUNT(*) FROM invn_base WHERE pcode = '000042' AND yyyymm = '000000'"
                           " AND indate = '0000-00-00' AND price = 800 AND qnt = 0"),
                     6);
            QCOMPARE(count("SELECT COUNT(*) FROM invn_real WHERE pcode = '000042'"), 6);

            // A prefix typed into the code field heads the serial.
            ProductRecord withPrefix = onion();
            withPrefix.code = QStringLiteral("12");
            QCOMPARE(SaveProduct(MainDb(), withPrefix, adding()).code, QStringLiteral("120001"));
            const std::optional<ProductRecord> loaded = LoadProduct(MainDb(), QStringLiteral("000042"), 2);
            QVERIFY(loaded);
            QCOMPARE(loaded->name, QStringLiteral("양파"));
            QCOMPARE(loaded->barcode, QStringLiteral("000124"));
            QCOMPARE(loaded->material, -1);
            QCOMPARE(loaded->color, qint64(16777215));
            QVERIFY(!LoadProduct(MainDb(), QStringLiteral("000042"), 3));   // no row at office 3
        });
    }

    // A typed code that exists is refused and nothing is written; opening
    // rows left from an earlier product of the same code are kept.
    void typedCodesAndLeftoverRows()
    {
        QVERIFY_DB({
            exec("INSERT INTO product_m (code, name) VALUES ('P00001', '대파')");
            ProductRecord r = onion();
            r.code = QStringLiteral("P00001");
            QCOMPARE(int(SaveProduct(MainDb(), r, adding(false)).outcome), int(SaveOutcome::CodeTaken));
            QCOMPARE(count("SELECT COUNT(*) FROM product_d"), 0);

            exec("INSERT INTO invn_base (yyyymm, ocode, scode, pcode, price, indate, qnt) "
                 "VALUES ('000000', 1, 2, 'P00002', 650, '0000-00-00', 4)");
            exec("INSERT INTO invn_real (ocode, scode, pcode, qnt) VALUES (1, 2, 'P00002', 4)");
            r.code = QStringLiteral("P00002");
            QCOMPARE(int(SaveProduct(MainDb(), r, adding(false)).outcome), int(SaveOutcome::Saved));
            QCOMPARE(count("SELECT COUNT(*) FROM invn_base WHERE pcode = 'P00002'"), 6);
            QCOMPARE(count("SELECT COUNT(*) FROM invn_base WHERE pcode = 'P00002' AND price = 650 AND qnt = 4"), 1);
            QCOMPARE(count("SELECT COUNT(*) FROM invn_real WHERE pcode = 'P00002' AND qnt = 4"), 1);
        });
    }

    // A failure after the product row (here an office row that exists
    // already) takes the whole save back.
    void failedSaveWritesNothing()
    {
        exec("INSERT INTO product_d (pcode, ocode, buyprice) VALUES ('000001', 2, 1)");
        bool failed = false;
        try {
            SaveProduct(MainDb(), onion(), adding());
        } catch (const DbError&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(MainDb().transactionDepth(), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM product_m"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM product_d"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM invn_base"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM invn_real"), 0);
    }

    void changing_data()
    {
        QTest::addColumn<bool>("allOffices");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<double>("buyPrice");
        QTest::addColumn<int>("office2Sale");          // sale price of office 2 afterwards
        QTest::addColumn<int>("renamedLines");         // purchase and sale lines carrying the name afterwards
        QTest::addColumn<int>("pricedOpeningRows");    // opening rows at 500 afterwards
        QTest::addRow("all offices, renamed") << true << "적양파" << 500.0 << 1500 << 2 << 5;
        QTest::addRow("own office, price only") << false << "양파" << 500.0 << 1200 << 1 << 5;
        QTest::addRow("purchase price 0 touches no stock row") << true << "양파" << 0.0 << 1500 << 1 << 0;
    }
    // Changing: the figures of every office or of the clerk's; unpriced
    // opening rows take a new purchase price, priced ones keep theirs; a
    // new name or specification reaches every past purchase and sale line.
    void changing()
    {
        QFETCH(bool, allOffices);
        QFETCH(QString, newName);
        QFETCH(double, buyPrice);
        QFETCH(int, office2Sale);
        QFETCH(int, renamedLines);
        QFETCH(int, pricedOpeningRows);
        QVERIFY_DB({
            ProductRecord r = onion();
            r.buyPrice = 0;
            const QString code = SaveProduct(MainDb(), r, adding()).code;
            exec("UPDATE invn_base SET price = 700 WHERE ocode = 2 AND scode = 3");
            exec("INSERT INTO buy (code, pcode, pname, pnorm) VALUES ('B1', '" + code + "', '양파', '1kg')");
            // A line written under an older name shows whether lines were rewritten.
            exec("INSERT INTO sale (code, pcode, pname, pnorm) VALUES ('S1', '" + code + "', '옛양파', '1kg')");

            ProductRecord loaded = *LoadProduct(MainDb(), code, 1);
            ProductRecord edited = loaded;
            edited.name = newName;
            edited.salePrice = 1500;
            edited.buyPrice = buyPrice;
            QCOMPARE(int(SaveProduct(MainDb(), edited, changeOf(loaded, allOffices)).outcome), int(SaveOutcome::Saved));
            QCOMPARE(count("SELECT saleprice FROM product_d WHERE ocode = 1"), 1500);
            QCOMPARE(count("SELECT saleprice FROM product_d WHERE ocode = 2"), office2Sale);
            QCOMPARE(count("SELECT COUNT(*) FROM buy WHERE pname = '" + newName + "' AND pnorm = '1kg'")
                         + count("SELECT COUNT(*) FROM sale WHERE pname = '" + newName + "' AND pnorm = '1kg'"),
                     renamedLines);
            QCOMPARE(count("SELECT COUNT(*) FROM invn_base WHERE price = 500"), pricedOpeningRows);
            QCOMPARE(count("SELECT COUNT(*) FROM invn_base WHERE price = 700"), 1);
        });
    }

    void stockKind_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("edited");   // what the no-stock box gives
        QTest::addColumn<int>("after");
        QTest::addRow("stocked to no stock") << 1 << 0 << 0;
        QTest::addRow("no stock to stocked") << 0 << 1 << 1;
        QTest::addRow("a set product stays one") << 2 << 1 << 2;
        QTest::addRow("a set product ticked no stock stays one") << 2 << 0 << 2;
    }
    void stockKind()
    {
        QFETCH(int, stored);
        QFETCH(int, edited);
        QFETCH(int, after);
        QVERIFY_DB({
            const QString code = SaveProduct(MainDb(), onion(), adding()).code;
            exec("UPDATE product_m SET bmanage = " + QString::number(stored));
            ProductRecord loaded = *LoadProduct(MainDb(), code, 1);
            QCOMPARE(loaded.stockKind, stored);
            loaded.stockKind = edited;
            SaveProduct(MainDb(), loaded, changeOf(loaded));
            QCOMPARE(count("SELECT bmanage FROM product_m"), after);
        });
    }

    // Changing a product another computer has deleted writes nothing.
    void changingAGoneProduct()
    {
        QVERIFY_DB({
            ProductRecord r = onion();
            r.code = QStringLiteral("GONE01");
            QCOMPARE(int(SaveProduct(MainDb(), r, changeOf(r)).outcome), int(SaveOutcome::NotWritten));
            QCOMPARE(MainDb().transactionDepth(), 0);
        });
    }

    void duplicateChecks()
    {
        QVERIFY_DB({
            exec("INSERT INTO product_m (code, bcode, code2, name, norm) VALUES ('P1', '880', 'M1', '양파', '1kg')");
            exec("INSERT INTO product_m (code, name, norm) VALUES ('P2', '양파', '2kg')");
            QVERIFY(OtherProductHas(MainDb(), QStringLiteral("bcode"), QStringLiteral("880")));
            QVERIFY(!OtherProductHas(MainDb(), QStringLiteral("bcode"), QStringLiteral("880"), QStringLiteral("P1")));
            QVERIFY(OtherProductHas(MainDb(), QStringLiteral("code2"), QStringLiteral("m1")));   // letter case ignored
            QVERIFY(SameNameAndSpecExists(MainDb(), QStringLiteral("양파"), QStringLiteral("2kg")));
            QVERIFY(!SameNameAndSpecExists(MainDb(), QStringLiteral("양파"), QStringLiteral("2kg"), QStringLiteral("P2")));
            QCOMPARE(SpecsOfName(MainDb(), QStringLiteral("양파")), (QStringList{"1kg", "2kg"}));
        });
    }

    // Two processes adding products with automatic codes and barcodes at
    // the same time: every save succeeds and no code or barcode is taken twice.
    void twoProcessesAddAtOnce()
    {
        const QString location = env->location().text;
        MainDb().close();   // the workers alone write meanwhile
        constexpr int kSaves = 40;
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert(QStringLiteral("TAMARACK_SAVE_WORKER"), location);
            e.insert(QStringLiteral("TAMARACK_SAVE_COUNT"), QString::number(kSaves));
            p->setProcessEnvironment(e);
            p->start(QCoreApplication::applicationFilePath(), {});
        }
        QStringList codes, barcodes;
        for (QProcess* p : {&a, &b}) {
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), kSaves);
            for (const QString& line : lines) {
                codes << line.section(' ', 0, 0);
                barcodes << line.section(' ', 1, 1);
            }
        }
        QCOMPARE(int(codes.size()), 2 * kSaves);
        codes.removeDuplicates();
        barcodes.removeDuplicates();
        QCOMPARE(int(codes.size()), 2 * kSaves);
        QCOMPARE(int(barcodes.size()), 2 * kSaves);
        DbError e;
        QVERIFY(MainDb().open(env->location(), &e));
        QCOMPARE(count("SELECT COUNT(*) FROM product_m"), 2 * kSaves);
        QCOMPARE(count("SELECT COUNT(*) FROM product_d"), 4 * kSaves);
        QCOMPARE(count("SELECT MAX(code) FROM product_m"), 2 * kSaves);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString worker = qEnvironmentVariable("TAMARACK_SAVE_WORKER");
    if (!worker.isEmpty()) return saveWorker(worker, qEnvironmentVariableIntValue("TAMARACK_SAVE_COUNT"));
    TestProductStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_product_store.moc"
