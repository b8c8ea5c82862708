// The cost of running Jet-dialect text through the query helpers against
// the same text through raw sqlite3_exec on the same schema, inside one
// transaction so commits do not hide it: 20,000 distinct statements (the
// translator's cost) and 200 statements repeated 100 times (the cache's).
#include "db/database.h"
#include "db/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlite3.h>

namespace {

// Even i produce an INSERT into sale whose code ends in i padded to four digits, so all 10,000
// inserts differ. Odd i produce an UPDATE of one of the 50 seeded customers. For i = 4 the insert
// has code '261201010004', customer 'C004', product 'P0004', quantity 5 and amount 6000.
QStringList distinctTexts()
{
    QStringList out;
    for (int i = 0; i < 20000; ++i) {
        if (i % 2 == 0)
            out << QStringLiteral("INSERT INTO sale (code, ocode, ccode, scode, pcode, pname, qnt, price, amount, tax, "
                                  "total, dealdate, regucode, tcode) VALUES ('26120101%1', 1, 'C%2', 1, 'P%3', "
                                  "'배추 %3', %4, 1200, %5, 0, %5, '2026-12-01', '01', 1)")
                       .arg(i, 4, 10, QLatin1Char('0'))
                       .arg(i % 50, 3, 10, QLatin1Char('0'))
                       .arg(i % 300, 4, 10, QLatin1Char('0'))
                       .arg(i % 7 + 1)
                       .arg((i % 7 + 1) * 1200);
        else
            out << QStringLiteral("UPDATE customer SET curn_baln_sale = curn_baln_sale + %1 WHERE code = 'C%2'")
                       .arg(i)
                       .arg(i % 50, 3, 10, QLatin1Char('0'));
    }
    return out;
}

// There are only 200 different texts, each updating one stock row from P0000 to P0199. They are
// repeated 100 times in the same order, giving 20,000 statements.
QStringList repeatedTexts()
{
    QStringList base;
    for (int i = 0; i < 200; ++i)
        base << QStringLiteral("UPDATE invn_real SET qnt = qnt + -1 WHERE ocode = 1 AND scode = 1 AND pcode = 'P%1'")
                    .arg(i, 4, 10, QLatin1Char('0'));
    QStringList out;
    for (int r = 0; r < 100; ++r) out += base;
    return out;
}

// The 50 customers C000 to C049 and the 300 stock rows P0000 to P0299 are the codes the generated
// texts name, so every UPDATE finds a row to change.
void seed(Database& db)
{
    Transaction tx(db);
    for (int i = 0; i < 50; ++i)
        db.exec(QStringLiteral("INSERT INTO customer (code, compname, ocode, part) VALUES ('C%1', '급식소 %1', 1, 1)")
                    .arg(i, 3, 10, QLatin1Char('0')));
    for (int i = 0; i < 300; ++i)
        db.exec(QStringLiteral("INSERT INTO invn_real (ocode, scode, pcode, qnt) VALUES (1, 1, 'P%1', 1000)")
                    .arg(i, 4, 10, QLatin1Char('0')));
    tx.commit();
}

double viaHelpers(Database& db, const QStringList& texts)
{
    QElapsedTimer t;
    t.start();
    // One transaction wraps the whole list, as BEGIN IMMEDIATE does in viaRaw, so neither side
    // times a commit per statement.
    Transaction tx(db);
    for (const QString& s : texts) db.exec(s);
    tx.commit();
    return t.nsecsElapsed() / 1e6;
}

double viaRaw(sqlite3* h, const QStringList& texts)
{
    // The UTF-8 conversion happens before the timer starts, so only the sqlite3_exec calls and the
    // surrounding BEGIN and COMMIT are measured.
    std::vector<QByteArray> utf8;
    utf8.reserve(size_t(texts.size()));
    for (const QString& s : texts) utf8.push_back(s.toUtf8());
    QElapsedTimer t;
    t.start();
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const QByteArray& s : utf8) {
        char* err = nullptr;
        // Any failing statement ends the program with SQLite's message, so a time is printed only
        // when every text ran.
        if (sqlite3_exec(h, s.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            qFatal("raw: %s", err);
        }
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    QString msg;
    // Two separate databases are created, one for each path, so neither path writes into the
    // other's file.
    if (!CreateSqliteDatabase(dir.path() + "/helpers", &msg) || !CreateSqliteDatabase(dir.path() + "/raw", &msg))
        qFatal("%s", qPrintable(msg));

    Database db(QStringLiteral("bench"));
    DbError e;
    if (!db.open(DbLocation::parse(dir.path() + "/helpers"), &e)) qFatal("%s", qPrintable(e.description));
    seed(db);

    sqlite3* raw = nullptr;
    // The raw path opens the dbMain.db file inside the second folder directly and never goes
    // through Database.
    sqlite3_open((dir.path() + "/raw/dbMain.db").toUtf8().constData(), &raw);
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA busy_timeout=30000", nullptr, nullptr,
                 nullptr);
    {
        // The raw database is seeded through a second Database object whose scope ends before the
        // first timed round.
        Database rawSeed(QStringLiteral("seed"));
        rawSeed.open(DbLocation::parse(dir.path() + "/raw"), &e);
        seed(rawSeed);
    }

    const QStringList distinct = distinctTexts();
    const QStringList repeated = repeatedTexts();
    // Raw first, then ours, twice each; the better of each pair counts.
    double rawDistinct = 1e18, ourDistinct = 1e18, rawRepeated = 1e18, ourRepeated = 1e18;
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            // In round 1, sale is emptied in both databases, so the same INSERT texts with the
            // same codes go into an empty table again. The UPDATE totals simply keep growing
            // between rounds.
            sqlite3_exec(raw, "DELETE FROM sale", nullptr, nullptr, nullptr);
            db.exec(QStringLiteral("DELETE FROM sale"));
        }
        rawDistinct = std::min(rawDistinct, viaRaw(raw, distinct));
        ourDistinct = std::min(ourDistinct, viaHelpers(db, distinct));
        rawRepeated = std::min(rawRepeated, viaRaw(raw, repeated));
        ourRepeated = std::min(ourRepeated, viaHelpers(db, repeated));
    }
    sqlite3_close(raw);

    // A ratio above 1 means the helpers took longer than raw sqlite3_exec on the same texts.
    out << QStringLiteral("20,000 distinct texts: helpers %1 ms, raw sqlite3_exec %2 ms, ratio %3\n")
               .arg(ourDistinct, 0, 'f', 1).arg(rawDistinct, 0, 'f', 1).arg(ourDistinct / rawDistinct, 0, 'f', 2);
    out << QStringLiteral("200 texts x 100:       helpers %1 ms, raw sqlite3_exec %2 ms, ratio %3\n")
               .arg(ourRepeated, 0, 'f', 1).arg(rawRepeated, 0, 'f', 1).arg(ourRepeated / rawRepeated, 0, 'f', 2);
    return 0;
}
