/*
 * Fills a database with a fixed benchmark data set and supplies two small command-line helpers.
 * SeedSlips writes one kitchen, kSuppliers supplier customers and kProducts products with prices,
 * stock and matches, then several years of daily sales and purchases, all inside one transaction.
 * Median and OptionValue are independent of it and of each other.
 */
#include "bench_seed.h"

#include "db/database.h"

#include <QDate>
#include <algorithm>

void SeedSlips(Database& db, int years)
{
    Transaction tx(db);
    db.exec("INSERT INTO customer (code, ocode, part, compname, compalias, taxmode, charge) "
            "VALUES ('K0001', 1, 1, '한빛초등학교', '한빛초', 2, '01')");
    // Suppliers get codes S0 to S11 and take their aliases from supplierAlias, the same helper
    // that builds the alias text.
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
        // Each product starts with 100000 in stock for office 1 and store 1.
        db.exec(QStringLiteral("INSERT INTO invn_real (ocode, scode, pcode, qnt) VALUES (1, 1, '%1', 100000)").arg(p));
        db.exec(QStringLiteral("INSERT INTO prodmatch (ccode, pcode, extpcode, extpname, extpnorm, extunit) "
                               "VALUES ('K0001', '%1', '', '주문상품 %2', '1kg', 'kg')")
                    .arg(p)
                    .arg(i));
    }
    // Earlier sales and purchases, about 150 a day.
    Statement& sale = db.prepared("INSERT INTO sale (code, ocode, ccode, scode, pcode, qnt, price, amount, total, "
                                  "dealdate, regucode, tcode) VALUES (?, 1, 'K0001', 1, ?, 1, 1000, 1000, 1000, ?, '01', 1)");
    Statement& buy = db.prepared("INSERT INTO buy (code, ocode, ccode, scode, pcode, qnt, price, amount, total, "
                                 "dealdate, regucode, tcode) VALUES (?, 1, 'S0', 1, ?, 1, 900, 900, 900, ?, '01', 1)");
    // The slips run up to the day before 2026-12-01. For years = 2 the first day is 2024-12-01,
    // days is 730 and 730 × 150 = 109,500 rows go into each of sale and buy.
    const QDate first = QDate(2026, 12, 1).addYears(-years);
    const int days = int(first.daysTo(QDate(2026, 12, 1)));
    for (int d = 0; d < days; ++d) {
        const QDate day = first.addDays(d);
        for (int n = 1; n <= 150; ++n) {
            // The slip code is yyMMdd, then "01", then n padded to four digits. On 2026-11-30 with
            // n = 7 this gives "261130010007". The same code is used once in sale and once in buy.
            const QString code = day.toString("yyMMdd") + QStringLiteral("01") + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
            // Because n only runs from 1 to 150, n % kProducts is n itself, so only P00001 to
            // P00150 receive slips.
            db.run(sale, {code, productCode(n % kProducts), day.toString("yyyy-MM-dd")});
            db.run(buy, {code, productCode(n % kProducts), day.toString("yyyy-MM-dd")});
        }
    }
    tx.commit();
    // After the commit, SQLite copies the write-ahead log into the main file and truncates the
    // log, so a timed run does not start behind a large log.
    if (db.engine() == SqlEngine::SQLite) db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // An empty vector gives 0 and an even count averages the two middle values. For example {3, 1,
    // 2, 5} sorts to 1, 2, 3, 5 and gives (2 + 3) / 2 = 2.5.
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QString OptionValue(const QStringList& args, const QString& name, const QString& fallback)
{
    const int i = int(args.indexOf(name));
    // The name has to sit after position 0, the program's own name, and must have a value after
    // it. A name given as the last argument falls back to `fallback`.
    return i > 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}
