/*
 * Checks the zip command's import and the demo's zip codes, reading the result straight from the
 * separate post database under dbs with Database::openSqliteData. Inputs are CP949 comma-separated
 * with a header, or UTF-8 separated by tabs or pipes; an import replaces the whole table, and one
 * bad line leaves it as it was.
 */
#include "core/text.h"
#include "db/database.h"
#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

// tamarack-cli zip import, and the demo's zip codes.
class TestCliZip : public QObject {
    Q_OBJECT
    QTemporaryDir home;

    // An empty path means the file could not be opened.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = home.path() + u'/' + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(bytes);
        return path;
    }

    // On a failed open the error text is returned as the only element, so a failing comparison
    // shows it; codes come sorted as text, 04780 before 133110.
    static QStringList zipCodesIn(const QString& file)
    {
        Database db(QStringLiteral("check"));
        DbError e;
        if (!db.openSqliteData(file, &e)) return {e.description};
        QStringList out;
        RowSet rs = db.select(QStringLiteral("SELECT ZIPCODE FROM Post ORDER BY ZIPCODE"));
        for (; !rs.eof(); rs.next()) out << rs.text(0);
        return out;
    }

private Q_SLOTS:
    void importReplacesAndABadLineChangesNothing()
    {
        const QString dir = home.path() + QStringLiteral("/a");
        QCOMPARE(RunCli(dir, {"init"}).exitCode, 0);
        const QString first = writeFile(QStringLiteral("first.csv"),
                                        ToCp949("우편번호,시도,구군,동,번지\n133110,서울특별시,성동구,성수동1가,1~699\n"
                                                "04780,서울특별시,성동구,성수동1가,\n"));
        CliResult r = RunCli(dir, {"zip", "import", "--user", "ADMIN", first});
        QCOMPARE(r.exitCode, 0);
        const QString file = dir + QStringLiteral("/dbs/dbPost.db");
        // Output is the word imported, the number of codes and the post database's path.
        QCOMPARE(r.out, QStringLiteral("imported\t2\t") + file + u'\n');
        QCOMPARE(zipCodesIn(file), (QStringList{"04780", "133110"}));

        // The first two lines are valid, six and five digits; the four-digit third makes the
        // import fail, and the first two are not kept either.
        const QString bad = writeFile(QStringLiteral("bad.txt"),
                                      QString("143190\t서울특별시\t광진구\t자양동\t1~800\n"
                                              "14319\t서울특별시\t광진구\t자양동\t1~800\n"
                                              "9999\t서울특별시\t광진구\t구의동\t\n").toUtf8());
        r = RunCli(dir, {"zip", "import", "--user", "ADMIN", bad});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("3번째 줄: 우편번호가 잘못되었습니다(9999)")), qPrintable(r.err));
        QCOMPARE(zipCodesIn(file), (QStringList{"04780", "133110"}));
        QCOMPARE(RunCli(dir, {"zip", "import", "--user", "ADMIN", home.path() + QStringLiteral("/none.txt")}).exitCode, 1);

        // Separated by pipes; a successful import replaces the two earlier codes rather than
        // adding to them.
        const QString second = writeFile(QStringLiteral("second.txt"),
                                         QString("143190|서울특별시|광진구|자양동|1~800\n").toUtf8());
        QCOMPARE(RunCli(dir, {"zip", "import", "--user", "ADMIN", second}).exitCode, 0);
        QCOMPARE(zipCodesIn(file), QStringList{"143190"});
        QCOMPARE(RunCli(dir, {"zip", "import"}).exitCode, 2);
    }

    void demoDatabaseBringsZipCodes()
    {
        const QString dir = home.path() + QStringLiteral("/b");
        QCOMPARE(RunCli(dir, {"init", "--demo"}).exitCode, 0);
        const QStringList codes = zipCodesIn(dir + QStringLiteral("/dbs/dbPost.db"));
        QVERIFY2(codes.contains(QStringLiteral("04780")) && codes.contains(QStringLiteral("133110")),
                 qPrintable(codes.join(u' ')));
        // Not part of the main database.
        QVERIFY(RunCli(dir, {"sql", "--user", "ADMIN", "SELECT COUNT(*) FROM Post"}).exitCode != 0);
    }
};

QTEST_GUILESS_MAIN(TestCliZip)
#include "tst_cli_zip.moc"
