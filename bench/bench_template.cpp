// The two things the clerk waits for before a month's orders: the order
// sheet template of a kitchen with 300 matched products (built from the
// database and written as .xlsx), and the check pass of a 300-row sheet
// (31 days, about half the cells ordered) with every warning on, against
// five years of that kitchen's imports (about 3,000 slips a month, unless
// --years says otherwise). Times are medians of the rounds (--rounds, 5).
#include "core/prompter.h"
#include "db/database.h"
#include "db/options.h"
#include "db/schema.h"
#include "orders/order_import.h"
#include "orders/order_template.h"
#include "rules/login_user.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {

constexpr int kProducts = 300;
constexpr int kSuppliers = 12;
// February 2027 has 28 days, so the generated sheet has 7 fixed columns plus 28 day columns.
const QString kMonth = QStringLiteral("2027-02");

QString productCode(int i) { return QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')); }
QString supplierAlias(int i) { return QStringLiteral("공급%1").arg(i); }

// The kitchen, its suppliers and products, and one import run a month for
// `years` years before kMonth, each with about ten cells a product.
void seed(Database& db, int years)
{
    Transaction tx(db);
    db.exec("INSERT INTO customer (code, ocode, part, compname, compalias, taxmode, charge) "
            "VALUES ('K0001', 1, 1, '한빛초등학교', '한빛초', 2, '01')");
    for (int s = 0; s < kSuppliers; ++s)
        db.exec(QStringLiteral("INSERT INTO customer (code, ocode, part, compname, compalias, taxmode) "
                               "VALUES ('S%1', 1, 0, '공급처 %1', '%2', 1)")
                    .arg(s)
                    .arg(supplierAlias(s)));
    for (int i = 0; i < kProducts; ++i) {
        const QString p = productCode(i);
        // Product i is supplied by S(i % kSuppliers), the same supplier that makeSheet writes on
        // that product's row.
        db.exec(QStringLiteral("INSERT INTO product_m (code, name, norm, unit, taxmode, bmanage, ccode) "
                               "VALUES ('%1', '상품 %2', '1kg', 'kg', 0, 1, 'S%3')")
                    .arg(p)
                    .arg(i)
                    .arg(i % kSuppliers));
        db.exec(QStringLiteral("INSERT INTO product_d (pcode, ocode, buyprice, saleprice) VALUES ('%1', 1, %2, %3)")
                    .arg(p)
                    .arg(1000 + i * 10)
                    .arg(1300 + i * 10));
        db.exec(QStringLiteral("INSERT INTO prodmatch (ccode, pcode, extpcode, extpname, extpnorm, extunit) "
                               "VALUES ('K0001', '%1', '', '주문상품 %2', '1kg', 'kg')")
                    .arg(p)
                    .arg(i));
    }
    // Each import run and order head is stepped once to read the number that RETURNING gives back,
    // and finished before that statement is run again for the next month.
    Statement& run = db.prepared("INSERT INTO importrun (ocode, ccode, yyyymm, grade, scode, ucode, cells, endstate) "
                                 "VALUES (1, 'K0001', ?, '일반', 1, '00', ?, 1) RETURNING runno");
    Statement& sale = db.prepared("INSERT INTO sale (code, ocode, ccode, scode, pcode, qnt, price, amount, total, "
                                  "dealdate, tcode, runno) VALUES (?, 1, 'K0001', 1, ?, ?, 1300, 0, 0, ?, 1, ?)");
    Statement& head = db.prepared("INSERT INTO ordbook_m (part, ocode, ccode, orddate, deldate, bigo, runno) "
                                  "VALUES (1, 1, 'K0001', ?, ?, '일반', ?) RETURNING ordno");
    Statement& line = db.prepared("INSERT INTO ordbook_d (ordno, seq, parentseq, pcode, pname, unit, ordqnt, dealdate, bigo) "
                                  "VALUES (?, ?, ?, '000000', ?, 'kg', ?, ?, '1kg')");
    // A fixed seed makes every run of the benchmark write the same days and quantities.
    QRandomGenerator rng(20270201);
    const QDate last = QDate::fromString(kMonth + "-01", "yyyy-MM-dd").addMonths(-1);
    // The months run from oldest to newest and end at the month before kMonth. For years = 5, m
    // runs from 59 down to 0, covering 2022-02 through 2027-01.
    for (int m = years * 12 - 1; m >= 0; --m) {
        const QDate first = last.addMonths(-m);
        db.run(run, {first.toString("yyyyMM"), kProducts * 10});
        run.next();
        const int runNo = run.value(0).toInt();
        run.finish();
        db.run(head, {first.toString("yyyy-MM-dd"), first.toString("yyyy-MM-dd"), runNo});
        head.next();
        const int ordNo = head.value(0).toInt();
        head.finish();
        int serial = 0;
        for (int i = 0; i < kProducts; ++i)
            for (int k = 0; k < 10; ++k) {
                // Each of the 10 slips per product falls on a random day of its month, which gives
                // 300 × 10 = 3,000 sales and order lines a month.
                const QDate day = first.addDays(int(rng.bounded(first.daysInMonth())));
                const int qty = 1 + int(rng.bounded(8));
                ++serial;
                // The sale code is yyMMdd, then "00", then the month's serial padded to four
                // digits. The serial starts again at 1 every month and reaches 3000.
                db.run(sale, {day.toString("yyMMdd") + QStringLiteral("00%1").arg(serial, 4, 10, QLatin1Char('0')),
                              productCode(i), qty, day.toString("yyyy-MM-dd"), runNo});
                // The order line takes the serial as both seq and parentseq, and names the product
                // as the sheet will, "주문상품 i".
                db.run(line, {ordNo, serial, serial, QStringLiteral("주문상품 %1").arg(i), qty, day.toString("yyyy-MM-dd")});
            }
    }
    tx.commit();
}

// 300 product rows of the kitchen over the month's days, about half the
// cells ordered, with a price and a quantity to warn of among them.
OrderGrid makeSheet(int* cells)
{
    const int days = QDate::fromString(kMonth + "-01", "yyyy-MM-dd").daysInMonth();
    QStringList headers = {"공급업체", "분류", "품번", "품명", "규격", "단위", "단가"};
    for (int d = 1; d <= days; ++d) headers << QString::number(d);
    std::vector<QStringList> rows;
    QRandomGenerator rng(7);
    *cells = 0;
    for (int i = 0; i < kProducts; ++i) {
        // The supplier alias, name, norm and unit match what seed stored for product i in
        // prodmatch, so every row can be matched.
        QStringList r = {supplierAlias(i % kSuppliers), "", "", QStringLiteral("주문상품 %1").arg(i), "1kg", "kg",
                         QString::number(i == 5 ? 9999 : 1300 + i * 10)};
        for (int d = 1; d <= days; ++d) {
            const bool ordered = rng.bounded(2) == 0;
            // When row 7, day 3 is ordered it gets 90, far above the 1 to 8 used everywhere else,
            // and that cell skips the second random draw.
            r << (ordered ? QString::number(i == 7 && d == 3 ? 90 : 1 + int(rng.bounded(8))) : QString());
            *cells += ordered ? 1 : 0;
        }
        rows.push_back(r);
    }
    return OrderGrid(headers, rows);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // The vector is never empty here because rounds is at least 1. With an even count the upper of
    // the two middle values is taken.
    return v[v.size() / 2];
}

double timeIt(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}

QString optionValue(const QStringList& args, const QString& name, const QString& fallback)
{
    const qsizetype i = args.indexOf(name);
    // Unlike OptionValue, a match at index 0 also counts here.
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// The observer counts the log lines and drops their text, so printing does not enter the check's
// time.
struct Quiet : OrderImportObserver {
    int lines = 0;
    void log(const QString&) override { ++lines; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int rounds = std::max(1, optionValue(args, "--rounds", "5").toInt());
    // With --years 0 no import runs are seeded, so the check runs against a kitchen with no
    // history.
    const int years = std::max(0, optionValue(args, "--years", "5").toInt());
    ConsolePrompter prompter(ConsolePrompter::Mode::AlwaysYes);
    ScopedPrompter scope(&prompter);
    QTemporaryDir dir;
    // The environment variable is pointed at the temporary folder before any database is opened.
    qputenv("TAMARACK_HOME", dir.path().toUtf8());
    QString message;
    const QString folder = dir.path() + "/DBS";
    if (!CreateSqliteDatabase(folder, &message)) qFatal("%s", qPrintable(message));
    // The main database has to be open and the options read before seed and the importer use
    // MainDb() and Opt().
    if (!OpenMainDB(DbLocation::parse(folder)) || !ReadOptions()) qFatal("cannot open the database");
    out << "seeding " << years << " year(s) of the kitchen's imports..." << Qt::endl;
    seed(MainDb(), years);
    out << "sales rows: " << MainDb().scalar("SELECT COUNT(*) FROM sale").toInt() << Qt::endl;
    LoginUserInfo user;
    user.userCode = QStringLiteral("00");
    // Office 1 is the ocode that every seeded row uses.
    user.officeCode = 1;
    SetLoginUser(user);

    std::vector<double> templateMs, checkMs;
    int rows = 0, warnings = 0, cells = 0;
    const OrderGrid sheet = makeSheet(&cells);
    for (int r = 0; r < rounds; ++r) {
        templateMs.push_back(timeIt([&] {
            const OrderTemplate t = BuildOrderTemplate(MainDb(), "K0001", kMonth, true, 1);
            rows = int(t.rows.size());
            QString error;
            // Each round writes its own file, so no round overwrites the previous round's
            // template.
            if (!WriteOrderTemplate(t, dir.path() + QStringLiteral("/template%1.xlsx").arg(r), &error))
                qFatal("%s", qPrintable(error));
        }));
        checkMs.push_back(timeIt([&] {
            Quiet quiet;
            OrderImportParams p;
            p.customer = "K0001";
            p.month = kMonth;
            OrderImporter importer(MainDb(), sheet, quiet);
            if (importer.check(p) != ImportOutcome::Checked) qFatal("the check did not pass");
            // Only the last round's warning count survives to be printed.
            warnings = importer.checkWarnings();
        }));
    }
    // The same check with the three warnings off: what they cost.
    std::vector<double> plainMs;
    // The first two timed loops ran with the options as ReadOptions left them. From here on these
    // three flags stay off for the rest of the program.
    Opt().warnHolidayOrders = Opt().warnUnusualQuantities = Opt().warnPriceChanges = false;
    for (int r = 0; r < rounds; ++r)
        plainMs.push_back(timeIt([&] {
            Quiet quiet;
            OrderImportParams p;
            p.customer = "K0001";
            p.month = kMonth;
            if (OrderImporter(MainDb(), sheet, quiet).check(p) != ImportOutcome::Checked) qFatal("the check did not pass");
        }));
    out << "template: " << rows << " rows, median " << QString::number(median(templateMs), 'f', 1) << " ms\n";
    out << "check: " << kProducts << " rows, " << cells << " cells, " << warnings << " warnings, median "
        << QString::number(median(checkMs), 'f', 1) << " ms; without the three warnings "
        << QString::number(median(plainMs), 'f', 1) << " ms\n";
    return 0;
}
