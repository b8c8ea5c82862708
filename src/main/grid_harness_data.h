/*
 * Serves the grid harness and benchmark with three things that must agree: the 12 captions, the
 * SELECT that yields 12 columns in the same order, and the generator that fills the item table
 * those columns read. createItems must run once on an open database before selectSql is queried.
 * Rows come from a fixed-seed pseudo-random sequence, so their content depends only on the order
 * of draws.
 */
#pragma once
// The list the grid harness and the grid benchmark show: a table of 12
// columns in an SQLite file, as many rows as asked, made the same way each
// time. Header-only: it belongs to those two programs, not to the system.
#include "db/database.h"

#include <QString>
#include <QStringList>

namespace grid_harness {

// Twelve captions in the order of selectSql's columns; the harness indexes them as captions[c - 1]
// for sheet columns 1 to 12.
inline const QStringList& columnCaptions()
{
    static const QStringList c{QStringLiteral("코드"),   QStringLiteral("상품명"), QStringLiteral("규격"),
                               QStringLiteral("단위"),   QStringLiteral("거래처"), QStringLiteral("전화번호"),
                               QStringLiteral("수량"),   QStringLiteral("단가"),   QStringLiteral("금액"),
                               QStringLiteral("입고일"), QStringLiteral("비고"),   QStringLiteral("사용")};
    return c;
}

inline QString selectSql(const QString& condition = {})
{
    // amount is computed here as qty * price rather than stored. ORDER BY i.code gives creation
    // order, since codes are zero-padded.
    return QStringLiteral("SELECT i.code, i.pname, i.spec, i.unit, i.supplier, i.telno, i.qty, i.price, "
                          "i.qty * i.price AS amount, i.indate, i.memo, i.used FROM item AS i")
           + (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) + QStringLiteral(" ORDER BY i.code");
}

// Creates the table in an open database and fills it; throws DbError.
inline void createItems(Database& db, int rows)
{
    static const char* names[] = {"배추", "무", "대파", "양파", "감자", "당근", "오이", "애호박", "시금치", "콩나물",
                                  "두부", "계란", "돼지고기 앞다리", "닭가슴살", "고등어", "멸치", "김", "쌀", "찹쌀", "고춧가루"};
    static const char* origins[] = {"국내산", "중국산", "유기농", "무농약"};
    static const char* specs[] = {"1kg", "5kg", "10kg", "1박스", "20개입", "500g"};
    static const char* units[] = {"kg", "박스", "개", "봉"};
    static const char* suppliers[] = {"한빛농산", "푸른들영농조합", "바다수산", "청정축산", "새벽시장 12번", "늘푸른식품"};
    // The column order here is the order of the 11 placeholders below and of the 11 values passed
    // to db.run.
    db.exec(QStringLiteral("CREATE TABLE item (code TEXT PRIMARY KEY, pname TEXT, spec TEXT, unit TEXT, supplier TEXT, "
                           "telno TEXT, qty REAL, price REAL, indate TEXT, memo TEXT, used INTEGER)"));
    // All inserts share one transaction, committed after the loop.
    Transaction tx(db);
    Statement& q = db.prepared(QStringLiteral("INSERT INTO item VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Every value below is one draw from this sequence, so adding, removing or reordering a draw
    // changes every later row.
    quint32 seed = 12345;
    auto next = [&seed](quint32 n) {
        // quint32 arithmetic wraps modulo 2^32; the shift drops the low bits before the modulo.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int i = 1; i <= rows; ++i) {
        const QString name = QString::fromUtf8(names[next(20)]) + u' ' + QString::fromUtf8(origins[next(4)]);
        const QString supplier = QString::fromUtf8(suppliers[next(6)]);
        // Area code 2 to 61, then two four-digit parts; 2, 100, 7 gives 02-0100-0007.
        const QString tel = QStringLiteral("0%1-%2-%3")
                                .arg(2 + next(60))
                                .arg(100 + next(9900), 4, 10, QLatin1Char('0'))
                                .arg(next(10000), 4, 10, QLatin1Char('0'));
        // Quantity 0 to 1999, divided by 10 on one draw in three: 1234 becomes 123.4.
        const double qty = double(next(2000)) / (next(3) == 0 ? 10 : 1);
        // Prices run from 100 to 50,000 in steps of 100.
        const double price = double(100 * (1 + next(500)));
        // Days stop at 28 so every month gives a real date.
        const QString date = QStringLiteral("2024-%1-%2").arg(1 + next(12), 2, 10, QLatin1Char('0')).arg(1 + next(28), 2, 10, QLatin1Char('0'));
        // One row in five gets a memo with a discount of 5 to 30 percent.
        const QString memo = next(5) == 0 ? QStringLiteral("특가 %1% 할인").arg(5 * (1 + next(6))) : QString();
        // Row 42 gets code P000042; used is 1 on three draws in four.
        db.run(q, {QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')), name, QString::fromUtf8(specs[next(6)]),
                   QString::fromUtf8(units[next(4)]), supplier, tel, qty, price, date, memo, int(next(4) != 0)});
    }
    tx.commit();
}

} // namespace grid_harness
