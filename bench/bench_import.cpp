// The order import against the limit of the engine underneath: the same
// cells written by raw libsqlite3 with prepared statements, one transaction
// per cell, WAL and synchronous=FULL, on the same schema. Both start from a
// copy of one database that already holds a year of sales (about 55,000
// slips each way), so that code generation and indexes cost what they cost
// in an office. The sheet has 300 product rows x 31 days, about half the
// cells non-zero.
#include "core/prompter.h"
#include "db/database.h"
#include "db/options.h"
#include "db/schema.h"
#include "orders/order_import.h"
#include "rules/login_user.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

constexpr int kProducts = 300;
constexpr int kSuppliers = 12;
const QString kMonth = QStringLiteral("2026-12");

QString productCode(int i) { return QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')); }
QString supplierAlias(int i) { return QStringLiteral("공급%1").arg(i); }

void seed(Database& db)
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
        db.exec(QStringLiteral("INSERT INTO product_m (code, name, norm, unit, taxmode, bmanage) "
                               "VALUES ('%1', '상품 %2', '1kg', 'kg', %3, 1)")
                    .arg(p)
                    .arg(i)
                    .arg(i % 3 == 0 ? 1 : 0));
        db.exec(QStringLiteral("INSERT INTO product_d (pcode, ocode, buyprice, saleprice, safeqnt) "
                               "VALUES ('%1', 1, %2, %3, 0)")
                    .arg(p)
                    .arg(1000 + i * 10)
                    .arg(1300 + i * 10));
        db.exec(QStringLiteral("INSERT INTO invn_real (ocode, scode, pcode, qnt) VALUES (1, 1, '%1', 100000)").arg(p));
        db.exec(QStringLiteral("INSERT INTO prodmatch (ccode, pcode, extpcode, extpname, extpnorm, extunit) "
                               "VALUES ('K0001', '%1', '', '주문상품 %2', '1kg', 'kg')")
                    .arg(p)
                    .arg(i));
    }
    // A year of earlier sales and purchases, about 150 a day.
    Statement& sale = db.prepared("INSERT INTO sale (code, ocode, ccode, scode, pcode, qnt, price, amount, total, "
                                  "dealdate, regucode, tcode) VALUES (?, 1, 'K0001', 1, ?, 1, 1000, 1000, 1000, ?, '01', 1)");
    Statement& buy = db.prepared("INSERT INTO buy (code, ocode, ccode, scode, pcode, qnt, price, amount, total, "
                                 "dealdate, regucode, tcode) VALUES (?, 1, 'S0', 1, ?, 1, 900, 900, 900, ?, '01', 1)");
    const QDate first(2025, 12, 1);
    for (int d = 0; d < 365; ++d) {
        const QDate day = first.addDays(d);
        for (int n = 1; n <= 150; ++n) {
            const QString code = day.toString("yyMMdd") + QStringLiteral("01") + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
            db.run(sale, {code, productCode(n % kProducts), day.toString("yyyy-MM-dd")});
            db.run(buy, {code, productCode(n % kProducts), day.toString("yyyy-MM-dd")});
        }
    }
    tx.commit();
    if (db.engine() == SqlEngine::SQLite) db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

OrderGrid makeSheet(int* cells)
{
    QStringList headers = {"공급업체", "분류", "품번", "품명", "규격", "단위", "단가"};
    for (int d = 1; d <= 31; ++d) headers << QString::number(d);
    std::vector<QStringList> rows;
    QRandomGenerator rng(42);
    *cells = 0;
    for (int i = 0; i < kProducts; ++i) {
        QStringList r = {supplierAlias(i % kSuppliers), "", "", QStringLiteral("주문상품 %1").arg(i), "1kg", "kg",
                         QString::number(1300 + i * 10)};
        for (int d = 1; d <= 31; ++d) {
            if (rng.bounded(2) == 0) {
                r << QString::number(1 + rng.bounded(9));
                ++*cells;
            } else {
                r << QString();
            }
        }
        rows.push_back(r);
    }
    return OrderGrid(headers, rows);
}

class QuietObserver : public OrderImportObserver {
public:
    void log(const QString&) override {}
};

void check(int rc, sqlite3* h, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) qFatal("%s: %s", what, sqlite3_errmsg(h));
}

// The same cells written straight through libsqlite3: per cell the two
// codes, two slips, their balances and stock, the order line.
double rawImport(const QString& file, const OrderGrid& grid, bool normalSync)
{
    sqlite3* h = nullptr;
    sqlite3_open(file.toUtf8().constData(), &h);
    sqlite3_exec(h, normalSync ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=30000"
                               : "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA busy_timeout=30000",
                 nullptr, nullptr, nullptr);
    auto prep = [&](const char* sql) {
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v2(h, sql, -1, &s, nullptr), h, sql);
        return s;
    };
    sqlite3_stmt* begin = prep("BEGIN IMMEDIATE");
    sqlite3_stmt* commit = prep("COMMIT");
    sqlite3_stmt* maxSale = prep("SELECT MAX(code) FROM sale WHERE code LIKE ?");
    sqlite3_stmt* maxBuy = prep("SELECT MAX(code) FROM buy WHERE code LIKE ?");
    const char* cols = "(code, ocode, ccode, scode, pcode, pname, pnorm, qnt, price, amount, tax, dc, total, dealdate, "
                       "charge, regucode, boxqnt, piceqnt, delcarcode, cartage, tcode, gcode, prnbigo) VALUES "
                       "(?, 1, ?, 1, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, '01', '00', 0, 0, 0, 0, 1, 0, '한빛초등학교')";
    sqlite3_stmt* insSale = prep((QByteArray("INSERT INTO sale ") + cols).constData());
    sqlite3_stmt* insBuy = prep((QByteArray("INSERT INTO buy ") + cols).constData());
    sqlite3_stmt* balSale = prep("UPDATE customer SET curn_baln_sale = curn_baln_sale + ? WHERE code = ?");
    sqlite3_stmt* balBuy = prep("UPDATE customer SET curn_baln_buy = curn_baln_buy + ? WHERE code = ?");
    sqlite3_stmt* stock = prep("UPDATE invn_real SET qnt = qnt + ? WHERE pcode = ? AND ocode = 1 AND scode = 1");
    sqlite3_stmt* head = prep("INSERT INTO ordbook_m (part, route, ordstate, ocode, ccode, orddate, deldate, ordtime, bigo) "
                              "VALUES (1, 0, 0, 1, 'K0001', '2026-12-01', '2026-12-01', '2612010900', '일반')");
    sqlite3_stmt* line = prep("INSERT INTO ordbook_d (ordno, seq, pcode, pname, pnorm, unit, ordqnt, price, bigo, dealdate, "
                              "parentseq, deltype, delqnt) VALUES (?, ?, '000000', ?, '', 'kg', ?, ?, '1kg', ?, ?, 1, ?)");
    auto step = [&](sqlite3_stmt* s) {
        check(sqlite3_step(s), h, sqlite3_sql(s));
        sqlite3_reset(s);
    };
    auto text = [](sqlite3_stmt* s, int i, const QByteArray& b) { sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT); };
    auto nextCode = [&](sqlite3_stmt* s, const QByteArray& prefix) {
        text(s, 1, prefix + "%");
        sqlite3_step(s);
        const unsigned char* m = sqlite3_column_text(s, 0);
        const int serial = m ? QByteArray(reinterpret_cast<const char*>(m)).right(4).toInt() + 1 : 1;
        sqlite3_reset(s);
        return prefix + QByteArray::number(serial).rightJustified(4, '0');
    };

    QElapsedTimer t;
    t.start();
    qint64 ordno = 0;
    int seq = 0;
    for (int r = 1; r <= grid.rowCount(); ++r) {
        const QByteArray product = productCode(r - 1).toUtf8();
        const QByteArray supplier = QByteArray("S") + QByteArray::number((r - 1) % kSuppliers);
        const QByteArray name = QStringLiteral("상품 %1").arg(r - 1).toUtf8();
        const QByteArray orderName = grid.cell(r, 4).toUtf8();
        const double salePrice = grid.cell(r, 7).toDouble();
        const double buyPrice = 1000 + (r - 1) * 10;
        for (int c = 8; c <= 38; ++c) {
            const double qty = grid.cell(r, c).toDouble();
            if (qty == 0) continue;
            const QByteArray date = QStringLiteral("2026-12-%1").arg(c - 7, 2, 10, QLatin1Char('0')).toUtf8();
            const QByteArray prefix = QByteArray("2612") + date.right(2) + "00";
            step(begin);
            for (int side = 0; side < 2; ++side) {
                const bool isSale = side == 0;
                const QByteArray code = nextCode(isSale ? maxSale : maxBuy, prefix);
                sqlite3_stmt* ins = isSale ? insSale : insBuy;
                const double price = isSale ? salePrice : buyPrice;
                const double amount = qty * price;
                text(ins, 1, code);
                text(ins, 2, isSale ? QByteArray("K0001") : supplier);
                text(ins, 3, product);
                text(ins, 4, name);
                text(ins, 5, "1kg");
                sqlite3_bind_double(ins, 6, qty);
                sqlite3_bind_double(ins, 7, price);
                sqlite3_bind_double(ins, 8, amount);
                sqlite3_bind_double(ins, 9, 0);
                sqlite3_bind_double(ins, 10, amount);
                text(ins, 11, date);
                step(ins);
                sqlite3_stmt* bal = isSale ? balSale : balBuy;
                sqlite3_bind_double(bal, 1, amount);
                text(bal, 2, isSale ? QByteArray("K0001") : supplier);
                step(bal);
                sqlite3_bind_double(stock, 1, isSale ? -qty : qty);
                text(stock, 2, product);
                step(stock);
            }
            if (ordno == 0) {
                step(head);
                ordno = sqlite3_last_insert_rowid(h);
            }
            ++seq;
            sqlite3_bind_int64(line, 1, ordno);
            sqlite3_bind_int(line, 2, seq);
            text(line, 3, orderName);
            sqlite3_bind_double(line, 4, qty);
            sqlite3_bind_double(line, 5, salePrice);
            text(line, 6, date);
            sqlite3_bind_int(line, 7, seq);
            sqlite3_bind_double(line, 8, qty);
            step(line);
            step(commit);
        }
    }
    const double ms = t.nsecsElapsed() / 1e6;
    for (sqlite3_stmt* s : {begin, commit, maxSale, maxBuy, insSale, insBuy, balSale, balBuy, stock, head, line})
        sqlite3_finalize(s);
    sqlite3_close(h);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // --normal: both sides with synchronous=NORMAL, which takes the disk's
    // flush out of every commit and shows the cost of the code itself.
    const bool normalSync = app.arguments().contains(QStringLiteral("--normal"));
    ConsolePrompter prompter(ConsolePrompter::Mode::AlwaysYes);
    ScopedPrompter scope(&prompter);
    QTemporaryDir dir;
    QString message;
    const QString seedFolder = dir.path() + "/seed";
    if (!CreateSqliteDatabase(seedFolder, &message)) qFatal("%s", qPrintable(message));
    {
        Database db(QStringLiteral("seed"));
        DbError e;
        if (!db.open(DbLocation::parse(seedFolder), &e)) qFatal("%s", qPrintable(e.description));
        out << "seeding a year of sales..." << Qt::endl;
        seed(db);
    }
    for (const char* name : {"/ours", "/raw"}) {
        QDir().mkpath(dir.path() + name);
        QFile::copy(seedFolder + "/dbMain.db", dir.path() + name + "/dbMain.db");
    }
    int cells = 0;
    const OrderGrid grid = makeSheet(&cells);

    const double raw = rawImport(dir.path() + "/raw/dbMain.db", grid, normalSync);

    LoginUserInfo user;
    user.loginId = "ADMIN";
    user.userCode = "00";
    user.officeCode = 1;
    SetLoginUser(user);
    auto importInto = [&](const DbLocation& location) {
        if (!OpenMainDB(location)) qFatal("cannot open %s", qPrintable(location.display()));
        ReadOptions();
        if (normalSync && location.isFolder()) MainDb().exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        QuietObserver observer;
        OrderImporter importer(MainDb(), grid, observer);
        OrderImportParams p;
        p.customer = "K0001";
        p.customerDisplay = "한빛초등학교";
        p.month = kMonth;
        QElapsedTimer t;
        t.start();
        const ImportOutcome outcome = importer.run(p);
        const double ms = t.nsecsElapsed() / 1e6;
        if (outcome != ImportOutcome::Completed || importer.importedCells() != cells)
            qFatal("import did not complete: %d of %d cells", importer.importedCells(), cells);
        CloseMainDB();
        return ms;
    };
    const double ours = importInto(DbLocation::parse(dir.path() + "/ours"));

    // --pg URI: the same sheet on an empty PostgreSQL database (over its
    // Unix socket, e.g. postgresql://postgres@/bench?host=/tmp/pg).
    double server = 0;
    const int pgIndex = int(app.arguments().indexOf(QStringLiteral("--pg")));
    if (pgIndex > 0 && pgIndex + 1 < app.arguments().size()) {
        const DbLocation pg = DbLocation::parse(app.arguments().at(pgIndex + 1));
        if (!CreateDatabaseAt(pg, &message)) qFatal("%s", qPrintable(message));
        {
            Database db(QStringLiteral("seed-pg"));
            DbError e;
            if (!db.open(pg, &e)) qFatal("%s", qPrintable(e.description));
            out << "seeding the server..." << Qt::endl;
            seed(db);
        }
        server = importInto(pg);
    }

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    out << QStringLiteral("%1 cells (300 rows x 31 days) on a year of 54,750 slips each way, synchronous=%2\n")
               .arg(cells)
               .arg(normalSync ? "NORMAL" : "FULL");
    out << QStringLiteral("import:     %1 ms (%2 cells/s)\n").arg(ours, 0, 'f', 0).arg(cells / ours * 1000, 0, 'f', 0);
    out << QStringLiteral("raw sqlite: %1 ms (%2 cells/s)\n").arg(raw, 0, 'f', 0).arg(cells / raw * 1000, 0, 'f', 0);
    out << QStringLiteral("ratio %1, peak memory %2 MB\n").arg(ours / raw, 0, 'f', 2).arg(ru.ru_maxrss / 1024.0, 0, 'f', 0);
    if (server > 0)
        out << QStringLiteral("postgresql: %1 ms (%2 cells/s), %3 x the SQLite import\n")
                   .arg(server, 0, 'f', 0)
                   .arg(cells / server * 1000, 0, 'f', 0)
                   .arg(server / ours, 0, 'f', 2);
    return 0;
}
