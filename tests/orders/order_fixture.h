#pragma once
// Master data that the order-import tests share: one kitchen, two
// suppliers, three products with their matches, a logged-in clerk.
#include "db/database.h"
#include "db/options.h"
#include "orders/order_grid.h"
#include "orders/order_import.h"
#include "rules/login_user.h"

#include <QRegularExpression>
#include <QStringList>
#include <functional>

inline void LoadOrderFixture(Database& db)
{
    const QStringList statements = {
        "INSERT INTO customer (code, ocode, part, compname, compalias, taxmode, charge) "
        "VALUES ('K1', 1, 1, '한빛초등학교', '한빛초', 2, '03')",
        "INSERT INTO customer (code, ocode, part, compname, compalias, taxmode, charge) "
        "VALUES ('K2', 1, 1, 'O''Brien''s Kitchen', 'OB', 0, '')",
        "INSERT INTO customer (code, ocode, part, compname, compalias, taxmode) VALUES ('S1', 1, 0, '싱싱청과', '청과', 1)",
        "INSERT INTO customer (code, ocode, part, compname, compalias, taxmode) VALUES ('S2', 1, 0, '한우정육', '정육', 0)",
        "INSERT INTO customer (code, ocode, part, compname, compalias, taxmode) VALUES ('S9', 2, 0, '타지점청과', '타지점', 1)",
        "INSERT INTO storehouse (code, name) VALUES (2, '냉장창고')",
        "INSERT INTO product_m (code, name, norm, unit, taxmode, bmanage) VALUES ('P1', '양파', '국내산 1kg', 'kg', 1, 1)",
        "INSERT INTO product_m (code, name, norm, unit, taxmode, bmanage) VALUES ('P2', '돼지고기', '앞다리', 'kg', 0, 1)",
        "INSERT INTO product_m (code, name, norm, unit, taxmode, bmanage) VALUES ('P3', '두부', '1모', '모', 0, 1)",
        "INSERT INTO product_d (pcode, ocode, buyprice, saleprice, safeqnt) VALUES ('P1', 1, 1450, 1800, 0)",
        "INSERT INTO product_d (pcode, ocode, buyprice, saleprice, safeqnt) VALUES ('P3', 1, 3300, 4000, 0)",
        "INSERT INTO invn_real (ocode, scode, pcode, qnt) VALUES (1, 1, 'P1', 100)",
        "INSERT INTO prodmatch (ccode, pcode, extpcode, extpname, extpnorm, extunit) "
        "VALUES ('K1', 'P1', '', '양파(국내산)', '1kg', 'kg')",
        "INSERT INTO prodmatch (ccode, pcode, extpcode, extpname, extpnorm, extunit) "
        "VALUES ('K1', 'P2', '', '돈육', '1kg', 'kg')",
        "INSERT INTO prodmatch (ccode, pcode, extpcode, extpname, extpnorm, extunit) "
        "VALUES ('K1', 'P3', '', '두부', '부침용', '가나다라마바')",
        "INSERT INTO prodmatch (ccode, pcode, extpcode, extpname, extpnorm, extunit) "
        "VALUES ('K2', 'P1', '', '양파(국내산)', '1kg', 'kg')",
    };
    for (const QString& s : statements) db.exec(s);
    // The check's warnings of holidays, unusual quantities and prices have
    // tests of their own; here they would only add lines to every log.
    db.exec("UPDATE options SET optvalue = '0' WHERE optname IN ('휴일주문경고', '주문수량경고', '단가차이경고')");
    Opt().warnHolidayOrders = Opt().warnUnusualQuantities = Opt().warnPriceChanges = false;
    LoginUserInfo user;
    user.loginId = QStringLiteral("CLERK");
    user.userCode = QStringLiteral("07");
    user.userName = QStringLiteral("이수진");
    user.officeCode = 1;
    user.officeName = QStringLiteral("본사");
    SetLoginUser(user);
}

// An order of `office` (order-book part `part`) in the order book, with one
// line per (quantity, price) on `day`; delivered as ordered unless given.
inline void AddOrderBookEntry(Database& db, int office, int part, const QString& customer, const QString& grade,
                              const QString& day, const QList<QPair<double, double>>& lines, double delivered = -1)
{
    db.exec(QStringLiteral("INSERT INTO ordbook_m (part, route, ordstate, ocode, ccode, orddate, deldate, ordtime, bigo) "
                           "VALUES (%1, 0, 0, %2, '%3', '%4', '%4', '', '%5')")
                .arg(part).arg(office).arg(customer, day, grade));
    const int ordno = int(db.lastIdentity());
    int seq = 0;
    for (const auto& [qty, price] : lines) {
        ++seq;
        db.exec(QStringLiteral("INSERT INTO ordbook_d (ordno, seq, parentseq, pcode, pname, pnorm, unit, ordqnt, delqnt, "
                               "price, deltype, dealdate, bigo) VALUES (%1, %2, %2, '000000', '품목%2', '', 'kg', %3, %4, "
                               "%5, 1, '%6', '비고%2')")
                    .arg(ordno).arg(seq).arg(qty).arg(delivered < 0 ? qty : delivered).arg(price).arg(day));
    }
}

// Headers of a sheet with `days` day columns (1, 2, ...).
inline QStringList OrderHeaders(int days)
{
    QStringList h = {"공급업체", "분류", "품번", "품명", "규격", "단위", "단가"};
    for (int d = 1; d <= days; ++d) h << QString::number(d);
    return h;
}

// A product row: supplier alias, name, spec, unit, price, then day cells.
inline QStringList OrderRow(const QString& alias, const QString& name, const QString& spec, const QString& unit,
                            const QString& price, const QStringList& days)
{
    return QStringList{alias, QString(), QString(), name, spec, unit, price} + days;
}

class RecordingObserver : public OrderImportObserver {
public:
    QStringList lines;
    QList<QPair<int, int>> cells;   // (column, row) of each written cell
    void log(const QString& line) override { lines << line; }
    // Runs after each written cell, before the next one begins.
    std::function<void()> afterCell;
    void cellImported(int column, int row) override
    {
        cells << qMakePair(column, row);
        if (afterCell) afterCell();
    }
    // The log with the times of day taken out, for comparing.
    QStringList normalized() const
    {
        QStringList out;
        static const QRegularExpression time(QStringLiteral(" \\d\\d:\\d\\d:\\d\\d$"));
        for (QString l : lines) out << l.replace(time, QStringLiteral(" *"));
        return out;
    }
};
