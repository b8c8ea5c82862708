// The order import against the limit of the engine underneath: the same
// cells written by raw libsqlite3 with prepared statements, one transaction
// per cell, WAL and synchronous=FULL, on the same schema, with the same
// range query for the next code. Every round starts each side from a fresh
// copy of one database that already holds years of slips (one year, about
// 55,000 slips each way, unless --years says otherwise), so that code
// generation and indexes cost what they cost in an office. The sheet has
// 300 product rows x 31 days, about half the cells non-zero.
//
// Each round runs, interleaved so that a change of the machine's load hits
// every side alike: the raw writes; the import in this process (check and
// write pass); and the whole command as a clerk runs it (tamarack-cli import
// of the sheet as an .xlsx file, process start to exit). With --pg URI the
// last two also run on PostgreSQL (URI of an existing database of the
// server, e.g. postgresql://postgres@/postgres?host=/tmp/pg; the benchmark
// creates and drops its own databases there). Times are medians of the
// rounds, ratios medians of each round's ratio.
#include "core/prompter.h"
#include "db/database.h"
#include "bench_seed.h"
#include "db/options.h"
#include "db/pg_tools.h"
#include "db/schema.h"
#include "orders/order_import.h"
#include "rules/login_user.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

namespace {

const QString kMonth = QStringLiteral("2026-12");

OrderGrid makeSheet(int* cells, const QString& xlsxPath)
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
    // The same sheet as a workbook for the command: headers in row 1, the
    // day headers and quantities as numbers, as a clerk's sheet has them.
    lxw_workbook* book = workbook_new(xlsxPath.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "일반");
    auto put = [&](int row, int col, const QString& text) {
        bool number = false;
        const double v = text.toDouble(&number);
        if (number) worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(col), v, nullptr);
        else if (!text.isEmpty()) worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), nullptr);
    };
    for (int c = 0; c < headers.size(); ++c) put(0, c, headers[c]);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) put(int(r) + 1, c, rows[r][c]);
    if (workbook_close(book) != LXW_NO_ERROR) qFatal("cannot write %s", qPrintable(xlsxPath));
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
    sqlite3_stmt* maxSale = prep("SELECT MAX(code) FROM sale WHERE code >= ? AND code < ?");
    sqlite3_stmt* maxBuy = prep("SELECT MAX(code) FROM buy WHERE code >= ? AND code < ?");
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
        text(s, 1, prefix);
        text(s, 2, prefix + "\xEF\xBF\xBF");   // U+FFFF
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

// The same URI with another database name.
DbLocation pgDatabase(const QString& uri, const QString& name)
{
    return DbLocation::parse(PgUriWithDatabase(uri, name));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    // --normal: every side with synchronous=NORMAL, which takes the disk's
    // flush out of every commit and shows the cost of the code itself.
    const bool normalSync = args.contains(QStringLiteral("--normal"));
    const int rounds = std::max(1, OptionValue(args, QStringLiteral("--rounds"), QStringLiteral("5")).toInt());
    const int years = std::max(0, OptionValue(args, QStringLiteral("--years"), QStringLiteral("1")).toInt());
    const QString pgUri = OptionValue(args, QStringLiteral("--pg"));
    ConsolePrompter prompter(ConsolePrompter::Mode::AlwaysYes);
    ScopedPrompter scope(&prompter);
    QTemporaryDir dir;
    QString message;
    const QString seedFolder = dir.path() + "/seed";
    if (!CreateSqliteDatabase(seedFolder, &message)) qFatal("%s", qPrintable(message));
    out << "seeding " << years << " year(s) of slips..." << Qt::endl;
    {
        Database db(QStringLiteral("seed"));
        DbError e;
        if (!db.open(DbLocation::parse(seedFolder), &e)) qFatal("%s", qPrintable(e.description));
        SeedSlips(db, years);
    }
    int cells = 0;
    const QString sheetFile = dir.path() + "/order.xlsx";
    const OrderGrid grid = makeSheet(&cells, sheetFile);

    // PostgreSQL: one seeded database, copied for every run as a template.
    const QString seedDb = QStringLiteral("tamarack_bench_seed");
    const QString runDb = QStringLiteral("tamarack_bench_run");
    std::unique_ptr<Database> server;
    if (!pgUri.isEmpty()) {
        server = std::make_unique<Database>(QStringLiteral("bench-server"));
        DbError e;
        if (!server->open(DbLocation::parse(pgUri), &e, Database::OpenFor::Creation)) qFatal("%s", qPrintable(e.description));
        server->exec("DROP DATABASE IF EXISTS " + runDb);
        server->exec("DROP DATABASE IF EXISTS " + seedDb);
        server->exec("CREATE DATABASE " + seedDb);
        if (!CreateDatabaseAt(pgDatabase(pgUri, seedDb), &message)) qFatal("%s", qPrintable(message));
        Database db(QStringLiteral("seed-pg"));
        if (!db.open(pgDatabase(pgUri, seedDb), &e)) qFatal("%s", qPrintable(e.description));
        out << "seeding the server..." << Qt::endl;
        SeedSlips(db, years);
    }
    auto freshPg = [&] {
        server->exec("DROP DATABASE IF EXISTS " + runDb);
        server->exec("CREATE DATABASE " + runDb + " TEMPLATE " + seedDb);
        return pgDatabase(pgUri, runDb);
    };
    auto freshSqlite = [&](const QString& name) {
        const QString folder = dir.path() + "/" + name;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile::copy(seedFolder + "/dbMain.db", folder + "/dbMain.db");
        return folder;
    };

    LoginUserInfo user;
    user.loginId = "ADMIN";
    user.userCode = "00";
    user.officeCode = 1;
    SetLoginUser(user);
    auto importInProcess = [&](const DbLocation& location) {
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
    // The command as a clerk runs it; --normal cannot reach into it.
    auto importByCommand = [&](const DbLocation& location) {
        const QString home = dir.path() + "/home";
        QDir().mkpath(home);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAMARACK_HOME", home);
        env.insert("TAMARACK_PASSWORD", "");
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(home + "/import.log");
        p.setStandardErrorFile(home + "/import.err");
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral(TAMARACK_CLI_PATH),
                {"import", "--db", location.text, "--user", "ADMIN", "--customer", "K0001", "--warehouse", "1", "--month",
                 kMonth, "--yes", sheetFile});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) qFatal("the command failed; see %s/import.err", qPrintable(home));
        const double ms = t.nsecsElapsed() / 1e6;
        QFile log(home + "/import.log");
        log.open(QIODevice::ReadOnly);
        if (!QString::fromUtf8(log.readAll()).contains(QString::number(cells) + QStringLiteral("건의 자료를 가져오기")))
            qFatal("the command did not import every cell; see %s/import.log", qPrintable(home));
        return ms;
    };

    struct Side {
        const char* name;
        std::function<double()> run;
        std::vector<double> ms;
    };
    std::vector<Side> sides = {
        {"raw sqlite", [&] { return rawImport(freshSqlite("raw") + "/dbMain.db", grid, normalSync); }, {}},
        {"import in process", [&] { return importInProcess(DbLocation::parse(freshSqlite("pass"))); }, {}},
        {"import command", [&] { return importByCommand(DbLocation::parse(freshSqlite("command"))); }, {}},
    };
    if (server) {
        sides.push_back({"postgresql in process", [&] { return importInProcess(freshPg()); }, {}});
        sides.push_back({"postgresql command", [&] { return importByCommand(freshPg()); }, {}});
    }
    for (int r = 0; r < rounds; ++r) {
        // Each round starts with another side, so that no side always runs
        // first on a cold cache or last on a busy machine.
        out << "round " << r + 1 << ":";
        for (size_t i = 0; i < sides.size(); ++i) {
            Side& side = sides[(i + size_t(r)) % sides.size()];
            side.ms.push_back(side.run());
            out << " " << side.name << " " << qRound(side.ms.back()) << " ms;";
        }
        out << Qt::endl;
    }
    if (server) {
        server->exec("DROP DATABASE IF EXISTS " + runDb);
        server->exec("DROP DATABASE IF EXISTS " + seedDb);
    }

    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    out << QStringLiteral("%1 cells (300 rows x 31 days) on %2 year(s) of slips (%3 each way), synchronous=%4, "
                          "medians of %5 interleaved rounds\n")
               .arg(cells)
               .arg(years)
               .arg(years * 365 * 150)
               .arg(normalSync ? "NORMAL" : "FULL")
               .arg(rounds);
    for (const Side& side : sides) {
        const double ms = Median(side.ms);
        out << QStringLiteral("%1: %2 ms, %3 us per cell\n").arg(side.name, -22).arg(ms, 7, 'f', 0).arg(ms * 1000 / cells, 6, 'f', 0);
    }
    // The ratios are medians of each round's own ratio: the sides of one
    // round ran minutes apart at most, while the disk's latency on a shared
    // machine changes several times over between rounds.
    auto ratio = [&](size_t a, size_t b) {
        std::vector<double> perRound;
        for (int r = 0; r < rounds; ++r) perRound.push_back(sides[a].ms[size_t(r)] / sides[b].ms[size_t(r)]);
        return Median(perRound);
    };
    out << QStringLiteral("sqlite, import in process / raw: %1\n").arg(ratio(1, 0), 0, 'f', 2);
    out << QStringLiteral("sqlite, import command / raw:    %1\n").arg(ratio(2, 0), 0, 'f', 2);
    if (server) {
        out << QStringLiteral("postgresql / sqlite, in process: %1\n").arg(ratio(3, 1), 0, 'f', 2);
        out << QStringLiteral("postgresql / sqlite, command:    %1\n").arg(ratio(4, 2), 0, 'f', 2);
    }
    out << QStringLiteral("peak memory: %1 MB in process, %2 MB the command\n")
               .arg(self.ru_maxrss / 1024.0, 0, 'f', 0)
               .arg(children.ru_maxrss / 1024.0, 0, 'f', 0);
    return 0;
}
