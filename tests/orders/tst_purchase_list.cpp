/*
 * Tests the day's purchase list, a Sheet prepared by SetupBuyList with eight columns: supplier
 * alias, name, spec, sale quantity, stock, buy quantity, unit and customer alias. The list is
 * filled from the day's sale rows, its buy quantity is derived from the sale quantity minus stock,
 * and it is turned to and from tab-separated code page 949 bytes that must survive a round trip
 * unchanged. Other tests count the saved lines a new save would drop, check that printing hides
 * only the empty entry row and only while the print scope lasts, and store the bytes through the
 * store chosen for the database. The last test makes a save fail, either through a file size limit
 * or a full tmpfs, and checks that the previous list survives.
 */
#include "support/test_env.h"
#include "support/small_disk.h"

#include "core/text.h"
#include "grid/sheet.h"
#include "orders/purchase_list.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <csignal>
#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

// The purchase list of a day: from the sales, the quantity to buy, the
// day's file byte for byte and its store on either engine.
class TestPurchaseList : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Every sale in fillsFromTheDaysSales defaults to this date, and on SQLite the stored file is
    // named after it, buylist20261202.txt.
    const QDate day{2026, 12, 2};

    void exec(const QString& sql) { MainDb().exec(sql); }
    // Inserts one sale row with scode 1; the sale coded S4 gets ocode 2 and every other sale gets
    // ocode 1, so the list is shown to take sales of both values. The quantity goes in through
    // QString::arg, so 2.5 is stored as 2.5.
    void addSale(const QString& code, const QString& customer, const QString& product, const QString& name,
                 const QString& spec, double qty, const QString& date = QStringLiteral("2026-12-02"), int tcode = 1)
    {
        exec(QStringLiteral("INSERT INTO sale (code, ocode, ccode, scode, pcode, pname, pnorm, qnt, dealdate, tcode) "
                            "VALUES ('%1', %8, '%2', 1, '%3', '%4', '%5', %6, '%7', %9)")
                 .arg(code, customer, product, name, spec).arg(qty).arg(date).arg(code == "S4" ? 2 : 1).arg(tcode));
    }
    // Reads the BuyCol::Columns cells of one row in column order, which lets each test compare a
    // whole row at once.
    QStringList rowTexts(const Sheet& s, int row)
    {
        QStringList out;
        for (int c = 1; c <= BuyCol::Columns; ++c) out << s.text(c, row);
        return out;
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        // K1 and K2 are customers with aliases and S1 is a supplier. P1's supplier is S1, P2 has
        // none, and P3 names S9, which has no customer row, so only P1 rows show a supplier alias.
        const QStringList statements = {
            "INSERT INTO customer (code, ocode, part, compname, compalias) VALUES ('K1', 1, 1, '한빛초등학교', '한빛초')",
            "INSERT INTO customer (code, ocode, part, compname, compalias) VALUES ('K2', 2, 1, '가람유치원', '가람')",
            "INSERT INTO customer (code, ocode, part, compname, compalias) VALUES ('S1', 1, 0, '싱싱청과', '청과')",
            "INSERT INTO product_m (code, name, norm, unit, ccode) VALUES ('P1', '양파', '국내산', 'kg', 'S1')",
            "INSERT INTO product_m (code, name, norm, unit, ccode) VALUES ('P2', '두부', '1모', '모', '')",
            "INSERT INTO product_m (code, name, norm, unit, ccode) VALUES ('P3', '감자', '', 'kg', 'S9')",
        };
        for (const QString& s : statements) QVERIFY_DB(exec(s));
    }
    void cleanup() { env.reset(); }

    // One row per sale of the day, of every office, by name, specification
    // and customer alias; the main supplier where there is one.
    void fillsFromTheDaysSales()
    {
        QVERIFY_DB(addSale("S1", "K2", "P1", "양파", "국내산", 4));
        QVERIFY_DB(addSale("S2", "K1", "P1", "양파", "국내산", 10));
        QVERIFY_DB(addSale("S3", "K1", "P2", "두부", "1모", 2.5));
        QVERIFY_DB(addSale("S4", "K1", "P3", "감자", "", 1));
        // S5 is dated the next day and S6 carries tcode 2; neither one appears, so four of the six
        // sales become rows.
        QVERIFY_DB(addSale("S5", "K1", "P1", "양파", "국내산", 7, "2026-12-03"));
        QVERIFY_DB(addSale("S6", "K1", "P1", "양파", "국내산", 7, "2026-12-02", 2));
        Sheet list;
        SetupBuyList(list);
        int n = 0;
        QVERIFY_DB(n = FillBuyListFromSales(MainDb(), list, day));
        QCOMPARE(n, 4);
        // Four filled rows plus one empty entry row at the end give maxRows 5.
        QCOMPARE(list.maxRows(), 5);
        // Rows are sorted by name (감자, 두부, 양파) and, within one name, by customer alias, so 가람
        // comes before 한빛초. Stock starts blank, so the buy quantity equals the sale quantity.
        QCOMPARE(rowTexts(list, 1), (QStringList{"", "감자", "", "1", "", "1", "kg", "한빛초"}));
        QCOMPARE(rowTexts(list, 2), (QStringList{"", "두부", "1모", "2.5", "", "2.5", "모", "한빛초"}));
        QCOMPARE(rowTexts(list, 3), (QStringList{"청과", "양파", "국내산", "4", "", "4", "kg", "가람"}));
        QCOMPARE(rowTexts(list, 4), (QStringList{"청과", "양파", "국내산", "10", "", "10", "kg", "한빛초"}));
        QCOMPARE(rowTexts(list, 5), QStringList(8, QString()));

        Sheet empty;
        SetupBuyList(empty);
        // A day with no sales returns 0 and leaves only the entry row.
        QVERIFY_DB(QCOMPARE(FillBuyListFromSales(MainDb(), empty, day.addDays(5)), 0));
        QCOMPARE(empty.maxRows(), 1);
    }

    void buyQuantity_data()
    {
        QTest::addColumn<QString>("sold");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("buy");
        // Buy quantity is the sale quantity minus stock when the result is positive, and blank
        // otherwise; blank stock counts as none, and 2.5 minus 1 gives 1.5.
        QTest::newRow("short") << "10" << "3" << "7";
        QTest::newRow("enough") << "10" << "12" << "";
        QTest::newRow("exact") << "10" << "10" << "";
        QTest::newRow("no stock typed") << "10" << "" << "10";
        QTest::newRow("fraction") << "2.5" << "1" << "1.5";
    }
    void buyQuantity()
    {
        QFETCH(QString, sold);
        QFETCH(QString, stock);
        QFETCH(QString, buy);
        Sheet list;
        SetupBuyList(list);
        list.setText(BuyCol::SaleQty, 1, sold);
        list.setText(BuyCol::Stock, 1, stock);
        RecomputeBuyQty(list, 1);
        QCOMPARE(list.text(BuyCol::BuyQty, 1), buy);
    }

    // The file is the grid's texts exactly: code page 949, tabs, CR LF, no
    // header, plain numbers, a tab or line break in a cell as a space. It
    // reads back to the same grid and writes again to the same bytes.
    void fileBytesAndReload()
    {
        Sheet list;
        SetupBuyList(list);
        list.setMaxRows(3);
        // Row 1 has a tab inside the spec and a sale quantity large enough to be displayed with a
        // thousands separator; row 2 has CR LF inside the name.
        const QStringList row1 = {"청과", "양파", "국내산\t1kg", "12345.5", "3", "12342.5", "kg", "한빛초"};
        const QStringList row2 = {"", "두부\r\n특", "", "2", "2", "", "모", "가람"};
        for (int c = 1; c <= 8; ++c) {
            list.setText(c, 1, row1[c - 1]);
            list.setText(c, 2, row2[c - 1]);
        }
        // Each tab, CR or LF inside a cell becomes one space, so 두부\r\n특 is written with two
        // spaces; the quantity is written as 12345.5, without the separator the display shows.
        const QByteArray expected = ToCp949(QStringLiteral("청과\t양파\t국내산 1kg\t12345.5\t3\t12342.5\tkg\t한빛초\r\n"
                                                           "\t두부  특\t\t2\t2\t\t모\t가람\r\n"));
        // The display text carries a comma that the expected bytes lack, which proves the file is
        // written from the plain text and not the displayed one.
        QVERIFY(list.displayText(BuyCol::SaleQty, 1).contains(QLatin1Char(',')));
        const QByteArray bytes = BuyListFileBytes(list);
        QCOMPARE(bytes, expected);
        QCOMPARE(bytes.mid(0, 4), QByteArray("\xC3\xBB\xB0\xFA"));   // 청과 in code page 949

        Sheet back;
        SetupBuyList(back);
        LoadBuyListBytes(back, bytes, false);
        // Two lines are read back as two rows plus the entry row, giving 3.
        QCOMPARE(back.maxRows(), 3);
        QCOMPARE(rowTexts(back, 1), (QStringList{"청과", "양파", "국내산 1kg", "12345.5", "3", "12342.5", "kg", "한빛초"}));
        // Quantities come back as Number cells holding their value, not as text.
        QCOMPARE(back.cellType(BuyCol::SaleQty, 1), CellType::Number);
        QCOMPARE(back.number(BuyCol::SaleQty, 1), 12345.5);
        // Writing the reloaded sheet again yields exactly the same bytes.
        QCOMPARE(BuyListFileBytes(back), bytes);
    }

    // What a save would lose that the clerk never saw: whole lines, each
    // counted as often as it occurs.
    void linesLostBySave_data()
    {
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QByteArray>("seen");
        QTest::addColumn<QByteArray>("next");
        QTest::addColumn<int>("lost");
        // a2 has the same first field as a but a different quantity, so it counts as another line,
        // not as a.
        const QByteArray a = "a\t1\r\n", b = "b\t2\r\n", c = "c\t3\r\n", a2 = "a\t5\r\n";
        // Each line of saved counts as lost unless a matching occurrence in seen or next accounts
        // for it. Lines the clerk loaded may be deleted or changed without loss: seen a + b, then
        // next b or a2 + b, loses 0. Line c, saved elsewhere after the load, counts as lost, and
        // so does the second copy of a when only one a is kept.
        QTest::addRow("empty window over a saved day") << a + b << QByteArray() << QByteArray() << 2;
        QTest::addRow("nothing saved") << QByteArray() << QByteArray() << a << 0;
        QTest::addRow("loaded, a line deleted") << a + b << a + b << b << 0;
        QTest::addRow("loaded, stock retyped") << a + b << a + b << a2 + b << 0;
        QTest::addRow("saved elsewhere since the load") << a + b + c << a + b << a + b << 1;
        QTest::addRow("a line twice, kept once") << a + a << QByteArray() << a << 1;
        // Order does not matter: b + a keeps both lines of a + b.
        QTest::addRow("the same lines again") << a + b << QByteArray() << b + a << 0;
    }
    void linesLostBySave()
    {
        QFETCH(QByteArray, saved);
        QFETCH(QByteArray, seen);
        QFETCH(QByteArray, next);
        QFETCH(int, lost);
        QCOMPARE(BuyListLinesLost(saved, seen, next), lost);
    }

    // Quantities in the file: a separator written by hand or by an older
    // save reads as its value, and every value is written back as plain
    // decimals, whatever its size.
    void quantitiesInTheFile_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("written");
        // Separators are dropped when reading, and exponent forms are read as their value. Every
        // value is written back in full decimals, so 1e+16 becomes seventeen digits and 5e-05
        // becomes 0.00005.
        QTest::newRow("thousands separator") << "1,200" << 1200.0 << "1200";
        QTest::newRow("separators and fraction") << "1,234,567.5" << 1234567.5 << "1234567.5";
        QTest::newRow("tiny") << "0.00005" << 0.00005 << "0.00005";
        QTest::newRow("tiny as an exponent") << "5e-05" << 0.00005 << "0.00005";
        QTest::newRow("huge as an exponent") << "1e+16" << 1e16 << "10000000000000000";
        QTest::newRow("negative") << "-2.5" << -2.5 << "-2.5";
    }
    void quantitiesInTheFile()
    {
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(QString, written);
        Sheet list;
        SetupBuyList(list);
        // The same field fills both the sale and the buy quantity, so both cells are checked after
        // reading and both are replaced on writing.
        LoadBuyListBytes(list, ToCp949(QStringLiteral("청과\t양파\t\t%1\t\t%1\tkg\t한빛초\r\n").arg(field)), false);
        QCOMPARE(list.number(BuyCol::SaleQty, 1), value);
        QCOMPARE(list.number(BuyCol::BuyQty, 1), value);
        QCOMPARE(BuyListFileBytes(list), ToCp949(QStringLiteral("청과\t양파\t\t%1\t\t%1\tkg\t한빛초\r\n").arg(written)));
    }

    // The empty entry row stays off paper while the list prints, and is
    // back on screen afterwards; a typed entry row prints.
    void entryRowIsNotPrinted()
    {
        Sheet list;
        SetupBuyList(list);
        LoadBuyListBytes(list, ToCp949(QStringLiteral("청과\t양파\t\t5\t\t5\tkg\t한빛초\r\n")), false);
        // One loaded line plus the empty entry row, which is row 2.
        QCOMPARE(list.maxRows(), 2);
        {
            // The entry row is hidden only while the scope lives; leaving the block shows it
            // again.
            const BuyListPrintScope scope(list);
            QVERIFY(list.isRowHidden(2));
            QVERIFY(!list.isRowHidden(1));
        }
        QVERIFY(!list.isRowHidden(2));
        // Once something is typed in it, the entry row is no longer empty and stays visible while
        // printing.
        list.setText(BuyCol::Name, 2, QStringLiteral("두부"));
        const BuyListPrintScope scope(list);
        QVERIFY(!list.isRowHidden(2));
    }

    // Lines as someone may have left them: a purchase quantity of 0, too
    // many or too few fields, no final line break.
    void reloadsLooseLines()
    {
        const QByteArray bytes = ToCp949(QStringLiteral("청과\t양파\t\t5\t5\t0\tkg\t한빛초\r\n"
                                                        "a\tb\tc\t1\t\t1\tkg\td\textra\r\n"
                                                        "정육\t돈육"));
        Sheet list;
        SetupBuyList(list);
        LoadBuyListBytes(list, bytes, true);
        // Three lines plus the entry row give 4; the ninth field is dropped and missing fields
        // stay empty.
        QCOMPARE(list.maxRows(), 4);
        QCOMPARE(rowTexts(list, 1), (QStringList{"청과", "양파", "", "5", "5", "", "kg", "한빛초"}));
        QCOMPARE(rowTexts(list, 2), (QStringList{"a", "b", "c", "1", "", "1", "kg", "d"}));
        QCOMPARE(rowTexts(list, 3), (QStringList{"정육", "돈육", "", "", "", "", "", ""}));
        // With true given to the loader, row 1 is hidden; its buy quantity 0 is read as blank. Row
        // 2 and the entry row stay shown.
        QVERIFY(list.isRowHidden(1));
        QVERIFY(!list.isRowHidden(2));
        QVERIFY(!list.isRowHidden(4));
        // Hidden rows are saved too.
        QVERIFY(BuyListFileBytes(list).startsWith(ToCp949(QStringLiteral("청과\t양파\t\t5\t5\t\tkg\t한빛초\r\n"))));
        // ShowBuyOnly with false shows every row again.
        ShowBuyOnly(list, false);
        QCOMPARE(list.hiddenRowCount(), 0);
    }

    // The day's list is kept where every computer sees it: beside the
    // SQLite file under the day's name, or in the server's database.
    void storeKeepsTheDaysList()
    {
        const auto store = BuyListStoreFor(MainDb());
        QString error;
        // A day with no list is not an error: exists returns false and leaves the error text
        // empty, and load returns no value.
        QVERIFY(!store->exists(day, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!store->load(day, &error).has_value());
        const QByteArray first = ToCp949(QStringLiteral("청과\t양파\t\t5\t\t5\tkg\t한빛초\r\n"));
        const QByteArray second = ToCp949(QStringLiteral("\t두부\t\t1\t\t1\t모\t가람\r\n"));
        QVERIFY2(store->save(day, first, &error), qPrintable(error));
        // The second save replaces the first rather than appending to it, as the load below shows.
        QVERIFY2(store->save(day, second, &error), qPrintable(error));
        QVERIFY(store->exists(day));
        QCOMPARE(store->load(day).value(), second);
        // Each day has its own entry, so the next day is still absent.
        QVERIFY(!store->exists(day.addDays(1)));
        // On SQLite the list is the file buylist20261202.txt in the database's folder, holding the
        // saved bytes as they are, and the replacing save leaves no second buylist file.
        if (!MainDb().location().isPostgres()) {
            QFile f(QDir(MainDb().location().text).filePath(QStringLiteral("buylist20261202.txt")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), second);
            QCOMPARE(QDir(MainDb().location().text).entryList({"buylist*"}, QDir::Files).size(), 1);
        }
        // Saving empty bytes still stores the day: load then returns an empty array, not no value.
        QVERIFY(store->save(day, QByteArray(), &error));
        QCOMPARE(store->load(day).value(), QByteArray());
    }

    // A save that fails half-way (the disk refuses more bytes) reports why
    // and leaves the day's previous list as it was.
    void failedSaveKeepsThePreviousList_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        // The file size limit case has no fixed reason text, so only the common prefix is checked
        // for it.
        QTest::addRow("file size limit") << "limit" << QString();
        QTest::addRow("disk full") << "full" << QStringLiteral("(디스크 공간이 부족합니다)");
    }
    void failedSaveKeepsThePreviousList()
    {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        if (MainDb().location().isPostgres()) QSKIP("one statement on the server either stores or not");
        SmallDisk disk;
        QString folder = MainDb().location().text;
        // The full-disk case saves into a 1 MB tmpfs mounted under the test's home folder instead
        // of the database's folder.
        if (failure == QLatin1String("full")) {
            folder = env->home() + QStringLiteral("/small-disk");
            QVERIFY(QDir().mkpath(folder));
            if (!disk.mount(folder, "1m")) QSKIP("a small tmpfs cannot be mounted here (needs root)");
        }
        const auto store = BuyListFolderStore(folder);
        const QByteArray previous = ToCp949(QStringLiteral("청과\t양파\t\t5\t\t5\tkg\t한빛초\r\n"));
        QVERIFY(store->save(day, previous));
        // 2000 copies of this 27-byte line make 54000 bytes, far over the 1024-byte file limit set
        // below.
        const QByteArray larger = previous.repeated(2000);

        QString error;
        bool saved = false;
        if (failure == QLatin1String("limit")) {
#ifdef Q_OS_WIN
            QSKIP("a file size limit is POSIX's");
#else
            // The old limit and the SIGXFSZ handler are kept first. Ignoring SIGXFSZ makes a write
            // past the limit fail with an error, instead of raising a signal whose default action
            // ends the test process.
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            small.rlim_cur = 1024;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
            saved = store->save(day, larger, &error);
            // Both the limit and the handler are restored right after the save, so the checks
            // below and later tests write without the limit.
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
#endif
        } else {
            // Fills the remaining space of the small disk, so the larger save runs out of room
            // part-way through.
            QVERIFY(disk.fillWith(QStringLiteral("filler")));
            saved = store->save(day, larger, &error);
        }

        QVERIFY(!saved);
        QVERIFY2(error.startsWith(QStringLiteral("파일을 저장할 수 없습니다: ")), qPrintable(error));
        // The reason the disk gave, not the text of the write's cancelling.
        QVERIFY2(!error.contains(QStringLiteral("취소")) && !error.contains(QStringLiteral("cancel")), qPrintable(error));
        // Only the disk-full case has a known reason, which must end the message.
        if (!reason.isEmpty()) QVERIFY2(error.endsWith(reason), qPrintable(error));
        QCOMPARE(store->load(day).value(), previous);
        // Exactly one buylist file remains, hidden files included, so the failed save leaves no
        // partial or temporary file beside the previous list.
        QCOMPARE(QDir(folder).entryList({"buylist*"}, QDir::Files | QDir::Hidden).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPurchaseList)
#include "tst_purchase_list.moc"
